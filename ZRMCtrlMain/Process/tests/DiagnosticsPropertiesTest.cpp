// The "DG_" group, the panel's test mode and locks, the firmware request,
// "ColorLearn" and "DVEL_LinkInfo".
#include <QVariant>

#include <string>
#include <thread>
#include <vector>

#include "NonVolatileStorage/SystemVars.h"
#include "PropertyTestSupport.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/FrameSubject.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using Lines = std::vector<std::string>;

// Stands in for the process-wide diagnostics while it lives. Each call is recorded as one line
// holding the method name and its arguments, and every call returns 0, so any write that reaches
// the diagnostics succeeds.
class RecordingDiagnostics : public DiagnosticsPropertiesIF, public CallLog
{
public:
    // Registering in the constructor and clearing in the destructor tie the global to this
    // object's lifetime, so later code never reaches a destroyed recorder.
    RecordingDiagnostics() { SetDiagnosticsProperties(this); }
    ~RecordingDiagnostics() override { SetDiagnosticsProperties(nullptr); }
    int SetHardwareTestMode(int t, int v) override { return Call("SetHardwareTestMode", t, v); }
    int SendEnablesToGui() override { return Call("SendEnablesToGui"); }
    int DiagTBarJoyStickMenuActive(bool b) override { return Call("DiagTBarJoyStickMenuActive", b); }
    int DiagTBarJoyStickTests(int t, int v) override { return Call("DiagTBarJoyStickTests", t, v); }
    int JoyStickRecenter() override { return Call("JoyStickRecenter"); }
    int SetTBarTopBottom(int t, int v) override { return Call("SetTBarTopBottom", t, v); }
    int TallyEnterExitMenu(int v) override { return Call("TallyEnterExitMenu", v); }
    int SetDiagTally(int n, int v, bool b) override { return Call("SetDiagTally", n, v, b); }
    int GPIOEnterExitMenu(int v) override { return Call("GPIOEnterExitMenu", v); }
    int SetDiagGPO(int n, int v) override { return Call("SetDiagGPO", n, v); }
    // The board type is recorded as its integer value, e.g. "UpdateSW 5"; the 0 returned by Call
    // is dropped here.
    void UpdateSW(eHWBoardType e) override { Call("UpdateSW", e); }

private:
    // Each argument is cast to int before to_string, so a bool records as 0 or 1 and an enum as
    // its number. The fold appends them left to right, one space before each: Call("SetDiagTally",
    // 7, 1, false) gives "SetDiagTally 7 1 0".
    template <class... T> int Call(const char* szName, T... values)
    {
        std::string line = szName;
        ((line += " " + std::to_string(int(values))), ...);
        Record(line);
        return 0;
    }
};

class DiagnosticsPropertyTest : public PropertyTest
{
protected:
    DiagnosticsPropertyTest() : gui(std::make_unique<RecordingGuiControl>()) {}
    // The cast holds only because the constructor hands TouchScreenGUI a RecordingGuiControl and
    // GetControl returns that control.
    RecordingGuiControl& Gui() { return *static_cast<RecordingGuiControl*>(gui.GetControl()); }

    // Declared before gui, so the recorder is registered before the GUI is built and unregistered
    // only after it is destroyed.
    RecordingDiagnostics diagnostics;
    TouchScreenGUI gui;
};
} // namespace

