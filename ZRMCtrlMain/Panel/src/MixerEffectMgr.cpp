/*
 * Passes panel events, commands and queries to two mixer-effect banks, pME[0] and pME[1], and
 * picks which bank each one reaches. A press goes to bank 1 whenever both ME2 control settings are
 * on, and otherwise to the bank its instance names. While lock mode is in force, bus-row and
 * transition button presses reach both banks between StartBatch and StopBatch of one batch link,
 * and a T-bar move reaches each bank on its own. Lock-out state decides whether a bank's panel is
 * lit or dark. A custom button mapped to ME2 control swaps the panel between the banks and hands
 * over the shift state and lever position.
 */
#include "ctrlpanel/MixerEffectMgr.h"

#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/EventFields.h"
#include "frameobj/Frame.h"
#include "memories/CustomMap.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"

namespace
{
// The default batch link. StartBatch fails when there is no FrameComm, and ButtonEvent3D then
// drops the press. Otherwise it opens a new XML message that StopBatch closes.
class MainLinkBatch : public MEBatchLink
{
public:
    bool StartBatch() override
    {
        FrameComm* pLink = GetFrameComm();
        if (!pLink)
            return false;
        pLink->StartNewXML();
        return true;
    }
    eSysErrors StopBatch() override
    {
        FrameComm* pLink = GetFrameComm();
        return pLink ? pLink->StopNewXML() : eERR_POINTER_INVALID;
    }
};

// The objects one press drives on both banks while lock mode is in force:
// the bus rows' buttons (0 to 9) and the transition buttons but the T-bar.
bool BothBanksObject(eMixerObj eObj)
{
    // The two ranges depend on the order of eMixerObj, with both ends included. Adding or moving
    // an enumerator inside either range changes which objects reach both banks.
    return (eObj >= ME_BUS_PGM_IN_BTN && eObj <= ME_BUS_KEY_SELECT_BTN) ||
           (eObj >= ME_TRANS_BG_BTN && eObj <= ME_TRANS_CUT_BTN) || eObj == ME_TRANS_KEY_MIX_BTN ||
           eObj == ME_TRANS_KEY_CUT_BTN;
}

// True only when both settings are on. AddressBank then sends every press to bank 1, whatever the
// instance is, and ShownBank reports bank 1.
bool ME2Drive(SystemVars& vars) { return vars.GetMasterME2CtrlMode() && vars.GetME2CtrlPanelMode(); }

bool LockModeInForce(SystemVars& vars, FrameSettings& settings)
{
    // A locked-out bank on either side turns lock mode off. So a both-bank press never reaches a
    // bank that is locked out.
    if (vars.GetME1LockedOut() || vars.GetME2LockedOut())
        return false;
    FrameModelLock model; // the links write the mirror under it
    return settings.GetMELockMode() == Mode_On;
}

// The first error of the two in the order given, else 0.
tag_eSysErrors FirstError(tag_eSysErrors eFirst, tag_eSysErrors eSecond)
{
    // Errors are negative. FirstError(-3, -5) gives -3 and FirstError(0, -5) gives -5. Two
    // non-negative codes, such as 2 and 0, give eERR_OK, so a positive status does not survive.
    if (eFirst < 0)
        return eFirst;
    return eSecond < 0 ? eSecond : eERR_OK;
}

// The terminal's green, as the lock-out line is written (TERM_BACK resets it).
constexpr char TERM_GREEN[] = "\x1b[32m";

// CUSTOM_BUTTON_UPDATE: custom bus, button, map type, map value, state.
constexpr int kCustomFields = 5;
} // namespace

// Built on first use and shared by every manager constructed without a batch link of its own.
MEBatchLink& FrameCommBatch()
{
    static MainLinkBatch batch;
    return batch;
}

// Only a reference to the batch link is kept, so a link passed in must outlive the manager. The
// banks are numbered 0 and 1 by their slot.
MixerEffectMgr::MixerEffectMgr(MEBatchLink* pBatch) : m_batch(pBatch ? *pBatch : FrameCommBatch())
{
    pME[0] = std::make_unique<MixerEffect>(0);
    pME[1] = std::make_unique<MixerEffect>(1);
}

