// The keys' fill rules, the key type change and the memory recall of a bank.
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/TranslateSlots.h"
#include "ctrlpanel/BusMatching.h"
#include "ctrlpanel/MixerEffect.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "memories/CtrlMemSettings.h"
#include "platform/Log.h"

namespace
{
// The crosspoint a DVE channel's output returns on, for a side of a key in
// DVE mode; false when the side is not so fed or the crosspoint cannot be
// computed.
bool DVEOutputOf(BankEnum eBank, int iKey, INT8 iCutOrFill, bool bModeOn, XPTInput* peXPT)
{
    bool bAssigned = false;
    INT8 iDVE = 0, iChannel = 0;
    Mode eMode = Mode_Off;
    IsKeyAssignedToDVE(eBank, static_cast<INT8>(iKey), iCutOrFill, GetFrameSettings(), &bAssigned, &iDVE, &iChannel,
                       &eMode, false);
    if (!bAssigned || (bModeOn && eMode != Mode_On))
        return false;
    int iXPT = 0;
    bool bDSK = false;
    if (TranslateSlotToXPTInput(static_cast<SlotNumber>(iDVE + GetDVESlotOffset()), iChannel + 1, Internal_DVE_Module,
                                &iXPT, &bDSK) != eERR_OK)
        return false;
    *peXPT = static_cast<XPTInput>(iXPT);
    return true;
}

bool IsCrosspoint(const CtrlBusElement& e, XPTInput eXPT)
{
    return e.eInputType == BT_FRAME_INPUT && e.sFrameInputInfo.eSrcType == SrcType_XPTInput &&
           e.sFrameInputInfo.eInputNum == eXPT;
}
} // namespace

