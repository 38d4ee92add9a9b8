// The video reference and output sync, the multiviewer, the widescreen walls
// and the still store in the menu.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "source/SrcBucketNumbering.h"

namespace
{
using menutest::EventCase;
using menutest::MenuFixture;

using MultiviewerValues = MenuFixture;

// Each of events 500 to 509 sends one value with an empty item, and the value is the event's text
// passed on unchanged as a string, so "-12" stays "-12".
TEST_F(MultiviewerValues, ReferenceAndOutputSyncGoAsTheyCame)
{
    const EventCase cases[] = {
        {500, "1", {"|RT_VRef|s:1"}},
        {501, "0", {"|OS_VLock|s:0"}},
        {502, "-12", {"|OS_SDIHOffset|s:-12"}},
        {503, "7", {"|OS_SDIVOffset|s:7"}},
        {504, "3", {"|RT_OutRefHOffset|s:3"}},
        {505, "4", {"|RT_OutRefVOffset|s:4"}},
        {506, "2", {"|RT_VSync|s:2"}},
        {507, "9", {"|RT_VFormat|s:9"}},
        {508, "1", {"|OS_OutSyncLock|s:1"}},
        {509, "0", {"|OS_VidReferenceType|s:0"}},
    };
    ExpectEvents(cases);
}

// The fault this mends: the window, title and clock events read fields past
// those present. A text too short for the field an event sends sends nothing.
TEST_F(MultiviewerValues, WindowsTitlesAndClock)
{
    // For the space-separated events, the first number selects the window and the item is that
    // number plus one, so "3 1" becomes item 4 with value 1. Event 555 takes the third pipe field
    // whole, so "Cam|era" gives "Cam". Events 556 and 561 send nothing even with a full text.
    const EventCase cases[] = {
        {550, "2", {"|MVR_Layout|s:2"}},
        {551, "3 1", {"4|MVR_EnableMode|s:1"}},
        {551, "3", {}},
        {553, "1", {"|MVR_OutputFormat|s:1"}},
        {554, "0", {"|MVR_DVISync|s:0"}},
        {555, "2|0|Camera", {"3|MVR_UMDText|s:Camera"}},
        {555, "2|1|Cam|era", {"3|MVR_UMDText|s:Cam"}},
        {555, "2|0|", {"3|MVR_UMDText|s:"}},
        {555, "2|0", {}},
        {555, "Camera", {}},
        {556, "1 2", {}},
        {557, "0 1", {"1|MVR_ClockMode|s:1"}},
        {557, "0", {}},
        {558, "1", {"|MVRT_ClockTimeMode|s:1"}},
        {559, "0", {"|MVRT_ClockSource|s:0"}},
        {560, "1", {"|MVRT_LTCClockSignal|s:1"}},
        {561, "1", {}},
    };
    ExpectEvents(cases);
}

TEST_F(MultiviewerValues, WindowSourcesFromBucketsAndCrosspoints)
{
    // Collects the platform log so the rejected bucket 80 can be checked for its message
    // afterwards.
    frameobj::testing::CapturedLog captured;
    char szXPT[200] = "";
    // Builds the expected crosspoint text with the same translator the menu uses. If that
    // translation returns a negative result, the case expects nothing to be sent.
    const bool bPlaced = TranslateXPTToMVRStringWithModuleType(static_cast<XPTInput>(34), szXPT, sizeof szXPT) >= 0;
    const std::string xpt = "4|MVR_Source|s:" + std::string(szXPT);
    // The ninth number is the source bucket. The item is the window plus one, so window 1 gives
    // "2". A text of eight numbers sends nothing, and bucket 80 is refused with a log line instead
    // of a value.
    const EventCase cases[] = {
        {552, "0 3 0 0 0 0 0 0 36", {"1|MVR_Source|s:1 0 8 2 1"}},
        {552, "0 3 0 0 0 0 0 0 37", {"1|MVR_Source|s:1 0 8 5 1"}},
        {552, "1 3 0 0 0 0 0 0 38", {"2|MVR_Source|s:1 0 8 8 1"}},
        {552, "0 3 0 0 0 0 0 0 80", {}},
        {552, "0 3 0 0 0 0 0 0", {}},
        {552, "3 0 34 0 0 0 0 0 0", bPlaced ? std::vector<std::string>{xpt} : std::vector<std::string>{}},
    };
    ExpectEvents(cases);
    EXPECT_TRUE(captured.Contains("SrcBucketIdx is invalid (80)!\r\n"));
    // Output 3 of the aux output card in slot 12 on its programme side, and
    // the same output's preview side.
    const int iProgram = TranslateModuleSlotOutIndexToSrcBucket(Aux_Output_Module, SlotNum_12, 3, false);
    const int iPreview = TranslateModuleSlotOutIndexToSrcBucket(Aux_Output_Module, SlotNum_12, 3, true);
    ASSERT_GE(iProgram, 0);
    ASSERT_GE(iPreview, 0);
    const std::string program = "5 3 0 0 0 0 0 0 " + std::to_string(iProgram);
    const std::string preview = "5 3 0 0 0 0 0 0 " + std::to_string(iPreview);
    EXPECT_EQ(Raise(552, program.c_str()), eERR_OK);
    EXPECT_EQ(Raise(552, preview.c_str()), eERR_OK);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"6|MVR_Source|s:2 4 12 4 1 1", "6|MVR_Source|s:2 4 12 4 1 0"}));
}

