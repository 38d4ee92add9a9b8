// The boards' tests for the diagnostics pages: the key-press test mode, the
// T-bar and joystick page's enables and calibration, the display pixel and
// brightness tests, the random test and a board's self-test report.
#include <cstdio>

#include "NonVolatileStorage/SystemVars.h"
#include "hwpanel/HWPanel.h"
#include "platform/Log.h"

namespace
{
// Written to all three outputs before any check, so every failure leaves the caller with a centred
// joystick.
constexpr int kJoystickCentre = 512;
// The keyboard's buttons are handled in two groups of this many.
constexpr int kButtonsPerGroup = 10;
// The number of rounds passed to the board's USB comms test.
constexpr int kUSBTestRounds = 10;
const char* Enabled(bool b) { return b ? "ENABLED" : "DISABLED"; }
const char* PassFail(bool b) { return b ? "Pass" : "Fail"; }
} // namespace

tag_eSysErrors HWPanel::SetHardwareTestMode(int iTestMode)
{
    // Unlike the preference setters, the operation mutex is taken before zrm is checked.
    std::lock_guard<std::mutex> lock(m_op.testMode);
    if (!zrm)
        return eERR_POINTER_INVALID;
    // The mode is kept as given. Bit 0 only produces a log line here, and other bits are stored
    // without comment.
    m_iHW_TestMode = iTestMode;
    DebugPrintf("Hardware Test Mode %d\n", iTestMode);
    if (iTestMode == 0)
    {
        DebugPrintf("Hardware Test Mode OFF.");
        // Only mode 0 clears the T-bar LED state.
        ClearTBARLEDState();
    }
    if (iTestMode & 1)
        DebugPrintf("Hardware Test Mode \"Show Button Presses\".");
    return eERR_OK;
}

tag_eSysErrors HWPanel::SetDiagTbarMenuOpen(bool bMenuMode)
{
    std::lock_guard<std::mutex> lock(m_op.diagMenu);
    if (!zrm)
        return eERR_POINTER_INVALID;
    // Only the flag changes; nothing is stored or sent to a board.
    m_bDiagTbarMenuOpen = bMenuMode;
    DebugPrintf("Diag Tbar Menu %s", bMenuMode ? "OPEN" : "CLOSED");
    return eERR_OK;
}

tag_eSysErrors HWPanel::SetJoyStickEnabled(bool bTestMode)
{
    std::lock_guard<std::mutex> lock(m_op.joyEnable);
    if (!zrm)
        return eERR_POINTER_INVALID;
    m_bJoyStickEnabled = bTestMode;
    DebugPrintf("JoyStick %s", Enabled(bTestMode));
    // The joystick's enable is stored under eJOYSTICK when a store exists, and kept in the member
    // either way.
    if (SystemVars* pStore = Store())
        pStore->SetTbarsAndJoystickEnabled(eJOYSTICK, bTestMode);
    return eERR_OK;
}

tag_eSysErrors HWPanel::SetTBarEnabled(ePanelType ePanel, int iInstance, bool bTestMode)
{
    std::lock_guard<std::mutex> lock(m_op.tbarEnable);
    if (!zrm)
        return eERR_POINTER_INVALID;
    SystemVars* pStore = Store();
    if (ePanel == MIXER_PANEL)
    {
        tag_eSysErrors result = eERR_OUT_OF_RANGE;
        // On the mixer panel only instances 0 and 1 are valid. Any other instance is logged and
        // returns eERR_OUT_OF_RANGE without changing anything.
        if (iInstance == 0 || iInstance == 1)
        {
            m_bMeTbarEnabled[size_t(iInstance)] = bTestMode;
            if (pStore)
                pStore->SetTbarsAndJoystickEnabled(iInstance == 0 ? eTBAR_ME1 : eTBAR_ME2, bTestMode);
            result = eERR_OK;
        }
        DebugPrintf("ME TBar %d is %s", iInstance, Enabled(bTestMode));
        return result;
    }
    // The half mixer has a single T-bar, so iInstance is ignored. Other panel types change nothing
    // and report eERR_OK.
    if (ePanel == HALF_MIXER_PANEL)
    {
        m_bHMeTbarEnabled = bTestMode;
        DebugPrintf("HME TBar is %s", Enabled(bTestMode));
        if (pStore)
            pStore->SetTbarsAndJoystickEnabled(eTBAR_PGM, bTestMode);
    }
    return eERR_OK;
}

