/*
 * Translates between crosspoint inputs and the frame's slot numbering in both directions, and
 * turns a crosspoint or a slot input into the card and channel labels, card and input indexes and
 * connector section that name it. Input-card rows go through the two slot-card wrappers below,
 * while mixer returns and system-card outputs are found by position in two fixed tables.
 * TranslateXPTToSlotInput is the base that GetActiveConnectorFromXPT and
 * ChangeXptInputToInputValues build on, and all three read module types from the frame model while
 * holding a FrameModelLock. Null out-pointers of the exported functions are skipped, and callers
 * treat a negative eSysErrors as failure.
 */
#include "ctrlmain/TranslateSlots.h"

#include <iterator>

#include "card/FrameModelSeam.h"
#include "ctrlmain/CtrlFrameModel.h"
#include "elements/Translations.h"
#include "input/NICard.h"
#include "input/UICard.h"
#include "platform/Log.h"

namespace
{

// Highest slot that TranslateXPTToSlotInput accepts as an input card; TranslateXPTToSlot accepts
// the same range plus part of slot 14.
constexpr UINT8 kLastInputCardSlot = 7;

// The slot-card row of a crosspoint input; false for the mix-effect returns
// and the test input.
struct SlotInput
{
    UINT8 uiSlot = 0;
    // 0-based crosspoint input of the card, as the IN0..IN7 names use it; TranslateXPTToSlotInput
    // adds one where it reports a per-input number.
    UINT8 uiIn = 0;
};

// pRow must not be null, and the row is used only when this returns true.
bool FindSlotInput(XPTInput eXPT, SlotInput* pRow)
{
    return XPTToSlotCardInput(eXPT, &pRow->uiSlot, &pRow->uiIn);
}

// The crosspoint input of input m of the card in a slot; XPTInput_TEST_IN
// where the crosspoint has none.
XPTInput SlotInputXPT(UINT8 uiSlot, UINT8 uiIn)
{
    return SlotCardInputToXPT(uiSlot, uiIn);
}

// The mixer card's returns, by its 0-based output number.
constexpr XPTInput kMixerReturns[] = {
    XPTInput_HME_PGM_RTN,  XPTInput_HME_PST_RTN,  XPTInput_HME_MIX_RTN,    XPTInput_FME0_PGM_RTN, XPTInput_FME0_PST_RTN,
    XPTInput_FME0_BGMIX_RTN, XPTInput_FME1_PGM_RTN, XPTInput_FME1_PST_RTN, XPTInput_FME1_BGMIX_RTN,
};
// The system card's outputs, by its 0-based output number.
constexpr XPTInput kSystemCardOutputs[] = {XPTInput_SLOT14_IN4, XPTInput_SLOT14_IN5, XPTInput_SLOT14_IN6};

// True only for a native input module; every caller reads any other module type as a universal
// card.
bool IsNativeSlot(CtrlFrameModel& model, UINT8 uiSlot)
{
    return model.GetSlotModuleType(uiSlot) == Native_Input_Module;
}

// Writes only to the out-pointers that are non-null, so callers may ask for part of the result;
// iCard is narrowed to UINT8 on its way to puiCardIndex, while iChannel stays an int.
void WriteInputValues(eDataLabel eCard, eDataLabel eChannel, int iCard, int iChannel, eDataLabel* peCard,
                      eDataLabel* peChannel, UINT8* puiCardIndex, int* piInputIndex)
{
    if (peCard)
        *peCard = eCard;
    if (peChannel)
        *peChannel = eChannel;
    if (puiCardIndex)
        *puiCardIndex = static_cast<UINT8>(iCard);
    if (piInputIndex)
        *piInputIndex = iChannel;
}

} // namespace

