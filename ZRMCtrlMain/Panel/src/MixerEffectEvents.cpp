// The bank's frame events: registration, the event table, the bus-map
// changes of a button, arming and the T-bar.
//
// Payloads are blank-separated decimal numbers (FRAME_CONNECTED: an address
// and a number). Each is read by ReadFields into a fixed array; an event
// whose payload holds fewer numbers than it needs is logged and ignored, and
// every bank, key, button, type or value read from it is range-checked
// before it selects or indexes anything.
#include <cstring>

#include "card/FrameModelSeam.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/BankHelpers.h"
#include "ctrlpanel/BusMatching.h"
#include "ctrlpanel/ButtonLamps.h"
#include "ctrlpanel/MixerEffect.h"
#include "frameobj/Frame.h"
#include "frameobj/MECard.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"

namespace
{
// Key indexes from payloads are accepted only as 0 or 1.
bool InKeyRange(int k) { return k == 0 || k == 1; }

CtrlBusElement FromSettings(SrcSettings& s)
{
    // Starts from black so any field the copy does not set reads as black.
    CtrlBusElement e;
    e.InitToBlack();
    CopyTranslatorFrame(s, &e.sFrameInputInfo);
    return e;
}
} // namespace

void MixerEffect::RegisterObservers()
{
    // With an ME card, the subjects are this bank's ME, background and its preset and program
    // sources, the bank itself and both keys with their sources; the other bank's background
    // sources and keys; the half bank's background, DSK key and FTB; and control-handler objects.
    // Without a card only the control handler's objects are added.
    const auto bankSubjects = [this](Frame* pFrame, std::vector<FrameSubjectInterface*>& subjects)
    {
        MECard* pCard = pFrame->GetMECard();
        if (pCard)
        {
            FME* pOwn = pCard->GetFME(static_cast<size_t>(m_iInstanceNum));
            FME* pOther = pCard->GetFME(static_cast<size_t>(m_iOtherMEInstanceNum));
            if (pOwn)
            {
                subjects.push_back(pOwn->GetME());
                subjects.push_back(pOwn->GetBG());
                subjects.push_back(pOwn->GetBG()->GetPSTSrc());
                subjects.push_back(pOwn->GetBG()->GetPGMSrc());
                subjects.push_back(pOwn);
                for (size_t k = 0; k < 2; ++k)
                {
                    subjects.push_back(pOwn->GetKey(k));
                    subjects.push_back(pOwn->GetKey(k)->GetAlphaSrcSubject());
                    subjects.push_back(pOwn->GetKey(k)->GetFillSrcSubject());
                }
            }
            if (pOther)
            {
                subjects.push_back(pOther->GetBG()->GetPSTSrc());
                subjects.push_back(pOther->GetBG()->GetPGMSrc());
            }
            if (CtrlHandler* pCtrl = GetCtrlHandler())
                subjects.push_back(pCtrl->GetME(static_cast<UINT8>(m_iOtherMEInstanceNum)));
            if (pOther)
            {
                subjects.push_back(pOther->GetKey(0));
                subjects.push_back(pOther->GetKey(1));
            }
            if (CtrlHandler* pCtrl = GetCtrlHandler())
                subjects.push_back(pCtrl->GetHME());
            if (HME* pHalf = pCard->GetHME())
            {
                subjects.push_back(pHalf->GetBG());
                subjects.push_back(pHalf->GetBG()->GetPSTSrc());
                subjects.push_back(pHalf->GetBG()->GetPGMSrc());
                subjects.push_back(pHalf->GetDSK());
                if (Key* pDSKKey = pHalf->GetDSK()->GetKey())
                {
                    subjects.push_back(pDSKKey);
                    subjects.push_back(pDSKKey->GetAlphaSrcSubject());
                    subjects.push_back(pDSKKey->GetFillSrcSubject());
                }
                subjects.push_back(pHalf->GetFTB());
            }
        }
        if (CtrlHandler* pCtrl = GetCtrlHandler())
        {
            subjects.push_back(pCtrl);
            subjects.push_back(pCtrl->GetME(static_cast<UINT8>(m_iInstanceNum)));
            subjects.push_back(pCtrl->GetCustomHandler());
            subjects.push_back(pCtrl->GetBusHandler());
        }
    };
    // Falls back to the frame comm mutex when none was stored at construction.
    RegisterBankObserver(this, m_MutexPtr ? m_MutexPtr : GetFrameCommMutex(), bankSubjects);
    m_TBarPanelPtr->RegisterObservers();
    m_CustomPanel->RegisterObservers();
}

