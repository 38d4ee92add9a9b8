/*
 * Answers questions about frame cards from the mirrored frame status and settings, and turns
 * device strings into checked module, slot, input, output and channel numbers. Card lookups fetch
 * the status mirror through the frame model and read it while holding a FrameModelLock. Output
 * slots map to card indices by subtracting the first output slot. The string converters scan
 * integers with ScanDeviceInts and range-check each one, and most of them write their
 * out-parameters only once every check has passed. Small validators for panel names, source bucket
 * indices and LED and button enums round out the file.
 */
#include "ctrlmain/CtrlUtilities.h"

#include <iterator>

#include "card/FrameModelSeam.h"
#include "ctrlmain/TranslateSlots.h"
#include "elements/Translations.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"
#include "source/SrcBuckets.h"

namespace
{

// The first output slot maps to index 0 of the per-card status arrays; kLastOutputSlot -
// kFirstOutputSlot is the highest valid index.
constexpr int kFirstOutputSlot = SlotNum_11;
constexpr int kLastOutputSlot = SlotNum_13;

bool IsOutputSlot(int iSlot) { return iSlot >= kFirstOutputSlot && iSlot <= kLastOutputSlot; }

bool Ready(CardStatus& card) { return card.GetCardState() == Card_Ready; }

// A missing frame model yields null, which every caller here treats as no card present.
FrameStatus* MirroredStatus()
{
    CtrlFrameModel* pModel = GetCtrlFrameModel();
    return pModel ? pModel->GetFrameStatus() : nullptr;
}

bool InRange(int iValue, int iFirst, int iLast) { return iValue >= iFirst && iValue <= iLast; }

// These limits bound the numbers accepted from device strings and the indices into per-card
// settings arrays.
constexpr int kMaxInputsPerCard = 8;
constexpr int kMaxOutputsPerCard = 16;
constexpr int kChannelsPerCard = 2;
constexpr int kKeyFramesPerChannel = 2;
constexpr int kMixerAuxOutputs = 6;
constexpr int kNACOutputs = 8;

} // namespace

// Unknown_Module and System_Module count as known too, so a device string naming either one passes
// the module check.
bool IsKnownModule(int iModule)
{
    switch (iModule)
    {
    case Crosspoint_Mixer_Module:
    case Native_Input_Module:
    case Universal_Input_Module:
    case Universal_Output_Module:
    case Aux_Output_Module:
    case Multiviewer_Module:
    case Internal_DVE_Module:
    case Unknown_Module:
    case System_Module:
        return true;
    default:
        return false;
    }
}

// --- cards in the output slots ----------------------------------------------------------------

void FindCardInSlot(SlotNumber eSlot, ModuleType* peModule)
{
    // With a null status or a null out pointer, *peModule is left untouched, so the caller's
    // initial value stands.
    FrameStatus* pStatus = MirroredStatus();
    if (!pStatus || !peModule)
        return;
    // A slot outside the output range is never used as an index; it reports Unknown_Module
    // instead.
    if (!IsOutputSlot(eSlot))
    {
        *peModule = Unknown_Module;
        return;
    }
    const size_t uiCard = static_cast<size_t>(eSlot - kFirstOutputSlot);
    FrameModelLock model; // the links write the mirror under it
    // Order sets priority: an aux output card wins over a universal output card in the same slot,
    // and the multiviewer is reported only for SlotNum_11 when neither is ready.
    if (Ready(pStatus->m_NACardStatus[uiCard].m_CardStatus))
        *peModule = Aux_Output_Module;
    else if (Ready(pStatus->m_UOCardStatus[uiCard].m_CardStatus))
        *peModule = Universal_Output_Module;
    else if (eSlot == SlotNum_11 && Ready(pStatus->m_MVCardStatus.m_CardStatus))
        *peModule = Multiviewer_Module;
    else
        *peModule = Unknown_Module;
}

// Returns true only when the module's card state is Card_Ready; a missing frame model counts as
// unavailable.
bool CardAvailable(ModuleType eModule, SlotNumber eSlot)
{
    FrameStatus* pStatus = MirroredStatus();
    if (!pStatus)
        return false;
    FrameModelLock model; // the links write the mirror under it
    switch (eModule)
    {
    case Crosspoint_Mixer_Module:
        return Ready(pStatus->m_MECardStatus.m_CardStatus);
    case Universal_Output_Module:
        // The slot check short-circuits before the index is formed, so a non-output slot never
        // reaches the array.
        return IsOutputSlot(eSlot) &&
               Ready(pStatus->m_UOCardStatus[static_cast<size_t>(eSlot - kFirstOutputSlot)].m_CardStatus);
    case Aux_Output_Module:
        return IsOutputSlot(eSlot) &&
               Ready(pStatus->m_NACardStatus[static_cast<size_t>(eSlot - kFirstOutputSlot)].m_CardStatus);
    case Multiviewer_Module:
        return Ready(pStatus->m_MVCardStatus.m_CardStatus);
    // Input, DVE and other modules are not tracked here, so they are logged and reported
    // unavailable.
    default:
        ErrorPrintf("CardAvailable(), module %d not supported", static_cast<int>(eModule));
        return false;
    }
}

