// The transition area's frame events, custom buttons, registration, start-up
// state and repaints. Payloads are blank-separated decimal numbers read into
// a bounded array (FRAME_CONNECTED: an address, then the flag); a payload
// with fewer numbers than its event needs is logged and ignored.
#include <cstring>

#include "Interface/CtrlMainOps.h"
#include "Interface/IPanelMgr.h"
#include "Interface/PanelHardware.h"
#include "NonVolatileStorage/AllTransVars.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/PanelManager.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/BankHelpers.h"
#include "ctrlpanel/TransitionArea.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "frameobj/DVECard.h"
#include "frameobj/DVEChannel.h"
#include "frameobj/Frame.h"
#include "frameobj/KeyFrame.h"
#include "frameobj/MECard.h"
#include "memories/CustomMap.h"
#include "platform/Log.h"

namespace
{
// How many numbers an event's payload must hold; 0 for an event read
// otherwise or not read.
int FieldsNeeded(eFrameListenerEvent eEvent)
{
    // Each count is how many numbers HandleEvent needs before it reads v, so the check there runs
    // before any index is used. An event that returns 0 here skips the check and reads a
    // zero-filled v.
    switch (eEvent)
    {
    case SOURCE_ALL: return 12;
    case KEY_SOURCE_ALL: return 17;
    case KEY_ON_PVW_PGM: return 5;
    case KEY_AUTO_TRANS_PROGRESS:
    case KEY_IGNORE_ME_TRANS: return 4;
    case MIXER_AUTO_TRANS_PROGRESS:
    case MIXER_TRANS_PROGRESS:
    case MIXER_TBAR_IGNORED:
    case MIXER_TRANS_TIME:
    case MIXER_TRANS_TYPE:
    case MIXER_BG_ARM_STATE:
    case MIXER_BG_ARM_STATE_NO_UPDATE:
    // The mixer and memory events pass v to OwnBank and read their value at v[2], so three numbers
    // are the least. For example, "0 1" for MIXER_TRANS_TIME is only two numbers, so it is logged
    // and dropped.
    case MEM_LOAD_NUM: return 3;
    // CustomButton reads v[2] to v[4], hence five.
    case CUSTOM_BUTTON_UPDATE: return 5;
    case KEY1_ARM_STATE:
    case KEY2_ARM_STATE:
    // The arm events read no field, yet a payload of fewer than two numbers is still logged and
    // dropped.
    case DSK_ARM_STATE: return 2;
    case FTB_TRANS_TIME:
    case FTB_BLACK_MODE:
    // These read only v[0], and only on the half mixer.
    case DSK_EXT_MODE: return 1;
    default: return 0;
    }
}

// Only OFF and ON pass. Any other arm value makes the background arm events return
// eERR_OUT_OF_RANGE and leaves m_eBGArmMode as it was.
bool IsArm(int i) { return i == OFF || i == ON; }
} // namespace

// Holds the internal mutex for the whole event, so frame events never interleave with SendInitData
// or TurnOFFButtons, which take the same lock. A null payload becomes empty text, which reads as
// zero numbers, so an event that needs fields is logged and ignored.
tag_eSysErrors TransitionArea::ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue)
{
    InternalLock internal(m_InternalMutex);
    return HandleEvent(eEvent, szValue ? szValue : "");
}

