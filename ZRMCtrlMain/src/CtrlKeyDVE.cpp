/*
 * Finds key, background and DVE settings inside FrameSettings, copies source descriptions between
 * bus elements, plain structs and SrcSettings, and decides when a key source runs through a DVE
 * channel. IsKeyAssignedToDVE turns a bank key side into a crosspoint output and searches the two
 * channels of both DVE cards for it. HandlePresetKeySource and
 * AdjustFillSourceDuringCopyKeySettings use that result to point a key at the DVE return input,
 * writing the bus source into the channel's key frames. The pointer getters return null for a null
 * FrameSettings or an index out of range. CtrlCoreEntry forwards three of these to the frame
 * services once installed.
 */
#include "ctrlmain/CtrlKeyDVE.h"

#include <memory>

#include "ctrlmain/TranslateSlots.h"
#include "elements/Translations.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameServices.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"

namespace
{
constexpr int kDVECards = 2;
constexpr int kDVEChannels = 2;
constexpr int kKeyFrames = 2;

// Accepts exactly 0 or 1, so negative INT8 values are rejected.
bool IsPair(int iIndex) { return iIndex == 0 || iIndex == 1; }

// The DVE channel whose return a crosspoint input is.
struct DVEReturn
{
    XPTInput eInput;
    UINT8 uiCard;
    UINT8 uiChannel;
};
// Inputs 4 and 6 of slots 9 and 10 are the returns of channels 0 and 1 of DVE cards 0 and 1.
constexpr DVEReturn kDVEReturns[] = {
    {XPTInput_SLOT9_IN4, 0, 0},
    {XPTInput_SLOT9_IN6, 0, 1},
    {XPTInput_SLOT10_IN4, 1, 0},
    {XPTInput_SLOT10_IN6, 1, 1},
};
} // namespace

// Copies the eight source fields one by one and leaves every other field of *pDst as it was.
eSysErrors CopyTranslatorFrame(const sFrameInputStruct& src, sFrameInputStruct* pDst)
{
    if (!pDst)
        return eERR_POINTER_INVALID;
    pDst->eSrcType = src.eSrcType;
    pDst->eInputNum = src.eInputNum;
    pDst->m_MatteY = src.m_MatteY;
    pDst->m_MatteCb = src.m_MatteCb;
    pDst->m_MatteCr = src.m_MatteCr;
    pDst->eTestPatt = src.eTestPatt;
    pDst->eMatteSrc = src.eMatteSrc;
    pDst->uiSrcBucket = src.uiSrcBucket;
    return eERR_OK;
}

// Goes through the setters, writing the matte components in the order Y, Cr, Cb.
eSysErrors CopyTranslatorFrame(const sFrameInputStruct& src, SrcSettings* pDst)
{
    if (!pDst)
        return eERR_POINTER_INVALID;
    pDst->SetSrcType(src.eSrcType);
    pDst->SetXPTInput(src.eInputNum);
    pDst->SetTestPattern(src.eTestPatt);
    pDst->SetMatteY(src.m_MatteY);
    pDst->SetMatteCr(src.m_MatteCr);
    pDst->SetMatteCb(src.m_MatteCb);
    pDst->SetMatteSrc(src.eMatteSrc);
    pDst->SetSrcBucket(src.uiSrcBucket);
    return eERR_OK;
}

eSysErrors CopyTranslatorFrame(const CtrlBusElement& src, SrcSettings* pDst)
{
    return CopyTranslatorFrame(src.sFrameInputInfo, pDst);
}

eSysErrors CopyTranslatorFrame(SrcSettings& src, sFrameInputStruct* pDst)
{
    if (!pDst)
        return eERR_POINTER_INVALID;
    pDst->eSrcType = src.GetSrcType();
    pDst->eInputNum = src.GetXPTInput();
    pDst->m_MatteY = src.GetMatteY();
    pDst->m_MatteCr = src.GetMatteCr();
    pDst->m_MatteCb = src.GetMatteCb();
    pDst->eTestPatt = src.GetTestPattern();
    pDst->eMatteSrc = src.GetMatteSrc();
    pDst->uiSrcBucket = src.GetSrcBucket();
    return eERR_OK;
}