bool CardAvailable(const CtrlAuxOutElement& element) { return CardAvailable(element.eModuleType, element.eSlotNum); }

// Copies the program or preview source of one output into *pSrc; false means *pSrc was not
// written.
bool TranslateModuleSlotOutToSrc(ModuleType eModule, SlotNumber eSlot, int iOutIndex, SrcSettings* pSrc,
                                 FrameSettings* pFrameSettings, bool bIsPGM)
{
    if (iOutIndex < 0 || !pSrc || !pFrameSettings)
        return false;
    const size_t uiOut = static_cast<size_t>(iOutIndex);
    switch (eModule)
    {
    case Crosspoint_Mixer_Module:
    {
        // Mixer aux outputs are 0 to 5, and eSlot plays no part in this case.
        if (iOutIndex >= kMixerAuxOutputs)
            return false;
        AUXSettings& aux = pFrameSettings->m_MECardSettings.m_AUXSettings[uiOut];
        *pSrc = bIsPGM ? aux.m_AuxSrcSettings : aux.m_PvwSrcSettings;
        return true;
    }
    case Universal_Output_Module:
    {
        if (!IsOutputSlot(eSlot) || iOutIndex >= kChannelsPerCard)
            return false;
        // The settings array is indexed by GetUOCSlotOffset, not kFirstOutputSlot, so that offset
        // decides which card is read.
        UOChannelSettings& channel =
            pFrameSettings->m_UOCardSettings[static_cast<size_t>(eSlot - GetUOCSlotOffset())].m_UOChannelSettings[uiOut];
        *pSrc = bIsPGM ? channel.m_SrcSettings : channel.m_PvwSrcSettings;
        return true;
    }
    case Aux_Output_Module:
    {
        if (!IsOutputSlot(eSlot) || iOutIndex >= kNACOutputs)
            return false;
        AUXSettings& aux =
            pFrameSettings->m_NACardSettings[static_cast<size_t>(eSlot - GetNACSlotOffset())].m_AUXSettings[uiOut];
        *pSrc = bIsPGM ? aux.m_AuxSrcSettings : aux.m_PvwSrcSettings;
        return true;
    }
    // Unknown_Module fails without a log line, unlike the unsupported modules below.
    case Unknown_Module:
        return false;
    default:
        ErrorPrintf("TranslateModuleSlotOutToSrc(), module %d not supported", static_cast<int>(eModule));
        return false;
    }
}

// --- device strings ---------------------------------------------------------------------------------

eSysErrors ConvertDeviceToXPT(const std::string& device, int* piXPTNum, bool* pbDSKInput,
                              eDataLabel* peConnDataLabel, bool bCheckConnectorToo)
{
    if (!GetCtrlFrameModel())
    {
        ErrorPrintf("ConvertDeviceToXPT Frame=NULL");
        return eERR_POINTER_INVALID;
    }
    // The device string carries four integers in order: module, slot, input and connector.
    int v[4] = {};
    if (ScanDeviceInts(device, v, 4) < 4)
        return eERR_CMD_PARAM_ERROR;
    eDataLabel eLabel = eHD15Input;
    // A bad connector is fatal only when bCheckConnectorToo is set; otherwise conversion goes on
    // with whatever label ConnectorSectionLabel left.
    if (!ConnectorSectionLabel(v[3], &eLabel) && bCheckConnectorToo)
    {
        if (peConnDataLabel)
            *peConnDataLabel = eLabel;
        if (piXPTNum)
            *piXPTNum = -1;
        ErrorPrintf("ConvertDeviceToXPT Connector %d is not allowed", v[3]);
        return eERR_OUT_OF_RANGE;
    }
    // Inputs are 1-based here, 1 to 8.
    if (!IsKnownModule(v[0]) || !InRange(v[1], SlotNum_1, SlotNum_14) || !InRange(v[2], 1, kMaxInputsPerCard))
        return eERR_OUT_OF_RANGE;
    int iXPT = -1;
    bool bDSK = false;
    const eSysErrors result =
        TranslateSlotToXPTInput(static_cast<SlotNumber>(v[1]), v[2], static_cast<ModuleType>(v[0]), &iXPT, &bDSK);
    // Negative eSysErrors values are failures and are passed straight back.
    if (result < 0)
        return result;
    // A crosspoint that is no input of a card, or a key input past the pair.
    if (bDSK ? !InRange(iXPT, 0, 1) : !InRange(iXPT, 0, XPTInput_TEST_IN - 1))
        return eERR_OUT_OF_RANGE;
    // Out-parameters are written only after every check has passed.
    if (peConnDataLabel)
        *peConnDataLabel = eLabel;
    if (pbDSKInput)
        *pbDSKInput = bDSK;
    if (piXPTNum)
        *piXPTNum = iXPT;
    return eERR_OK;
}

