// The menu's system page: "RST_TQ2" puts the factory set-up's buttons back,
// "RST_SystemReset" restarts or factory-resets the controller, the frame or
// both, "ShutdownCmd" halts or reboots the controller's computer, and the two
// "USR_" properties set or reset one user preference of the control panel.
#include <QDebug>


#include "NonVolatileStorage/SystemVars.h"
#include "PropertyHandlers.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlprocess/FactorySetup.h"
#include "ctrlprocess/PropertyServices.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"
#include "root/FrameSettings.h"

namespace
{
// The reset targets of "RST_SystemReset".
constexpr int kTargetSystem = 0;
// Device 1 resets only the controller, 2 only the frame, and 0 both.
constexpr int kTargetController = 1;
constexpr int kTargetFrame = 2;

// The user preferences, as the menu numbers them.
enum ePreference : int
{
    eBUS_BRIGHTNESS = 0,
    ePANEL_BKLITE,
    eTS_BRIGHTNESS,
    eDISPLAY_BRIGHTNESS,
    eDISPLAY_CONTRAST,
    eBLACK_ON_INVALID_VIDEO,
    eCUSTOM_ME1,
    eCUSTOM_ME2,
    eLockoutME1,
    eLockoutME2,
    eLockoutPGM,
    eShiftLatching,
    eMemAutoLock,
    eMemStoreAllOn,
};
// Setting accepts preferences 0 to 13; restoring stops at 12 because eMemStoreAllOn has no
// default.
constexpr int kLastSetPreference = eMemStoreAllOn;
constexpr int kLastRestoredPreference = eMemAutoLock;

// Every preference's factory value; eMemStoreAllOn has none.
constexpr int kPreferenceDefaults[kLastRestoredPreference + 1] = {
    4, 10, 10, 10, 10, Mode_On, 0, 0, 0, 0, 0, 1, 0,
};

// Sets one preference through its owner and tells whoever follows it; true
// when the panel object took it (the menu's preferences then change).
bool ApplyPreference(int iPreference, int iValue, FrameProperties& properties)
{
    // Every panel setter saves the value; the two button brightness setters also resend it.
    constexpr bool bSave = true;
    constexpr bool bResend = true;
    const bool bOn = iValue != 0;
    PanelPropertiesIF* pPanel = GetPanelProperties();
    Frame* pFrame = GetFrame();
    // Black-on-invalid-video is a frame setting sent over the main link, so the menu's preferences
    // are not refreshed.
    if (iPreference == eBLACK_ON_INVALID_VIDEO)
    {
        if (FrameComm* pMain = properties.MainLink())
            pMain->SetBlackLOS(static_cast<Mode>(iValue));
        return false;
    }
    // MemStoreAllOn lives in the system vars, but it still asks for a refresh whenever a panel
    // object exists.
    if (iPreference == eMemStoreAllOn)
    {
        if (SystemVars* pVars = GetSystemVars())
            pVars->SetMemStoreAllOn(bOn);
        return pPanel != nullptr;
    }
    if (!pPanel)
        return false;
    switch (iPreference)
    {
    case eBUS_BRIGHTNESS:
        pPanel->SetKeyboardButtonLCDBrightness(iValue, bSave, bResend);
        break;
    case ePANEL_BKLITE:
        pPanel->SetPanelButtonsBrightness(iValue, bSave, bResend);
        break;
    case eTS_BRIGHTNESS:
        pPanel->SetTouchScreenBacklight(iValue, bSave);
        break;
    case eDISPLAY_BRIGHTNESS:
        pPanel->SetTransAndCustomLCDBrightness(iValue, bSave);
        break;
    case eDISPLAY_CONTRAST:
        pPanel->SetTransAndCustomLCDContrast(iValue, bSave);
        break;
    // Custom M/E modes, lockouts and shift latching also tell the frame or the router. They return
    // false, so the caller skips the GUI refresh.
    case eCUSTOM_ME1:
    case eCUSTOM_ME2:
    {
        const bool bME1 = iPreference == eCUSTOM_ME1;
        const auto uiMode = static_cast<unsigned char>(iValue);
        bME1 ? pPanel->SetCustomME1Mode(uiMode, bSave) : pPanel->SetCustomME2Mode(uiMode, bSave);
        if (pFrame)
            pFrame->MECustomModeChanged(bME1 ? eCustomME1Mode : eCustomME2Mode, static_cast<Mode>(iValue));
        return false;
    }
    case eLockoutME1:
        pPanel->SetME1LockedOut(bOn, bSave);
        if (pFrame)
            pFrame->PanelLockedOut(eME1LockedOut, bOn);
        return false;
    case eLockoutME2:
        pPanel->SetME2LockedOut(bOn, bSave);
        if (pFrame)
            pFrame->PanelLockedOut(eME2LockedOut, bOn);
        return false;
    case eLockoutPGM:
        pPanel->SetPGMLockedOut(bOn, bSave);
        if (pFrame)
            pFrame->PanelLockedOut(ePGMLockedOut, bOn);
        return false;
    case eShiftLatching:
        pPanel->SetShiftLatching(bOn, bSave);
        if (PanelRouterPropertiesIF* pRouter = GetPanelRouterProperties())
            pRouter->SetShiftLatching(bOn);
        return false;
    case eMemAutoLock:
        pPanel->SetMemAutoLock(bOn, bSave);
        break;
    default:
        return false;
    }
    // Only the brightness, contrast and MemAutoLock cases reach this line and ask for a refresh.
    return true;
}

// Each store deletes its own files, inside its data folder.
void DeleteStoredFiles()
{
    // A stored file that GetStoredFile does not return is skipped.
    for (int i = 0; i < static_cast<int>(eStoredFile::Count); ++i)
        if (StoredFileIF* pStore = GetStoredFile(static_cast<eStoredFile>(i)))
            pStore->DeleteNV();
}
} // namespace