// Gives the input-card slot and 1-based input or universal channel of a crosspoint input. A row
// outside slots 0..7 writes slot 0 and input 1 and returns eERR_OUT_OF_RANGE; IN0..IN3 of a
// non-native card outside slot 2 return eERR_FAILED before anything is written.
eSysErrors TranslateXPTToSlotInput(XPTInput eXPT, UINT8* puiSlotNum, UINT8* puiInputNum)
{
    CtrlFrameModel* pModel = GetCtrlFrameModel();
    // Without a model nothing is looked up and the out-pointers keep the caller's values.
    if (!pModel)
    {
        ErrorPrintf("TranslateXPTToSlotInput Frame=NULL");
        return eERR_POINTER_INVALID;
    }
    FrameModelLock model; // the links write the mirror under it
    SlotInput row;
    // A row past the last input-card slot is treated exactly like no row.
    const SlotInput* pRow = FindSlotInput(eXPT, &row) && row.uiSlot <= kLastInputCardSlot ? &row : nullptr;
    UINT8 uiSlot = 0;
    UINT8 uiInput = 1;
    eSysErrors result = eERR_OK;
    if (!pRow)
    {
        result = eERR_OUT_OF_RANGE;
    }
    else
    {
        uiSlot = pRow->uiSlot;
        const UINT8 m = pRow->uiIn;
        // A native card presents eight inputs; a universal card presents its
        // channel 1 on IN4 and IN5 and its channel 2 on IN6 and IN7.
        const bool bNative = uiSlot == 1 || (uiSlot <= 4 && IsNativeSlot(*pModel, uiSlot));
        const UINT8 uiUniversal = m >= 6 ? 2 : 1;
        // Slot 2 keeps a per-input number for IN0..IN3, IN5 and IN7 even on a universal card, so
        // its IN5 gives input 6; only its IN4 and IN6 take the channel branch.
        if (bNative || (uiSlot == 2 && m < 4) || (uiSlot == 2 && (m == 5 || m == 7)))
            uiInput = static_cast<UINT8>(m + 1);
        else if (m < 4)
            return eERR_FAILED; // nothing written
        else
        {
            // Example: a universal card in slot 3 with IN6 gives input 2 and eERR_OK; with IN7 it
            // also gives input 2, but the result is eERR_FAILED while slot and input are still
            // written.
            uiInput = uiUniversal;
            // Slots 3 and 4 carry no second crosspoint of a universal channel.
            if ((uiSlot == 3 || uiSlot == 4) && (m == 5 || m == 7))
                result = eERR_FAILED;
        }
    }
    // Reached for every outcome except the missing model and the early eERR_FAILED, so a failing
    // result can come with written values.
    if (puiSlotNum)
        *puiSlotNum = uiSlot;
    if (puiInputNum)
        *puiInputNum = uiInput;
    return result;
}

// Reports the active connector of the input card behind a crosspoint input: SDI unless the card is
// universal and the model knows the channel's connector.
eSysErrors GetActiveConnectorFromXPT(XPTInput eXPT, tag_eConnectorType* peConn)
{
    UINT8 uiSlot = 0;
    UINT8 uiInput = 0;
    // The card type and its connector of one state of the mirror, never a
    // half-applied document's new card with the old connector.
    FrameModelLock model;
    const eSysErrors result = TranslateXPTToSlotInput(eXPT, &uiSlot, &uiInput);
    // A failed translation or a null peConn returns the translation's result and leaves *peConn
    // untouched.
    if (result < 0 || !peConn)
        return result;
    CtrlFrameModel* pModel = GetCtrlFrameModel();
    // Slots 0 and 1, a missing model and any module other than universal all report SDI.
    if (uiSlot <= 1 || !pModel || pModel->GetSlotModuleType(uiSlot) != Universal_Input_Module)
    {
        *peConn = eCONN_SDI;
        return result;
    }
    if (uiInput == 1 || uiInput == 2)
    {
        tag_eConnectorType eConn = eCONN_SDI;
        // The card index is the slot less the universal slot offset less one, the channel the
        // input less one; when the model has no answer, or the input is neither 1 nor 2, *peConn
        // keeps the caller's value.
        if (pModel->GetUIChannelActiveConnector(uiSlot - GetUICSlotOffset() - 1, uiInput - 1, &eConn))
            *peConn = eConn;
    }
    return result;
}