eSysErrors ConvertDeviceToParams(const std::string& device, ModuleType* peModule, int* piSlotNum, int* piInputNum,
                                 tag_eConnectorType* peActiveConn)
{
    int v[4] = {};
    // Three numbers are enough when no connector is wanted; a fourth, if present, is still
    // range-checked.
    const int iCount = ScanDeviceInts(device, v, 4);
    // A caller that takes the connector gets one: all four numbers.
    if (iCount < (peActiveConn ? 4 : 3))
        return eERR_CMD_PARAM_ERROR;
    if (!IsKnownModule(v[0]) || !InRange(v[1], SlotNum_1, SlotNum_14) || !InRange(v[2], 1, kMaxInputsPerCard) ||
        (iCount == 4 && !InRange(v[3], eCONN_SDI, eCONN_DVI)))
        return eERR_OUT_OF_RANGE;
    if (peModule)
        *peModule = static_cast<ModuleType>(v[0]);
    if (piSlotNum)
        *piSlotNum = v[1];
    if (piInputNum)
        *piInputNum = v[2];
    // The connector is written only when all four numbers were scanned.
    if (iCount == 4 && peActiveConn)
        *peActiveConn = static_cast<tag_eConnectorType>(v[3]);
    return eERR_OK;
}

eSysErrors ConvertOutputDeviceToParams(const std::string& device, ModuleType* peModule, int* piSlotNum,
                                       int* piOutputNum)
{
    int v[3] = {};
    if (ScanDeviceInts(device, v, 3) < 3)
        return eERR_CMD_PARAM_ERROR;
    // Outputs are 0-based, 0 to 15, unlike the 1-based inputs.
    if (!IsKnownModule(v[0]) || !InRange(v[1], SlotNum_1, SlotNum_14) || !InRange(v[2], 0, kMaxOutputsPerCard - 1))
        return eERR_OUT_OF_RANGE;
    if (peModule)
        *peModule = static_cast<ModuleType>(v[0]);
    if (piSlotNum)
        *piSlotNum = v[1];
    if (piOutputNum)
        *piOutputNum = v[2];
    return eERR_OK;
}

eSysErrors ConvertDeviceToUICNumber(const std::string& device, int* piUICIndex, int* piUIChannelIndex,
                                    eDataLabel* peConnDataLabel)
{
    int v[4] = {};
    if (ScanDeviceInts(device, v, 4) < 4)
        return eERR_CMD_PARAM_ERROR;
    eDataLabel eLabel = eHD15Input;
    // The label is written even when the connector is refused, so callers see what was parsed.
    const bool bConnector = ConnectorSectionLabel(v[3], &eLabel);
    if (peConnDataLabel)
        *peConnDataLabel = eLabel;
    if (!bConnector)
    {
        ErrorPrintf("ConvertDeviceToUICNumber Connector %d is not allowed", v[3]);
        return eERR_OUT_OF_RANGE;
    }
    // Universal input cards sit in slots 2 to 7.
    if (!InRange(v[1], SlotNum_2, SlotNum_7) || !InRange(v[2], 1, kChannelsPerCard))
        return eERR_OUT_OF_RANGE;
    // For example, channel 2 gives channel index 1; the card index subtracts the UIC slot offset
    // and then one more.
    const int iCard = v[1] - GetUICSlotOffset() - 1;
    const int iChannel = v[2] - 1;
    if (piUICIndex)
        *piUICIndex = iCard;
    if (piUIChannelIndex)
        *piUIChannelIndex = iChannel;
    return eERR_OK;
}

