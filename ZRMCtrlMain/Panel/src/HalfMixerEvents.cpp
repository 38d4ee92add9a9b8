// The half mixer's frame events: registration, the event table, the bus-map
// changes of a button, arming and the T-bar.
//
// Payloads are blank-separated decimal numbers (FRAME_CONNECTED: an address
// and a number), read by ReadEventFields into a fixed array; an event whose
// payload holds fewer numbers than it needs is logged and ignored, one whose
// panel type and instance are not the half mixer's is ignored, and every
// key, button, type or value read from it is range-checked before it
// selects or indexes anything.
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/BankHelpers.h"
#include "ctrlpanel/BusMatching.h"
#include "ctrlpanel/ButtonLamps.h"
#include "ctrlpanel/HalfMixer.h"
#include "frameobj/Frame.h"
#include "frameobj/MECard.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"

namespace
{
// Only the two arm values OFF and ON pass, so a payload number is refused before it is cast to
// eMode.
bool IsArm(int i) { return i == OFF || i == ON; }
// Accepts the span from Crosspoint_Mixer_Module to Internal_DVE_Module inclusive, plus
// Unknown_Module and System_Module, which are tested on their own; MAP_BUS_EVENT checks its module
// with this before the cast to ModuleType.
bool IsKnownModule(int i) { return (i >= Crosspoint_Mixer_Module && i <= Internal_DVE_Module) || i == Unknown_Module || i == System_Module; }
} // namespace

// Gathers the subjects this panel listens to, then hands them to RegisterBankObserver. The
// half-mixer parts of the ME card are added only when the card has one, and the control handler's
// subjects only when a handler exists. The T-bar panel registers its own subjects afterwards.
void HalfMixer::RegisterObservers()
{
    const auto bankSubjects = [](Frame* pFrame, std::vector<FrameSubjectInterface*>& subjects)
    {
        if (HME* pHalf = pFrame->GetMECard()->GetHME())
        {
            subjects.push_back(pHalf->GetFTB());
            subjects.push_back(pHalf->GetME());
            subjects.push_back(pHalf->GetDSK());
            // The DSK key and its alpha and fill source subjects are added only when the DSK
            // actually has a key; otherwise none of the three is registered.
            if (Key* pKey = pHalf->GetDSK()->GetKey())
            {
                subjects.push_back(pKey);
                subjects.push_back(pKey->GetAlphaSrcSubject());
                subjects.push_back(pKey->GetFillSrcSubject());
            }
            subjects.push_back(pHalf);
            subjects.push_back(pHalf->GetBG());
            subjects.push_back(pHalf->GetBG()->GetPSTSrc());
            subjects.push_back(pHalf->GetBG()->GetPGMSrc());
        }
        if (CtrlHandler* pCtrl = GetCtrlHandler())
        {
            subjects.push_back(pCtrl);
            subjects.push_back(pCtrl->GetHME());
            subjects.push_back(pCtrl->GetCustomHandler());
            subjects.push_back(pCtrl->GetBusHandler());
        }
    };
    // With no panel mutex of its own, registration falls back to the frame-communication mutex.
    RegisterBankObserver(this, m_MutexPtr ? m_MutexPtr : GetFrameCommMutex(), bankSubjects);
    m_TBarPanelPtr->RegisterObservers();
}

void HalfMixer::SetupInitState() { m_TBarPanelPtr->SetupInitState(); }