MixerEffectMgr::~MixerEffectMgr()
{
    // No change reaches it once it starts to go.
    WithdrawFromSubjects();
    // The banks go only after the withdrawal, in index order.
    for (int i = 0; i < kBanks; ++i)
    {
        DebugPrintf("Deleting FME %d", i);
        pME[i].reset();
    }
}

int MixerEffectMgr::ShownBank() const
{
    SystemVars* pVars = GetSystemVars();
    // Falls back to bank 0 when the system variables are missing.
    return pVars && ME2Drive(*pVars) ? 1 : 0;
}

// --- panel events --------------------------------------------------------------------------------------

tag_eSysErrors MixerEffectMgr::AddressBank(int iObjInstance, int* piBank, bool* pbBothBanks)
{
    // Fills the bank and the both-banks flag, or refuses. A refusal comes from an out-of-range
    // instance, missing variables or settings, or a locked-out target while lock mode is off. For
    // example, with ME2 drive on, instance 0 gives bank 1. If bank 1 is locked out, lock mode
    // cannot be in force, so the call returns eERR_OUT_OF_RANGE.
    if (!InRange(iObjInstance))
        return eERR_OUT_OF_RANGE;
    SystemVars* pVars = GetSystemVars();
    FrameSettings* pSettings = GetFrameSettings();
    if (!pVars || !pSettings)
        return eERR_POINTER_INVALID;
    *piBank = ME2Drive(*pVars) ? 1 : iObjInstance;
    *pbBothBanks = LockModeInForce(*pVars, *pSettings);
    if (!*pbBothBanks && pVars->GetMELockedOut(*piBank))
        return eERR_OUT_OF_RANGE;
    return eERR_OK;
}

tag_eSysErrors MixerEffectMgr::ButtonEvent(int iObjInstance, eMixerObj eObj, eButtonState eState, int iInstance)
{
    int iBank = 0;
    bool bBothBanks = false;
    // A negative result is passed back to the caller unchanged, and no bank sees the press.
    if (const tag_eSysErrors eRefused = AddressBank(iObjInstance, &iBank, &bBothBanks); eRefused < 0)
        return eRefused;
    if (bBothBanks)
        return ButtonEvent3D(iBank, eObj, eState, iInstance);
    return pME[iBank]->ButtonEvent(eObj, eState, iInstance);
}

tag_eSysErrors MixerEffectMgr::ButtonEvent3D(int iBank, eMixerObj eObj, eButtonState eState, int iInstance)
{
    if (!InRange(iBank))
        return eERR_OUT_OF_RANGE;
    // Objects outside the both-bank set, the T-bar among them, reach only the addressed bank even
    // in lock mode.
    if (!BothBanksObject(eObj))
        return pME[iBank]->ButtonEvent(eObj, eState, iInstance);
    // Without a batch, neither bank sees the press, and the caller still gets eERR_OK.
    if (!m_batch.StartBatch())
        return eERR_OK;
    // Bank 0 always acts first, then bank 1, inside the same batch.
    const tag_eSysErrors eME1 = pME[0]->ButtonEvent(eObj, eState, iInstance);
    const tag_eSysErrors eME2 = pME[1]->ButtonEvent(eObj, eState, iInstance);
    // A press that changes nothing on the frame (a release, a shift) leaves
    // the batch empty; closing it then sends nothing.
    m_batch.StopBatch();
    // Bank 1's error is reported ahead of bank 0's.
    return FirstError(eME2, eME1);
}

tag_eSysErrors MixerEffectMgr::TBarEvent(int iObjInstance, int iValue, bool bFirstTBAR)
{
    int iBank = 0;
    bool bBothBanks = false;
    if (const tag_eSysErrors eRefused = AddressBank(iObjInstance, &iBank, &bBothBanks); eRefused < 0)
        return eRefused;
    if (bBothBanks)
        return TBarEvent3D(iBank, iBank ? 0 : 1, iValue, bFirstTBAR);
    return pME[iBank]->TBarEvent(iValue, bFirstTBAR, false);
}

