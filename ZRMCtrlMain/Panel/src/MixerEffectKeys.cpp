// The keys' fill rules, the key type change and the memory recall of a bank.
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/TranslateSlots.h"
#include "ctrlpanel/BankHelpers.h"
#include "ctrlpanel/BusMatching.h"
#include "ctrlpanel/MixerEffect.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "memories/CtrlMemSettings.h"
#include "platform/Log.h"

void MixerEffect::UpdateKeyFill(UINT8 uiKeyIndex, bool bForceSendToFrame, bool bForceFillToSelf)
{
    // Only keys 0 and 1 are handled. A linear key's fill is set by UpdateKeyType from the alpha
    // button, so this path leaves linear keys alone.
    if (uiKeyIndex > 1 || KeyIsLinear(uiKeyIndex))
        return;
    const int k = uiKeyIndex;
    // The decision reads the key's fill type and key type, both key rows, the preview row and the
    // stored matte colour. It returns whether anything is sent, whether the panel switches to the
    // alpha row, and the current and next fill routes.
    const KeyFillStep step =
        DecideKeyFill(Bank(), k, m_eKeyFillType[k], m_eKeyType[k], bForceFillToSelf, AlphaRow(k), FillRow(k),
                      m_PreviewBus.get(), AlphaRow(k), m_uiFillMatteY[k], m_uiFillMatteCb[k], m_uiFillMatteCr[k]);
    if (!step.bSend)
        return;
    if (step.bShowAlpha)
    {
        if (Frame* pFrame = GetFrame())
            m_keyRowRequests[k].Ask(*pFrame, MIXER_PANEL, m_iInstanceNum, k, false);
        // The next press goes to the alpha row, whenever the report of the
        // request arrives.
        SetFillBusVisible(static_cast<eLEDKey>(k), false);
    }
    // The route goes out only when the fill really changes, unless the caller forces it, so
    // repeated calls do not resend an unchanged fill.
    if (!(step.next == step.current) || bForceSendToFrame)
        SendRouteToFrame(KEY_FILL_SRC, uiKeyIndex, step.next.sFrameInputInfo, true, BUTTON_UNKNOWN);
}

// Re-derives the key's alpha, and for a linear key its fill too, from the button lit on the alpha
// row through the input map. Only a source that differs from the row's current one is routed.
void MixerEffect::UpdateKeyType(UINT8 uiKeyIndex)
{
    if (uiKeyIndex > 1)
        return;
    const int k = uiKeyIndex;
    BusStateBaseVirtual* pAlpha = AlphaRow(k);
    const CtrlBusElement currentFill = FillRow(k)->GetSrcInfo();
    const CtrlBusElement currentAlpha = pAlpha->GetSrcInfo();
    eButtonNumIdxType eButton = BUTTON_UNKNOWN;
    eLEDValue eLit = BUTTON_OFF;
    // If no button on the alpha row is lit on or red, the row's last source button is used
    // instead.
    if (pAlpha->GetFirstOnOrRedLogicButton(&eButton, &eLit) != eERR_OK)
        eButton = pAlpha->GetLastButtonSrc();
    // With no button or no input map there is nothing to translate, so both routes stay as they
    // are.
    if (eButton == BUTTON_UNKNOWN || !m_Translator)
        return;
    bool bLeft = true;
    // The map holds a left and a right entry per button. The side chosen for this panel and bank
    // decides which entry is read.
    DetermineSideToUse(m_Translator, MIXER_PANEL, static_cast<UINT8>(m_iInstanceNum), eButton, &bLeft);
    CtrlBusElement alpha;
    m_Translator->GetInputInfo(eButton, &alpha, bLeft);
    // A button with no assigned input routes black rather than keeping the previous source.
    if (!alpha.IsAssigned())
        alpha.InitToBlack();
    if (!(alpha == currentAlpha))
        SendRouteToFrame(KEY_ALPHA_SRC, uiKeyIndex, alpha.sFrameInputInfo, true, BUTTON_UNKNOWN);
    // A non-linear key's fill follows its own fill rules, not the alpha button.
    if (!KeyIsLinear(k))
    {
        UpdateKeyFill(uiKeyIndex, false, false);
        return;
    }
    // A linear key takes its fill from the same button's linear-fill entry, with a separate side
    // choice.
    bool bFillLeft = true;
    DetermineLinearKeyFillSideToUse(m_Translator, MIXER_PANEL, static_cast<UINT8>(m_iInstanceNum), eButton,
                                    &bFillLeft);
    CtrlBusElement fill;
    m_Translator->GetLinearKeyFillInputInfo(eButton, &fill, bFillLeft);
    if (!fill.IsAssigned())
        fill.InitToBlack();
    if (!(fill == currentFill))
        SendRouteToFrame(KEY_FILL_SRC, uiKeyIndex, fill.sFrameInputInfo, true, BUTTON_UNKNOWN);
}