// Holds the state lock for the whole dispatch, so every handler below runs under it. The payload
// is parsed once into v, and each case then checks its own field count, ownership and ranges.
tag_eSysErrors HalfMixer::ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue)
{
    StateLock stateLock(m_StateMutex);
    // Zero-initialised, so fields past the n that were read hold 0 and never hold stale data; the
    // need check still guards every read.
    int v[kMaxEventFields] = {};
    const int n = ReadEventFields(szValue, v);
    // The payload must hold at least iNeed numbers.
    const auto need = [&](int iNeed)
    {
        if (n >= iNeed)
            return true;
        DebugPrintf("HalfMixer: event %d with %d of %d fields ignored\n", eEvent, n, iNeed);
        return false;
    };
    // The payload starts with this panel's type and instance.
    const auto ours = [&](int iNeed) { return need(iNeed) && v[0] == HALF_MIXER_PANEL && v[1] == m_iInstanceNum; };
    // ... and names key 0, the DSK's.
    const auto dsk = [&](int iNeed) { return ours(iNeed) && v[2] == 0; };

    switch (eEvent)
    {
    case FRAME_CONNECTED:
    {
        int iConnected = 0;
        // FRAME_CONNECTED carries an address that the numeric parse does not use, so its flag is
        // read from the raw text and not from v.
        if (!ReadConnectedFlag(szValue, &iConnected))
        {
            DebugPrintf("HalfMixer: FRAME_CONNECTED without its flag ignored\n");
            return eERR_OK;
        }
        // On a disconnect the panel leaves map mode if it is shown and clears the preview's last
        // button. An unarmed SOURCE_ALL for PST then finds BUTTON_UNKNOWN and shows local black.
        if (iConnected == 0)
        {
            if (m_eCurrentPreviewBusMode == SHOW_MAP_MODE)
                ChangePreviewBusMapMode(false);
            m_PreviewBus->SetLastButtonSrc(BUTTON_UNKNOWN);
        }
        return eERR_OK;
    }
    case SLOT_STATUS_AND_TYPE:
    case ACTIVE_CONNECTOR:
    // These three events only recolour the mixer LCDs.
    case FRAME_INPUT_SYNC_STATUS: return RefreshAllMixerLCDsColor();
    // No ownership check happens here, because HandleSourceAll also reacts to DVE_PANEL reports
    // and reads up to v[11].
    case SOURCE_ALL: return need(13) ? HandleSourceAll(v) : eERR_OK;
    case KEY_SOURCE_ALL: return ours(19) ? HandleKeySourceAll(v) : eERR_OK;
    case KEY_ON_PVW_PGM:
        if (!dsk(5))
            return eERR_OK;
        m_bDSKOnPVW = v[3] != 0;
        m_bDSKOnPGM = v[4] != 0;
        // The arm is ON when the key is on exactly one of preview and programme. For example, PVW
        // 1 and PGM 0 gives ON, while both 1 or both 0 gives OFF.
        m_eDSKArmMode = m_bDSKOnPVW != m_bDSKOnPGM ? ON : OFF;
        return SetupKeyBusColor();
    case KEY_MATTE:
    case KEY_FILL_AND_MATTE:
    {
        const bool bWithFill = eEvent == KEY_FILL_AND_MATTE;
        // A matte-only report needs 6 fields and one with fill needs 7; a report that
        // TakeKeyMatteReport rejects changes nothing further.
        if (!dsk(bWithFill ? 7 : 6) ||
            !TakeKeyMatteReport(v, bWithFill, &m_eDSKFillType, &m_uiFillMatteY, &m_uiFillMatteCb, &m_uiFillMatteCr))
            return eERR_OK;
        // The flag is a one-shot: it is cleared before the forced send, so only the first accepted
        // matte report after it was set re-sends the fill to the frame.
        if (m_bKeyMatteUpdateSrc)
        {
            m_bKeyMatteUpdateSrc = false;
            UpdateKeyFill(true, false);
        }
        return eERR_OK;
    }
    case DSK_ARM_STATE:
    {
        // This payload starts with the instance, not the panel type, so it needs only 2 fields.
        if (!need(2) || v[0] != m_iInstanceNum)
            return eERR_OK;
        // An unknown arm value is reported as out of range, unlike the silent ignores elsewhere.
        if (!IsArm(v[1]))
            return eERR_OUT_OF_RANGE;
        const tag_eSysErrors eRet = HandleKeyArmMode(0, static_cast<eMode>(v[1]));
        // The key row's lamp value depends on the arm through GetKeyBusActiveBtnValue, so the
        // stored T-bar value is replayed. Its result is dropped, and the arm's result is returned
        // instead.
        HandleTBarValue(static_cast<int>(m_iPanelTBARValue));
        return eRet;
    }
    case FTB_AUTO_TRANS_PROGRESS:
    case FTB_BLACK_MODE:
        if (!need(1))
            return eERR_OK;
        (eEvent == FTB_AUTO_TRANS_PROGRESS ? m_bFTBIP : m_bFTBMode) = v[0] != 0;
        // The programme lamp's colour depends on both FTB flags, so both rows are repainted.
        return ReEvaluateFTB();
    case DSK_BUTTON_EVENT:
        // Only pressed and released states are acted on; any other value is dropped silently.
        if (!need(2) || v[0] != m_iInstanceNum || (v[1] != BUTTON_RELEASED && v[1] != BUTTON_PRESSED))
            return eERR_OK;
        // The order is: repaint the key rows, release the preview alpha and fill keys, handle the
        // arm button, then recolour for the T-bar.
        UpdateKeyPanel();
        ReleaseAllPreviewAlphaAndFillKeys();
        HandleDSKARMButton(static_cast<eButtonState>(v[1]));
        return HandleTBarValue(static_cast<int>(m_iPanelTBARValue));
    case MAP_BUS_EVENT:
        if (!need(3))
            return eERR_OK;
        // A zero in the third field means leave map mode. The crosspoint and module fields are not
        // checked on this path.
        if (v[2] == 0)
            return m_eCurrentPreviewBusMode == SHOW_MAP_MODE ? ChangePreviewBusMapMode(false) : eERR_OK;
        if (v[0] < 0 || v[0] >= kXPTInputCount || !IsKnownModule(v[1]))
            return eERR_OUT_OF_RANGE;
        m_eMapModeXpt = static_cast<XPTInput>(v[0]);
        m_eMapModeModuleType = static_cast<ModuleType>(v[1]);
        return ChangePreviewBusMapMode(true);
    case MIXER_TBAR_VALUE:
        if (!ours(3))
            return eERR_OK;
        // The T-bar's travel runs from 0 to 4096 inclusive. A value of 4097 returns out of range
        // and leaves the stored value untouched.
        return v[2] >= 0 && v[2] <= 4096 ? HandleTBarValue(v[2]) : eERR_OUT_OF_RANGE;
    case MIXER_TRANS_PROGRESS:
        if (!ours(3))
            return eERR_OK;
        // The progress flag feeds MidTravelOrRunning, so the stored T-bar value is replayed to
        // recolour the lamps.
        m_bTransInProgress = v[2] != 0;
        return HandleTBarValue(static_cast<int>(m_iPanelTBARValue));
    case MIXER_BG_SRC_XPT:
    case MIXER_BG_SRC_TP:
    case MIXER_BG_SRC_MATTE_YCBCR:
        // A matte YCbCr report needs 6 fields; the crosspoint and test pattern reports need 3.
        if (!ours(eEvent == MIXER_BG_SRC_MATTE_YCBCR ? 6 : 3))
            return eERR_OK;
        TakeBackgroundReport(eEvent, v, m_PreviewBus.get());
        // The false panel flag does not matter here, because UpdateButtonsAndPanelLEDs recomputes
        // it for the preview row from the current mode.
        return UpdateButtonsAndPanelLEDs(HME_BUS_PVW_IN_BTN, m_PreviewBus.get(), false);
    case MIXER_BG_ARM_STATE:
    case MIXER_BG_ARM_STATE_NO_UPDATE:
        if (!ours(3))
            return eERR_OK;
        if (!IsArm(v[2]))
            return eERR_OUT_OF_RANGE;
    {
        // Reports an arm already made: the arm the mirror holds now, which a
        // later command may have changed since the text was written.
        const eMode eArm = BGArmNow(eHME_Bank, static_cast<eMode>(v[2]));
        // The no-update variant returns the arm's own result, with neither a re-route nor a T-bar
        // recolour. The other variant drops the arm's result and returns the T-bar's.
        if (eEvent == MIXER_BG_ARM_STATE_NO_UPDATE)
            return HandleBGArmMode(eArm, false);
        HandleBGArmMode(eArm, true);
    }
        return HandleTBarValue(static_cast<int>(m_iPanelTBARValue));
    case MIXER_BG_PVW_LAST_BTN:
        // The preview's last button is painted with the panel flag false, and the programme's with
        // true.
        return ours(3) ? HandleLastButtonEvent(m_PreviewBus.get(), HME_BUS_PVW_IN_BTN, v[2], false) : eERR_OK;
    case MIXER_BG_PGM_LAST_BTN:
        return ours(3) ? HandleLastButtonEvent(m_ProgramBus.get(), HME_BUS_PGM_IN_BTN, v[2], true) : eERR_OK;
    case MIXER_KEY_TYPE:
    case MIXER_KEY_TYPE_INTERNAL:
    {
        // A key type outside eKT_Luma to eKT_Chroma is ignored and reported as OK.
        if (!dsk(4) || v[3] < eKT_Luma || v[3] > eKT_Chroma)
            return eERR_OK;
        eKeyerType eMirrorType = eKT_Luma;
        // Only the fill type is taken from the frame's settings; the mirror's key type is thrown
        // away because the payload's type wins.
        ReadKeyTypes(eHME_Bank, 0, &m_eDSKFillType, &eMirrorType);
        m_eDSKType = static_cast<eKeyerType>(v[3]);
        // The plain event only records the type; the internal variant also repaints the rows,
        // re-routes the sources and reapplies the fill rule.
        if (eEvent == MIXER_KEY_TYPE)
            return eERR_OK;
        UpdateKeyPanel();
        // In DSK mode, any type other than chroma repaints the DSK row currently shown.
        if (m_eCurrentPreviewBusMode == SHOW_DSK_MODE && m_eDSKType != eKT_Chroma)
            RefreshInputBus(HME_BUS_PVW_IN_BTN, HME_BUS_PVW_SHIFT_BTN, ShownDSKRow());
        UpdateKeyType();
        return eERR_OK;
    }
    case MIXER_KEY_FORCE_FILL_TO_SELF:
        if (dsk(4))
            UpdateKeyFill(false, true);
        return eERR_OK;
    case MIXER_KEY_ALPHA_LAST_BTN:
    case MIXER_KEY_FILL_LAST_BTN:
        if (!dsk(4))
            return eERR_OK;
        // The cast gives both branches of the conditional one pointer type.
        return HandleLastButtonEvent(eEvent == MIXER_KEY_ALPHA_LAST_BTN
                                         ? static_cast<BusStateBaseVirtual*>(m_DSKAlphaBus.get())
                                         : m_DSKFillBus.get(),
                                     HME_BUS_PVW_IN_BTN, v[3], true);
    case CUSTOM_BUTTON_UPDATE:
        // This event has no panel or instance check; it only needs 5 fields.
        if (need(5))
            ApplyCustomButtonUpdate(v, m_eCustomEvent, m_eCustomState);
        return eERR_OK;
    case MIXER_KEY_BUS_TYPE_VALUE:
        // A report of an earlier request moves no row asked for since.
        if (dsk(4))
            SetFillBusVisible(m_dskRowRequests.Reported(v[3] != 0));
        return eERR_OK;
    case MIXER_KEY_FILL_VALUE:
    case MIXER_KEY_FILL_VALUE_INTERNAL:
        // A fill type outside KeyFillType_Self to KeyFillType_Matte is ignored and reported as OK.
        if (!dsk(4) || v[3] < KeyFillType_Self || v[3] > KeyFillType_Matte)
            return eERR_OK;
    {
        KeyFillType eMirrorFill = KeyFillType_Split;
        // Here the key type comes from the frame's settings and the fill type from the payload,
        // the reverse of the key type case above.
        ReadKeyTypes(eHME_Bank, 0, &eMirrorFill, &m_eDSKType);
        m_eDSKFillType = static_cast<KeyFillType>(v[3]);
        // Only the internal variant recomputes and sends the fill.
        if (eEvent == MIXER_KEY_FILL_VALUE_INTERNAL)
            UpdateKeyFill(false, false);
        return eERR_OK;
    }
    case BUS_INPUT_UPDATE_MODE:
        if (need(1))
            m_bBufferLCDChanges = v[0] != 0;
        return eERR_OK;
    case BUS_INPUT:
    case BUS_LINEAR_KEY_INPUT:
    {
        if (!need(1))
            return eERR_OK;
        // The handler's result is returned, but the LCD colours are refreshed whatever it was.
        const tag_eSysErrors eRet =
            eEvent == BUS_INPUT ? HandleBusInputEvent(v[0]) : HandleBusInputLinearEvent(v[0]);
        RefreshAllMixerLCDsColor();
        return eRet;
    }
    case DSK_EXT_MODE:
        if (!need(1))
            return eERR_OK;
        // Any nonzero value means external mode.
        m_bExtDSKMode = v[0] != 0 ? Mode_On : Mode_Off;
        if (m_eCurrentPreviewBusMode == SHOW_DSK_MODE)
            return RefreshInputBus(HME_BUS_PVW_IN_BTN, HME_BUS_PVW_SHIFT_BTN, ShownDSKRow());
        return eERR_OK;
    case MASTER_ME2_CTRL:
        // A null payload is printed as an empty string.
        DebugPrintf("HalfMixer, need to deal with MASTER_ME2_CTRL %s\n", szValue ? szValue : "");
        return eERR_OK;
    default: return eERR_OK;
    }
}

