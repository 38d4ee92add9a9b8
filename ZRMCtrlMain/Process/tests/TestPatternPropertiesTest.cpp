// The outputs' test patterns and raster boxes ("TP_") and the output texts
// the menu uses for them.
#include <QVariant>

#include <cstring>
#include <string>
#include <vector>

#include "MirrorPropertyTest.h"
#include "ctrlprocess/PropertyTexts.h"

namespace
{
using Values = std::vector<std::string>;

// Adds nothing to the mirror fixture. Tests use its cards, link and log helpers directly.
class TestPatternPropertyTest : public MirrorModelPropertyTest
{
};

// Leaf of an output's test pattern. For example, Pattern("MVCard0/MVOutput1", 4) gives
// "MVCard0/MVOutput1/TestPattern0/TestPattern=4".
std::string Pattern(const std::string& output, int iPattern)
{
    return output + "/TestPattern0/TestPattern=" + std::to_string(iPattern);
}
// Leaf of an output's raster box mode, built the same way as Pattern.
std::string Raster(const std::string& output, int iOn) { return output + "/RasterBox0/RasterBoxMode=" + std::to_string(iOn); }

// The device is "slot,output". Slot 8 selects the mixer card's outputs, and slots 11 to 13 select
// cards made ready here. -9994 is the refusal result, and each refusal writes the logged line.
TEST_F(TestPatternPropertyTest, OneOutputIsAddressedBySlotAndOutput)
{
    // Aux card in slot 12 and universal output card in slot 13. Their card numbers are the slot
    // less 11, so they become NACard1 and UOCard2.
    MakeReady(Aux_Output_Module, 12);
    MakeReady(Universal_Output_Module, 13);
    MakeReady(Multiviewer_Module);
    CapturedLog log;
    const struct
    {
        const char* device;
        const char* property;
        int iResult;
        Values sent;
        const char* logged;
    } rows[] = {
        {"8,13", "TP_OutputTestPattern", 0, {"CmdType=2", Pattern("MECard0/Aux1/AUXOutput0", 4)}, nullptr},
        {"8,9", "TP_OutputTestPattern", 0, {"CmdType=2", Pattern("MECard0/HME0/ME0/PGMOutput0", 4)}, nullptr},
        {"8,4", "TP_OutputRasterBox", 0, {"CmdType=2", Raster("MECard0/FME0/ME0/PSTOutput0", 1)}, nullptr},
        {"8,10", "TP_OutputTestPattern", -9994, {}, "Output number not handled"},
        {"8,18", "TP_OutputRasterBox", -9994, {}, "Output number not handled"},
        {"9,0", "TP_OutputRasterBox", -9994, {}, "Slot number not handled yet: 9"},
        {"14,0", "TP_OutputRasterBox", -9994, {}, "Slot number not handled yet: 14"},
        {"8", "TP_OutputRasterBox", -9994, {}, "ProcessTestPatternAndRasterCmd() sscanf data"},
        // Slot 12 holds an aux card: card 1 (12 less 11), output 3.
        {"12,3", "TP_OutputRasterBox", 0, {"CmdType=2", Raster("NACard1/Aux3/AUXOutput0", 1)}, nullptr},
        {"13,1", "TP_OutputTestPattern", 0, {"CmdType=2", Pattern("UOCard2/UOChannel1/Output0", 4)}, nullptr},
        {"11,1", "TP_OutputRasterBox", 0, {"CmdType=2", Raster("MVCard0/MVOutput1", 1)}, nullptr},
        {"8,0", "TP_OutputOther", 0, {}, nullptr},
    };
    for (const auto& row : rows)
    {
        // Raster rows write 1 and pattern rows write 4, matching the Raster(..., 1) and
        // Pattern(..., 4) values in the rows.
        const QVariant value(row.property == std::string("TP_OutputRasterBox") ? 1 : 4);
        EXPECT_EQ(ProcessTestPatternAndRasterCmd(&links.main, row.property, row.device, value), row.iResult)
            << row.device;
        EXPECT_EQ(SentValues(), row.sent) << row.property << " " << row.device;
        // The log spans the whole loop, so a row's line may come from that row or any earlier one.
        if (row.logged)
        {
            EXPECT_TRUE(log.Contains(row.logged)) << row.logged;
        }
    }
    // Slot 11 without its multiviewer, and no card at all: nothing.
    EditStatus([](FrameStatus& s) { s.m_MVCardStatus.m_CardStatus.SetCardState(Card_NotInstall); });
    Write("11,1", "TP_OutputRasterBox", QVariant(1));
    EXPECT_TRUE(SentValues().empty());
    ExpectWriteOver();
}

// One write turns on the raster box of every output of every ready card, all in a single document.
TEST_F(TestPatternPropertyTest, TheWholeFrameGoesInOneDocumentWithEveryOutputOfEachCardPresent)
{
    MakeReady(Universal_Output_Module, 13);
    Write("", "TP_OutputRasterBoxAll", QVariant(1));
    const std::vector<Values> docs = Sent();
    ASSERT_EQ(docs.size(), 1u);
    const Values& doc = docs[0];
    auto holds = [&](const std::string& value) { return std::find(doc.begin(), doc.end(), value) != doc.end(); };
    for (const char* output : {"MECard0/HME0/ME0/PGMOutput0", "MECard0/FME1/ME0/CLNOutput0", "MECard0/Aux5/AUXOutput0",
                               "UOCard2/UOChannel0/Output0", "UOCard2/UOChannel1/Output0", "MVCard0/MVOutput0",
                               "MVCard0/MVOutput1"})
        EXPECT_TRUE(holds(Raster(output, 1))) << output;
    // Mixer 15, universal output 2, multiviewer 2; no aux card, no other card.
    EXPECT_EQ(doc.size(), 1u + 15 + 2 + 2);
}

// The device lists wall screens. Empty entries and screens without a card are skipped, and the
// screens that remain share one document.
TEST_F(TestPatternPropertyTest, AWallsScreensShareOneDocumentAndAnEmptyListSendsNothing)
{
    MakeReady(Universal_Output_Module, 13);
    // Screen 0 is slot 11's channel 0 (no card there); 9 is no screen.
    Write("5,0,,9", "TP_OutputTestPatternWS", QVariant(3));
    // Only screen 5 has a card, slot 13's channel 1, so only its pattern goes out.
    EXPECT_EQ(Sent(), std::vector<Values>({{"CmdType=2", Pattern("UOCard2/UOChannel1/Output0", 3)}}));
    // With slot 11 ready, screen 0 maps to UOCard0 channel 0. It follows screen 4 in the same
    // document, in list order.
    MakeReady(Universal_Output_Module, 11);
    Write("4,0", "TP_OutputRasterBoxWS", QVariant(0));
    EXPECT_EQ(Sent(), std::vector<Values>({{"CmdType=2", Raster("UOCard2/UOChannel0/Output0", 0),
                                            Raster("UOCard0/UOChannel0/Output0", 0)}}));
    Write("", "TP_OutputTestPatternWS", QVariant(3));
    EXPECT_TRUE(Sent().empty());
}

// The text of an output, read back by the single-output write, addresses
// that same output.
TEST_F(TestPatternPropertyTest, AnOutputsTextLeadsTheWriteBackToThatOutput)
{
    MakeReady(Aux_Output_Module, 12);
    MakeReady(Universal_Output_Module, 13);
    MakeReady(Multiviewer_Module);
    const struct
    {
        ePanelType ePanel;
        int iInstance;
        int iOutput;
        eTestPatternSelParent eSel;
        const char* text;
        const char* output;
    } rows[] = {
        {HALF_MIXER_PANEL, 0, 0, eTestPatternSelParent_CLN, "8,2,0", "MECard0/HME0/ME0/CLNOutput0"},
        {MIXER_PANEL, 0, 0, eTestPatternSelParent_PGM, "8,3,0", "MECard0/FME0/ME0/PGMOutput0"},
        {MIXER_PANEL, 1, 0, eTestPatternSelParent_PST, "8,7,0", "MECard0/FME1/ME0/PSTOutput0"},
        {AUX_PANEL, 0, 0, eTestPatternSelParent_Aux5, "8,17,0", "MECard0/Aux5/AUXOutput0"},
        {NAC_PANEL, 1, 6, eTestPatternSelParent_NAC, "12,6,4", "NACard1/Aux6/AUXOutput0"},
        {UOC_PANEL, 2, 1, eTestPatternSelParent_UOC, "13,1,3", "UOCard2/UOChannel1/Output0"},
        {MVR_PANEL, 0, 1, eTestPatternSelParent_MVR, "11,1,5", "MVCard0/MVOutput1"},
    };
    for (const auto& row : rows)
    {
        char szText[32];
        // A result of 0 means the text fitted the buffer and names the output.
        ASSERT_EQ(TranslateOutputDataToString(row.ePanel, row.iInstance, row.iOutput, row.eSel, szText, sizeof szText),
                  0);
        EXPECT_STREQ(szText, row.text);
        Write(szText, "TP_OutputTestPattern", QVariant(6));
        EXPECT_EQ(SentValues(), Values({"CmdType=2", Pattern(row.output, 6)})) << row.text;
    }
}

// The size is the buffer length, terminator included. "8,17,0" needs 7 bytes. With 6 it is cut to
// "8,17," and still terminated. With 1 only the terminator fits, and with 0 nothing is written.
TEST(OutputText, IsAlwaysTerminatedAndRefusesWhatItCannotName)
{
    CapturedLog log;
    const struct
    {
        ePanelType ePanel;
        int iInstance;
        eTestPatternSelParent eSel;
        int iSize;
        int iResult;
        const char* text; // what the buffer holds afterwards
    } rows[] = {
        {AUX_PANEL, 0, eTestPatternSelParent_Aux5, 7, 0, "8,17,0"},
        // Cut to fit: still terminated, and an error.
        {AUX_PANEL, 0, eTestPatternSelParent_Aux5, 6, -9994, "8,17,"},
        {AUX_PANEL, 0, eTestPatternSelParent_Aux5, 1, -9994, ""},
        {AUX_PANEL, 0, eTestPatternSelParent_Aux5, 0, -9994, "keep"},
        // A selector outside the panel's row: an empty text.
        {HALF_MIXER_PANEL, 0, eTestPatternSelParent_Aux0, 16, -9994, ""},
        {AUX_PANEL, 0, eTestPatternSelParent_PGM, 16, -9994, ""},
        // An M/E other than 0 or 1, or a panel without outputs: untouched.
        {MIXER_PANEL, 2, eTestPatternSelParent_PGM, 16, -9994, "keep"},
        {LCD_PANEL, 0, eTestPatternSelParent_PGM, 16, -9994, "keep"},
    };
    for (const auto& row : rows)
    {
        char szText[16];
        // Seeding "keep" shows which cases leave the buffer untouched and which ones write into
        // it.
        std::strcpy(szText, "keep");
        EXPECT_EQ(TranslateOutputDataToString(row.ePanel, row.iInstance, 0, row.eSel, szText, row.iSize),
                  row.iResult);
        EXPECT_STREQ(szText, row.text) << row.ePanel << " " << row.eSel << " " << row.iSize;
    }
    // The log records the refused call's result, -9994.
    EXPECT_TRUE(log.Contains("TranslateOutputDataToString RetVal -9994, 1,2,1"));
}
} // namespace