tag_eSysErrors TransitionArea::HandleEvent(eFrameListenerEvent eEvent, const char* szValue)
{
    // Read once. The half mixer (one key, with the FTB and DSK events) and the full bank take
    // different branches below.
    const bool bHalf = Half();
    // FRAME_CONNECTED is settled before the field count, since its payload starts with an address
    // and ReadConnectedFlag finds the flag after it.
    if (eEvent == FRAME_CONNECTED)
    {
        int iConnected = 0;
        if (!ReadConnectedFlag(szValue, &iConnected))
        {
            DebugPrintf("TransitionArea %d/%d: FRAME_CONNECTED without its flag ignored", m_ePanel, m_iInstanceNum);
            return eERR_OK;
        }
        // Any nonzero flag counts as connected.
        m_bFrameConnected = iConnected != 0;
        return eERR_OK;
    }
    // Zero-filled, so events that need no fields, and fields past those given, read as 0.
    int v[kMaxEventFields] = {};
    const int iNeeded = FieldsNeeded(eEvent);
    // A short payload returns eERR_OK, not an error, so the sender sees no failure; it is only
    // logged.
    if (iNeeded > 0 && ReadEventFields(szValue, v) < iNeeded)
    {
        DebugPrintf("TransitionArea %d/%d: event %d with too few fields ignored: '%.40s'", m_ePanel, m_iInstanceNum,
                    eEvent, szValue);
        return eERR_OK;
    }
    switch (eEvent)
    {
    // Only the full bank renames its keys here, and only when v[0] equals DVE_PANEL.
    case SOURCE_ALL: return !bHalf && v[0] == DVE_PANEL ? KeyNames() : eERR_OK;
    case KEY_SOURCE_ALL:
        // An event for another bank, or one that arrives with no CtrlMainOps to name keys through,
        // is ignored.
        if (!OwnBank(v) || !GetCtrlMainOps())
            return eERR_OK;
        // On the full bank, v[2] is key 0 or 1. The half mixer's single key skips the check.
        if (!bHalf && (v[2] < 0 || v[2] > 1))
            return eERR_OUT_OF_RANGE;
        return KeyNames();
    case KEY_ON_PVW_PGM:
    {
        if (!OwnBank(v))
            return eERR_OK;
        // A key index outside 0 to Keys()-1 is an error on the full bank but is silently ignored
        // on the half mixer.
        if (v[2] < 0 || v[2] >= Keys())
            return bHalf ? eERR_OK : eERR_OUT_OF_RANGE;
        KeyRefresh(v[2]);
        // The stored transition type is applied again after the key refresh, and its result is
        // what the event returns. The FX lamp and labels are repainted whatever that result is.
        const tag_eSysErrors eRet = TransTypeSetting(m_eTransType);
        FXLampRefresh();
        FXLabels();
        return eRet;
    }
    case KEY1_ARM_STATE:
    case KEY2_ARM_STATE:
    case DSK_ARM_STATE:
        // "bank mode": a key arm request handed over. The bank's section,
        // before this area among the handler's observers, has carried it
        // out; the request is taken off the list once every observer has
        // had it (OnTheirWay).
        return eERR_OK;
    case KEY_AUTO_TRANS_PROGRESS:
        if (bHalf || !OwnBank(v))
            return eERR_OK;
        if (v[2] < 0 || v[2] > 1)
            return eERR_OUT_OF_RANGE;
        // v[2] picks the key-mix lamp of key 0 or 1. A nonzero v[3] lights it and 0 dims it.
        return SetLamp(v[2] == 0 ? kKeyMix0 : kKeyMix1, v[3] != 0 ? BUTTON_ON : BUTTON_DIM);
    case KEY_IGNORE_ME_TRANS:
    {
        if (!OwnBank(v))
            return eERR_OK;
        // The half mixer's one key is always index 0, whatever v[2] holds.
        const int iKey = bHalf ? 0 : v[2];
        if (iKey < 0 || iKey > 1)
            return eERR_OUT_OF_RANGE;
        m_bKeyIgnoreMETrans[iKey] = v[3] != 0;
        OnAirRefresh(iKey, false);
        return eERR_OK;
    }
    case KEY_DVE_MODE:
    case DVE_XPT_ASSIGNED:
    case DVE_ARM_MODE:
        // These events read no field: every key, the FX lamp and the labels are repainted.
        for (int k = 0; k < Keys(); ++k)
            KeyRefresh(k);
        FXLampRefresh();
        FXLabels();
        return eERR_OK;
    case MIXER_AUTO_TRANS_PROGRESS:
    case MIXER_TRANS_PROGRESS:
    {
        if (!OwnBank(v))
            return eERR_OK;
        tag_eSysErrors eRet = eERR_OK;
        // Only the auto transition drives the AUTO lamp. Each kind sets its own flag, then every
        // key's on-air lamp is worked out again with it.
        if (eEvent == MIXER_AUTO_TRANS_PROGRESS)
        {
            m_bATRNInProgress = v[2] != 0;
            eRet = SetLamp(kAuto, m_bATRNInProgress ? BUTTON_ON : BUTTON_DIM);
        }
        else
            m_bTransInProgress = v[2] != 0;
        for (int k = 0; k < Keys(); ++k)
            OnAirRefresh(k, false);
        return eRet;
    }
    case MIXER_TBAR_IGNORED: return OwnBank(v) ? m_TBar.TBarIgnored(v[2]) : eERR_OK;
    case MIXER_TRANS_TIME:
        // The half mixer shows the time in column 3 and the full bank in column 4, right-aligned
        // in four places: 30 shows as "  30".
        return OwnBank(v) ? m_pLCD->SetTextF(labelRowTwo, bHalf ? LCD_COLUMN3 : LCD_COLUMN4, true, "%4d", v[2])
                          : eERR_OK;
    case MIXER_TRANS_TYPE:
        // A report of a change the mirror holds: the type there now, which a
        // later change may already have replaced.
        if (!OwnBank(v))
            return eERR_OK;
        // v[2] is only checked to be Mix or Wipe; the type applied is the one from
        // MirrorTransType().
        if (v[2] != TransType_Mix && v[2] != TransType_Wipe)
            return eERR_OUT_OF_RANGE;
        return TransTypeSetting(MirrorTransType());
    case MIXER_BG_ARM_STATE:
    case MIXER_BG_ARM_STATE_NO_UPDATE:
    {
        if (!OwnBank(v))
            return eERR_OK;
        tag_eSysErrors eRet = eERR_OK;
        // Reports a change already made: the arm the mirror holds now, never
        // the one the text carries, which a later change may have replaced.
        if (!IsArm(v[2]))
            eRet = eERR_OUT_OF_RANGE;
        else
            m_eBGArmMode = BGArmNow(m_eBankEnum, m_eBGArmMode);
        // MIXER_BG_ARM_STATE stops after storing the arm. Only MIXER_BG_ARM_STATE_NO_UPDATE goes
        // on to repaint the background lamp (when the arm was valid) and to apply the transition
        // type again.
        if (eEvent == MIXER_BG_ARM_STATE)
            return eRet;
        if (eRet == eERR_OK)
            BGLampRefresh();
        // This call's result is dropped; the event reports only the arm check.
        TransTypeSetting(m_eTransType);
        return eRet;
    }
    case CUSTOM_BUTTON_UPDATE: return CustomButton(v);
    case MEM_LOAD_NUM: return OwnBank(v) ? m_pLCD->SetTextF(labelRowTwo, LCD_COLUMN1, true, "%d", v[2]) : eERR_OK;
    case BUS_XPT_INPUT_NAME: return KeyNames();
    // The FTB time and mode come in v[0], and only the half mixer shows them; the full bank
    // ignores them.
    case FTB_TRANS_TIME: return bHalf ? m_pLCD->SetTextF(labelRowTwo, LCD_COLUMN4, true, "%4d", v[0]) : eERR_OK;
    case FTB_BLACK_MODE:
        if (!bHalf)
            return eERR_OK;
        m_bFTBMode = v[0] != 0;
        FTBLampRefresh();
        return eERR_OK;
    case DSK_EXT_MODE:
        if (!bHalf)
            return eERR_OK;
        // Only 1 marks the DSK as external; 0 or any other value counts as internal.
        m_bDSKIsExt = v[0] == 1;
        // Key names are repainted only when CtrlMainOps is present.
        return GetCtrlMainOps() ? KeyNames() : eERR_OK;
    default: return eERR_OK;
    }
}