// The programme row is always repainted and its result dropped. On the preview side, DSK mode
// recolours the key rows, and any other mode repaints the preview row.
tag_eSysErrors HalfMixer::ReEvaluateFTB()
{
    UpdateButtonsAndPanelLEDs(HME_BUS_PGM_IN_BTN, m_ProgramBus.get(), true);
    if (m_eCurrentPreviewBusMode == SHOW_DSK_MODE)
        return SetupKeyBusColor();
    return UpdateButtonsAndPanelLEDs(HME_BUS_PVW_IN_BTN, m_PreviewBus.get(), true);
}

// Returns OK without change when there is no translator, when the button is outside this row's
// range, or when NeedToUpdateLastButton declines. Otherwise the button becomes the row's last
// button and the row is repainted.
tag_eSysErrors HalfMixer::HandleLastButtonEvent(BusStateBaseVirtual* pBus, eHalfMixerObj eObj, int iButton,
                                                bool bPanel)
{
    const eButtonNumIdxType eButton = static_cast<eButtonNumIdxType>(iButton);
    if (!m_Translator || pBus->InRangeBusButtonNumberIdx(eButton) != eERR_OK ||
        !NeedToUpdateLastButton(m_Translator, eButton, pBus, true))
        return eERR_OK;
    pBus->SetLastButtonSrc(eButton);
    return UpdateButtonsAndPanelLEDs(eObj, pBus, bPanel);
}