// Shared path for the calibration commands. It finds the small transition board, runs the command
// under that board's mutex, and runs logFailure after the mutex is released. A missing board gives
// eERR_BOARD_NOT_CONNECTED and a refusal gives eERR_INVALID_RESPONSE.
tag_eSysErrors HWPanel::TransitionBoardCommand(const std::function<bool(int iID)>& command, const char* szGood,
                                               const std::function<void(int iID)>& logFailure)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    const int id = GetClassBoardID(BOARD_TYPE_SM_TRANSITION);
    if (id <= 0)
        return eERR_BOARD_NOT_CONNECTED;
    bool bGood;
    {
        std::lock_guard<std::mutex> board(m_HWPanel[BOARD_TYPE_SM_TRANSITION]);
        bGood = command(id);
    }
    if (!bGood)
    {
        logFailure(id);
        return eERR_INVALID_RESPONSE;
    }
    DebugPrintf("%s", szGood);
    return eERR_OK;
}

tag_eSysErrors HWPanel::SetBoardTBarBottomOrTop(INT32 iInstance, bool bBottomOrTop)
{
    std::lock_guard<std::mutex> lock(m_op.tbarEnd);
    const char* szEnd = bBottomOrTop ? "TOP" : "BOTTOM";
    char good[64];
    // snprintf truncates the success message to 63 characters. The lambdas below capture by
    // reference, and TransitionBoardCommand runs them before it returns.
    std::snprintf(good, sizeof good, "HWPanel:: Tbar %d, %s set OK", int(iInstance), szEnd);
    return TransitionBoardCommand(
        [&](int id) { return zrm->TBarCtrl(id, iInstance, bBottomOrTop ? TBAR_SET_TOP : TBAR_SET_BOTTOM, nullptr); },
        good, [&](int id) { DebugPrintf("HWPanel::Can't set Tbar %d %s. ID %d", int(iInstance), szEnd, id); });
}

tag_eSysErrors HWPanel::SaveBPanelTransitionBoardValuesToFlash()
{
    std::lock_guard<std::mutex> lock(m_op.saveFlash);
    // PANEL_SAVE_ENVIRONMENT goes to the small transition board only.
    return TransitionBoardCommand([&](int id) { return zrm->DeviceControl(id, PANEL_SAVE_ENVIRONMENT, nullptr); },
                                  "HWPanel:: Environment saved OK",
                                  [](int) { DebugPrintf("HWPanel::Can't save board environment"); });
}

tag_eSysErrors HWPanel::SetBoardJoystickRecenter()
{
    std::lock_guard<std::mutex> lock(m_op.recenter);
    // Re-zeroes joystick 0 on the small transition board.
    return TransitionBoardCommand([&](int id) { return zrm->JoystickControl(id, 0, JOYSTICK_RESET_ZERO, nullptr); },
                                  "HWPanel:: Joystick recentered OK",
                                  [](int id) { DebugPrintf("HWPanel::Can't set joystick recenter ID=%d", id); });
}

tag_eSysErrors HWPanel::GetJoyStickPosition(int* iX, int* iY, int* iZ)
{
    *iX = *iY = *iZ = kJoystickCentre;
    if (!zrm)
        return eERR_POINTER_INVALID;
    const int id = GetClassBoardID(BOARD_TYPE_SM_TRANSITION);
    if (id <= 0)
    {
        DebugPrintf("GetJoyStickPosition: Board n/a");
        return eERR_NOT_DETECTED;
    }
    int xyz[3] = {};
    bool bGood;
    {
        // The board mutex is held only for the read. The outputs are copied after it is released
        // and only if the read succeeded.
        std::lock_guard<std::mutex> board(m_HWPanel[BOARD_TYPE_SM_TRANSITION]);
        bGood = zrm->JoystickControl(id, 0, JOYSTICK_GET_CURRENT_POSITION, xyz);
    }
    if (!bGood)
    {
        DebugPrintf("GetJoyStickPosition, JoystickControl");
        return eERR_FAILED;
    }
    *iX = xyz[0];
    *iY = xyz[1];
    *iZ = xyz[2];
    DebugPrintf("JoyStick Position = %d %d %d", *iX, *iY, *iZ);
    return eERR_OK;
}