tag_eSysErrors MixerEffect::SetupInitState() { return m_TBarPanelPtr->SetupInitState(); }

tag_eSysErrors MixerEffect::ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue)
{
    StateLock stateLock(m_StateMutex);
    // Without frame settings every event is dropped, FRAME_CONNECTED included.
    FrameSettings* pFS = GetFrameSettings();
    if (!pFS)
        return eERR_POINTER_INVALID;
    // Unread fields stay 0; n is the count actually read.
    int v[kMaxEventFields] = {};
    const int n = ReadEventFields(szValue, v);
    // The payload must hold at least iNeed numbers.
    const auto need = [&](int iNeed)
    {
        if (n >= iNeed)
            return true;
        DebugPrintf("MixerEffect %d: event %d with %d of %d fields ignored\n", m_iInstanceNum, eEvent, n, iNeed);
        return false;
    };
    // The first two fields address a panel and instance; most events act only when they name this
    // bank. Example: a mixer-panel address with instance 1 is own for instance 1 and other for
    // instance 0.
    const bool bOwn = n >= 2 && v[0] == MIXER_PANEL && v[1] == m_iInstanceNum;
    const bool bOther = n >= 2 && v[0] == MIXER_PANEL && v[1] == m_iOtherMEInstanceNum;
    const bool bHalf = n >= 2 && v[0] == HALF_MIXER_PANEL && v[1] == 0;

    switch (eEvent)
    {
    case FRAME_CONNECTED:
    {
        int iConnected = 0;
        // The connected flag sits after the address and is read separately; on a disconnect the
        // preview forgets its last button.
        if (!ReadConnectedFlag(szValue, &iConnected))
        {
            DebugPrintf("MixerEffect %d: FRAME_CONNECTED without its flag ignored\n", m_iInstanceNum);
            return eERR_OK;
        }
        if (iConnected == 0)
            m_PreviewBus->SetLastButtonSrc(BUTTON_UNKNOWN);
        return eERR_OK;
    }
    case SLOT_STATUS_AND_TYPE:
    case ACTIVE_CONNECTOR:
    case FRAME_INPUT_SYNC_STATUS: return RefreshAllMixerLCDsColor();
    case SOURCE_ALL: return need(13) ? HandleSourceAll(v) : eERR_OK;
    case KEY_SOURCE_ALL: return need(19) ? HandleKeySourceAll(v) : eERR_OK;
    case KEY_ON_PVW_PGM:
        if (!need(5) || !bOwn)
            return eERR_OK;
        // Key index 0 means key 1 and any other value key 2. The key counts as armed when it is on
        // exactly one of preview and program: preview 1 with program 0 gives ON, both 1 give OFF.
        if (v[2] == 0)
        {
            m_bKey1OnPVW = v[3] != 0;
            m_bKey1OnPGM = v[4] != 0;
            m_eKey1ArmMode = m_bKey1OnPVW != m_bKey1OnPGM ? ON : OFF;
        }
        else
        {
            m_bKey2OnPVW = v[3] != 0;
            m_bKey2OnPGM = v[4] != 0;
            m_eKey2ArmMode = m_bKey2OnPVW != m_bKey2OnPGM ? ON : OFF;
        }
        return SetupKeyBusColor();
    case KEY_MATTE:
    case KEY_FILL_AND_MATTE:
    {
        const bool bWithFill = eEvent == KEY_FILL_AND_MATTE;
        if (!need(bWithFill ? 7 : 6) || !bOwn || !InKeyRange(v[2]))
            return eERR_OK;
        const int k = v[2];
        if (!TakeKeyMatteReport(v, bWithFill, &m_eKeyFillType[k], &m_uiFillMatteY[k], &m_uiFillMatteCb[k],
                                &m_uiFillMatteCr[k]))
            return eERR_OK;
        // A flag set by SetKeyMatteUpdateSrcFlag is used once, on the first matte report after it.
        if (m_bKeyMatteUpdateSrc[k])
        {
            m_bKeyMatteUpdateSrc[k] = false;
            UpdateKeyFill(static_cast<UINT8>(k), true, false);
        }
        return eERR_OK;
    }
    case KEY1_ARM_STATE:
    case KEY2_ARM_STATE:
        // Here the first field alone is the instance, with no panel field; only OFF and ON are
        // taken.
        if (!need(2) || v[0] != m_iInstanceNum)
            return eERR_OK;
        if (v[1] != OFF && v[1] != ON)
            return eERR_OUT_OF_RANGE;
    {
        const tag_eSysErrors eRet = HandleKeyArmMode(eEvent == KEY1_ARM_STATE ? 0 : 1, static_cast<eMode>(v[1]));
        // The bus colours are redone with the stored panel T-bar value, since the arm changes
        // them.
        HandleTBarValue(static_cast<INT32>(m_iPanelTBARValue));
        return eRet;
    }
    case KEY_IGNORE_ME_TRANS:
        if (!need(4) || !bOwn)
            return eERR_OK;
        (v[2] == 0 ? m_bKey1IgnoreMETrans : m_bKey2IgnoreMETrans) = v[3] != 0;
        return SetupKeyBusColor();
    case FTB_AUTO_TRANS_PROGRESS:
    case FTB_BLACK_MODE:
        // FTB events carry no address, so every bank takes them.
        if (!need(1))
            return eERR_OK;
        (eEvent == FTB_AUTO_TRANS_PROGRESS ? m_bFTBIP : m_bFTBMode) = v[0] != 0;
        ReEvaluateLamps();
        return eERR_OK;
    case MIXER_TBAR_VALUE: return need(3) && bOwn ? HandleTBarValue(v[2]) : eERR_OK;
    case MIXER_TRANS_PROGRESS:
        if (!need(3) || !bOwn)
            return eERR_OK;
        m_bTransInProgress = v[2] != 0;
        SetupPVWBusColor();
        return SetupKeyBusColor();
    case MIXER_BG_SRC_XPT:
    case MIXER_BG_SRC_MATTE_YCBCR:
    case MIXER_BG_SRC_TP:
        if (!need(eEvent == MIXER_BG_SRC_MATTE_YCBCR ? 6 : 3))
            return eERR_OK;
        if (!bOwn)
            return eEvent == MIXER_BG_SRC_MATTE_YCBCR ? eERR_POINTER_INVALID : eERR_OK;
        TakeBackgroundReport(eEvent, v, m_PreviewBus.get());
        return UpdateButtonsAndPanelLEDs(ME_BUS_PVW_IN_BTN, m_PreviewBus.get(), true);
    case MIXER_BG_ARM_STATE:
    case MIXER_BG_ARM_STATE_NO_UPDATE:
        if (!need(3) || !bOwn)
            return eERR_OK;
        if (v[2] != OFF && v[2] != ON)
            return eERR_OUT_OF_RANGE;
    {
        // Reports an arm already made: the arm the mirror holds now, which a
        // later command may have changed since the text was written.
        const eMode eArm = BGArmNow(Bank(), static_cast<eMode>(v[2]));
        // The NO_UPDATE form stores the arm without resending a preset or recolouring for the
        // T-bar.
        if (eEvent == MIXER_BG_ARM_STATE_NO_UPDATE)
            return HandleBGArmMode(eArm, false);
        HandleBGArmMode(eArm, true);
    }
        return HandleTBarValue(static_cast<INT32>(m_iPanelTBARValue));
    case MIXER_BG_PVW_LAST_BTN:
    case MIXER_BG_PGM_LAST_BTN:
        if (!need(3) || !bOwn)
            return eERR_OK;
        return eEvent == MIXER_BG_PVW_LAST_BTN ? HandleLastButtonEvent(m_PreviewBus.get(), ME_BUS_PVW_IN_BTN, v[2])
                                               : HandleLastButtonEvent(m_ProgramBus.get(), ME_BUS_PGM_IN_BTN, v[2]);
    case MIXER_EFFECT_CUSTOM_CHANGED:
        if (!need(3))
            return eERR_OK;
        if (!bOwn)
            return eERR_POINTER_INVALID;
        HandleMECustomChanged(v[2] != 0, false);
        return eERR_OK;
    case MIXER_PVW_LED_VALUE:
    {
        // Values outside BUTTON_OFF to BUTTON_DIM_RED are ignored; only the half bank's and other
        // bank's preview values are kept, and lamps are redone only on a change.
        if (!need(3) || v[2] < BUTTON_OFF || v[2] > BUTTON_DIM_RED)
            return eERR_OK;
        eLEDValue* pStored = bHalf ? &m_eHME_PVWLEDValue : bOther ? &m_eOtherFME_PVWLEDValue : nullptr;
        if (pStored && *pStored != v[2])
        {
            *pStored = static_cast<eLEDValue>(v[2]);
            ReEvaluateLamps();
        }
        return eERR_OK;
    }
    case MIXER_KEY_ALPHA_LED_VALUE:
    case MIXER_KEY_FILL_LED_VALUE:
    {
        if (!need(4) || v[3] < BUTTON_OFF || v[3] > BUTTON_DIM_RED)
            return eERR_OK;
        const bool bAlpha = eEvent == MIXER_KEY_ALPHA_LED_VALUE;
        eLEDValue* pStored = nullptr;
        // For the half bank only key index 0 is kept, as its DSK.
        if (bHalf && v[2] == 0)
            pStored = bAlpha ? &m_eHME_DSKAlphaLEDValue : &m_eHME_DSKFillLEDValue;
        else if (bOther && v[2] == 0)
            pStored = bAlpha ? &m_eOtherFME_Key1AlphaLEDValue : &m_eOtherFME_Key1FillLEDValue;
        else if (bOther && v[2] == 1)
            pStored = bAlpha ? &m_eOtherFME_Key2AlphaLEDValue : &m_eOtherFME_Key2FillLEDValue;
        if (pStored && *pStored != v[3])
        {
            *pStored = static_cast<eLEDValue>(v[3]);
            ReEvaluateLamps();
        }
        return eERR_OK;
    }
    case MIXER_KEY_TYPE:
    case MIXER_KEY_TYPE_INTERNAL:
        if (!need(4) || !bOwn || !InKeyRange(v[2]) || v[3] < eKT_Luma || v[3] > eKT_Chroma)
            return eERR_OK;
    {
        // The type comes from the report and the fill type from the mirror; the mirror's type is
        // read and thrown away. Only the internal form updates the hardware.
        m_eKeyType[v[2]] = static_cast<eKeyerType>(v[3]);
        eKeyerType eMirrorType = eKT_Luma;
        ReadKeyTypes(Bank(), v[2], &m_eKeyFillType[v[2]], &eMirrorType);
        if (eEvent == MIXER_KEY_TYPE_INTERNAL)
            UpdateKeyType(static_cast<UINT8>(v[2]));
        return eERR_OK;
    }
    case MIXER_KEY_FORCE_FILL_TO_SELF:
        if (need(4) && bOwn && InKeyRange(v[2]))
            UpdateKeyFill(static_cast<UINT8>(v[2]), false, true);
        return eERR_OK;
    case MIXER_KEY_ALPHA_LAST_BTN:
    case MIXER_KEY_FILL_LAST_BTN:
        if (!need(4) || !bOwn || !InKeyRange(v[2]))
            return eERR_OK;
        return HandleLastButtonEvent(eEvent == MIXER_KEY_ALPHA_LAST_BTN
                                         ? static_cast<BusStateBaseVirtual*>(AlphaRow(v[2]))
                                         : FillRow(v[2]),
                                     ME_BUS_KEY_IN_BTN, v[3]);
    case CUSTOM_BUTTON_UPDATE:
        if (need(5))
            ApplyCustomButtonUpdate(v, m_eCustomEvent, m_eCustomState);
        return eERR_OK;
    case MIXER_KEY_BUS_TYPE_VALUE:
        if (!need(4) || !bOwn || !InKeyRange(v[2]))
            return eERR_OK;
        // A report of an earlier request moves no row asked for since.
        SetFillBusVisible(static_cast<eLEDKey>(v[2]), m_keyRowRequests[v[2] ? 1 : 0].Reported(v[3] != 0));
        return SetupKeyBusColor();
    case MIXER_KEY_FILL_VALUE:
    case MIXER_KEY_FILL_VALUE_INTERNAL:
        if (!need(4) || !bOwn || !InKeyRange(v[2]) || v[3] < KeyFillType_Self || v[3] > KeyFillType_Matte)
            return eERR_OK;
    {
        KeyFillType eMirrorFill = KeyFillType_Split;
        // The reverse of the key-type case: the fill comes from the report and the type from the
        // mirror.
        ReadKeyTypes(Bank(), v[2], &eMirrorFill, &m_eKeyType[v[2]]);
        m_eKeyFillType[v[2]] = static_cast<KeyFillType>(v[3]);
        if (eEvent == MIXER_KEY_FILL_VALUE_INTERNAL)
            UpdateKeyFill(static_cast<UINT8>(v[2]), false, false);
        return eERR_OK;
    }
    case BUS_INPUT:
    case BUS_LINEAR_KEY_INPUT:
    {
        if (!need(1))
            return eERR_OK;
        // The first field is the button whose translator entry changed.
        const tag_eSysErrors eRet =
            eEvent == BUS_INPUT ? HandleBusInputEvent(v[0]) : HandleBusInputLinearEvent(v[0]);
        RefreshAllMixerLCDsColor();
        return eRet;
    }
    case DSK_EXT_MODE:
        if (need(1))
            m_bHME_ExtDSKMode = v[0] != 0;
        return eERR_OK;
    case ME_ORDER_TYPE:
        // Only the two order values are taken; every row is told, then program, preview and both
        // key panels are redrawn.
        if (!need(1) || (v[0] != eOrderME1ToME2 && v[0] != eOrderME2ToME1))
            return eERR_OK;
        m_eMEOrderType = static_cast<eMEOrderType>(v[0]);
        for (BusStateBaseVirtual* p : AllRows())
            p->SetMEOrderType(m_eMEOrderType);
        UpdateButtonsAndPanelLEDs(ME_BUS_PGM_IN_BTN, m_ProgramBus.get(), true);
        UpdateButtonsAndPanelLEDs(ME_BUS_PVW_IN_BTN, m_PreviewBus.get(), true);
        UpdateKeyPanel(LED_KEY1, m_Key1AlphaBus.get(), m_Key1FillBus.get());
        return UpdateKeyPanel(LED_KEY2, m_Key2AlphaBus.get(), m_Key2FillBus.get());
    default: return eERR_OK;
    }
}