void MixerEffect::UpdateKeyFill(UINT8 uiKeyIndex, bool bForceSendToFrame, bool bForceFillToSelf)
{
    if (uiKeyIndex > 1 || KeyIsLinear(uiKeyIndex))
        return;
    const int k = uiKeyIndex;
    BusStateBaseVirtual* pAlpha = AlphaRow(k);
    BusStateBaseVirtual* pFill = FillRow(k);
    CtrlBusElement current = pFill->GetSrcInfo();
    CtrlBusElement next;
    bool bSet = false;
    bool bShowAlpha = false;
    if (bForceFillToSelf)
    {
        current = pFill->GetRawSrcInfo();
        next = pAlpha->GetSrcInfo();
        bSet = true;
    }
    else
        switch (m_eKeyFillType[k])
        {
        case KeyFillType_Self:
            current = pFill->GetRawSrcInfo();
            next = pAlpha->GetRawSrcInfo();
            bSet = bShowAlpha = true;
            break;
        case KeyFillType_PST:
            if (m_eKeyType[k] == eKT_Luma)
            {
                next = m_PreviewBus->GetSrcInfo();
                bSet = bShowAlpha = true;
            }
            break;
        case KeyFillType_Split:
        {
            if (m_eKeyType[k] != eKT_Luma)
                break;
            XPTInput eXPT = XPTInput_TEST_IN;
            if (DVEOutputOf(Bank(), k, 1, true, &eXPT))
            {
                current = pFill->GetRawSrcInfo();
                if (!IsCrosspoint(current, eXPT))
                {
                    next = pFill->GetSrcInfo();
                    bSet = true;
                }
            }
            else if (DVEOutputOf(Bank(), k, 0, false, &eXPT))
            {
                current = pFill->GetRawSrcInfo();
                if (IsCrosspoint(current, eXPT))
                {
                    next = pAlpha->GetSrcInfo();
                    bSet = true;
                }
            }
            break;
        }
        case KeyFillType_Matte:
            next = pAlpha->GetSrcInfo();
            next.SetMatte(static_cast<MatteColorSrc>(-1), m_uiFillMatteY[k], m_uiFillMatteCb[k], m_uiFillMatteCr[k]);
            bSet = bShowAlpha = true;
            break;
        default: break;
        }
    if (!bSet)
        return;
    if (bShowAlpha)
        if (Frame* pFrame = GetFrame())
            pFrame->SetBusShowAlphaFillMode(MIXER_PANEL, m_iInstanceNum, k, false);
    if (!(next == current) || bForceSendToFrame)
        SendRouteToFrame(KEY_FILL_SRC, uiKeyIndex, next.sFrameInputInfo, true, BUTTON_UNKNOWN);
}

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
    if (pAlpha->GetFirstOnOrRedLogicButton(&eButton, &eLit) != eERR_OK)
        eButton = pAlpha->GetLastButtonSrc();
    if (eButton == BUTTON_UNKNOWN || !m_Translator)
        return;
    bool bLeft = true;
    DetermineSideToUse(m_Translator, MIXER_PANEL, static_cast<UINT8>(m_iInstanceNum), eButton, &bLeft);
    CtrlBusElement alpha;
    m_Translator->GetInputInfo(eButton, &alpha, bLeft);
    if (!alpha.IsAssigned())
        alpha.InitToBlack();
    if (!(alpha == currentAlpha))
        SendRouteToFrame(KEY_ALPHA_SRC, uiKeyIndex, alpha.sFrameInputInfo, true, BUTTON_UNKNOWN);
    if (!KeyIsLinear(k))
    {
        UpdateKeyFill(uiKeyIndex, false, false);
        return;
    }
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
    GenericMutexLock lock(m_InternalMutex);
    StateLock stateLock(m_StateMutex);
    bool bMapStored = false;
    BusTranslator* pMap = pCtrlMem->GetUsedInputMapBusTranslator(&bMapStored);
    CtrlMEMemSettings* pStored = pCtrlMem->GetFMESettings(m_iInstanceNum);
    if (!pMap)
        return;
    FMESettings& bank = pEMEM->m_MECardSettings.m_FMESettings[m_iInstanceNum];
    BGSettings& bg = bank.m_BGSettings;
    const bool bArmed = bg.AnythingSet(BGSettings::BG_ARM) ? bg.GetArmMode() != Mode_Off : m_eBGArmMode != OFF;
    FrameSettings* pCurrent = GetFrameSettings();

    // The button of one item, which also becomes the row's last button when
    // the memory stores it; BUTTON_UNKNOWN skips the item.
    const auto button = [&](tag_eeFMEMemEnables eKind, eButtonNumIdxType eStored, BusStateBaseVirtual* pRow)
    {
        if (pStored && pCtrlMem->AnythingSetFME(eKind, m_iInstanceNum))
        {
            if (pRow->InRangeBusButtonNumberIdx(eStored) != eERR_OK)
                return BUTTON_UNKNOWN;
            pRow->SetLastButtonSrc(eStored);
            return eStored;
        }
        return bMapStored ? pRow->GetLastButtonSrc() : BUTTON_UNKNOWN;
    };
    const auto element = [&](eButtonNumIdxType eButton, bool bLinearFill)
    {
        CtrlBusElement e;
        if (bLinearFill)
            pMap->GetLinearKeyFillInputInfo(eButton, &e, true);
        else
            pMap->GetInputInfo(eButton, &e, true);
        PreProcessSourceForPresetRecall(&e);
        return e;
    };

    const eButtonNumIdxType ePGM =
        button(FME_MEM_PGM_SRC_SETTING, pStored ? pStored->GetPGMLastButton() : BUTTON_UNKNOWN, m_ProgramBus.get());
    if (ePGM != BUTTON_UNKNOWN)
    {
        const CtrlBusElement e = element(ePGM, false);
        if (e.eInputType == BT_FRAME_INPUT)
        {
            CopyTranslatorFrame(e, &bg.m_PGMSrcSettings);
            if (!bArmed)
                CopyTranslatorFrame(e, &bg.m_PSTSrcSettings);
        }
    }
    const eButtonNumIdxType ePVW =
        button(FME_MEM_PVW_SRC_SETTING, pStored ? pStored->GetPVWLastButton() : BUTTON_UNKNOWN, m_PreviewBus.get());
    if (ePVW != BUTTON_UNKNOWN)
    {
        const CtrlBusElement e = element(ePVW, false);
        if (!bArmed)
        {
            m_PreviewBus->SetSrcInfo(e);
            UpdateButtonsAndPanelLEDs(ME_BUS_PVW_IN_BTN, m_PreviewBus.get(), true);
        }
        else if (e.eInputType == BT_FRAME_INPUT)
            CopyTranslatorFrame(e, &bg.m_PSTSrcSettings);
    }
    for (int k = 0; k < 2; ++k)
    {
        KeySettings& key = bank.m_KeySettings[k];
        const tag_eeFMEMemEnables eCut = k ? FME_MEM_KEY2_CUT_SRC_SETTING : FME_MEM_KEY1_CUT_SRC_SETTING;
        const tag_eeFMEMemEnables eFillKind = k ? FME_MEM_KEY2_FILL_SRC_SETTING : FME_MEM_KEY1_FILL_SRC_SETTING;
        const eButtonNumIdxType eStoredCut =
            pStored ? (k ? pStored->GetKey2CutLastButton() : pStored->GetKey1CutLastButton()) : BUTTON_UNKNOWN;
        const eButtonNumIdxType eAlphaBtn = button(eCut, eStoredCut, AlphaRow(k));
        if (eAlphaBtn != BUTTON_UNKNOWN)
            HandlePresetKeySource(Bank(), static_cast<INT8>(k), 0, &key.m_AlphaSrcSettings, pEMEM, pCurrent,
                                  element(eAlphaBtn, false));

        const bool bStoresFill = pStored && pCtrlMem->AnythingSetFME(eFillKind, m_iInstanceNum);
        if (!bStoresFill && !bMapStored)
            continue;
        eKeyerType eType = m_eKeyType[k];
        KeyFillType eFill = m_eKeyFillType[k];
        if (bStoresFill)
        {
            eType = key.GetChromaKeyMode() == Mode_On ? eKT_Chroma : static_cast<eKeyerType>(key.GetType());
            eFill = key.GetFillType();
        }
        const eButtonNumIdxType eStoredFill =
            pStored ? (k ? pStored->GetKey2FillLastButton() : pStored->GetKey1FillLastButton()) : BUTTON_UNKNOWN;
        eButtonNumIdxType eFillBtn = bStoresFill ? eStoredFill : FillRow(k)->GetLastButtonSrc();
        if (eType == eKT_Linear)
            eFill = KeyFillType_Split;
        else if (eFill == KeyFillType_PST)
            eFillBtn = m_PreviewBus->GetLastButtonSrc();
        if (bStoresFill && eType != eKT_Linear && eFill == KeyFillType_Matte)
        {
            m_uiFillMatteY[k] = key.GetMatteY();
            m_uiFillMatteCb[k] = key.GetMatteCb();
            m_uiFillMatteCr[k] = key.GetMatteCr();
        }
        if (eFillBtn == BUTTON_UNKNOWN || FillRow(k)->InRangeBusButtonNumberIdx(eFillBtn) != eERR_OK)
            continue;
        FillRow(k)->SetLastButtonSrc(eFillBtn);
        CtrlBusElement e = element(eFillBtn, eType == eKT_Linear);
        if (eFill == KeyFillType_Matte)
            e.SetMatte(static_cast<MatteColorSrc>(-1), m_uiFillMatteY[k], m_uiFillMatteCb[k], m_uiFillMatteCr[k]);
        HandlePresetKeySource(Bank(), static_cast<INT8>(k), 1, &key.m_FillSrcSettings, pEMEM, pCurrent, e);
    }
    for (OutputSettings* pOut : {&bank.m_MESettings.GetPGMOutputSettings(), &bank.m_MESettings.GetPSTOutputSettings(),
                                 &bank.m_MESettings.GetCLNOutputSettings()})
    {
        pOut->GetTestPatternSettings().UnSetAll();
        pOut->m_RasterBoxSettings.UnSetAll();
    }
}