tag_eSysErrors HalfMixer::HandleSourceAll(const int* v)
{
    // A DVE panel report whose twelfth field is 0 only repaints the key rows; its instance is not
    // checked.
    if (v[0] == DVE_PANEL && v[11] == 0)
        return UpdateKeyPanel();
    if (v[0] != HALF_MIXER_PANEL || v[1] != m_iInstanceNum)
        return eERR_OK;
    if (v[3] == ePGMSrc)
        return TakeSourceReport(v, m_ProgramBus.get())
                   ? UpdateButtonsAndPanelLEDs(HME_BUS_PGM_IN_BTN, m_ProgramBus.get(), true)
                   : eERR_OK;
    if (v[3] == ePSTSrc)
    {
        // While armed, the preview row takes the frame's report like the programme row does.
        if (m_eBGArmMode != OFF)
            return TakeSourceReport(v, m_PreviewBus.get())
                       ? UpdateButtonsAndPanelLEDs(HME_BUS_PVW_IN_BTN, m_PreviewBus.get(), false)
                       : eERR_OK;
        // Unarmed the preview follows the panel, not the frame: only a
        // preview row without a button shows local black.
        if (m_PreviewBus->GetLastButtonSrc() != BUTTON_UNKNOWN)
            return eERR_OK;
        // This path is reached only while unarmed with no preview button selected, for example
        // after a disconnect cleared it.
        ShowLocalBlack(m_PreviewBus.get());
        return UpdateButtonsAndPanelLEDs(HME_BUS_PVW_IN_BTN, m_PreviewBus.get(), false);
    }
    // An alpha or fill source sent through this event is only logged.
    if (v[3] == eAlphaSrc || v[3] == eFillSrc)
        ErrorPrintf("SOURCE_ALL WITH ALPHASRC/FILLSRC, MUST USE KEY_SOURCE_ALL!\n");
    return eERR_OK;
}