tag_eSysErrors TransitionArea::CustomButton(const int* v)
{
    // The fields read here: v[2] is the custom map type, v[3] the button value and v[4] the state.
    const int iType = v[2];
    const int iValue = v[3];
    // Any state other than BUTTON_PRESSED counts as a release.
    const eButtonState eState = v[4] == BUTTON_PRESSED ? BUTTON_PRESSED : BUTTON_RELEASED;
    const bool bPress = eState == BUTTON_PRESSED;
    // On the half mixer, the DSK FX trigger drives the FX button with both its press and its
    // release.
    if (Half() && iType == ecmt_System && iValue == eDSKFXTrigger)
        return DispatchButton(kFX, eState);
    if (iType != ecmt_Trans)
        return eERR_OK;
    AllTransVars* pAllTrans = GetAllTransVars();
    // Without AllTransVars, every bank counts as chosen for the all-transition buttons. Otherwise
    // the half mixer's check, or this full bank's, decides.
    const bool bInAll = !pAllTrans || (Half() ? pAllTrans->GetHMEChecked() : pAllTrans->GetFMEChecked(m_iInstanceNum));
    // AUTO or CUT pressed and released, called directly (not through the
    // connected check); bOnlyIfPressed: no release after a failed press.
    const auto pressRelease = [this](bool bCut, bool bOnlyIfPressed)
    {
        // With bOnlyIfPressed, a negative press result is returned at once and no release is sent.
        // Otherwise the release always follows, and its result is returned.
        const tag_eSysErrors e = bCut ? CutButton(BUTTON_PRESSED) : AutoButton(BUTTON_PRESSED);
        if (bOnlyIfPressed && e < 0)
            return e;
        return bCut ? CutButton(BUTTON_RELEASED) : AutoButton(BUTTON_RELEASED);
    };
    if (iValue == eAllTrans || iValue == eAllCut)
        return bPress && bInAll ? pressRelease(iValue == eAllCut, true) : eERR_OK;
    if (Half())
    {
        switch (iValue)
        {
        // Programme transition or cut: a press becomes a full press and release, and the release
        // itself does nothing.
        case ePGMTrans: return bPress ? pressRelease(false, false) : eERR_OK;
        case ePGMCut: return bPress ? pressRelease(true, false) : eERR_OK;
        case eDSKMix:
        // DSK mix or cut goes to key 0 as a press only; releases are not passed on.
        case eDSKCut: return bPress ? KeyTransButton(0, iValue == eDSKCut, BUTTON_PRESSED) : eERR_OK;
        default: return eERR_OK;
        }
    }
    // Instance 0 takes the ME1 values, and any other instance takes those of ME2.
    const int iTrans = m_iInstanceNum == 0 ? eME1Trans : eME2Trans;
    const int iCut = m_iInstanceNum == 0 ? eME1Cut : eME2Cut;
    const int iFirstKey = m_iInstanceNum == 0 ? eME1MixKey1 : eME2MixKey1;
    if (iValue == iTrans || iValue == iCut)
        return bPress ? pressRelease(iValue == iCut, false) : eERR_OK;
    // Only the four values from iFirstKey onward are key buttons; anything else is ignored.
    if (iValue < iFirstKey || iValue > iFirstKey + 3)
        return eERR_OK;
    // MixKey1, CutKey1, MixKey2, CutKey2: the cuts also pass their release on.
    const int iKey = (iValue - iFirstKey) / 2;
    // Example: iValue = iFirstKey + 3 gives iKey 1 with bCut true, so kKeyCut1 gets both press and
    // release. iFirstKey + 0 gives key 0's mix, whose release is dropped below.
    const bool bCut = (iValue - iFirstKey) % 2 == 1;
    if (!bPress && !bCut)
        return eERR_OK;
    return DispatchButton(bCut ? (iKey == 0 ? kKeyCut0 : kKeyCut1) : (iKey == 0 ? kKeyMix0 : kKeyMix1), eState);
}