// Turns a crosspoint input into the labels, 0-based card and input indexes and active connector of
// its input card.
eSysErrors ChangeXptInputToInputValues(XPTInput eXPT, eDataLabel* peCard, eDataLabel* peChannel, UINT8* puiCardIndex,
                                       int* piInputIndex, tag_eConnectorType* peConnector)
{
    CtrlFrameModel* pModel = GetCtrlFrameModel();
    if (!pModel)
        return eERR_POINTER_INVALID;
    FrameModelLock model; // one state of the mirror for the card and its connector
    UINT8 uiSlot = 0;
    UINT8 uiInput = 1;
    eSysErrors result = TranslateXPTToSlotInput(eXPT, &uiSlot, &uiInput);
    // A failed translation returns before any out-pointer is written, the connector included.
    if (result < 0)
        return result;
    bool bNative = false;
    if (uiSlot == 1)
        bNative = true;
    else if (uiSlot >= 2 && uiSlot <= 4)
        bNative = IsNativeSlot(*pModel, uiSlot);
    else if (uiSlot < 5 || uiSlot > 7)
        result = eERR_OUT_OF_RANGE;
    if (result >= 0)
    {
        // Example: slot 6 with IN6 translates to input 2, which gives eUICard, eUIChannel, card
        // slot 6 less the universal offset less one, and input index 1.
        const int iCard = bNative ? uiSlot - GetNICSlotOffset() - 1 : uiSlot - GetUICSlotOffset() - 1;
        WriteInputValues(bNative ? eNICard : eUICard, bNative ? eNativeInput : eUIChannel, iCard, uiInput - 1, peCard,
                         peChannel, puiCardIndex, piInputIndex);
    }
    // Runs even when the slot was refused, so the connector can be written next to an error; its
    // own result is not used.
    GetActiveConnectorFromXPT(eXPT, peConnector);
    return result;
}

namespace
{
// The input cards a frame holds; a slot or input past them names no section.
constexpr std::size_t kNativeInputCards = 4;
constexpr std::size_t kUniversalInputCards = 6;

bool InTable(int iIndex, std::size_t uiCount) { return iIndex >= 0 && static_cast<std::size_t>(iIndex) < uiCount; }
} // namespace

// Builds the same labels and indexes from a module type with a 1-based slot and input, and gives
// the section label of a connector.
eSysErrors ChangeSlotInputToInputValues(ModuleType eModule, int iSlot, int iInput, tag_eConnectorType eConnector,
                                        eDataLabel* peCard, eDataLabel* peChannel, UINT8* puiCardIndex,
                                        int* piInputIndex, eDataLabel* peConnectorSection)
{
    eSysErrors result = eERR_OK;
    eDataLabel eCard = eNICard;
    eDataLabel eChannel = eNativeInput;
    int iCard = 0;
    int iChannel = 0;
    switch (eModule)
    {
    case Native_Input_Module:
        iCard = iSlot - GetNICSlotOffset() - 1;
        iChannel = iInput - 1;
        // A native card must fall within the first four after the offset and its input within
        // NICardInputs; a universal card within six cards and UICardChannels.
        if (!InTable(iCard, kNativeInputCards) || !InTable(iChannel, NICardInputs))
            result = eERR_OUT_OF_RANGE;
        break;
    case Universal_Input_Module:
        eCard = eUICard;
        eChannel = eUIChannel;
        iCard = iSlot - GetUICSlotOffset() - 1;
        iChannel = iInput - 1;
        if (!InTable(iCard, kUniversalInputCards) || !InTable(iChannel, UICardChannels))
            result = eERR_OUT_OF_RANGE;
        break;
    // The mixer module gets eMECard and eHME with card and channel 0 and no range check.
    case Crosspoint_Mixer_Module:
        eCard = eMECard;
        eChannel = eHME;
        break;
    default:
        result = eERR_OUT_OF_RANGE;
        break;
    }
    if (result >= 0)
        WriteInputValues(eCard, eChannel, iCard, iChannel, peCard, peChannel, puiCardIndex, piInputIndex);
    eDataLabel eSection = eSDIInput;
    const bool bConnector = ConnectorSectionLabel(eConnector, &eSection);
    // The section is written in every case, as eSDIInput for an unknown connector.
    if (peConnectorSection)
        *peConnectorSection = bConnector ? eSection : eSDIInput;
    // An unknown connector returns eERR_OUT_OF_RANGE even when the card values were already
    // written above.
    if (!bConnector)
    {
        ErrorPrintf("ChangeSlotInputToInputValues Connector %d is not allowed", static_cast<int>(eConnector));
        return eERR_OUT_OF_RANGE;
    }
    return result;
}

