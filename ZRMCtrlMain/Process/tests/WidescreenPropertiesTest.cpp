// The widescreen walls' properties: a wall's screens and the preparation of
// their channels, the wall's values, deleting a wall, and the settings and
// colour of several screens in one document.
#include <QVariant>

#include <string>
#include <vector>

#include "MirrorPropertyTest.h"
#include "ctrlprocess/OutputChannels.h"
#include "frameobj/Frame.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using Values = std::vector<std::string>;

// Adds a way to build a wall in the mirror and a way to condense each sent document into one short
// name.
class WidescreenPropertyTest : public MirrorModelPropertyTest
{
protected:
    // The type is set in the mirror's WidescreenSettings, but the screen flags are set through the
    // frame's widescreen object, both inside one EditMirror. iWall and the screen numbers are cast
    // unchecked.
    static void MakeWall(int iWall, eWidescreenType eType, const std::vector<int>& screens)
    {
        EditMirror([&](FrameSettings& s) {
            s.m_WidescreenSettings[size_t(iWall)].SetType(eType);
            for (int iScreen : screens)
                GetFrame()->GetWidescreen(unsigned(iWall))->SetScreenAssigned(UINT8(iScreen), true);
        });
    }
    // Each document as the channel or section its first value names.
    std::vector<std::string> Outline()
    {
        // Header entries (CmdType, StgVrsn) are skipped, and the first other value is cut at its
        // second '/' or at its '='. For example, "UOCard1/UOChannel0/Sharp=4" gives
        // "UOCard1/UOChannel0" and "Widescreen0/Reset=" gives "Widescreen0/Reset".
        std::vector<std::string> outline;
        for (const Values& doc : Sent())
            for (const std::string& value : doc)
                if (value.rfind("CmdType", 0) != 0 && value.rfind("StgVrsn", 0) != 0)
                {
                    const size_t first = value.find('/');
                    const size_t second = value.find_first_of("/=", first + 1);
                    outline.push_back(value.substr(0, second));
                    // Only the first non-header value of each document counts, and a document with
                    // headers only adds nothing.
                    break;
                }
        return outline;
    }
};

// Screen n maps to card n/2 and channel n%2: screen 1 is card 0 channel 1 and screen 3 is card 1
// channel 1. The screens are handled in ascending order whatever order the list gives.
TEST_F(WidescreenPropertyTest, ANewWallsScreensAreResetMadeMixersAndAssigned)
{
    Write("0", "WS_ASSIGN_OUTPUTS", QVariant(QString("3,1")));
    const std::vector<Values> docs = Sent();
    std::vector<std::string> firsts;
    for (const Values& doc : docs)
        firsts.push_back(doc.at(1));
    ASSERT_EQ(docs.size(), 9u);
    // Screen 1 (card 0 channel 1) first, then screen 3 (card 1 channel 1):
    // defaults, format reset, query each.
    EXPECT_EQ(firsts[0], "UOCard0/UOChannel1/HOffset=0");
    EXPECT_EQ(firsts[1], "UOCard0/UOChannel1/VideoFormat0/Reset=");
    EXPECT_EQ(firsts[3], "UOCard1/UOChannel1/HOffset=0");
    EXPECT_EQ(firsts[4], "UOCard1/UOChannel1/VideoFormat0/Reset=");
    // The aux-mixer documents come only after both screens were prepared, one for each screen in
    // the same ascending order.
    EXPECT_EQ(docs[6], Values({"CmdType=2", "UOCard0/UOChannel1/AuxMixer0/AuxMixerType=1"}));
    EXPECT_EQ(docs[7], Values({"CmdType=2", "UOCard1/UOChannel1/AuxMixer0/AuxMixerType=1"}));
    // All six screen flags of the wall go in one document, with 1 for screens 1 and 3.
    EXPECT_EQ(docs[8], Values({"CmdType=2", "Widescreen0/Screen0=0", "Widescreen0/Screen1=1", "Widescreen0/Screen2=0",
                               "Widescreen0/Screen3=1", "Widescreen0/Screen4=0", "Widescreen0/Screen5=0"}));
    ExpectWriteOver();
}