// Each row writes one value for a device text and expects either a single recorded call or none. A
// device text that is no number leaves its parsed value at -1, so "x" for DG_LedTestMode logs
// "Test Type -1 out of limits" instead of calling SetHardwareTestMode.
TEST_F(DiagnosticsPropertyTest, EachTestReachesTheDiagnosticsAndABadDeviceIsLoggedWithItsInitialValue)
{
    const struct
    {
        const char* device;
        const char* name;
        int value;
        const char* call; // null: none
        const char* log;  // null: none
    } rows[] = {
        {"2", "DG_LedTestMode", 1, "SetHardwareTestMode 2 1", nullptr},
        {"x", "DG_LedTestMode", 1, nullptr, "Frame::  Diag scanf error: Test Type -1 out of limits"},
        {"", "DG_TBAR_QueryMode", 0, "SendEnablesToGui", nullptr},
        {"", "DG_TBAR_Status", 3, "DiagTBarJoyStickMenuActive 1", nullptr},
        {"", "DG_TBAR_Status", 0, "DiagTBarJoyStickMenuActive 0", nullptr},
        {"4", "DG_TBAR_SetHWMode", 2, "DiagTBarJoyStickTests 4 2", nullptr},
        {"q", "DG_TBAR_SetHWMode", 2, nullptr, "Frame::  Diag TBar/Joy scanf error: Test Type -1 out of limits"},
        {"", "DG_TBAR_Recenter", 0, "JoyStickRecenter", nullptr},
        {"1", "DG_TBAR_Calibrate", 1, "SetTBarTopBottom 1 1", nullptr},
        {"", "DG_TBAR_Calibrate", 1, nullptr, "Frame::  Diag TBar calibrate scanf error: Test Type -1 out of limits"},
        {"", "DG_TALLY_Status", 1, "TallyEnterExitMenu 1", nullptr},
        {"7", "DG_TALLY_SetProperty", 1, "SetDiagTally 7 1 0", nullptr},
        {"t", "DG_TALLY_SetProperty", 1, nullptr, "Frame::  Diag Tally scanf error: TallyNum -1 not found"},
        {"", "DG_TALLY_AllProperty", 0, "SetDiagTally 0 0 1", nullptr},
        {"", "DG_GPIOStatus", 1, "GPIOEnterExitMenu 1", nullptr},
        {"3", "DG_SetGpo", 1, "SetDiagGPO 3 1", nullptr},
        {"three", "DG_SetGpo", 1, nullptr, "Frame::  Diag GPO scanf error: GPONum -1 not found"},
        {"3", "DG_Unknown", 1, nullptr, nullptr},
        {"5", "PNL_CodeMatchProperty", 0, "UpdateSW 5", nullptr},
        {"board", "PNL_CodeMatchProperty", 0, nullptr, nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.name) + " '" + row.device + "'");
        // Cleared per row, with a fresh CapturedLog, so each check sees only that row's write.
        diagnostics.Clear();
        CapturedLog log;
        Write(row.device, row.name, row.value);
        EXPECT_EQ(diagnostics.Calls(), row.call ? Lines{row.call} : Lines{});
        if (row.log)
        {
            EXPECT_TRUE(log.Contains(row.log)) << ::testing::PrintToString(log.Lines());
        }
        // Checked on every row, including "DG_Unknown" and the unparsable "board" device.
        EXPECT_FALSE(log.Contains("ignored!")) << "a group's name never falls through";
        ExpectWriteOver();
    }
    // Without the diagnostics only the numbered tests log.
    SetDiagnosticsProperties(nullptr);
    CapturedLog log;
    Write("3", "DG_SetGpo", 1);
    Write("", "DG_TBAR_Recenter", 1);
    // The message carries the parsed 3 rather than -1, so this failure comes from the missing
    // diagnostics, not from the parse.
    EXPECT_TRUE(log.Contains("Frame::  Diag GPO scanf error: GPONum 3 not found"));
    // The recorder is no longer registered, so neither write reached it.
    EXPECT_TRUE(diagnostics.Calls().empty());
}

TEST_F(DiagnosticsPropertyTest, TheTouchCalibrationRunsWithoutTheHardwareMutexAndATimeOutRestartsTheDriver)
{
    FrameProperties::Setup setup;
    setup.pRunner = &runner;
    setup.touchCalibrationProgram = QStringLiteral("/opt/touch/tscal");
    setup.iTouchCalibrationTimeoutMs = 45000;
    FrameProperties calibrating(setup);
    bool bHeldWhileRunning = true;
    // The write's turn ends with the mutex: a key meanwhile takes its own at
    // once.
    bool bKeysTurn = false;
    // Runs while the program is running. It samples whether this thread holds the hardware mutex
    // and asks for a frame-event turn from a second thread with a two-second limit. The join keeps
    // the write from ending before that attempt finishes.
    runner.onRun = [&] {
        bHeldWhileRunning = GetHWMutex()->HeldByCaller();
        std::thread key([&] { bKeysTurn = FrameEventTurn(std::chrono::seconds(2)).Held(); });
        key.join();
    };
    // Output reporting a timeout makes the write request one driver restart. TakeLCDPanelConnected
    // consumes that request, so a second take reads false.
    runner.output = "tscal: touch controller timed out\n";
    calibrating.SetValue(QString(), QStringLiteral("DG_Touch_Calibrate"), 0);
    EXPECT_EQ(runner.Runs(), Lines{"/opt/touch/tscal"});
    // The configured limit of 45000 ms reaches the runner unchanged.
    EXPECT_EQ(runner.Timeouts(), std::vector<int>{45000});
    EXPECT_FALSE(bHeldWhileRunning);
    EXPECT_TRUE(bKeysTurn);
    EXPECT_TRUE(TakeLCDPanelConnected());
    EXPECT_FALSE(TakeLCDPanelConnected()) << "one restart request";
    ExpectWriteOver();

    // Ordinary output requests no restart.
    runner.output = "calibrated\n";
    calibrating.SetValue(QString(), QStringLiteral("DG_Touch_Calibrate"), 0);
    EXPECT_FALSE(TakeLCDPanelConnected());
    // Without a program to run nothing runs.
    CapturedLog log;
    Write("", "DG_Touch_Calibrate", 0);
    // The count is still the two earlier runs, so the fixture's own properties, which were given
    // no program, ran nothing.
    EXPECT_EQ(runner.Runs().size(), 2u);
    EXPECT_EQ(CountHolding(log.Lines(), "no calibration program to run"), 1);
    ExpectWriteOver();
}

