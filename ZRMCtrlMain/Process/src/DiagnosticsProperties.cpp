// The diagnostics pages ("DG_": the panel's hardware tests, the T-bar and
// joystick tests and calibration, the tally and GPIO tests, the touch
// screen's calibration), the panel's test mode and locks, a board type's
// firmware upgrade, the six learned colours and the frame's DVE link word.
// Nothing here answers the menu with an error; the messages go to the log.
#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>

#include "NonVolatileStorage/SystemVars.h"
#include "PropertyHandlers.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/HostSeams.h"
#include "ctrlprocess/PropertyServices.h"
#include "platform/GenericMutex.h"
#include "platform/Log.h"

namespace
{
// The "DG_" writes whose device is a number (the test type, tally or GPO):
// the operation, and the log line when the device is no number or there
// are no diagnostics.
using NumberedTest = int (*)(DiagnosticsPropertiesIF&, int iDevice, int iValue);
struct NumberedRow
{
    std::string_view name;
    NumberedTest test;
    const char* szError;
};
constexpr NumberedRow kNumberedRows[] = {
    {"DG_LedTestMode", [](DiagnosticsPropertiesIF& d, int t, int v) { return d.SetHardwareTestMode(t, v); },
     "Frame::  Diag scanf error: Test Type %d out of limits"},
    {"DG_TBAR_SetHWMode", [](DiagnosticsPropertiesIF& d, int t, int v) { return d.DiagTBarJoyStickTests(t, v); },
     "Frame::  Diag TBar/Joy scanf error: Test Type %d out of limits"},
    {"DG_TBAR_Calibrate", [](DiagnosticsPropertiesIF& d, int t, int v) { return d.SetTBarTopBottom(t, v); },
     "Frame::  Diag TBar calibrate scanf error: Test Type %d out of limits"},
    {"DG_TALLY_SetProperty", [](DiagnosticsPropertiesIF& d, int n, int v) { return d.SetDiagTally(n, v, false); },
     "Frame::  Diag Tally scanf error: TallyNum %d not found"},
    {"DG_SetGpo", [](DiagnosticsPropertiesIF& d, int n, int v) { return d.SetDiagGPO(n, v); },
     "Frame::  Diag GPO scanf error: GPONum %d not found"},
};

// The "DG_" writes that take the value only.
using ValueTest = int (*)(DiagnosticsPropertiesIF&, int iValue);
struct ValueRow
{
    std::string_view name;
    ValueTest test;
};
constexpr ValueRow kValueRows[] = {
    {"DG_TBAR_QueryMode", [](DiagnosticsPropertiesIF& d, int) { return d.SendEnablesToGui(); }},
    {"DG_TBAR_Status", [](DiagnosticsPropertiesIF& d, int v) { return d.DiagTBarJoyStickMenuActive(v != 0); }},
    {"DG_TBAR_Recenter", [](DiagnosticsPropertiesIF& d, int) { return d.JoyStickRecenter(); }},
    {"DG_TALLY_Status", [](DiagnosticsPropertiesIF& d, int v) { return d.TallyEnterExitMenu(v); }},
    {"DG_TALLY_AllProperty", [](DiagnosticsPropertiesIF& d, int v) { return d.SetDiagTally(0, v, true); }},
    {"DG_GPIOStatus", [](DiagnosticsPropertiesIF& d, int v) { return d.GPIOEnterExitMenu(v); }},
};

// The hardware mutex is let go while the program runs (the operator takes
// his time touching the screen), and taken again before the write goes on;
// the write's turn ends before it goes (so that no key waits for the turn
// meanwhile) and is taken anew once the mutex is held again.
class HardwareMutexReleased
{
public:
    HardwareMutexReleased(GenericMUTEX& hw, std::optional<FrameEventTurn>* pTurn) : m_hw(hw)
    {
        if (pTurn)
            pTurn->reset();
        m_bReleased = hw.releaseMutex() == 0;
    }
    ~HardwareMutexReleased()
    {
        if (m_bReleased)
            m_hw.getMutex();
    }
    HardwareMutexReleased(const HardwareMutexReleased&) = delete;
    HardwareMutexReleased& operator=(const HardwareMutexReleased&) = delete;

private:
    GenericMUTEX& m_hw;
    bool m_bReleased = false;
};

// The calibration program tells that the touch screen's controller did not
// answer by printing "timed out"; the LCD thread then restarts its driver.
void CalibrateTouchScreen(PropertyWrite& write)
{
    const FrameProperties::Setup& setup = write.properties.GetSetup();
    if (!setup.pRunner || setup.touchCalibrationProgram.isEmpty())
    {
        ErrorPrintf("Frame::SetValue DG_Touch_Calibrate: no calibration program to run");
        return;
    }
    QByteArray output;
    {
        HardwareMutexReleased released(*GetHWMutex(), write.pTurn);
        setup.pRunner->RunForOutput(setup.touchCalibrationProgram, {}, setup.iTouchCalibrationTimeoutMs, &output);
    }
    if (write.pTurn)
        write.pTurn->emplace();
    if (output.contains("timed out"))
        SetLCDPanelConnected(true);
}

// "LOCK_ON" true, "LOCK_OFF" false, anything else none.
bool ReadSwitch(const QVariant& value, const char* szOn, const char* szOff, bool* pbOn)
{
    const QString text = value.toString();
    if (text != QLatin1String(szOn) && text != QLatin1String(szOff))
        return false;
    *pbOn = text == QLatin1String(szOn);
    return true;
}
} // namespace