tag_eSysErrors MixerEffectMgr::TBarEvent3D(int iBank, int iOtherObjInstance, int iValue, bool bFirstTBAR)
{
    if (!InRange(iBank) || !InRange(iOtherObjInstance))
        return eERR_OUT_OF_RANGE;
    // Each bank's transition area sends its lever position on the fast link
    // by itself; nothing of a T-bar move would join a batch of the main link.
    const tag_eSysErrors eOther = pME[iOtherObjInstance]->TBarEvent(iValue, bFirstTBAR, false);
    // The other bank moves first and the addressed bank second. The addressed bank's error is
    // reported first.
    const tag_eSysErrors eOwn = pME[iBank]->TBarEvent(iValue, bFirstTBAR, false);
    return FirstError(eOwn, eOther);
}

// --- commands ------------------------------------------------------------------------------------------

tag_eSysErrors MixerEffectMgr::RoutePGM(int iObjInstance, eButtonNumIdxType eButton, bool bUpdateHW)
{
    return Commanded(iObjInstance).Route(ME_BUS_PGM_IN_BTN, eButton, bUpdateHW, MixerEffect::LED_KEY1, true);
}

tag_eSysErrors MixerEffectMgr::RoutePVW(int iObjInstance, eButtonNumIdxType eButton, bool bUpdateHW)
{
    return Commanded(iObjInstance).Route(ME_BUS_PVW_IN_BTN, eButton, bUpdateHW, MixerEffect::LED_KEY1, true);
}

tag_eSysErrors MixerEffectMgr::RouteKey(int iObjInstance, int iKeyIndex, eButtonNumIdxType eButton, bool bUpdateHW)
{
    // Key index 0 lights LED_KEY1, and any nonzero index lights LED_KEY2.
    return Commanded(iObjInstance).Route(ME_BUS_KEY_IN_BTN, eButton, bUpdateHW,
                                         iKeyIndex ? MixerEffect::LED_KEY2 : MixerEffect::LED_KEY1, true);
}

tag_eSysErrors MixerEffectMgr::ToggleFXTrigState(int iObjInstance, int iKeyIndex)
{
    return Commanded(iObjInstance).ToggleFXTrigState(iKeyIndex);
}

void MixerEffectMgr::SetShiftLatching(bool bLatching)
{
    // Both banks get the same latching, whichever bank is on the panel.
    for (auto& pBank : pME)
        pBank->SetShiftBtnLatched(bLatching);
}

void MixerEffectMgr::SetLockedOut(int iInstance, bool bLocked)
{
    if (!GetSystemVars())
        return;
    // Any nonzero instance means bank 1.
    const int iBank = iInstance ? 1 : 0;
    MixerEffect& bank = *pME[iBank];
    // Locking always pulls the bank out of custom, even when it is not on the panel. The lamps are
    // touched only for the bank that is shown.
    if (bLocked)
        bank.ForceOutOfCustom();
    if (iBank != ShownBank())
        return;
    if (bLocked)
        bank.TurnOFFPanel();
    else
        bank.SendInitData(eALL_PANEL, HW_UPDATE_ALL);
    DebugPrintf("%sMixerEffectMgr ME%d LOCKED:%s%s", TERM_GREEN, iInstance + 1, bLocked ? "ON" : "OFF", TERM_BACK);
}

tag_eSysErrors MixerEffectMgr::SendInitData(tag_eSubPanel ePanel, eHWUpdateType eType)
{
    SystemVars* pVars = GetSystemVars();
    // Each bank is refreshed first and then darkened if locked out. After a refresh, a locked
    // bank's panel stays off. The result is always eERR_OK.
    for (int i = 0; i < kBanks; ++i)
    {
        pME[i]->SendInitData(ePanel, eType);
        if (pVars && pVars->GetMELockedOut(i))
            pME[i]->TurnOFFPanel();
    }
    return eERR_OK;
}

// The LCDs show only the bank on the panel. The hidden bank is not updated here.
void MixerEffectMgr::UpdateInputLCD() { pME[ShownBank()]->UpdateInputLCD(); }
void MixerEffectMgr::UpdateInputLCDColor() { pME[ShownBank()]->UpdateInputLCDColor(); }

void MixerEffectMgr::SetupInitState()
{
    for (auto& pBank : pME)
        pBank->SetupInitState();
}

void MixerEffectMgr::RegisterObservers() { RegisterObservers(GetCtrlHandler()); }