// An M/E bank indexes m_FMESettings by eBank's own value and takes key 0 or 1. The half bank has a
// single DSK key, so iKeyIndex is ignored there.
KeySettings* GetKeySettingPointer(BankEnum eBank, INT8 iKeyIndex, FrameSettings* pFS)
{
    if (!pFS)
        return nullptr;
    switch (eBank)
    {
    case eME1_Bank:
    case eME2_Bank:
        if (!IsPair(iKeyIndex))
            return nullptr;
        return &pFS->m_MECardSettings.m_FMESettings[eBank].m_KeySettings[iKeyIndex];
    case eHME_Bank:
        return &pFS->m_MECardSettings.m_HMESettings.m_DSKSettings.m_KeySettings;
    default:
        return nullptr;
    }
}

BGSettings* GetBGSettingPointer(BankEnum eBank, FrameSettings* pFS)
{
    if (!pFS)
        return nullptr;
    switch (eBank)
    {
    case eME1_Bank:
    case eME2_Bank: return &pFS->m_MECardSettings.m_FMESettings[eBank].m_BGSettings;
    case eHME_Bank: return &pFS->m_MECardSettings.m_HMESettings.m_BGSettings;
    default: return nullptr;
    }
}

// iCutOrFill 0 selects the alpha source and 1 the fill source. *peKeyLabel is written only when a
// source is returned.
SrcSettings* GetKeySrcPointer(BankEnum eBank, INT8 iKeyIndex, INT8 iCutOrFill, FrameSettings* pFS,
                              eDataLabel* peKeyLabel)
{
    KeySettings* pKey = GetKeySettingPointer(eBank, iKeyIndex, pFS);
    if (!pKey || !IsPair(iCutOrFill))
        return nullptr;
    if (peKeyLabel)
        *peKeyLabel = iCutOrFill == 0 ? eAlphaSrc : eFillSrc;
    return iCutOrFill == 0 ? &pKey->m_AlphaSrcSettings : &pKey->m_FillSrcSettings;
}

DVEChannelSettings* GetDVEChnlSettingPointer(UINT8 uiCard, UINT8 uiChannel, FrameSettings* pFS)
{
    if (!pFS || uiCard >= kDVECards || uiChannel >= kDVEChannels)
        return nullptr;
    return &pFS->m_DVECardSettings[uiCard].m_DVEChannelSettings[uiChannel];
}

// Only key frames 0 and 1 exist.
SrcSettings* GetDVESrcSettingPointer(UINT8 uiCard, UINT8 uiChannel, UINT8 uiKeyFrame, FrameSettings* pFS)
{
    DVEChannelSettings* pChannel = GetDVEChnlSettingPointer(uiCard, uiChannel, pFS);
    if (!pChannel || uiKeyFrame >= kKeyFrames)
        return nullptr;
    return &pChannel->m_DVEEffectSettings.m_KeyFrameSettings[uiKeyFrame].m_SrcSettings;
}

// *pbAssigned and *peDVEMode are reset first. The card, channel and mode are written only when a
// channel's output matches.
void IsKeyAssignedToDVE(BankEnum eBank, INT8 iKeyIndex, INT8 iCutOrFill, FrameSettings* pFS, bool* pbAssigned,
                        INT8* piDVEIndex, INT8* piDVEChnlIndex, Mode* peDVEMode, bool bConsiderFillType)
{
    *pbAssigned = false;
    *peDVEMode = Mode_Off;
    KeySettings* pKey = GetKeySettingPointer(eBank, iKeyIndex, pFS);
    if (!pKey)
        return;
    INT8 iSide = iCutOrFill;
    const bool bLumaOrChroma = pKey->GetType() == KeyType_Luma || pKey->GetChromaKeyMode() == Mode_On;
    // When fill type counts, the fill side of a self-filled luma or chroma key in DVE mode is
    // looked up by its cut side (0) instead.
    if (bConsiderFillType && iCutOrFill == 1 && bLumaOrChroma && pKey->GetFillType() == KeyFillType_Self &&
        pKey->GetDVEMode() == Mode_On)
        iSide = 0;
    const XPTOutput eOutput = TranslateBankKeyInfoToXPTOutput(eBank, iKeyIndex, iSide);
    // XPTOutput_TEST_OUT means the side has no output, so the key stays unassigned.
    if (eOutput == XPTOutput_TEST_OUT)
        return;
    for (INT8 iCard = 0; iCard < kDVECards; ++iCard)
        for (INT8 iChannel = 0; iChannel < kDVEChannels; ++iChannel)
            if (pFS->m_DVECardSettings[iCard].m_DVEChannelSettings[iChannel].GetXPTOutput() == eOutput)
            {
                *pbAssigned = true;
                *piDVEIndex = iCard;
                *piDVEChnlIndex = iChannel;
                *peDVEMode = pKey->GetDVEMode();
                break;
            }
}