tag_eSysErrors MixerEffect::HandleLastButtonEvent(BusStateBaseVirtual* pBus, eMixerObj eObj, int iButton)
{
    // Without a translator, or with a button out of the row's range, the report is ignored.
    if (!m_Translator || pBus->InRangeBusButtonNumberIdx(static_cast<eButtonNumIdxType>(iButton)) != eERR_OK)
        return eERR_OK;
    const eButtonNumIdxType eButton = static_cast<eButtonNumIdxType>(iButton);
    bool bLeft = true;
    DetermineSideToUse(m_Translator, MIXER_PANEL, static_cast<UINT8>(m_iInstanceNum), iButton, &bLeft);
    // The last button is moved only when NeedToUpdateLastButton says so for this side.
    if (!NeedToUpdateLastButton(m_Translator, eButton, pBus, bLeft))
        return eERR_OK;
    pBus->SetLastButtonSrc(eButton);
    return UpdateButtonsAndPanelLEDs(eObj, pBus, true);
}

tag_eSysErrors MixerEffect::HandleSourceAll(const int* v)
{
    FrameSettings* pFS = GetFrameSettings();
    if (v[0] == MIXER_PANEL && v[1] == m_iInstanceNum)
    {
        // The fourth field names the source. Program reports are always taken; preset reports are
        // taken into the preview only under an arm.
        if (v[3] == ePGMSrc || (v[3] == ePSTSrc && m_eBGArmMode != OFF))
        {
            BusStateBaseVirtual* pBus = v[3] == ePGMSrc ? static_cast<BusStateBaseVirtual*>(m_ProgramBus.get())
                                                        : m_PreviewBus.get();
            if (!TakeSourceReport(v, pBus))
                return eERR_OK;
            return UpdateButtonsAndPanelLEDs(v[3] == ePGMSrc ? ME_BUS_PGM_IN_BTN : ME_BUS_PVW_IN_BTN, pBus, true);
        }
        if (v[3] == ePSTSrc)
        {
            // An unarmed preset report is ignored while the preview has a last button; without one
            // the preview shows local black.
            if (m_PreviewBus->GetLastButtonSrc() != BUTTON_UNKNOWN)
                return eERR_OK;
            ShowLocalBlack(m_PreviewBus.get());
            return UpdateButtonsAndPanelLEDs(ME_BUS_PVW_IN_BTN, m_PreviewBus.get(), true);
        }
        if (v[3] == eAlphaSrc || v[3] == eFillSrc)
            DebugPrintf("SOURCE_ALL WITH ALPHASRC/FILLSRC, MUST USE KEY_SOURCE_ALL!\n");
        return eERR_OK;
    }
    if (v[0] == HALF_MIXER_PANEL && v[1] == 0)
    {
        {
            // The other banks' sources are copied from the mirror, not the payload, under the
            // model lock.
            FrameModelLock model; // the links write the mirror under it
            BGSettings& bg = pFS->m_MECardSettings.m_HMESettings.m_BGSettings;
            sHME_PVWSrc = FromSettings(bg.m_PSTSrcSettings);
            sHME_PGMSrc = FromSettings(bg.m_PGMSrcSettings);
        }
        ReEvaluateLamps();
        return eERR_OK;
    }
    if (v[0] == MIXER_PANEL && v[1] == m_iOtherMEInstanceNum)
    {
        {
            FrameModelLock model; // the links write the mirror under it
            BGSettings& bg = pFS->m_MECardSettings.m_FMESettings[m_iOtherMEInstanceNum].m_BGSettings;
            sOtherFME_PVWSrc = FromSettings(bg.m_PSTSrcSettings);
            sOtherFME_PGMSrc = FromSettings(bg.m_PGMSrcSettings);
        }
        ReEvaluateLamps();
        return eERR_OK;
    }
    // A DVE report with the twelfth field 0 redraws both key panels.
    if (v[0] == DVE_PANEL && v[11] == 0)
    {
        UpdateKeyPanel(LED_KEY1, m_Key1AlphaBus.get(), m_Key1FillBus.get());
        UpdateKeyPanel(LED_KEY2, m_Key2AlphaBus.get(), m_Key2FillBus.get());
    }
    return eERR_OK;
}