void MixerEffectMgr::RegisterObservers(CtrlHandler* pCtrl)
{
    if (!GetFrame())
        return;
    // Without a control handler, only the banks register, and this manager gets no custom-button
    // updates.
    if (pCtrl)
        RegisterWithSubjects(this, {pCtrl->GetCustomHandler()}, GetFrameCommMutex());
    for (auto& pBank : pME)
        pBank->RegisterObservers();
}

void MixerEffectMgr::HandlePresetRecall(FrameSettings* pEMEMSettings, CtrlMemSettings* pCtrlMemSettings)
{
    // A bank already reset is skipped.
    for (auto& pBank : pME)
        if (pBank)
            pBank->HandlePresetRecall(pEMEMSettings, pCtrlMemSettings);
}

void MixerEffectMgr::SetPVWBusInfo(int iBank, CtrlBusElement element, bool bUpdatePanel)
{
    // An out-of-range bank is ignored silently, as in the two setters below.
    if (InRange(iBank))
        pME[iBank]->SetPVWBusInfo(element, bUpdatePanel);
}

void MixerEffectMgr::SetPVWLastBtn(int iBank, eButtonNumIdxType eButton)
{
    if (InRange(iBank))
        pME[iBank]->SetPVWLastBtn(eButton);
}

void MixerEffectMgr::SetKeyMatteUpdateSrcFlag(int iBank, UINT8 uiKeyIndex, bool bFlag)
{
    if (InRange(iBank))
        pME[iBank]->SetKeyMatteUpdateSrcFlag(uiKeyIndex, bFlag);
}

// --- queries -------------------------------------------------------------------------------------------

bool MixerEffectMgr::GetKeyOnPGM(int iBank, int iKey) { return Answering(iBank).GetKeyOnPGM(iKey); }
// These queries go through Answering(iBank). The ones below check the range themselves and answer
// false, TBAR_UNKNOWN or BUTTON_UNKNOWN for a bank out of range.
bool MixerEffectMgr::GetKeyOnPVW(int iBank, int iKey) { return Answering(iBank).GetKeyOnPVW(iKey); }
bool MixerEffectMgr::GetBGArmState(int iBank) { return Answering(iBank).GetBGARMMode(); }
eLEDValue MixerEffectMgr::GetProgramBusActiveBtnValue(int iBank)
{
    return Answering(iBank).GetProgramBusActiveBtnValue();
}
eLEDValue MixerEffectMgr::GetKeyBusActiveBtnValue(int iBank, UINT8 uiKeyIndex)
{
    return Answering(iBank).GetKeyBusActiveBtnValue(uiKeyIndex);
}
eLEDValue MixerEffectMgr::GetPreviewBusActiveBtnValue(int iBank)
{
    return Answering(iBank).GetPreviewBusActiveBtnValue();
}
CtrlBusElement MixerEffectMgr::GetKeyFillBusInfoRaw(int iBank, int iKey)
{
    return Answering(iBank).GetKeyFillBusInfoRaw(iKey);
}
CtrlBusElement MixerEffectMgr::GetKeyFillBusInfo(int iBank, int iKey) { return Answering(iBank).GetKeyFillBusInfo(iKey); }
CtrlBusElement MixerEffectMgr::GetKeyAlphaBusInfo(int iBank, int iKey)
{
    return Answering(iBank).GetKeyAlphaBusInfo(iKey);
}
CtrlBusElement MixerEffectMgr::GetPGMBusInfo(int iBank) { return Answering(iBank).GetPGMBusInfo(); }
CtrlBusElement MixerEffectMgr::GetPVWBusInfo(int iBank) { return Answering(iBank).GetPVWBusInfo(); }

bool MixerEffectMgr::GetBGARMMode(int iBank) { return InRange(iBank) && pME[iBank]->GetBGARMMode(); }
eTBARDirection MixerEffectMgr::GetTBarDirection(int iBank)
{
    return InRange(iBank) ? pME[iBank]->GetTBarDirection() : TBAR_UNKNOWN;
}
bool MixerEffectMgr::GetKeyFXArmState(int iBank, int iKeyInstance)
{
    return InRange(iBank) && pME[iBank]->GetKeyFXArmState(iKeyInstance);
}