// A matte or test pattern resolves to itself. An XPT input that is a DVE return resolves to that
// channel's key-frame source in the given settings. Any other input, and any unhandled type after
// logging, resolves to the key source itself. Bad arguments give null.
SrcSettings* GetActualKeySourcePointerForPreset(SrcSettings* pKeySrc, UINT8 uiKeyFrameIndex,
                                                FrameSettings* pEMEMSettings)
{
    if (!pKeySrc || !pEMEMSettings || uiKeyFrameIndex >= kKeyFrames)
        return nullptr;
    switch (pKeySrc->GetSrcType())
    {
    case SrcType_Matte:
    case SrcType_TestPattern:
        return pKeySrc;
    case SrcType_XPTInput:
    {
        UINT8 uiCard = 0;
        UINT8 uiChannel = 0;
        if (GetDVEChannelOfReturn(pKeySrc->GetXPTInput(), &uiCard, &uiChannel))
            return GetDVESrcSettingPointer(uiCard, uiChannel, uiKeyFrameIndex, pEMEMSettings);
        return pKeySrc;
    }
    default:
        ErrorPrintf("GetActualKeySourcePointerForPreset: SrcType %d not handled", int(pKeySrc->GetSrcType()));
        return pKeySrc;
    }
}

// Both outputs are optional and are written only on a match.
bool GetDVEChannelOfReturn(XPTInput eInput, UINT8* puiCard, UINT8* puiChannel)
{
    for (const DVEReturn& dve : kDVEReturns)
        if (dve.eInput == eInput)
        {
            if (puiCard)
                *puiCard = dve.uiCard;
            if (puiChannel)
                *puiChannel = dve.uiChannel;
            return true;
        }
    return false;
}

SrcSettings GetActualKeySource(SrcSettings& keySrc, UINT8 uiKeyFrameIndex, FrameSettings* pFS)
{
    // Returns a copy. It falls back to keySrc when resolution gives null, for example for key
    // frame 2.
    SrcSettings* pActual = GetActualKeySourcePointerForPreset(&keySrc, uiKeyFrameIndex, pFS);
    return pActual ? *pActual : keySrc;
}

void CopyDVESettings(INT8 iSrcCard, INT8 iSrcChannel, INT8 iDstCard, INT8 iDstChannel, FrameSettings* pFS)
{
    // All four indexes must be 0 or 1, or nothing is copied.
    if (!IsPair(iSrcCard) || !IsPair(iSrcChannel) || !IsPair(iDstCard) || !IsPair(iDstChannel))
        return;
    DVEChannelSettings* pSrc = GetDVEChnlSettingPointer(UINT8(iSrcCard), UINT8(iSrcChannel), pFS);
    DVEChannelSettings* pDst = GetDVEChnlSettingPointer(UINT8(iDstCard), UINT8(iDstChannel), pFS);
    if (!pSrc || !pDst)
        return;
    pDst->SetMotionThreshold(pSrc->GetMotionThreshold());
    pDst->SetDeinterlacerType(pSrc->GetDeinterlacerType());
    pDst->m_DVEEffectSettings = pSrc->m_DVEEffectSettings;
    pDst->m_DVEEffectSettings.SetAll();
    // After the whole effect is copied, the key frames are given instances 0 and 1 again.
    for (int i = 0; i < kKeyFrames; ++i)
        pDst->m_DVEEffectSettings.m_KeyFrameSettings[i].SetInstance(UINT8(i));
}

bool GetDVEReturnInput(int iCard, int iChannel, XPTInput* peInput)
{
    int iReturn = 0;
    bool bDSKInput = false;
    // The slot is the card plus GetDVESlotOffset(), and the input number is the channel plus 1.
    // For example, card 1 channel 0 gives slot offset+1, input 1. *peInput stays untouched on
    // failure.
    if (TranslateSlotToXPTInput(static_cast<SlotNumber>(iCard + GetDVESlotOffset()), iChannel + 1,
                                Internal_DVE_Module, &iReturn, &bDSKInput) != eERR_OK)
        return false;
    *peInput = static_cast<XPTInput>(iReturn);
    return true;
}