tag_eSysErrors MixerEffect::HandleKeySourceAll(const int* v)
{
    FrameSettings* pFS = GetFrameSettings();
    if (v[0] == MIXER_PANEL && v[1] == m_iInstanceNum)
    {
        // A key index other than 0 or 1 fails here instead of being ignored.
        if (!InKeyRange(v[2]))
            return eERR_FAILED;
        const int k = v[2];
        BusStateBaseVirtual* pAlpha = AlphaRow(k);
        BusStateBaseVirtual* pFill = FillRow(k);
        bool bAlphaChanged = false;
        if (!TakeKeySourceReport(v, pAlpha, pFill, &bAlphaChanged))
            return eERR_OK;
        UpdateKeyPanel(static_cast<eLEDKey>(k), pAlpha, pFill);
        bool bUpdate = bAlphaChanged;
        KeyFillType eFill = KeyFillType_Split;
        eKeyerType eType = eKT_Luma;
        if (ReadKeyTypes(Bank(), k, &eFill, &eType))
        {
            // The fill is refreshed if the alpha changed, if the mirror's fill or type differs
            // from the stored one, or for a self fill on a non-linear key.
            bUpdate = bUpdate || eFill != m_eKeyFillType[k] || eType != m_eKeyType[k] ||
                      (eType != eKT_Linear && eFill == KeyFillType_Self);
            m_eKeyFillType[k] = eFill;
            m_eKeyType[k] = eType;
        }
        if (bUpdate)
            UpdateKeyFill(static_cast<UINT8>(k), false, false);
        return eERR_OK;
    }
    if (v[0] == HALF_MIXER_PANEL && v[1] == 0)
    {
        {
            FrameModelLock model; // the links write the mirror under it
            KeySettings& key = pFS->m_MECardSettings.m_HMESettings.m_DSKSettings.m_KeySettings;
            sHME_DSKAlphaSrc = FromSettings(key.m_AlphaSrcSettings);
            sHME_DSKFillSrc = FromSettings(key.m_FillSrcSettings);
        }
        ReEvaluateLamps();
        return eERR_OK;
    }
    if (v[0] == MIXER_PANEL && v[1] == m_iOtherMEInstanceNum && InKeyRange(v[2]))
    {
        {
            FrameModelLock model; // the links write the mirror under it
            KeySettings& key = pFS->m_MECardSettings.m_FMESettings[m_iOtherMEInstanceNum].m_KeySettings[v[2]];
            // The other bank's key sources are resolved through GetActualKeySource before copying.
            SrcSettings alpha = GetActualKeySource(key.m_AlphaSrcSettings, 0, pFS);
            SrcSettings fill = GetActualKeySource(key.m_FillSrcSettings, 0, pFS);
            (v[2] == 0 ? sOtherFME_Key1AlphaSrc : sOtherFME_Key2AlphaSrc) = FromSettings(alpha);
            (v[2] == 0 ? sOtherFME_Key1FillSrc : sOtherFME_Key2FillSrc) = FromSettings(fill);
        }
        ReEvaluateLamps();
    }
    return eERR_OK;
}