// --- registration, start-up, repaint ----------------------------------------------------------------

void TransitionArea::RegisterObservers()
{
    // With no frame, nothing is registered and the mutex is never taken.
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return;
    // Uses its own mutex if one is set, otherwise the frame's communication mutex. It is held from
    // gathering the subjects through to registering them.
    GenericMUTEX* pMutex = m_MutexPtr ? m_MutexPtr : GetFrameCommMutex();
    if (pMutex)
        pMutex->getMutex();
    std::vector<FrameSubjectInterface*> subjects;
    // Each key adds itself and its alpha and fill source subjects; a null key adds nothing.
    const auto addKey = [&subjects](Key* pKey)
    {
        if (!pKey)
            return;
        subjects.push_back(pKey);
        subjects.push_back(pKey->GetAlphaSrcSubject());
        subjects.push_back(pKey->GetFillSrcSubject());
    };
    if (MECard* pCard = pFrame->GetMECard())
    {
        if (Half())
        {
            if (HME* pHalf = pCard->GetHME())
            {
                subjects.push_back(pHalf);
                subjects.push_back(pHalf->GetFTB());
                subjects.push_back(pHalf->GetME());
                subjects.push_back(pHalf->GetDSK());
                subjects.push_back(pHalf->GetBG());
                addKey(pHalf->GetDSK()->GetKey());
            }
        }
        else if (FME* pOwn = pCard->GetFME(static_cast<size_t>(m_iInstanceNum)))
        {
            // The full bank adds its background, its transition, itself and its two keys.
            subjects.push_back(pOwn->GetBG());
            subjects.push_back(pOwn->GetME());
            subjects.push_back(pOwn);
            for (size_t k = 0; k < 2; ++k)
                addKey(pOwn->GetKey(k));
        }
    }
    // Both DVE cards' two channels, their effects and the sources of key frames 0 and 1 are
    // watched whatever the panel type.
    for (unsigned int d = 0; d < 2; ++d)
        if (DVECard* pDVE = pFrame->GetDVECard(d))
            for (UINT32 ch = 0; ch < 2; ++ch)
                if (DVEChannel* pChannel = pDVE->GetDVEChannel(ch))
                {
                    subjects.push_back(pChannel);
                    subjects.push_back(pChannel->GetDVEEffect());
                    for (UINT32 k = 0; k < 2; ++k)
                        if (KeyFrame* pKeyFrame = pChannel->GetDVEEffect()->GetKeyFrame(k))
                            subjects.push_back(pKeyFrame->GetSrc());
                }
    // Adds the control handler, then from it the half mixer or this instance's bank, and its
    // custom and bus handlers.
    if (CtrlHandler* pCtrl = GetCtrlHandler())
    {
        subjects.push_back(pCtrl);
        if (Half())
            subjects.push_back(pCtrl->GetHME());
        else
            subjects.push_back(pCtrl->GetME(static_cast<UINT8>(m_iInstanceNum)));
        subjects.push_back(pCtrl->GetCustomHandler());
        subjects.push_back(pCtrl->GetBusHandler());
    }
    RegisterWithSubjects(this, subjects, nullptr);
    if (pMutex)
        pMutex->releaseMutex();
}