void AdjustFillSourceDuringCopyKeySettings(FrameSettings* pFS, KeySettings* pKey, BankEnum eBank, INT8 iKeyIndex)
{
    // A linear key, or a null key, is left unchanged.
    if (!pKey || pKey->GetType() == KeyType_Linear)
        return;
    if (pKey->GetFillType() == KeyFillType_Self)
    {
        // A self fill becomes a copy of the alpha source, re-initialised as the fill source.
        pKey->m_FillSrcSettings = pKey->m_AlphaSrcSettings;
        pKey->m_FillSrcSettings.Init(0, eFillSrc);
        return;
    }
    if (pKey->GetFillType() != KeyFillType_Split || pKey->GetType() != KeyType_Luma)
        return;
    bool bFound = false;
    INT8 iCard = 0;
    INT8 iChannel = 0;
    Mode eMode = Mode_Off;
    // A split luma key whose fill side runs through a DVE in DVE mode takes that DVE's return as
    // its fill. Otherwise the fill is kept.
    IsKeyAssignedToDVE(eBank, iKeyIndex, 1, pFS, &bFound, &iCard, &iChannel, &eMode, false);
    XPTInput eReturn = XPTInput_TEST_IN;
    if (bFound && pKey->GetDVEMode() == Mode_On && GetDVEReturnInput(iCard, iChannel, &eReturn))
    {
        pKey->m_FillSrcSettings.SetSrcType(SrcType_XPTInput);
        pKey->m_FillSrcSettings.SetXPTInput(eReturn);
    }
}

eSysErrors HandlePresetKeySource(BankEnum eBank, INT8 iKeyIndex, INT8 iCutOrFill, SrcSettings* pKeySrc,
                                 FrameSettings* pEMEMSettings, FrameSettings* pCurrentSettings,
                                 const CtrlBusElement& busElement)
{
    if (!pKeySrc || !pEMEMSettings)
        return eERR_POINTER_INVALID;
    // Cards and channels 0 and 0 always resolve, given the preset checked above. The routing comes
    // from the preset only when that channel has its XPT output enable set, and from the current
    // settings otherwise.
    DVEChannelSettings* pReference = GetDVEChnlSettingPointer(0, 0, pEMEMSettings);
    FrameSettings* pRouting = pReference->AnythingSet(DVEChannelSettings::DVE_CHNL_XPTOUTPUT_ENABLE)
                                  ? pEMEMSettings
                                  : pCurrentSettings;
    bool bAssigned = false;
    INT8 iCard = 0;
    INT8 iChannel = 0;
    Mode eMode = Mode_Off;
    IsKeyAssignedToDVE(eBank, iKeyIndex, iCutOrFill, pRouting, &bAssigned, &iCard, &iChannel, &eMode, true);
    KeySettings* pPresetKey = GetKeySettingPointer(eBank, iKeyIndex, pEMEMSettings);
    KeySettings* pCurrentKey = GetKeySettingPointer(eBank, iKeyIndex, pCurrentSettings);
    bool bThroughDVE = false;
    if (bAssigned && pPresetKey && pCurrentKey)
    {
        // The DVE mode comes from the preset key when its source settings are set there, and from
        // the current key otherwise.
        KeySettings* pModeKey = pPresetKey->AnythingSet(KeySettings::KEY_SRC_SETTINGS) ? pPresetKey : pCurrentKey;
        bThroughDVE = pModeKey->GetDVEMode() == Mode_On;
    }
    if (bThroughDVE)
    {
        // Through a DVE, the bus source goes into both key frames of that channel in the preset,
        // and the key itself takes the channel's return input.
        for (UINT8 uiKeyFrame = 0; uiKeyFrame < kKeyFrames; ++uiKeyFrame)
            CopyTranslatorFrame(busElement,
                                GetDVESrcSettingPointer(UINT8(iCard), UINT8(iChannel), uiKeyFrame, pEMEMSettings));
        pKeySrc->SetSrcType(SrcType_XPTInput);
        XPTInput eReturn = XPTInput_TEST_IN;
        if (GetDVEReturnInput(iCard, iChannel, &eReturn))
            pKeySrc->SetXPTInput(eReturn);
    }
    else
        CopyTranslatorFrame(busElement, pKeySrc);
    // Runs after either branch.
    pKeySrc->SetAll();
    return eERR_OK;
}