tag_eSysErrors MixerEffect::ResendIfLastButton(BusStateBaseVirtual* pBus, eMixerObj eObj, int iKey, bool bFill,
                                               const CtrlBusElement& sourceIn, int iButton, bool bPanel, bool bLinear)
{
    const eButtonNumIdxType eButton = static_cast<eButtonNumIdxType>(iButton);
    CtrlBusElement source = sourceIn;
    // Only a row whose last button is the changed button resends; an unassigned source counts as
    // black for the comparison.
    if (pBus->GetLastButtonSrc() == eButton)
    {
        if (!source.IsAssigned())
            source.InitToBlack();
        if (source == pBus->GetSrcInfo())
            return bLinear ? eERR_OK : UpdateButtonsAndPanelLEDs(eObj, pBus, bPanel);
        const sFrameInputStruct& s = source.sFrameInputInfo;
        // The arm the frame is in now, whose report may still be on its way;
        // that report sends nothing over the preset given here.
        const eMode eArm = BGArmNow(Bank(), m_eBGArmMode);
        if (eObj == ME_BUS_PGM_IN_BTN)
        {
            // As in Route, program always goes to the frame and the preset follows only without an
            // arm; the returned code is then the preset's.
            tag_eSysErrors eRet = SendRouteToFrame(PROGRAM_SRC, 0, s, true, BUTTON_UNKNOWN);
            if (eArm == OFF)
            {
                eRet = SendRouteToFrame(PREVIEW_SRC, 0, s, true, BUTTON_UNKNOWN);
                if (eRet == eERR_OK)
                    m_iPresetSetUnderArm = OFF;
            }
            return eRet;
        }
        if (eObj == ME_BUS_PVW_IN_BTN)
        {
            // The preview reaches the frame only under an arm, and then the marker notes it was
            // set under ON.
            const tag_eSysErrors eRet = SendRouteToFrame(PREVIEW_SRC, 0, s, eArm != OFF, BUTTON_UNKNOWN);
            if (eRet == eERR_OK && eArm != OFF)
                m_iPresetSetUnderArm = ON;
            return eRet;
        }
        return SendRouteToFrame(bFill ? KEY_FILL_SRC : KEY_ALPHA_SRC, static_cast<UINT8>(iKey), s, true,
                                BUTTON_UNKNOWN);
    }
    // For rows not on this button, an unchanged source redraws and a changed one turns the button
    // off.
    if (source == pBus->GetSrcInfo())
        return UpdateButtonsAndPanelLEDs(eObj, pBus, bPanel);
    return SetButtonToOffState(eObj, pBus, eButton, bPanel, false);
}