// Unlike the brightness test, this takes no operation mutex. Only modes 0 (off) and 1 (on) act;
// any other mode is an eERR_OK no-op.
tag_eSysErrors HWPanel::SetAllTextandButtonDisplays(int iTestMode)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (iTestMode != 0 && iTestMode != 1)
        return eERR_OK;
    const bool bOn = iTestMode == 1;
    const eTextDisplayCommand eText = bOn ? TEXT_DISPLAY_ALL_PIXELS_ON : TEXT_DISPLAY_ALL_PIXELS_OFF;
    const struct
    {
        eBoardType board;
        int displays;
    } kTextBoards[] = {{BOARD_TYPE_SM_TRANSITION, 3}, {BOARD_TYPE_SM_CUSTOM, 2}};
    // The transition board's three text displays and the custom board's two are switched, each
    // under its own board mutex. Absent boards are skipped and the answers are ignored.
    for (const auto& b : kTextBoards)
    {
        const int id = GetClassBoardID(b.board);
        if (id <= 0)
            continue;
        std::lock_guard<std::mutex> board(m_HWPanel[size_t(b.board)]);
        for (int display = 0; display < b.displays; ++display)
            zrm->TextDisplayControl(id, display, eText, nullptr);
    }
    const int keyboard = GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    if (keyboard <= 0)
        return eERR_OK;
    std::lock_guard<std::mutex> board(m_HWPanel[BOARD_TYPE_SM_KEYBOARD]);
    for (int group = 0; group < 2; ++group)
    {
        // If selecting group 0 fails, its buttons are still sent. If selecting group 1 fails, the
        // loop stops before group 1's buttons.
        if (!zrm->GraphicDisplayControl(keyboard, group, GRAPHIC_DISPLAY_SET_CURRENT_GROUP, nullptr) && group == 1)
            break;
        for (int button = 0; button < kButtonsPerGroup; ++button)
        {
            // Each button gets the pixel command and then an update, which is what makes the
            // change show.
            zrm->GraphicDisplayControl(keyboard, button,
                                       bOn ? GRAPHIC_DISPLAY_ALL_PIXELS_ON : GRAPHIC_DISPLAY_ALL_PIXELS_OFF, nullptr);
            zrm->GraphicDisplayControl(keyboard, button, GRAPHIC_DISPLAY_UPDATE, nullptr);
        }
    }
    return eERR_OK;
}

tag_eSysErrors HWPanel::SetAllTextandButtonDisplaysBrightness(int iTestMode)
{
    std::lock_guard<std::mutex> lock(m_op.brightnessTest);
    if (!zrm)
        return eERR_POINTER_INVALID;
    // Mode 1 is full and mode 2 is dim; any other mode is a no-op that reports eERR_OK.
    if (iTestMode != 1 && iTestMode != 2)
        return eERR_OK;
    const bool bFull = iTestMode == 1;
    // These calls take the custom and transition board mutexes themselves, before the keyboard
    // mutex is locked below.
    SetAllCustomLCDBrightness(bFull ? 255 : 0);
    SetAllTransitionLCDBrightness(bFull ? 255 : 0);
    const int keyboard = GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    if (keyboard <= 0)
        return eERR_OK;
    // Full brightness paints the keyboard's rows white and dim paints them red.
    colorRGBA colour = bFull ? colorRGBA{255, 255, 255, 0} : colorRGBA{255, 0, 0, 0};
    std::lock_guard<std::mutex> board(m_HWPanel[BOARD_TYPE_SM_KEYBOARD]);
    for (int group = 0; group < 2; ++group)
    {
        if (!zrm->GraphicDisplayControl(keyboard, group, GRAPHIC_DISPLAY_SET_CURRENT_GROUP, nullptr) && group == 1)
            break;
        // Both rows of the group's buttons take the colour.
        for (int row = 0; row < 2; ++row)
            zrm->GraphicDisplayControl(keyboard, row, GRAPHIC_DISPLAY_ROW_COLOR, &colour);
        for (int button = 0; button < kButtonsPerGroup; ++button)
            zrm->GraphicDisplayControl(keyboard, button, GRAPHIC_DISPLAY_UPDATE, nullptr);
    }
    return eERR_OK;
}