eSysErrors SyncME1ToME2Settings(FrameSettings* pCurrentSettings, FrameXMLData* pXMLData)
{
    Frame* pFrame = GetFrame();
    if (!pCurrentSettings || !pFrame || !pXMLData)
        return eERR_POINTER_INVALID;
    // The copy lives on the heap and is freed on return. After UnSetAll, only what is set again
    // below is marked.
    auto pCopy = std::make_unique<FrameSettings>(*pCurrentSettings);
    pCopy->UnSetAll();
    auto& banks = pCopy->m_MECardSettings.m_FMESettings;
    banks[1].m_MESettings = banks[0].m_MESettings;
    banks[1].m_MESettings.SetAll();
    for (int iKey = 0; iKey < 2; ++iKey)
    {
        KeySettings& key = banks[1].m_KeySettings[iKey];
        key.SetKeySettings(&banks[0].m_KeySettings[iKey]);
        key.SetAll();
        // Unlike the rest of each key, its alpha and fill sources stay unmarked.
        key.m_AlphaSrcSettings.UnSetAll();
        key.m_FillSrcSettings.UnSetAll();
    }
    return pFrame->RecallEMEMLocal(*pCopy, true, true, pXMLData);
}

// ME1 maps to mixer instance 0 and ME2 to instance 1, with the key index passed through. The half
// bank and any invalid bank, which is logged, give half mixer 0 with key 0.
void TranslateBankEnumToPanelType(BankEnum eBank, INT8 iKeyIndex, ePanelType* pePanel, int* piPanelInstance,
                                  int* piKeyInstance)
{
    switch (eBank)
    {
    case eME1_Bank:
    case eME2_Bank:
        *pePanel = MIXER_PANEL;
        *piPanelInstance = eBank == eME1_Bank ? 0 : 1;
        *piKeyInstance = iKeyIndex;
        return;
    case eHME_Bank:
        break;
    default:
        ErrorPrintf("TranslateBankEnumToPanelType: Passed invalid eBank %d %d", int(eBank), int(iKeyIndex));
        break;
    }
    *pePanel = HALF_MIXER_PANEL;
    *piPanelInstance = 0;
    *piKeyInstance = 0;
}

void TranslatePanelTypeToBankEnum(ePanelType ePanel, int iPanelInstance, int iKeyInstance, BankEnum* peBank,
                                  INT8* piKeyIndex)
{
    // Any non-zero mixer instance maps to ME2. A panel that is not a mixer is logged if it is not
    // the half mixer, and gives the half bank with key 0.
    if (ePanel == MIXER_PANEL)
    {
        *peBank = iPanelInstance != 0 ? eME2_Bank : eME1_Bank;
        *piKeyIndex = static_cast<INT8>(iKeyInstance);
        return;
    }
    if (ePanel != HALF_MIXER_PANEL)
        ErrorPrintf("TranslatePanelTypeToBankEnum: Passed invalid PanelType %d %d", int(ePanel), iPanelInstance);
    *peBank = eHME_Bank;
    *piKeyIndex = 0;
}

namespace
{
class CtrlCoreEntry : public CtrlCoreIF
{
public:
    SrcSettings* GetActualKeySourcePointerForPreset(SrcSettings* pSrc, UINT8 uiKeyFrame,
                                                    FrameSettings* pSettings) override
    {
        // The :: qualifier calls the free function rather than this member of the same name.
        return ::GetActualKeySourcePointerForPreset(pSrc, uiKeyFrame, pSettings);
    }
    void IsKeyAssignedToDVE(BankEnum eBank, signed char cKey, signed char cCutOrFill, FrameSettings* pSettings,
                            bool* pbFound, signed char* pcCard, signed char* pcChannel, Mode* peDVEMode,
                            bool bConsiderFillType) override
    {
        ::IsKeyAssignedToDVE(eBank, cKey, cCutOrFill, pSettings, pbFound, pcCard, pcChannel, peDVEMode,
                             bConsiderFillType);
    }
    eSysErrors SyncME1ToME2Settings(FrameSettings* pSettings, FrameXMLData* pXMLData) override
    {
        return ::SyncME1ToME2Settings(pSettings, pXMLData);
    }
};

// One instance for the whole program. Its address is what the frame services are given.
CtrlCoreEntry g_ctrlCore;
} // namespace

void InstallCtrlCoreEntry() { GetFrameServices().SetCtrlCore(&g_ctrlCore); }

void RemoveCtrlCoreEntry()
{
    // Clears the service only while it still points at this entry.
    if (GetFrameServices().GetCtrlCore() == &g_ctrlCore)
        GetFrameServices().SetCtrlCore(nullptr);
}