tag_eSysErrors HalfMixer::HandleKeySourceAll(const int* v)
{
    bool bAlphaChanged = false;
    if (!TakeKeySourceReport(v, m_DSKAlphaBus.get(), m_DSKFillBus.get(), &bAlphaChanged))
        return eERR_OK;
    UpdateKeyPanel();
    // If the mirror's types cannot be read, only an alpha change can trigger the fill update.
    bool bUpdate = bAlphaChanged;
    // Without the frame's settings tree the stored key and fill types stay.
    KeyFillType eFill = KeyFillType_Split;
    eKeyerType eType = eKT_Luma;
    if (ReadKeyTypes(eHME_Bank, 0, &eFill, &eType))
    {
        // A non-linear key with self fill always recomputes. For example, with Luma and Self the
        // fill update runs even when nothing else changed.
        bUpdate = bUpdate || eFill != m_eDSKFillType || eType != m_eDSKType ||
                  (eType != eKT_Linear && eFill == KeyFillType_Self);
        m_eDSKFillType = eFill;
        m_eDSKType = eType;
    }
    if (bUpdate)
        UpdateKeyFill(false, false);
    return eERR_OK;
}

// Runs when a button's input assignment has changed. It relabels that button's LCD, fetches the
// new source, then re-routes, unlights or repaints each of the four rows in turn.
tag_eSysErrors HalfMixer::HandleBusInputEvent(int iButton)
{
    if (!m_Translator)
        return eERR_OK;
    if (iButton < 0 || iButton >= MAX_BUTTON_NUMBER)
        return eERR_OUT_OF_RANGE;
    const eButtonNumIdxType eButton = static_cast<eButtonNumIdxType>(iButton);
    RefreshOneButtonLCDName(HALF_MIXER_PANEL, m_iInstanceNum, iButton, true);
    CtrlBusElement source;
    // If the source cannot be read, that failure is returned before any row is touched.
    tag_eSysErrors eRet = static_cast<tag_eSysErrors>(m_Translator->GetInputInfo(iButton, &source, true));
    if (eRet != eERR_OK)
        return eRet;
    const bool bDSKMode = m_eCurrentPreviewBusMode == SHOW_DSK_MODE;
    // The arm and the key's type the frame holds now, whose reports may still
    // be on their way.
    const eMode eArm = BGArmNow(eHME_Bank, m_eBGArmMode);
    const eKeyerType eType = KeyTypeNow(eHME_Bank, 0, m_eDSKType);
    struct Row
    {
        BusStateBaseVirtual* pBus;
        eHalfMixerObj eObj;
        eBusSrcType eSrc;
        bool bPanel;
    };
    // Each row is painted on the panel only when it is the one shown: the preview in preview mode,
    // and the alpha or fill in DSK mode depending on which of the two is visible.
    const Row rows[] = {
        {m_ProgramBus.get(), HME_BUS_PGM_IN_BTN, PROGRAM_SRC, true},
        {m_PreviewBus.get(), HME_BUS_PVW_IN_BTN, PREVIEW_SRC, m_eCurrentPreviewBusMode == SHOW_PREVIEW_MODE},
        {m_DSKAlphaBus.get(), HME_BUS_PVW_IN_BTN, KEY_ALPHA_SRC, bDSKMode && !m_bShowDSKFillBus},
        {m_DSKFillBus.get(), HME_BUS_PVW_IN_BTN, KEY_FILL_SRC, bDSKMode && m_bShowDSKFillBus},
    };
    for (const Row& r : rows)
    {
        // The fill row is skipped unless the key is luma or chroma; a linear fill follows
        // HandleBusInputLinearEvent instead.
        if (r.eSrc == KEY_FILL_SRC && eType != eKT_Luma && eType != eKT_Chroma)
            continue;
        // An unassigned source counts as black, both for the comparison and for the route.
        CtrlBusElement element = source;
        if (!element.IsAssigned())
            element.InitToBlack();
        const bool bDiffers = !(element == r.pBus->GetSrcInfo());
        // The row has this button selected but now holds a different source, so the new source is
        // routed to the frame.
        if (r.pBus->GetLastButtonSrc() == eButton && bDiffers)
        {
            const sFrameInputStruct& s = element.sFrameInputInfo;
            if (r.eSrc == PROGRAM_SRC)
            {
                eRet = SendRouteToFrame(PROGRAM_SRC, 0, s, true, BUTTON_UNKNOWN);
                // While unarmed, the preview is routed to the same source as the programme. The
                // flag is recorded only when that second send succeeded, and that result replaces
                // the programme send's.
                if (eArm == OFF)
                    eRet = SendRouteToFrame(PREVIEW_SRC, 0, s, true, BUTTON_UNKNOWN);
                // The arm's report, if still on its way, sends nothing over it.
                if (eArm == OFF && eRet == eERR_OK)
                    m_iPresetSetUnderArm = OFF;
            }
            else if (r.eSrc == PREVIEW_SRC && eArm != OFF)
            {
                // Marking ON lets the arm's later ON report skip its own preview re-route in
                // HandleBGArmMode.
                eRet = SendRouteToFrame(PREVIEW_SRC, 0, s, true, BUTTON_UNKNOWN);
                if (eRet == eERR_OK)
                    m_iPresetSetUnderArm = ON;
            }
            else if (r.eSrc == PREVIEW_SRC)
                eRet = eERR_OK;
            else
                eRet = SendRouteToFrame(r.eSrc, 0, s, true, BUTTON_UNKNOWN);
        }
        else if (r.pBus->GetLastButtonSrc() != eButton && !(source == r.pBus->GetSrcInfo()))
            eRet = SetButtonToOffState(r.eObj, r.pBus, eButton, r.bPanel, false);
        else
            eRet = UpdateButtonsAndPanelLEDs(r.eObj, r.pBus, r.bPanel);
    }
    // Each row overwrites eRet, so only the last row's result is returned.
    return eRet;
}