// The M/E-aux part needs a frame; the UOC part and the bus data reset run regardless.
void SetResetTQ2Property(PropertyWrite& write)
{
    TessaroSetup setup(write.properties.MainLink());
    if (GetFrame())
        setup.ProcessResetToTessaroSetupMEAUX(setup.GetMEAuxMixerType(0), 0, 11);
    setup.ProcessResetToTessaroSetupUOC(12);
    if (BusTranslator* pBus = GetBusTranslator())
        pBus->ResetData(false);
}

// Example: device "2" with a soft reset on a non-Tessaro system skips the panel reset. It clears
// the lock mode, sends SetReset to the frame, and returns without a restart because the controller
// is not a target. Device "0" with a factory reset resets the panel and the frame, deletes the
// system vars and stored files, then reboots.
void SetSystemResetProperty(PropertyWrite& write)
{
    int iTarget = -1;
    PanelPropertiesIF* pPanel = GetPanelProperties();
    if (!ScanDecimal(write.device, &iTarget) || !pPanel)
        return;
    const int iKind = write.value.toInt();
    qDebug("iResetDeviceEnum %d, iResetValue %d", iTarget, iKind);
    // On Tessaro, a soft reset first rebuilds the Tessaro set-up and saves everything. For the
    // controller alone, that replaces the reset entirely.
    if (IsTessaro() && iKind == eResetType_Soft)
    {
        TessaroSetup(write.properties.MainLink()).ProcessResetToTessaroSetupAll(eAuxMixer_Mixer);
        if (Frame* pFrame = GetFrame())
            pFrame->DoSysSaveAll();
        if (iTarget == kTargetController)
            return;
    }
    // Kinds outside Soft to FactorySaveIP stop here, even after the Tessaro work above.
    if (iKind < eResetType_Soft || iKind > eResetType_FactorySaveIP)
        return;
    const auto eKind = static_cast<eResetType>(iKind);
    if (!(eKind == eResetType_Soft && iTarget == kTargetFrame))
        pPanel->ResetSystem(eKind);
    if (iTarget == kTargetSystem || iTarget == kTargetFrame)
    {
        pPanel->SetPanelLockMode(0, true, false);
        if (FrameComm* pMain = write.properties.MainLink())
            pMain->SetReset(static_cast<UINT8>(eKind));
    }
    const bool bController = iTarget == kTargetSystem || iTarget == kTargetController;
    if (eKind == eResetType_Soft)
    {
        if (bController)
            write.properties.RunShutdown("-r");
        return;
    }
    if (!bController)
        return;
    if (SystemVars* pVars = GetSystemVars())
        eKind == eResetType_Factory ? pVars->DeleteNV() : pVars->ResetAndSaveIP();
    DeleteStoredFiles();
    write.properties.RunShutdown("-r");
}

void SetShutdownProperty(PropertyWrite& write)
{
    // Only "HaltDev" and "RestartDev" act. A halt also drops the frame connection before the
    // shutdown runs with "-h".
    const bool bHalt = write.device == QLatin1String("HaltDev");
    if (!bHalt && write.device != QLatin1String("RestartDev"))
        return;
    if (PanelPropertiesIF* pPanel = GetPanelProperties())
    {
        pPanel->TurnOffTouchScreenBacklight();
        if (bHalt)
            pPanel->FrameConnection(false);
    }
    write.properties.RunShutdown(bHalt ? "-h" : "-r");
}

void SetUserPrefProperty(PropertyWrite& write)
{
    int iPreference = -1;
    if (!ScanDecimal(write.device, &iPreference))
    {
        ErrorPrintf("Frame:: SetPrefProperty scanf error: type %d out of limits", iPreference);
        return;
    }
    // The device must parse as a number within 0 to kLastSetPreference.
    if (iPreference < 0 || iPreference > kLastSetPreference)
    {
        ErrorPrintf("Frame:: SetPrefProperety scanf error: type %d ", iPreference);
        return;
    }
    if (ApplyPreference(iPreference, write.value.toInt(), write.properties))
        if (PanelPropertiesIF* pPanel = GetPanelProperties())
            pPanel->UpdateGUI_UserPrefs();
}

void RestoreUserPrefDefaults(PropertyWrite& write)
{
    int iPreference = -1;
    if (!ScanDecimal(write.device, &iPreference) || iPreference < 0 || iPreference > kLastRestoredPreference)
        return;
    // The return of ApplyPreference is ignored here; for example, restoring eCUSTOM_ME1 sends mode
    // 0 to both the panel and the frame.
    ApplyPreference(iPreference, kPreferenceDefaults[iPreference], write.properties);
    // Every row but the frame's black-on-loss reset a panel preference.
    if (iPreference != eBLACK_ON_INVALID_VIDEO)
        if (PanelPropertiesIF* pPanel = GetPanelProperties())
            pPanel->UpdateGUI_UserPrefs();
}