eSysErrors ConvertDeviceToUOCIndex(const std::string& device, int* piUOCIndex, int* piUOCChannelIndex)
{
    int iSlot = 0;
    int iChannel = 0;
    // The module is not needed here, so null is passed for it.
    const eSysErrors result = ConvertDeviceToUOCParams(device, nullptr, &iSlot, &iChannel);
    if (result != eERR_OK)
        return result;
    const int iCard = iSlot - GetUOCSlotOffset();
    --iChannel;
    // The card index must fall within the output slot span and the channel within 0 to 1 after the
    // decrement.
    if (!InRange(iCard, 0, kLastOutputSlot - kFirstOutputSlot) || !InRange(iChannel, 0, kChannelsPerCard - 1))
        return eERR_OUT_OF_RANGE;
    if (piUOCIndex)
        *piUOCIndex = iCard;
    if (piUOCChannelIndex)
        *piUOCChannelIndex = iChannel;
    return eERR_OK;
}

eSysErrors ConvertDeviceToDVEIndex(const std::string& device, int* piDVEIndex, int* piDVEChannelIndex,
                                   int* piDVEKeyFrameIndex)
{
    int iSlot = 0;
    int iChannel = 0;
    int iKeyFrame = 0;
    const eSysErrors result = ConvertDeviceToDVEParams(device, nullptr, &iSlot, &iChannel, &iKeyFrame);
    if (result != eERR_OK)
        return result;
    // Card, channel and key frame each become 0-based; the card must be 0 to SlotNum_10 -
    // SlotNum_9, and the channel and key frame 0 to 1.
    const int iCard = iSlot - GetDVESlotOffset();
    --iChannel;
    --iKeyFrame;
    if (!InRange(iCard, 0, SlotNum_10 - SlotNum_9) || !InRange(iChannel, 0, kChannelsPerCard - 1) ||
        !InRange(iKeyFrame, 0, kKeyFramesPerChannel - 1))
        return eERR_OUT_OF_RANGE;
    if (piDVEIndex)
        *piDVEIndex = iCard;
    if (piDVEChannelIndex)
        *piDVEChannelIndex = iChannel;
    if (piDVEKeyFrameIndex)
        *piDVEKeyFrameIndex = iKeyFrame;
    return eERR_OK;
}

// Only the part of ref before endChar is compared. For ref "ABC:x" and ':', src must start with
// "ABC". When ref has no endChar the result is false, and when endChar is its first character any
// src matches.
bool StrStartsWith(const std::string& src, const std::string& ref, char endChar)
{
    const size_t uiEnd = ref.find(endChar);
    if (uiEnd == std::string::npos)
        return false;
    return src.compare(0, uiEnd, ref, 0, uiEnd) == 0;
}

// --- small checks -------------------------------------------------------------------------------------

const char* PanelTypeToString(ePanelType ePanel)
{
    // Names follow ePanelType order, so adding or reordering an enumerator needs the same change
    // here.
    static constexpr const char* kNames[] = {
        "HALF_MIXER_PANEL", "MIXER_PANEL", "AUX_PANEL",  "CUSTOM_PANEL", "JOYSTICK_PANEL", "KNOB_PANEL",          "EMEM_PANEL",
        "LCD_PANEL",        "DVE_PANEL",   "NAC_PANEL", "MVR_PANEL",    "UOC_PANEL",      "PANEL_TYPE_DONT_CARE",
    };
    const int i = static_cast<int>(ePanel);
    // Negative or too-large values get the fallback text instead of indexing past the table.
    return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : "Unknown panel type";
}

// Allows 0 through 75 inclusive, a bound separate from the table size used by IsSrcBucketInTable.
bool IsSrcBucketIdxValid(int iIndex) { return iIndex >= 0 && iIndex <= 75; }

// kNumSrcBuckets is an exclusive upper bound.
bool IsSrcBucketInTable(int iIndex) { return iIndex >= 0 && iIndex < static_cast<int>(kNumSrcBuckets); }

eSysErrors InRange_eLEDValue_Enum(eLEDValue eValue)
{
    // BUTTON_OFF is the inclusive lower bound and kLEDValueCount the exclusive upper one.
    return static_cast<int>(eValue) >= BUTTON_OFF && static_cast<int>(eValue) < kLEDValueCount ? eERR_OK
                                                                                               : eERR_OUT_OF_RANGE;
}

eSysErrors InRange_eButtonState_Enum(eButtonState eState)
{
    // Only the pressed and released states pass; any other value is out of range.
    return eState == BUTTON_RELEASED || eState == BUTTON_PRESSED ? eERR_OK : eERR_OUT_OF_RANGE;
}
