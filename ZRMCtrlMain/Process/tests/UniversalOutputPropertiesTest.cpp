// The universal output channels' properties ("UOCT_", "UOC", "OCC_",
// "FrameClearLog") and the two whole-channel operations.
#include <QVariant>

#include <string>
#include <vector>

#include "MirrorPropertyTest.h"
#include "ctrlprocess/OutputChannels.h"

namespace
{
using Values = std::vector<std::string>;

// Gives the tests a shorthand into the mirror's settings for one card and channel. Both indices
// are cast to size_t unchecked, so callers pass only in-range card and channel numbers.
class UOCPropertyTest : public MirrorModelPropertyTest
{
protected:
    static UOChannelSettings& Channel(FrameSettings& s, int iCard, int iChannel)
    {
        return s.m_UOCardSettings[size_t(iCard)].m_UOChannelSettings[size_t(iChannel)];
    }
};

// Devices read as type, slot and channel: "3 11 1" reaches UOCard0/UOChannel0 and "3 13 1" reaches
// UOCard2/UOChannel0. So the card is slot minus 11 and the channel is the third field minus 1.
TEST_F(UOCPropertyTest, ATimingEditSendsTheWholeFormatWithoutAReset)
{
    // An HTotal edit must give one document carrying the whole VideoFormat0 block, so the
    // unchanged VActive=768 travels with the new HTotal.
    Write("3 11 1", "UOCT_HTotal", QVariant(2200));
    const std::vector<Values> docs = Sent();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(Holds(docs[0], "UOCard0/UOChannel0/VideoFormat0/HTotal=2200"));
    EXPECT_TRUE(Holds(docs[0], "UOCard0/UOChannel0/VideoFormat0/VActive=768"));
    // No Reset entry may appear; a timing edit differs from UOC_Format below, which follows its
    // Name with a separate Reset document.
    EXPECT_EQ(CountStarting(docs[0], "UOCard0/UOChannel0/VideoFormat0/Reset"), 0);
    // Not a timing of the table; a channel outside the cards (slot 10 is
    // card -1, slot 14 card 3).
    for (const char* device : {"3 10 1", "3 14 1", "3 11 3"})
        Write(device, "UOCT_HTotal", QVariant(2200));
    // An unknown UOCT_ name is dropped as well, and the single Sent() check covers all four
    // refused writes.
    Write("3 11 1", "UOCT_Other", QVariant(2200));
    EXPECT_TRUE(Sent().empty());
}

// The device names the copy's source and the value string names its target, so "3 12 2" is card 1
// channel 1 and "3 13 1" is card 2 channel 0.
TEST_F(UOCPropertyTest, ACopyGivesTheTargetTheSourcesSettingsAndBucketsButNotItsSources)
{
    // The source gets a non-default sharpness and two test-pattern buckets so that the copy shows
    // up in the target's entries.
    EditMirror([](FrameSettings& s) {
        Channel(s, 1, 1).SetSharpness(5);
        auto& buckets = s.m_BucketsSettings.m_SrcBucketsSettings.m_vSrcSettings;
        buckets[33].SetSrcType(SrcType_TestPattern);
        buckets[33].SetTestPattern(static_cast<eTestPattern>(7));
        buckets[72].SetSrcType(SrcType_TestPattern);
        buckets[72].SetTestPattern(static_cast<eTestPattern>(9));
    });
    // Card 1 channel 1 (buckets 33 and 72) onto card 2 channel 0 (34, 73).
    Write("3 12 2", "UOC_CopySettings", QVariant(QString("3 13 1")));
    // The copy must arrive as exactly one document.
    const std::vector<Values> docs = Sent();
    ASSERT_EQ(docs.size(), 1u);
    const Values& doc = docs[0];
    // The target's buckets are the source's plus one here, 33 becoming 34 and 72 becoming 73, and
    // each keeps its pattern.
    EXPECT_TRUE(Holds(doc, "UOCard2/UOChannel0/Sharp=5"));
    EXPECT_TRUE(Holds(doc, "Bkts0/SrcBkt0/Src34/TestPattern=7"));
    EXPECT_TRUE(Holds(doc, "Bkts0/SrcBkt0/Src73/TestPattern=9"));
    // The target's own Src0 and PvwSrc0 routing stays out of the document, and nothing at all is
    // written for the source card.
    EXPECT_EQ(CountStarting(doc, "UOCard2/UOChannel0/Src0/"), 0);
    EXPECT_EQ(CountStarting(doc, "UOCard2/UOChannel0/PvwSrc0/"), 0);
    EXPECT_EQ(CountStarting(doc, "UOCard1/"), 0);
    ExpectWriteOver();
}

// A card or channel index below the range reached the mirror's tables.
TEST_F(UOCPropertyTest, ChannelsOutsideTheCardsAreRefusedEverywhere)
{
    // The same code, -9994, is expected for a negative card or channel, for card 3, and for the
    // copy's (2, 2) pair.
    EXPECT_EQ(SetUOCChanelToDefaults(-1, 0), -9994);
    EXPECT_EQ(SetUOCChanelToDefaults(0, -1), -9994);
    EXPECT_EQ(SetUOCChanelToDefaults(3, 0), -9994);
    EXPECT_EQ(CopySettingsFromUOCChanelToUOCChannel(0, 0, 0, -1), -9994);
    EXPECT_EQ(CopySettingsFromUOCChanelToUOCChannel(-1, 0, 0, 0), -9994);
    EXPECT_EQ(CopySettingsFromUOCChanelToUOCChannel(0, 0, 2, 2), -9994);
    // Slots 14 and 10 lie outside the cards, and channel fields 0 and 3 lie outside the two
    // channels, so each reset write must be dropped.
    for (const char* device : {"3 14 1", "3 10 1", "3 11 0", "3 11 3"})
        Write(device, "UOC_ResetSettings", QVariant(0));
    // A copy whose target is slot 10 is refused too; the one Sent() check then covers all five
    // writes.
    Write("3 11 1", "UOC_CopySettings", QVariant(QString("3 10 2")));
    EXPECT_TRUE(Sent().empty());
}

// A reset must give at least two documents: first the channel's defaults, where the edited
// sharpness returns to 0 and no source routing appears, then the format Reset.
TEST_F(UOCPropertyTest, AResetSendsTheChannelsDefaultsThenResetsItsFormat)
{
    EditMirror([](FrameSettings& s) { Channel(s, 1, 1).SetSharpness(5); });
    Write("3 12 2", "UOC_ResetSettings", QVariant(0));
    const std::vector<Values> docs = Sent();
    ASSERT_GE(docs.size(), 2u);
    EXPECT_TRUE(Holds(docs[0], "UOCard1/UOChannel1/Sharp=0"));
    EXPECT_EQ(CountStarting(docs[0], "UOCard1/UOChannel1/Src0/"), 0);
    // The second document must hold only the CmdType=1 header and an empty-valued Reset for the
    // channel's VideoFormat0.
    EXPECT_EQ(docs[1], Values({"CmdType=1", "UOCard1/UOChannel1/VideoFormat0/Reset="}));
}

// Each row lists a device, a property, a value and the one document expected, where an empty list
// means nothing is sent.
TEST_F(UOCPropertyTest, ValuesAndColoursGoToTheirChannel)
{
    // OCC_Brightness is accepted only with a trailing colon, while OCC_Gamma is accepted without
    // one; doubles go out with six decimals, as in Gamma=1.800000.
    ExpectSends({
        {"3 11 2", "UOC_Sharpness", QVariant(4), {"CmdType=2", "UOCard0/UOChannel1/Sharp=4"}},
        {"3 13 1", "UOC_SDIVOffset", QVariant(-3), {"CmdType=2", "UOCard2/UOChannel0/VOffset=-3"}},
        {"4 11 2", "UOC_Sharpness", QVariant(4), {}}, // an aux card
        {"3 11 2", "UOCSharpness", QVariant(4), {}},
        {"3 11", "UOC_Sharpness", QVariant(4), {}},
        {"3 11 2", "UOC_Format", QVariant(QString("no such format")), {}},
        {"3 11 2", "OCC_Brightness:", QVariant(90),
         {"CmdType=2", "UOCard0/UOChannel1/Output0/VideoColor0/Bright=90"}},
        {"3 11 2", "OCC_Brightness", QVariant(90), {}},
        {"3 11 2", "OCC_Gamma", QVariant(1.8),
         {"CmdType=2", "UOCard0/UOChannel1/Output0/VideoColor0/Gamma=1.800000"}},
        {"4 11 2", "OCC_Hue", QVariant(3), {}}, // colour only for universal outputs
        {"", "FrameClearLog", QVariant(), {"CmdType=1", "SystemCard0/Clear0="}},
    });
    // A known format name gives the new Name in one document, then the same format Reset that a
    // channel reset sends.
    Write("3 12 2", "UOC_Format", QVariant(QString("1024x768 @59.94")));
    const std::vector<Values> docs = Sent();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_TRUE(Holds(docs[0], "UOCard1/UOChannel1/VideoFormat0/Name=1024x768 @59.94"));
    EXPECT_EQ(docs[1], Values({"CmdType=1", "UOCard1/UOChannel1/VideoFormat0/Reset="}));
}
} // namespace