void SetDiagnosticsProperty(PropertyWrite& write)
{
    if (PropertyNamed(write.name, "DG_Touch_Calibrate"))
        return CalibrateTouchScreen(write);
    DiagnosticsPropertiesIF* pDiagnostics = GetDiagnosticsProperties();
    const int iValue = write.value.toInt();
    for (const NumberedRow& row : kNumberedRows)
        if (PropertyNamed(write.name, row.name))
        {
            int iDevice = -1;
            if (ScanDecimal(write.device, &iDevice) && pDiagnostics)
                row.test(*pDiagnostics, iDevice, iValue);
            else
                ErrorPrintf(row.szError, iDevice);
            return;
        }
    for (const ValueRow& row : kValueRows)
        if (PropertyNamed(write.name, row.name))
        {
            if (pDiagnostics)
                row.test(*pDiagnostics, iValue);
            return;
        }
}

void SetPanelTestProperty(PropertyWrite& write)
{
    PanelPropertiesIF* pPanel = GetPanelProperties();
    bool bOn = false;
    if (pPanel && ReadSwitch(write.value, "TEST_ON", "TEST_OFF", &bOn))
        pPanel->SetHardwareTestMode(bOn ? 1 : 0);
}

void SetPanelLockProperty(PropertyWrite& write)
{
    PanelPropertiesIF* pPanel = GetPanelProperties();
    bool bLock = false;
    if (pPanel && ReadSwitch(write.value, "LOCK_ON", "LOCK_OFF", &bLock))
        pPanel->SetPanelLockMode(0, bLock, write.name.contains(QLatin1String("User")));
}

void SetPanelCodeMatchProperty(PropertyWrite& write)
{
    DiagnosticsPropertiesIF* pDiagnostics = GetDiagnosticsProperties();
    int iType = 0;
    if (pDiagnostics && ScanDecimal(write.device, &iType))
        pDiagnostics->UpdateSW(static_cast<eHWBoardType>(iType));
}

void SetColorLearnProperty(PropertyWrite& write)
{
    SystemVars* pVars = GetSystemVars();
    int iEntry = 0;
    int yuv[3] = {};
    if (!pVars || !ScanDecimal(write.device, &iEntry) || !ScanNumbers(write.value.toString(), ' ', 3, yuv))
        return;
    // Entries 1 to 6 of the menu are 0 to 5 of the store, which refuses the rest.
    if (iEntry < 1 || iEntry > kColorLearnCount)
        return;
    if (pVars->SetColorLearn(static_cast<UINT8>(iEntry - 1), static_cast<UINT16>(yuv[0]), static_cast<UINT16>(yuv[1]),
                             static_cast<UINT16>(yuv[2])) >= 0)
        EchoToMenu(write.device, write.name, write.value);
}

void SetDVELinkInfoProperty(PropertyWrite& write)
{
    FrameComm* pMain = write.properties.MainLink();
    if (!pMain)
        return;
    int iLinks = 0;
    ScanDecimal(write.value.toString(), &iLinks);
    pMain->SetLinkInfo(static_cast<UINT32>(iLinks));
}