// Screen 6 lies beyond screens 0 to 5, so no channel is prepared and wall 1 still gets one
// document clearing every flag.
TEST_F(WidescreenPropertyTest, NoScreenAssignsNothingAndPreparesNothing)
{
    Write("1", "WS_ASSIGN_OUTPUTS", QVariant(QString("6")));
    EXPECT_EQ(Sent(), std::vector<Values>({{"CmdType=2", "Widescreen1/Screen0=0", "Widescreen1/Screen1=0",
                                            "Widescreen1/Screen2=0", "Widescreen1/Screen3=0", "Widescreen1/Screen4=0",
                                            "Widescreen1/Screen5=0"}}));
}

// Screen 2 is already on the wall, so only the new screen 4 (card 2 channel 0) receives a
// document: the copy of the first screen's settings.
TEST_F(WidescreenPropertyTest, AWallBeingFilledCopiesItsFirstScreenOntoTheOthers)
{
    MakeWall(0, eWidescreenType_2_2, {2});
    QStringList screens{"4", "2"};
    // The list belongs to the caller and comes back sorted in place, and the call returns 0 with a
    // null last argument.
    EXPECT_EQ(SetWSScreenSettingDefaults(&links.main, 0, screens, nullptr), 0);
    EXPECT_EQ(screens, QStringList({"2", "4"}));
    EXPECT_EQ(Outline(), std::vector<std::string>({"UOCard2/UOChannel0"}));
}

// The old screens 0 and 1 pair in order with the sorted new screens 2 and 3. That is card 0
// channel 0 onto card 1 channel 0 and channel 1 onto channel 1, one copy document each.
TEST_F(WidescreenPropertyTest, AWallBeingChangedMovesEachOldScreenOntoItsNewOne)
{
    MakeWall(0, eWidescreenType_2_1, {0, 1});
    QStringList screens{"3", "2"};
    SetWSScreenSettingDefaults(&links.main, 0, screens, nullptr);
    const std::vector<Values> docs = Sent();
    ASSERT_EQ(docs.size(), 2u);
    // Channel 0 of slot 11 onto channel 0 of slot 12, channel 1 onto 1.
    EXPECT_EQ(CountStarting(docs[0], "UOCard1/UOChannel0/"), CountStarting(docs[0], "UOCard"));
    EXPECT_EQ(CountStarting(docs[1], "UOCard1/UOChannel1/"), CountStarting(docs[1], "UOCard"));
    // More screens than the wall's type needs: nothing.
    MakeWall(1, eWidescreenType_2_1, {3, 4, 5});
    SetWSScreenSettingDefaults(&links.main, 1, screens, nullptr);
    EXPECT_TRUE(Sent().empty());
}