// Gives only the slot of a crosspoint input, writing 0 with eERR_OUT_OF_RANGE for an input it does
// not cover.
eSysErrors TranslateXPTToSlot(XPTInput eXPT, UINT8* puiSlotNum)
{
    SlotInput row;
    // The input cards' inputs and the system card's first three outputs.
    const bool bCovered =
        FindSlotInput(eXPT, &row) && (row.uiSlot <= kLastInputCardSlot || (row.uiSlot == 14 && row.uiIn <= 6));
    if (puiSlotNum)
        *puiSlotNum = bCovered ? row.uiSlot : 0;
    return bCovered ? eERR_OK : eERR_OUT_OF_RANGE;
}

// Finds a mixer return by a linear scan of kMixerReturns: a hit gives slot 8 and a 1-based output,
// so XPTInput_FME0_PGM_RTN at index 3 gives output 4; a miss gives slot 0, output 1 and
// eERR_OUT_OF_RANGE.
eSysErrors TranslateXPTToSlotOutput(XPTInput eXPT, UINT8* puiSlotNum, UINT8* puiOutputNum)
{
    UINT8 uiSlot = 0;
    UINT8 uiOutput = 1;
    eSysErrors result = eERR_OUT_OF_RANGE;
    for (size_t i = 0; i < std::size(kMixerReturns); ++i)
    {
        if (kMixerReturns[i] == eXPT)
        {
            uiSlot = SlotNum_8;
            uiOutput = static_cast<UINT8>(i + 1);
            result = eERR_OK;
        }
    }
    if (puiSlotNum)
        *puiSlotNum = uiSlot;
    if (puiOutputNum)
        *puiOutputNum = uiOutput;
    return result;
}