tag_eSysErrors TransitionArea::SetupInitState()
{
    Frame* pFrame = GetFrame();
    // Without a frame, nothing is sent and eERR_POINTER_INVALID is returned.
    if (!pFrame)
        return eERR_POINTER_INVALID;
    GenericMUTEX* pMutex = m_MutexPtr ? m_MutexPtr : GetFrameCommMutex();
    if (pMutex)
        pMutex->getMutex();
    // Background arm goes on for either panel type. The full bank then turns both keys' arms off,
    // and that call's result replaces the background's, so only the last result is returned.
    tag_eSysErrors eRet = static_cast<tag_eSysErrors>(pFrame->BGArmMode(m_ePanel, m_iInstanceNum, Mode_On));
    if (!Half())
        eRet = static_cast<tag_eSysErrors>(pFrame->KeyAllArmMode(m_ePanel, m_iInstanceNum, Mode_Off, Mode_Off));
    if (pMutex)
        pMutex->releaseMutex();
    return eRet;
}

tag_eSysErrors TransitionArea::SendInitData(eHWUpdateType eType)
{
    InternalLock internal(m_InternalMutex);
    {
        // The held flags of FX, Mix and Wipe are cleared under the shortcut mutex, so no hold
        // survives a repaint.
        GenericMutexLock shortcut(m_ShortcutMutex);
        m_FX.bHeld = m_Mix.bHeld = m_Wipe.bHeld = false;
    }
    // Lamps are painted on a full update or a backlight-only update.
    const bool bLamps = eType == HW_UPDATE_ALL || eType == HW_UPDATE_BUTTON_BACKLIGHT;
    if (bLamps)
    {
        // The kept values are painted whatever the lock-out (the half
        // mixer's FTB lamp and slider lamps excepted).
        static const Role kMEOrder[] = {kBG, kKey0, kKey1, kMix, kWipe, kFX, kCut, kAuto,
                                        kKeyMix0, kKeyMix1, kKeyCut0, kKeyCut1};
        // The half mixer has no second key and no key mix or key cut buttons; its FTB lamp comes
        // from FTBLampRefresh instead.
        static const Role kHalfOrder[] = {kBG, kKey0, kMix, kWipe, kFX, kCut, kAuto};
        const auto paint = [this](Role eRole)
        {
            sRGBColor colour;
            // A role with no button, or whose current colour can't be read, is skipped.
            if (Button(eRole) && Button(eRole)->GetBtnCurrentColor(&colour) == eERR_OK)
                SendColour(eRole, colour);
        };
        if (Half())
        {
            for (Role r : kHalfOrder)
                paint(r);
            FTBLampRefresh();
        }
        else
            for (Role r : kMEOrder)
                paint(r);
        // The T-bar slider LEDs are skipped only for a locked half mixer.
        if (PanelLampsIF* pLamps = GetPanelMgr(); pLamps && !(Half() && Locked()))
            pLamps->UpdateTBarSliderLEDs(m_ePanel, m_iInstanceNum, 0, m_TBar.GetTBarDirection(), false);
    }
    // Both LCD rows are sent on a full update or an LCD-only update.
    if (eType == HW_UPDATE_ALL || eType == HW_UPDATE_TRANS_LCD)
    {
        m_pLCD->UpdateHardware(labelRowOne);
        m_pLCD->UpdateHardware(labelRowTwo);
    }
    // On-air lamps are worked out again for lamp updates, and on the half mixer for every update
    // type.
    if (bLamps || Half())
        for (int k = 0; k < Keys(); ++k)
            OnAirRefresh(k, true);
    return eERR_OK;
}

tag_eSysErrors TransitionArea::TurnOFFButtons()
{
    InternalLock internal(m_InternalMutex);
    static const Role kMEOrder[] = {kBG, kKey0, kKey1, kMix, kWipe, kFX, kCut, kAuto,
                                    kKeyMix0, kKeyMix1, kKeyCut0, kKeyCut1};
    // The half mixer's list adds kFTB, and each role is sent a zero-initialised colour.
    static const Role kHalfOrder[] = {kBG, kKey0, kMix, kWipe, kFX, kCut, kAuto, kFTB};
    if (Half())
        for (Role r : kHalfOrder)
            SendColour(r, sRGBColor{});
    else
        for (Role r : kMEOrder)
            SendColour(r, sRGBColor{});
    // Without the panel manager the buttons are still turned off and eERR_OK is returned;
    // otherwise the slider LEDs' result is returned.
    PanelLampsIF* pLamps = GetPanelMgr();
    if (!pLamps)
        return eERR_OK;
    return static_cast<tag_eSysErrors>(
        pLamps->UpdateTBarSliderLEDs(m_ePanel, m_iInstanceNum, 0, m_TBar.GetTBarDirection(), false));
}