// The wall index from the device reached the mirror's walls unchecked.
TEST_F(WidescreenPropertyTest, AWallOutsideTheThreeIsRefused)
{
    // Each of the devices "3", "-1" and "x" is tried with all three wall properties, and none may
    // send anything.
    CapturedLog log;
    for (const char* device : {"3", "-1", "x"})
    {
        Write(device, "WS_TYPE", QVariant(1));
        Write(device, "WS_ASSIGN_OUTPUTS", QVariant(QString("0,1")));
        Write(device, "WS_Delete", QVariant(0));
    }
    QStringList screens{"0", "1"};
    // Wall 7 passed directly is ignored too, yet the call still returns 0.
    EXPECT_EQ(SetWSScreenSettingDefaults(&links.main, 7, screens, nullptr), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(log.Contains("Frame::SetValue WS_TYPE: wall '3' is none of 0 to 2, nothing sent"));
}

// Each row writes to wall 2 and checks only that the sent values include the mapped entry;
// negative values stay signed and doubles carry six decimals.
TEST_F(WidescreenPropertyTest, TheWallsValuesGoToTheWall)
{
    const struct
    {
        const char* property;
        QVariant value;
        const char* sent;
    } rows[] = {
        {"WS_TYPE", QVariant(2), "Widescreen2/WSType=2"},
        {"WS_H_OVERLAP", QVariant(-12), "Widescreen2/HOverlap=-12"},
        {"WS_FEATHER", QVariant(1), "Widescreen2/FeatherMode=1"},
        {"WS_V_GAMMA", QVariant(2.5), "Widescreen2/VGamma=2.500000"},
        {"WS_SOURCE_H_POS", QVariant(40), "Widescreen2/SrcHPos=40"},
    };
    for (const auto& row : rows)
    {
        Write("2", row.property, row.value);
        const Values sent = SentValues();
        // On failure the message names the property and prints every value that was sent.
        EXPECT_TRUE(Holds(sent, row.sent)) << row.property << ": " << testing::PrintToString(sent);
    }
}

// Wall 0 holds screens 2 and 3 (card 1 channels 0 and 1). Aux outputs 10 and 11 are mapped, on the
// programme and preview sides, to the first screen, slot 12 output 0, so the delete must free
// both.
TEST_F(WidescreenPropertyTest, DeletingAWallUnmapsItsFirstScreenResetsItAndItsChannels)
{
    MakeWall(0, eWidescreenType_2_1, {2, 3});
    for (eAuxBusOutputType eSide : {AUX_SRC_TYPE_FRAME, AUX_SRC_PVW_TYPE_FRAME})
    {
        CtrlAuxOutElement screen;
        screen.InitUsingModuleSlotOutIndex(Universal_Output_Module, SlotNum_12, 0, eSide);
        ASSERT_EQ(bus.SetAuxOutInfo(eSide == AUX_SRC_TYPE_FRAME ? 10 : 11, screen, false), 0);
    }
    // A GUI with a recording control exists during the delete, so the written value can be read
    // back from it afterwards.
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    Write("0", "WS_Delete", QVariant(5));
    EXPECT_FALSE(bus.IsAuxOutputAssigned(10));
    EXPECT_FALSE(bus.IsAuxOutputAssigned(11));
    // The wall's Reset document must come first; the two channel documents may come in either
    // order, hence the sort over the rest.
    std::vector<std::string> outline = Outline();
    ASSERT_EQ(outline.size(), 3u);
    EXPECT_EQ(outline[0], "Widescreen0/Reset");
    std::sort(outline.begin() + 1, outline.end());
    EXPECT_EQ(outline[1], "UOCard1/UOChannel0");
    EXPECT_EQ(outline[2], "UOCard1/UOChannel1");
    // The GUI must have received the written value "5" under wall 0 and WS_Delete.
    EXPECT_EQ(static_cast<RecordingGuiControl*>(gui.GetControl())->Value("0", "WS_Delete"), "5");
}

// WSS_ and WSC_ properties address screens through the device list, and all the listed screens
// share one document.
TEST_F(WidescreenPropertyTest, SeveralScreensShareOneDocument)
{
    Write("2,3", "WSS_Sharpness", QVariant(4));
    EXPECT_EQ(Sent(), std::vector<Values>({{"CmdType=2", "UOCard1/UOChannel0/Sharp=4", "UOCard1/UOChannel1/Sharp=4"}}));
    Write("0", "WSC_Gamma", QVariant(2.2));
    EXPECT_EQ(Sent(), std::vector<Values>({{"CmdType=2", "UOCard0/UOChannel0/Output0/VideoColor0/Gamma=2.200000"}}));
    // The empty entry and screen 9 are skipped, leaving screens 0 and 5, which are card 0 channel
    // 0 and card 2 channel 1.
    Write("0,,9,5", "WSC_Brightness:", QVariant(80));
    EXPECT_EQ(Sent(), std::vector<Values>({{"CmdType=2", "UOCard0/UOChannel0/Output0/VideoColor0/Bright=80",
                                            "UOCard2/UOChannel1/Output0/VideoColor0/Bright=80"}}));
    // An unknown WSS_ name, and WSC_Brightness without its colon, send nothing.
    Write("2,3", "WSS_Other", QVariant(4));
    Write("2,3", "WSC_Brightness", QVariant(4));
    EXPECT_TRUE(Sent().empty());
    // A format for screens 2 and 3 gives two documents, and each of them begins with card 1
    // channel 0; Outline shows no more than that.
    Write("2,3", "WSS_Format", QVariant(QString("1024x768 @59.94")));
    EXPECT_EQ(Outline(), std::vector<std::string>({"UOCard1/UOChannel0", "UOCard1/UOChannel0"}));
}
} // namespace