TEST_F(MultiviewerValues, WidescreenWalls)
{
    // Event 652 reads six flags after the wall index and lists the zero-based positions that are
    // set, so "0 1 1 0 0 0" gives "1,2". With only five flags nothing is sent. Gamma values are
    // printed with six decimals, so 2.2 becomes "2.200000".
    const EventCase cases[] = {
        {650, "1|Wall", {"1|WS_SET_NAME|s:Wall"}},
        {650, "1|", {"1|WS_SET_NAME|s:"}},
        {650, "1", {}},
        {651, "0 2", {"0|WS_TYPE|s:2"}},
        {651, "0", {}},
        {652, "1 0 1 1 0 0 0", {"1|WS_ASSIGN_OUTPUTS|s:1,2"}},
        {652, "2 1 0 0 0 0 1", {"2|WS_ASSIGN_OUTPUTS|s:0,5"}},
        {652, "0 0 0 0 0 0 0", {"0|WS_ASSIGN_OUTPUTS|s:"}},
        {652, "1 0 1 1 0 0", {}},
        {653, "1 20", {"1|WS_H_OVERLAP|s:20"}},
        {654, "1 10", {"1|WS_V_OVERLAP|s:10"}},
        {655, "2 1", {"2|WS_FEATHER|s:1"}},
        {656, "0 2.2", {"0|WS_H_GAMMA|s:2.200000"}},
        {657, "1 1.8", {"1|WS_V_GAMMA|s:1.800000"}},
        {656, "0", {}},
        {658, "0 -4", {"0|WS_SOURCE_H_POS|s:-4"}},
        {659, "0 6", {"0|WS_SOURCE_V_POS|s:6"}},
    };
    ExpectEvents(cases);
}

TEST_F(MultiviewerValues, StillStore)
{
    // Each still-store event is "index|value", and the index becomes the item. If the second field
    // is missing, or the text is empty, nothing is sent. An empty name after the pipe is still
    // sent as an empty string.
    const EventCase cases[] = {
        {700, "1|1", {"1|STL_MgrStillsState|s:1"}},
        {700, "1", {}},
        {701, "42|3", {"42|STL_StoreState|s:3"}},
        {702, "5|Logo", {"5|STL_StoreName|s:Logo"}},
        {702, "5|", {"5|STL_StoreName|s:"}},
        {702, "", {}},
        {703, "2|17", {"2|STL_RecallSrcs|s:17"}},
        {704, "0|2", {"0|STL_RecallMode|s:2"}},
        {705, "9|0", {"9|STL_StoreFmtValid|s:0"}},
    };
    ExpectEvents(cases);
}

} // namespace
