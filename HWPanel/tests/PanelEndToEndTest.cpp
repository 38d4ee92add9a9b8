// The panel end to end: emulated boards registered by the panel manager's
// own board list, their records read by the boards' threads and handed to
// the manager's handlers, reaching the controller core as logical events;
// a lamp set through the facade reaching the emulated board.
#include <gtest/gtest.h>

#include <algorithm>

#include "ManagerTestSupport.h"
#include "hwpanel/PanelMaps.h"
#include "hwpanel/PanelMgr.h"

namespace
{
using namespace manager_test;
using bpanel::LEDColourRecord;
using bpanel::LEDStateRecord;

bool Has(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class PanelEndToEnd : public ManagerFixture, public ::testing::WithParamInterface<bool>
{
protected:
    // The keyboard and the transition board, found by the manager's own
    // monitor: plugged in before the manager starts and its controller core
    // is installed (as at power-on), or hot-plugged afterwards. Past the
    // reads every board drops when its listen thread starts.
    void Start(bool bPluggedFirst)
    {
        if (bPluggedFirst)
        {
            keyboard = bus.Add(1, 2, BOARD_TYPE_SM_KEYBOARD);
            transition = bus.Add(1, 3, BOARD_TYPE_SM_TRANSITION);
            panel = std::make_unique<HWPanel>(Config(true));
            // The list holds both before the controller core exists.
            ASSERT_TRUE(Eventually([&] { return panel->GetHW_ZRM_Ptr()->BoardIDs().size() == 2; }));
            panel->SetCtrlMainObject(&ctrl);
        }
        else
        {
            Make(true);
            keyboard = bus.Add(1, 2, BOARD_TYPE_SM_KEYBOARD);
            transition = bus.Add(1, 3, BOARD_TYPE_SM_TRANSITION);
        }
        for (const auto& found : {std::pair{keyboard.get(), BOARD_TYPE_SM_KEYBOARD},
                                  std::pair{transition.get(), BOARD_TYPE_SM_TRANSITION}})
        {
            EmulatedBoard* board = found.first;
            const eBoardType type = found.second;
            ASSERT_TRUE(Eventually([&] { return panel->GetClassBoardID(type) > 0; })) << "board type " << type;
            PushStartupReads(*board);
            ASSERT_TRUE(board->WaitUntilIdle(kPatience));
        }
    }
    bool Called(const std::string& call)
    {
        return Eventually([&] { return Has(ctrl.Calls(), call); });
    }
    std::shared_ptr<EmulatedBoard> keyboard;
    std::shared_ptr<EmulatedBoard> transition;
};

TEST_P(PanelEndToEnd, KeyAndTBarReachTheControllerAndItsLampReachesTheBoard)
{
    Start(GetParam());
    if (HasFatalFailure())
        return;
    // Each board announced once, whichever way it was found.
    const std::vector<std::string> calls = ctrl.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         "Detect " + std::to_string(int(AUX_PANEL)) + " " + std::to_string(int(SMALL_PANEL)) + " " +
                             std::to_string(int(eBUS_PANEL)) + " 1 0"),
              1)
        << ::testing::PrintToString(calls);

    const int key = AuxInputKey(*panel, 3);
    ASSERT_GE(key, 0);
    const std::string aux3 = "Button aux 0 " + std::to_string(int(AUX_IN_BTN));
    keyboard->PushRecords({KeyPress(key)});
    EXPECT_TRUE(Called(aux3 + " 1 3"));
    keyboard->PushRecords({KeyRelease(key)});
    EXPECT_TRUE(Called(aux3 + " 0 3"));

    // The M/E lever from its rest (2048) to 1000: the board reports it
    // measured from its start position.
    transition->PushRecords({Panel(kUsageTBar0, 1000)});
    const std::string meTBar = "TBar " + std::to_string(int(MIXER_PANEL)) + " 0 ";
    EXPECT_TRUE(Eventually([&] {
        const std::vector<std::string> now = ctrl.Calls();
        return std::any_of(now.begin(), now.end(), [&](const std::string& c) {
            return c.rfind(meTBar, 0) == 0 && c != meTBar + "0 1"; // not the first reading on connect
        });
    })) << ::testing::PrintToString(ctrl.Calls());

    // The controller lights aux input 3 through the facade.
    SetHWPanel(panel.get());
    IPanelMgr* pFacade = PublishPanelMgr(true);
    keyboard->ClearRecords();
    tagRGBA colour;
    colour.ucAlpha = 200;
    colour.ucRed = 10;
    colour.ucGreen = 20;
    colour.ucBlue = 30;
    EXPECT_EQ(pFacade->SetButtonColors(0, AUX_IN_BTN, 3, colour, 0), eERR_OK);
    const int lamp = SmallKeyboardLamp(AUX_IN_BTN, 3);
    EXPECT_TRUE(Received(*keyboard, LEDStateRecord(lamp, LED_ON)));
    EXPECT_TRUE(Received(*keyboard, LEDColourRecord(lamp, 10, 20, 30, 200)));
    PublishPanelMgr(false);
    panel->GetHW_ZRM_Ptr()->Stop();
    WithoutPanelMgrCalls([&] {
        DeleteHWPanel();
        panel.reset();
    });
}

INSTANTIATE_TEST_SUITE_P(BoardsFound, PanelEndToEnd, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "BeforeTheControllerCore" : "AfterTheControllerCore";
                         });
} // namespace