// Maps a slot and 1-based input to a crosspoint number; eModule matters only for slots 1 to 4.
eSysErrors TranslateSlotToXPTInput(SlotNumber eSlot, int iInputNum, ModuleType eModule, int* piXPTNum,
                                   bool* pbDSKInput)
{
    int iXPT = -1;
    switch (eSlot)
    {
    case SlotNum_1:
    case SlotNum_2:
    case SlotNum_3:
    case SlotNum_4:
    {
        const UINT8 uiSlot = static_cast<UINT8>(eSlot);
        // A native card presents its inputs 1 and 2 on IN0 and IN1; a
        // universal card its channels 1 and 2 on IN4 and IN6.
        const bool bNative = eSlot == SlotNum_1 || eModule == Native_Input_Module;
        // Example: slot 3 holding a universal card with input 2 gives the IN6 crosspoint, and with
        // a native card IN1; inputs 3 to 8 go to IN2..IN7 on either card type, and any other input
        // falls back to IN0.
        if (iInputNum == 1)
            iXPT = SlotInputXPT(uiSlot, bNative ? 0 : 4);
        else if (iInputNum == 2)
            iXPT = SlotInputXPT(uiSlot, bNative ? 1 : 6);
        else if (iInputNum >= 3 && iInputNum <= 8)
            iXPT = SlotInputXPT(uiSlot, static_cast<UINT8>(iInputNum - 1));
        else
            iXPT = SlotInputXPT(uiSlot, 0);
        break;
    }
    case SlotNum_5:
    case SlotNum_6:
    case SlotNum_7:
    case SlotNum_9:
    case SlotNum_10:
        // Input 2 goes to IN6 and every other input to IN4.
        iXPT = SlotInputXPT(static_cast<UINT8>(eSlot), iInputNum == 2 ? 6 : 4);
        break;
    case SlotNum_8:
        // The mixer card's downstream-key input pair: the key's input index.
        if (pbDSKInput)
            *pbDSKInput = true;
        // Here the number is 0 or 1, not a crosspoint input.
        iXPT = iInputNum == 2 ? 1 : 0;
        break;
    case SlotNum_14:
        // Input 1 gives IN4, input 2 IN5 and any other input IN6.
        iXPT = SlotInputXPT(14, iInputNum == 1 ? 4 : iInputNum == 2 ? 5 : 6);
        break;
    default:
        ErrorPrintf("Change Map name not handled yet");
        if (piXPTNum)
            *piXPTNum = -1;
        return eERR_FAILED;
    }
    if (piXPTNum)
        *piXPTNum = iXPT;
    return eERR_OK;
}

// Picks the output table by slot and requires the matching module type; iOutputNum indexes the
// table from 0, so slot 14 with System_Module and output 1 gives XPTInput_SLOT14_IN5.
eSysErrors TranslateSlotOutputToXPTInput(SlotNumber eSlot, int iOutputNum, ModuleType eModule, int* piXPTNum)
{
    const XPTInput* pTable = nullptr;
    size_t uiCount = 0;
    ModuleType eRequired = Unknown_Module;
    if (eSlot == SlotNum_8)
    {
        pTable = kMixerReturns;
        uiCount = std::size(kMixerReturns);
        eRequired = Crosspoint_Mixer_Module;
    }
    else if (eSlot == SlotNum_14)
    {
        pTable = kSystemCardOutputs;
        uiCount = std::size(kSystemCardOutputs);
        eRequired = System_Module;
    }
    else
    {
        ErrorPrintf("SlotOut to XPT Input: Change Map name not handled yet");
        if (piXPTNum)
            *piXPTNum = -1;
        return eERR_FAILED;
    }
    if (eModule != eRequired)
    {
        ErrorPrintf("SlotOut to XPT Input: Invalid ModuleType (%d) for Slot %d\r\n", static_cast<int>(eModule),
                    static_cast<int>(eSlot));
        if (piXPTNum)
            *piXPTNum = -1;
        return eERR_NOT_APPLICABLE;
    }
    // An index outside the table returns eERR_OUT_OF_RANGE without writing *piXPTNum, while the
    // slot and module refusals above write -1.
    if (iOutputNum < 0 || static_cast<size_t>(iOutputNum) >= uiCount)
        return eERR_OUT_OF_RANGE;
    if (piXPTNum)
        *piXPTNum = pTable[iOutputNum];
    return eERR_OK;
}

// Maps a connector type to its input section label; an unknown connector returns false and writes
// eHD15Input, which ChangeSlotInputToInputValues replaces with eSDIInput.
bool ConnectorSectionLabel(int iConnector, eDataLabel* peLabel)
{
    eDataLabel eLabel = eHD15Input;
    bool bKnown = true;
    switch (iConnector)
    {
    case eCONN_SDI:
        eLabel = eSDIInput;
        break;
    case eCONN_HD15:
        eLabel = eHD15Input;
        break;
    case eCONN_DVI:
        eLabel = eDVIInput;
        break;
    default:
        bKnown = false;
        break;
    }
    if (peLabel)
        *peLabel = eLabel;
    return bKnown;
}
