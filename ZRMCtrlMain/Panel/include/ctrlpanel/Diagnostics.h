// The diagnostics pages of the touch-screen menu: lamp, display and key
// tests of the panel, the T-bar and joystick page with its calibration, and
// the manual tally and GPIO outputs. While a test page is open the system
// panel lock keeps test presses from the switcher; leaving restores the
// panel (the controller core sends its state again) and the outputs.
//
// "Diagnostics mutex" (recursive: one operation calls another) serialises
// the operations. It is an operation lock of the menu's thread, taken after
// the hardware mutex, and held while the operations call the panel manager,
// the tally and GPIO managers and the frame link, none of which takes it
// (frameobj/LockOrder.h). Results: -9989 without the panel manager.
#pragma once

#include <array>
#include <memory>

#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"
#include "frameobj/FrameCommandTypes.h"
#include "platform/GenericMutex.h"

class HWPanel;

class Diagnostics
{
public:
    // Every tally entry TALLY_CLEAR.
    Diagnostics();
    ~Diagnostics();
    Diagnostics(const Diagnostics&) = delete;
    Diagnostics& operator=(const Diagnostics&) = delete;

    // --- tally and GPIO (numbered from 1, as the menu numbers them)
    // Callers hold the diagnostics mutex.
    void SetTallyArray(eTallyMatchAction eAction);
    // Value 1 sets, any other clears: every tally (bAll), or tally 1 to 24
    // alone (the others left as they are on the frame); another number
    // sends the array as it was.
    tag_eSysErrors SetDiagTally(int iTallyNum, int iValue, bool bAll);
    tag_eSysErrors TallyEnterExitMenu(int iTestValue);
    tag_eSysErrors SetDiagGPO(int iNum, int iValue);
    tag_eSysErrors GPIOEnterExitMenu(int iTestValue);
    std::array<eTallyMatchAction, kTallyOutputs> GetTallyArray() const;

    // --- T-bars and joystick (test types: eDiagTestHW)
    tag_eSysErrors SetTBarTopBottom(int iTestType, int iTop);
    tag_eSysErrors JoyStickRecenter();
    tag_eSysErrors SendEnablesToGui();
    tag_eSysErrors DiagTBarJoyStickTests(int iTestType, int iTestValue);
    tag_eSysErrors DiagTBarJoyStickMenuActive(bool iMenuIsActive);

    // --- the panel
    tag_eSysErrors SendInitDataToPanels(eHWUpdateType eUpdateType);
    tag_eSysErrors ChangePanelButtonColors(int iColor);
    // These three take no diagnostics mutex.
    tag_eSysErrors SetAllLEDsToOff();
    tag_eSysErrors SetAllTextandButtonDisplays(int iTestValue);
    tag_eSysErrors SetAllTextandButtonDisplaysBacklight(int iTestValue);
    // The hardware test page: 0 key-lamp colours, 1 key presses, 2 display
    // backlights, 3 display pixels, 4 leave the tests.
    tag_eSysErrors SetHardwareTestMode(int iTestType, int iTestValue);

private:
    tag_eSysErrors SendTally();
    std::unique_ptr<GenericMUTEX> m_MutexPtr;
    std::array<eTallyMatchAction, kTallyOutputs> m_eMatch;
};

// The process's diagnostics (created on first use, lives until the process ends).
Diagnostics* GetDiagnostics();