eButtonNumIdxType MixerEffectMgr::GetKeyCutLastBtn(int iBank, int iKey)
{
    return InRange(iBank) ? pME[iBank]->GetKeyCutLastBtn(iKey) : BUTTON_UNKNOWN;
}
eButtonNumIdxType MixerEffectMgr::GetKeyFillLastBtn(int iBank, int iKey)
{
    return InRange(iBank) ? pME[iBank]->GetKeyFillLastBtn(iKey) : BUTTON_UNKNOWN;
}
eButtonNumIdxType MixerEffectMgr::GetPVWLastBtn(int iBank)
{
    return InRange(iBank) ? pME[iBank]->GetPVWLastBtn() : BUTTON_UNKNOWN;
}
eButtonNumIdxType MixerEffectMgr::GetPGMLastBtn(int iBank)
{
    return InRange(iBank) ? pME[iBank]->GetPGMLastBtn() : BUTTON_UNKNOWN;
}

// --- the custom button ---------------------------------------------------------------------------------

tag_eSysErrors MixerEffectMgr::ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue)
{
    // Without frame settings every event is refused. Events other than a custom button update are
    // ignored with eERR_OK.
    if (!GetFrameSettings())
        return eERR_POINTER_INVALID;
    if (eEvent != CUSTOM_BUTTON_UPDATE)
        return eERR_OK;
    int v[kCustomFields] = {};
    // A value with fewer than five fields is dropped. The custom bus and button fields, v[0] and
    // v[1], are read but not used.
    if (ReadEventFields(szValue, v, kCustomFields) < kCustomFields)
        return eERR_OK;
    const int iMapType = v[2];
    const int iMapValue = v[3];
    CustomMap* pMaps = getCustomMaps();
    // Only a press of a valid system map acts. For example, fields {x, y, ecmt_System,
    // eME2Control, BUTTON_PRESSED} swap the panel, and the same fields with a release do nothing.
    if (!pMaps || !CustomMap::isValidShortName(iMapType, iMapValue) || iMapType != ecmt_System ||
        v[4] != BUTTON_PRESSED)
        return eERR_OK;
    switch (iMapValue)
    {
    case eME2Control: SwitchME2PanelMode(); break;
    case eDSKFXTrigger: DebugPrintf("mixerEffectMgr eDSKFXTrigger"); break;
    case eCustomME1CtrlMap: pME[0]->HandleMECustomChanged(false, true); break;
    case eCustomME2CtrlMap: pME[1]->HandleMECustomChanged(false, true); break;
    default: break;
    }
    return eERR_OK;
}

void MixerEffectMgr::SwitchME2PanelMode()
{
    SystemVars* pVars = GetSystemVars();
    // The swap needs the master ME2 control mode. Without it the panel mode is left alone.
    if (!pVars || !pVars->GetMasterME2CtrlMode())
        return;
    const bool bME2 = !pVars->GetME2CtrlPanelMode();
    pVars->SetME2CtrlPanelMode(bME2);
    // Push states are cleared on both banks, so no press begun under the old mode stays recorded
    // as held.
    for (auto& pBank : pME)
        pBank->ClearAllButtonPushStates();
    // The bank that takes the panel takes the shift state and the position
    // of the one lever both banks now share.
    MixerEffect& taking = *pME[bME2 ? 1 : 0];
    MixerEffect& leaving = *pME[bME2 ? 0 : 1];
    taking.switchShiftStateIfNotLatching(&leaving);
    // The lever is shared, so the taking bank sets its direction from the leaving bank's last
    // reading.
    taking.InitTBARDirection(leaving.GetTBarValue());
    // The check uses the lock-out of the bank now taking the panel.
    if (pVars->GetMELockedOut(bME2 ? 1 : 0))
    {
        // Dark lamps, but the LCDs show the bank now on the panel.
        taking.TurnOFFPanel();
        taking.SendInitData(eBUS_PANEL, HW_UPDATE_BUS_LCD);
        taking.SendInitData(eBUS_PANEL, HW_UPDATE_BUS_LCD_TEXT);
        taking.SendInitData(eTRANSTION_PANEL, HW_UPDATE_TRANS_LCD);
    }
    else
        taking.SendInitData(eALL_PANEL, HW_UPDATE_ALL);
}