// Applies only to a linear key's fill row, with the same rules as HandleBusInputEvent; every
// failed check returns OK.
tag_eSysErrors HalfMixer::HandleBusInputLinearEvent(int iButton)
{
    if (!m_Translator || iButton < 0 || iButton >= MAX_BUTTON_NUMBER)
        return eERR_OK;
    CtrlBusElement fill;
    if (m_Translator->GetLinearKeyFillInputInfo(iButton, &fill, true) != eERR_OK ||
        KeyTypeNow(eHME_Bank, 0, m_eDSKType) != eKT_Linear)
        return eERR_OK;
    const eButtonNumIdxType eButton = static_cast<eButtonNumIdxType>(iButton);
    const bool bPanel = m_eCurrentPreviewBusMode == SHOW_DSK_MODE && m_bShowDSKFillBus;
    BusStateBaseVirtual* pFill = m_DSKFillBus.get();
    if (pFill->GetLastButtonSrc() == eButton)
    {
        if (!fill.IsAssigned())
            fill.InitToBlack();
        if (fill == pFill->GetSrcInfo())
            return eERR_OK;
        return SendRouteToFrame(KEY_FILL_SRC, 0, fill.sFrameInputInfo, true, BUTTON_UNKNOWN);
    }
    if (fill == pFill->GetSrcInfo())
        return UpdateButtonsAndPanelLEDs(HME_BUS_PVW_IN_BTN, pFill, bPanel);
    return SetButtonToOffState(HME_BUS_PVW_IN_BTN, pFill, eButton, bPanel, false);
}