// Values are compared exactly: "test_on" and "LOCK" make no call. The last argument of
// SetPanelLockMode separates the user lock (1) from the panel lock (0).
TEST_F(DiagnosticsPropertyTest, PanelTestAndLocksTakeExactTexts)
{
    const struct
    {
        const char* name;
        const char* value;
        const char* call; // null: none
    } rows[] = {
        {"HWPanelTest", "TEST_ON", "SetHardwareTestMode 1"},
        {"HWPanelTest", "TEST_OFF", "SetHardwareTestMode 0"},
        {"HWPanelTest", "test_on", nullptr},
        {"HWPanelLock", "LOCK_ON", "SetPanelLockMode 0 1 0"},
        {"HWPanelLock", "LOCK_OFF", "SetPanelLockMode 0 0 0"},
        {"HWUserPanelLock", "LOCK_OFF", "SetPanelLockMode 0 0 1"},
        {"HWUserPanelLock", "LOCK", nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.name) + " " + row.value);
        panel.Clear();
        Write("", row.name, QString::fromUtf8(row.value));
        EXPECT_EQ(panel.Calls(), row.call ? Lines{row.call} : Lines{});
    }
}

// The device text picks the colour-learn slot. "3" stores into index 2, and "0", "7" and "x" are
// refused. A value with only two numbers is refused too.
TEST_F(DiagnosticsPropertyTest, ColorLearnNeedsThreeNumbersAndEchoesTheWriteAsReceived)
{
    SystemVars& vars = *GetSystemVars();
    vars.SetColorLearn(2, 1, 2, 3);
    Write("3", "ColorLearn", QString("16 128"));
    Write("7", "ColorLearn", QString("16 128 128"));
    Write("0", "ColorLearn", QString("16 128 128"));
    Write("x", "ColorLearn", QString("16 128 128"));
    // Still the preset 1, so none of the four rejected writes changed the slot or echoed to the
    // GUI.
    EXPECT_EQ(vars.GetColorLearnY(2), 1);
    EXPECT_TRUE(Gui().Calls().empty());
    Write("3", "ColorLearn", QString("16 128 128"));
    EXPECT_EQ(vars.GetColorLearnY(2), 16);
    EXPECT_EQ(vars.GetColorLearnCb(2), 128);
    EXPECT_EQ(vars.GetColorLearnCr(2), 128);
    // The echo carries the device and value texts exactly as written.
    EXPECT_EQ(Gui().Calls("FrameValueChanged"), Lines{"FrameValueChanged \"3\" \"ColorLearn\" \"16 128 128\""});
    // Restored because SystemVars outlives the test.
    vars.SetColorLearn(2, 0, 0, 0);
    ExpectWriteOver();
}

// A value that is no number is still sent, as 0: "links" yields a second document with 0.
TEST_F(DiagnosticsPropertyTest, TheDVELinkWordIsSentAsANumber)
{
    // Links are opened first so the documents these writes send can be collected by NewDocs.
    OpenLinks();
    Write("", "DVEL_LinkInfo", QString("5"));
    Write("", "DVEL_LinkInfo", QString("links"));
    const std::vector<std::string> docs = NewDocs(LoopbackFrame::kMain);
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_NE(docs[0].find("<DVELnks>5</DVELnks>"), std::string::npos) << docs[0];
    EXPECT_NE(docs[1].find("<DVELnks>0</DVELnks>"), std::string::npos) << docs[1];
    ExpectWriteOver();
}