// Turns an unassigned source into black. It also blocks one bank from taking the other bank's
// programme return: instance 0 under ME1-to-ME2 order and instance 1 under ME2-to-ME1 order. Such
// a source becomes black.
void MixerEffect::PreProcessSourceForPresetRecall(CtrlBusElement* pElement)
{
    if (!pElement)
        return;
    if (!pElement->IsAssigned())
    {
        pElement->InitToBlack();
        return;
    }
    if ((m_eMEOrderType == eOrderME1ToME2 && m_iInstanceNum == 0 && IsCrosspoint(*pElement, XPTInput_FME1_PGM_RTN)) ||
        (m_eMEOrderType == eOrderME2ToME1 && m_iInstanceNum == 1 && IsCrosspoint(*pElement, XPTInput_FME0_PGM_RTN)))
        pElement->InitToBlack();
}

void MixerEffect::HandlePresetRecall(FrameSettings* pEMEM, CtrlMemSettings* pCtrlMem)
{
    if (!pEMEM || !pCtrlMem)
        return;
    // The recall holds its changes until its own lock is let go too, so that no
    // observer runs under it (a backup restored as the link connects holds no
    // other lock that would).
    EventHoldingLock<GenericMUTEX> lock(m_InternalMutex);
    StateLock stateLock(m_StateMutex);
    bool bMapStored = false;
    // bMapStored reports whether the memory carried its own input map. Below, it can allow a row
    // or fill to be recalled even when that kind's enable is not set.
    BusTranslator* pMap = pCtrlMem->GetUsedInputMapBusTranslator(&bMapStored);
    CtrlMEMemSettings* pStored = pCtrlMem->GetFMESettings(m_iInstanceNum);
    // Without a map, no button can be translated, so the recall changes nothing.
    if (!pMap)
        return;
    FMESettings& bank = pEMEM->m_MECardSettings.m_FMESettings[m_iInstanceNum];
    BGSettings& bg = bank.m_BGSettings;
    // Background counts as armed when the recalled settings carry an arm mode other than off. When
    // they carry no arm setting, the bank's present arm mode decides.
    const bool bArmed = bg.AnythingSet(BGSettings::BG_ARM) ? bg.GetArmMode() != Mode_Off : m_eBGArmMode != OFF;
    FrameSettings* pCurrent = GetFrameSettings();

    // True only when the memory holds this bank's settings and the enable for that kind is set.
    const auto stores = [&](tag_eeFMEMemEnables eKind)
    { return pStored && pCtrlMem->AnythingSetFME(eKind, m_iInstanceNum); };
    // Every recalled button passes through PreProcessSourceForPresetRecall. An unassigned input
    // therefore recalls black, and the blocked programme return also becomes black.
    const auto element = [&](eButtonNumIdxType eButton, bool bLinearFill)
    {
        CtrlBusElement e = RecalledElement(pMap, eButton, bLinearFill);
        PreProcessSourceForPresetRecall(&e);
        return e;
    };
    // Returns pElement filled in when RecallRowButton yields a button, otherwise nullptr. Callers
    // test the result to skip rows the memory leaves unchanged.
    const auto recalled = [&](tag_eeFMEMemEnables eKind, eButtonNumIdxType eStored, BusStateBaseVirtual* pRow,
                              CtrlBusElement* pElement)
    {
        const eButtonNumIdxType eButton = RecallRowButton(stores(eKind), eStored, bMapStored, pRow);
        if (eButton != BUTTON_UNKNOWN)
            *pElement = element(eButton, false);
        return eButton != BUTTON_UNKNOWN ? pElement : nullptr;
    };

    CtrlBusElement programme, preview;
    const CtrlBusElement* pProgramme = recalled(FME_MEM_PGM_SRC_SETTING,
                                                pStored ? pStored->GetPGMLastButton() : BUTTON_UNKNOWN,
                                                m_ProgramBus.get(), &programme);
    const CtrlBusElement* pPreview = recalled(FME_MEM_PVW_SRC_SETTING,
                                              pStored ? pStored->GetPVWLastButton() : BUTTON_UNKNOWN,
                                              m_PreviewBus.get(), &preview);
    // The preview lamps are repainted only when the background recall reports a change.
    if (RecallBackground(bg, bArmed, pProgramme, pPreview, m_PreviewBus.get()))
        UpdateButtonsAndPanelLEDs(ME_BUS_PVW_IN_BTN, m_PreviewBus.get(), true);
    for (int k = 0; k < 2; ++k)
    {
        KeySettings& key = bank.m_KeySettings[k];
        const tag_eeFMEMemEnables eCut = k ? FME_MEM_KEY2_CUT_SRC_SETTING : FME_MEM_KEY1_CUT_SRC_SETTING;
        const tag_eeFMEMemEnables eFillKind = k ? FME_MEM_KEY2_FILL_SRC_SETTING : FME_MEM_KEY1_FILL_SRC_SETTING;
        const eButtonNumIdxType eStoredCut =
            pStored ? (k ? pStored->GetKey2CutLastButton() : pStored->GetKey1CutLastButton()) : BUTTON_UNKNOWN;
        CtrlBusElement cut, fill;
        // The cut (alpha) row is applied with alpha index 0. The fill below uses index 1 with the
        // key's fill settings.
        if (recalled(eCut, eStoredCut, AlphaRow(k), &cut))
            HandlePresetKeySource(Bank(), static_cast<INT8>(k), 0, &key.m_AlphaSrcSettings, pEMEM, pCurrent, cut);

        const bool bStoresFill = stores(eFillKind);
        // A key's fill is left untouched when the memory neither enables this key's fill nor
        // stored a map.
        if (!bStoresFill && !bMapStored)
            continue;
        const eButtonNumIdxType eStoredFill =
            pStored ? (k ? pStored->GetKey2FillLastButton() : pStored->GetKey1FillLastButton()) : BUTTON_UNKNOWN;
        const KeyFillRecall fillRecall{key,         bStoresFill, m_eKeyType[k], m_eKeyFillType[k],
                                       eStoredFill, FillRow(k),  m_PreviewBus.get()};
        // RecallKeyFill receives the matte colour fields directly. It yields BUTTON_UNKNOWN when
        // no fill is to be applied, and then nothing is sent.
        if (RecallKeyFill(fillRecall, &m_uiFillMatteY[k], &m_uiFillMatteCb[k], &m_uiFillMatteCr[k], element, &fill) !=
            BUTTON_UNKNOWN)
            HandlePresetKeySource(Bank(), static_cast<INT8>(k), 1, &key.m_FillSrcSettings, pEMEM, pCurrent, fill);
    }
    // Runs last, after every source of the bank has been recalled, on the bank's ME settings.
    KeepOutputsOutOfRecall(bank.m_MESettings);
}