// Stores the value, recolours the key rows, then recolours the preview's lit button when its value
// differs from the new active value. For example, armed at 2048 gives mid-travel, so the programme
// colour is used; at 0 or 4096 with no transition running, it is BUTTON_ON.
tag_eSysErrors HalfMixer::HandleTBarValue(int iValue)
{
    m_iPanelTBARValue = static_cast<UINT32>(iValue);
    SetupKeyBusColor();
    eButtonNumIdxType eButton = BUTTON_UNKNOWN;
    tag_eSysErrors eRet = eERR_OK;
    const eLEDValue eNew = GetPreviewBusActiveBtnValue();
    // When nothing needs recolouring, the result LitButtonToRecolour set is returned as it is.
    if (!LitButtonToRecolour(m_PreviewBus.get(), eNew, &eButton, &eRet))
        return eRet;
    if (Frame* pFrame = GetFrame())
        pFrame->PVWBusLEDValue(HALF_MIXER_PANEL, m_iInstanceNum, eNew);
    // The logic value is set before the repaint so that the repaint draws it.
    m_PreviewBus->SetBtnLogicValue(eButton, eNew);
    return UpdateButtonsAndPanelLEDs(HME_BUS_PVW_IN_BTN, m_PreviewBus.get(), false);
}

tag_eSysErrors HalfMixer::HandleBGArmMode(eMode eValue, bool bUpdateAll)
{
    m_eBGArmMode = eValue;
    // A press of the section's own under this arm already gave the frame the
    // preset the arm asks for, and the rows may not show it yet: the report
    // of the arm, arriving after that press, sends nothing again.
    if (m_iPresetSetUnderArm != eValue)
        m_iPresetSetUnderArm = kNoPresetSet;
    // Example: a preview press under ON stores ON. A following ON report keeps it and returns
    // without sending, while a later OFF report resets it and re-routes the preview.
    if (!bUpdateAll || m_iPresetSetUnderArm == eValue)
        return eERR_OK;
    CtrlBusElement source;
    const tag_eSysErrors eRet =
        PreviewOnArmChange(eValue != OFF, m_PreviewBus.get(), m_ProgramBus.get(), m_Translator, &source);
    // Only a frame input is routed; any other source type returns the result unchanged.
    if (eRet != eERR_OK || source.eInputType != BT_FRAME_INPUT)
        return eRet;
    return SendRouteToFrame(PREVIEW_SRC, 0, source.sFrameInputInfo, true, BUTTON_UNKNOWN);
}

// Without a frame, the arm is not stored and an invalid pointer is returned. The key's preset mode
// is sent only when KeyPSTModeOnArmNow reports a change, and the key lamps are recoloured either
// way.
tag_eSysErrors HalfMixer::HandleKeyArmMode(unsigned char uiKeyInst, eMode eValue)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return eERR_POINTER_INVALID;
    m_eDSKArmMode = eValue;
    tag_eSysErrors eRet = eERR_OK;
    bool bMode = false;
    if (KeyPSTModeOnArmNow(eHME_Bank, 0, eValue != OFF, true, m_bDSKOnPGM, m_bDSKOnPVW, &bMode))
        eRet = pFrame->SetKeyPSTMode(HALF_MIXER_PANEL, m_iInstanceNum, uiKeyInst, bMode);
    SetupKeyBusColor();
    return eRet;
}