tag_eSysErrors MixerEffect::HandleBusInputEvent(INT32 iButton)
{
    if (!m_Translator)
        return eERR_OK;
    if (iButton < 0 || iButton >= MAX_BUTTON_NUMBER)
        return eERR_OUT_OF_RANGE;
    bool bLeft = true;
    DetermineSideToUse(m_Translator, MIXER_PANEL, static_cast<UINT8>(m_iInstanceNum), iButton, &bLeft);
    // The button's LCD name is refreshed only while the custom row is not shown.
    if (!CustomShown())
        RefreshOneButtonLCDName(MIXER_PANEL, m_iInstanceNum, iButton, true);
    CtrlBusElement source;
    tag_eSysErrors eRet = static_cast<tag_eSysErrors>(m_Translator->GetInputInfo(iButton, &source, bLeft));
    if (eRet != eERR_OK)
        return eRet;
    eRet = ResendIfLastButton(m_ProgramBus.get(), ME_BUS_PGM_IN_BTN, 0, false, source, iButton, true, false);
    eRet = ResendIfLastButton(m_PreviewBus.get(), ME_BUS_PVW_IN_BTN, 0, false, source, iButton, true, false);
    for (int k = 0; k < 2; ++k)
    {
        // Only the key row shown on the panel, with custom hidden, updates panel lamps; the
        // returned code is the last row's.
        const bool bShown = m_eLEDKey == k && !CustomShown();
        eRet = ResendIfLastButton(AlphaRow(k), ME_BUS_KEY_IN_BTN, k, false, source, iButton,
                                  bShown && !m_Fill_Busses_Visible[k], false);
        // Fill rows of linear keys are left to the linear event.
        if (!KeyLinearNow(k))
            eRet = ResendIfLastButton(FillRow(k), ME_BUS_KEY_IN_BTN, k, true, source, iButton,
                                      bShown && m_Fill_Busses_Visible[k], false);
    }
    return eRet;
}

