// The inputs' processing values and the windows of inputs, DVE channels and
// universal output channels.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "elements/Translations.h"

namespace
{
using menutest::EventCase;
using menutest::MenuFixture;

using InputValues = MenuFixture;

// Eighteen window numbers and the text the menu makes of them.
constexpr const char kWindow[] = "10 20 300 400 0 0 1920 1080 5 6 7 8 0.5 0.25 1 0 2 1.777778";
constexpr const char kWindowText[] =
    "10,20,300,400,0,0,1920,1080,5,6,7,8,0.500000,0.250000,1.000000,0.000000,2,1.777778";

// Joins a lead address and the window numbers with one space. The default rest is all eighteen
// numbers.
std::string With(const char* szLead, const char* szRest = kWindow) { return std::string(szLead) + " " + szRest; }

TEST_F(InputValues, EventTable)
{
    // uic leads with four numbers, dve and uoc with five, so uic sent to event 118 is one number
    // short. shortWindow drops the eighteenth window number.
    const std::string uic = With("1 1 2 3");
    const std::string dve = With("1 1 2 3 1");
    const std::string dveOtherConnector = With("1 1 2 1 1");
    const std::string uoc = With("1 2 1 0 0");
    const std::string dveItem = TranslateDVECardToString(1, 2, 1);
    const std::string uocItem = TranslateUOCCardToString(2, 1);
    const std::string shortWindow = With("1 1 2 3", "10 20 300 400 0 0 1920 1080 5 6 7 8 0.5 0.25 1 0 2");
    // Event 102 also sends the "lcd" line, and 105 and 108 also go out as "fwd" lines. For event
    // 106, "3 1" sends 1 under item "1 3", and "3" alone sends nothing. Windows need their full
    // count: four numbers for 116 and eighteen for 117 to 119. The DVE window's item ignores the
    // fourth number, so connectors 3 and 1 give the same item.
    const EventCase cases[] = {
        // The menu kind: 2 a universal input (card 1 is slot 2), 1 native, 0 the DSK inputs.
        {100, "2 1 2 3 1", {"2 2 2 3|ING_FreezeMode|i:1"}},
        {100, "1 3 1 1 0", {"1 3 1 1|ING_FreezeMode|i:0"}},
        {100, "0 8 2 1 1", {"0 8 2 1|ING_FreezeMode|i:1"}},
        {100, "3 8 2 1 1", {}},
        {100, "2 1 2 3", {}},
        {101, "1 2 4 1 2", {"1 2 4 1|ING_FreezeType|i:2"}},
        {102, "1 2 4 1 1", {"1 2 4 1|INC_ErrorReporting|i:1", "lcd"}},
        {103, "2 3 1 2 1", {"2 4 1 2|ING_FrameSyncMode|i:1"}},
        {104, "2 3 1 2 0", {"2 4 1 2|ING_HwFrameSyncMode|i:0"}},
        {108, "2 1 1 1 3", {"2 2 1 1|INC_SyncStatus|i:3", "fwd 108 2 1 1 1 3"}},
        // eInputTypeParent: here 1 is a universal input.
        {105, "1 1 2 3 3", {"2 2 2 3|ING_ActiveConn|i:3", "fwd 105 1 1 2 3 3"}},
        {105, "1 1 2 3", {}},
        {106, "3 1", {"1 3|CARD_LevelBMode|i:1"}},
        {106, "3", {}},
        {107, "0 2 5 1 1", {"1 2 5 1|INC_AutoAcq|i:1"}},
        {109, "1 2 1 2 40", {"2 3 1 2|INC_Sharpness|i:40"}},
        {110, "1 2 1 2 1", {"2 3 1 2|INC_FLicker|i:1"}},
        {111, "1 2 1 2 1", {"2 3 1 2|INC_PulldownComp|i:1"}},
        {112, "1 2 1 2 7", {"2 3 1 2|INC_MotionThreshold|i:7"}},
        {113, "1 2 1 2 2", {"2 3 1 2|INC_DeInterlace|i:2"}},
        {114, "1 2 1 2 1", {"2 3 1 2|INC_One2OneSampling|i:1"}},
        {115, "1 2 1 2 12", {"2 3 1 2|INC_SamplingPhase|i:12"}},
        {116, "0 2 1 1 10 20 300 400", {"1 2 1 1|INC_NIC_Window|s:10,20,300,400"}},
        {116, "0 2 1 1 10 20 300", {}},
        {117, uic.c_str(), {std::string("2 2 2 3|INC_UIC_Window|s:") + kWindowText}},
        {117, shortWindow.c_str(), {}},
        {118, dve.c_str(), {dveItem + "|DVEW_Window|s:" + kWindowText}},
        {118, dveOtherConnector.c_str(), {dveItem + "|DVEW_Window|s:" + kWindowText}},
        {118, uic.c_str(), {}}, // one number short
        {119, uoc.c_str(), {uocItem + "|UOCW_Window|s:" + kWindowText}},
        {119, "", {}},
    };
    ExpectEvents(cases);
}

// Without the remote panels the values are still sent.
TEST_F(InputValues, WithoutTheRemotePanelsOnlyTheMenuHears)
{
    // Without the translator, the "fwd" lines of events 105 and 108 are gone, yet each event still
    // returns eERR_OK and the menu gets both values.
    SetRemotePanelTranslator(nullptr);
    EXPECT_EQ(Raise(ACTIVE_CONNECTOR, "1 1 2 3 3"), eERR_OK);
    EXPECT_EQ(Raise(FRAME_INPUT_SYNC_STATUS, "2 1 1 1 3"), eERR_OK);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"2 2 2 3|ING_ActiveConn|i:3", "2 2 1 1|INC_SyncStatus|i:3"}));
}

} // namespace