tag_eSysErrors HWPanel::randomTest(int startstop)
{
    if (!zrm)
    {
        DebugPrintf("HWPanel::randomTest: MasterPanel is NULL");
        return eERR_POINTER_INVALID;
    }
    // A nonzero argument starts the random test on all boards and zero stops it. No operation
    // mutex is taken.
    const bool bDone = startstop != 0 ? zrm->randomTestStartAll() : zrm->randomTestStopAll();
    return bDone ? eERR_OK : eERR_FAILED;
}

tag_eSysErrors HWPanel::GetFab_Assembly(eHWBoardType eBrdType, unsigned short* iAssembly, unsigned short* iFab)
{
    // Both outputs are zeroed first, so they must not be null, and every failure leaves them at 0.
    std::lock_guard<std::mutex> lock(m_op.fabAssembly);
    *iAssembly = 0;
    *iFab = 0;
    if (!zrm)
        return eERR_POINTER_INVALID;
    const int id = GetClassBoardID(static_cast<eBoardType>(eBrdType));
    if (id <= 0)
        return eERR_NOT_DETECTED;
    UINT32 asmFab = 0;
    if (!zrm->DeviceControl(id, PANEL_GET_ASM_FAB, &asmFab))
        return eERR_FAILED;
    *iAssembly = static_cast<unsigned short>((asmFab >> 4) & 0x0F);
    *iFab = static_cast<unsigned short>(asmFab & 0x0F);
    return eERR_OK;
}

tag_eSysErrors HWPanel::HWDiagCommand(eHWBoardType eBrdType, INT32 iParam1)
{
    // GetFab_Assembly takes m_op.fabAssembly while m_op.diagCommand is held.
    std::lock_guard<std::mutex> lock(m_op.diagCommand);
    if (!zrm)
        return eERR_POINTER_INVALID;
    unsigned short assembly = 0;
    unsigned short fab = 0;
    tag_eSysErrors result = GetFab_Assembly(eBrdType, &assembly, &fab);
    DiagnosticPrintf("%s, %s ", HWPanelTypeToString(eBrdType), result != eERR_OK ? "   - NO VALID DATA - " : " ");
    // Without ASM/FAB data no further test runs and that error is returned.
    if (result != eERR_OK)
    {
        DiagnosticPrintf(" ");
        return result;
    }
    DiagnosticPrintf("\tASM               : %d ", int(assembly));
    DiagnosticPrintf("\tFAB               : %d ", int(fab));
    const eBoardType eType = static_cast<eBoardType>(eBrdType);
    const int port = GetBoardSerialPortNum(eType);
    // A negative port number means the board type has no serial port, and the RS-232 test is
    // skipped.
    if (port >= 0)
    {
        const bool bPass = m_pSerialPorts->boardTest(port, 0, RS232_TEST);
        DiagnosticPrintf("\tRS-232 test       : %s ", PassFail(bPass));
        if (!bPass)
            result = eERR_FAILED;
    }
    else
        DiagnosticPrintf("\tRS-232 test       : Unknown Board");
    const int id = GetClassBoardID(eType);
    // A board with no USB ID reports eERR_BOARD_USB_NOT_CONNECTED, which replaces an earlier
    // RS-232 failure. iParam1 is used only in this log line.
    if (id <= 0)
    {
        result = eERR_BOARD_USB_NOT_CONNECTED;
        DebugPrintf("\nDiag brdtype %d  param %d", int(eBrdType), int(iParam1));
    }
    else
    {
        // Runs one test under the board's mutex and prints Pass or Fail after releasing it. A
        // failure sets eERR_FAILED, but the tests that follow still run.
        auto test = [&](const char* szFormat, const std::function<bool()>& run) {
            bool bPass;
            {
                std::lock_guard<std::mutex> board(m_HWPanel[size_t(eType)]);
                bPass = run();
            }
            DiagnosticPrintf(szFormat, PassFail(bPass));
            if (!bPass)
                result = eERR_FAILED;
        };
        // Only the small keyboard gets the SPI test. I2C and USB are tested on every connected
        // board.
        if (eType == BOARD_TYPE_SM_KEYBOARD)
            test("\tSPI test          : %s ", [&] { return zrm->boardTest(0, id, FPGA_TEST); });
        test("\tI2C test          : %s ", [&] { return zrm->boardTest(0, id, I2C_TEST); });
        test("\tUSB test          : %s ", [&] { return zrm->TestComms(id, kUSBTestRounds, nullptr); });
    }
    DiagnosticPrintf(" ");
    return result;
}