tag_eSysErrors MixerEffect::HandleBusInputLinearEvent(INT32 iButton)
{
    if (!m_Translator)
        return eERR_OK;
    if (iButton < 0 || iButton >= MAX_BUTTON_NUMBER)
        return eERR_OUT_OF_RANGE;
    bool bLeft = true;
    DetermineLinearKeyFillSideToUse(m_Translator, MIXER_PANEL, static_cast<UINT8>(m_iInstanceNum), iButton, &bLeft);
    CtrlBusElement source;
    tag_eSysErrors eRet = static_cast<tag_eSysErrors>(m_Translator->GetLinearKeyFillInputInfo(iButton, &source, bLeft));
    if (eRet != eERR_OK)
        return eRet;
    // Only linear keys' fill rows are checked, using the linear fill side and source.
    for (int k = 0; k < 2; ++k)
        if (KeyLinearNow(k))
            eRet = ResendIfLastButton(FillRow(k), ME_BUS_KEY_IN_BTN, k, true, source, iButton,
                                      m_eLEDKey == k && m_Fill_Busses_Visible[k] && !CustomShown(), true);
    return eRet;
}

tag_eSysErrors MixerEffect::HandleBGArmMode(eMode eValue, bool bUpdateAll)
{
    m_eBGArmMode = eValue;
    // A press of the section's own under this arm already gave the frame the
    // preset the arm asks for, and the rows may not show it yet: the report
    // of the arm, arriving after that press, sends nothing again.
    if (m_iPresetSetUnderArm != eValue)
        m_iPresetSetUnderArm = kNoPresetSet;
    // Example: a preview press under ON sets the marker to ON; the ON report then matches it and
    // sends nothing. A later OFF report resets the marker and lets PreviewOnArmChange choose the
    // preview.
    if (!bUpdateAll || m_iPresetSetUnderArm == eValue)
        return eERR_OK;
    CtrlBusElement source;
    const tag_eSysErrors eRet =
        PreviewOnArmChange(eValue != OFF, m_PreviewBus.get(), m_ProgramBus.get(), m_Translator, &source);
    // Only a frame-input source is sent.
    if (eRet != eERR_OK || source.eInputType != BT_FRAME_INPUT)
        return eRet;
    return SendRouteToFrame(PREVIEW_SRC, static_cast<UINT8>(m_eLEDKey), source.sFrameInputInfo, true, BUTTON_UNKNOWN);
}

tag_eSysErrors MixerEffect::HandleKeyArmMode(UINT8 uiKeyInst, eMode eValue)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return eERR_POINTER_INVALID;
    const int k = uiKeyInst ? 1 : 0;
    (k ? m_eKey2ArmMode : m_eKey1ArmMode) = eValue;
    tag_eSysErrors eRet = eERR_OK;
    bool bMode = false;
    // The key's PST mode goes to the frame only when KeyPSTModeOnArmNow says to set it.
    if (KeyPSTModeOnArmNow(Bank(), k, eValue != OFF, false, k ? m_bKey2OnPGM : m_bKey1OnPGM,
                           k ? m_bKey2OnPVW : m_bKey1OnPVW, &bMode))
        eRet = pFrame->SetKeyPSTMode(MIXER_PANEL, m_iInstanceNum, k, bMode);
    SetupKeyBusColor();
    return eRet;
}

tag_eSysErrors MixerEffect::HandleTBarValue(INT32 iValue)
{
    m_iPanelTBARValue = static_cast<UINT32>(iValue);
    // The returned code is the preview colour's; the key colour's is dropped.
    const tag_eSysErrors eRet = SetupPVWBusColor();
    SetupKeyBusColor();
    return eRet;
}
