#include "ctrlmain/TranslateSlots.h"

#include "ctrlmain/CtrlFrameModel.h"
#include "platform/Log.h"

namespace
{

// The crosspoint inputs of the input cards in slots 1 to 7: slot and the
// card's input m (0..7) as the crosspoint names it.
struct SlotInput
{
    XPTInput eXPT;
    UINT8 uiSlot;
    UINT8 uiIn;
};

constexpr SlotInput kSlotInputs[] = {
    {XPTInput_SLOT1_IN0, 1, 0}, {XPTInput_SLOT1_IN1, 1, 1}, {XPTInput_SLOT1_IN2, 1, 2}, {XPTInput_SLOT1_IN3, 1, 3},
    {XPTInput_SLOT1_IN4, 1, 4}, {XPTInput_SLOT1_IN5, 1, 5}, {XPTInput_SLOT1_IN6, 1, 6}, {XPTInput_SLOT1_IN7, 1, 7},
    {XPTInput_SLOT2_IN0, 2, 0}, {XPTInput_SLOT2_IN1, 2, 1}, {XPTInput_SLOT2_IN2, 2, 2}, {XPTInput_SLOT2_IN3, 2, 3},
    {XPTInput_SLOT2_IN4, 2, 4}, {XPTInput_SLOT2_IN5, 2, 5}, {XPTInput_SLOT2_IN6, 2, 6}, {XPTInput_SLOT2_IN7, 2, 7},
    {XPTInput_SLOT3_IN0, 3, 0}, {XPTInput_SLOT3_IN1, 3, 1}, {XPTInput_SLOT3_IN2, 3, 2}, {XPTInput_SLOT3_IN3, 3, 3},
    {XPTInput_SLOT3_IN4, 3, 4}, {XPTInput_SLOT3_IN5, 3, 5}, {XPTInput_SLOT3_IN6, 3, 6}, {XPTInput_SLOT3_IN7, 3, 7},
    {XPTInput_SLOT4_IN0, 4, 0}, {XPTInput_SLOT4_IN1, 4, 1}, {XPTInput_SLOT4_IN2, 4, 2}, {XPTInput_SLOT4_IN3, 4, 3},
    {XPTInput_SLOT4_IN4, 4, 4}, {XPTInput_SLOT4_IN5, 4, 5}, {XPTInput_SLOT4_IN6, 4, 6}, {XPTInput_SLOT4_IN7, 4, 7},
    {XPTInput_SLOT5_IN4, 5, 4}, {XPTInput_SLOT5_IN5, 5, 5}, {XPTInput_SLOT5_IN6, 5, 6}, {XPTInput_SLOT5_IN7, 5, 7},
    {XPTInput_SLOT6_IN4, 6, 4}, {XPTInput_SLOT6_IN5, 6, 5}, {XPTInput_SLOT6_IN6, 6, 6}, {XPTInput_SLOT6_IN7, 6, 7},
    {XPTInput_SLOT7_IN4, 7, 4}, {XPTInput_SLOT7_IN5, 7, 5}, {XPTInput_SLOT7_IN6, 7, 6}, {XPTInput_SLOT7_IN7, 7, 7},
};

bool IsNativeSlot(CtrlFrameModel& model, UINT8 uiSlot)
{
    return model.GetSlotModuleType(uiSlot) == Native_Input_Module;
}

} // namespace

eSysErrors TranslateXPTToSlotInput(XPTInput eXPT, UINT8* puiSlotNum, UINT8* puiInputNum)
{
    CtrlFrameModel* pModel = GetCtrlFrameModel();
    if (!pModel)
    {
        ErrorPrintf("TranslateXPTToSlotInput Frame=NULL");
        return eERR_POINTER_INVALID;
    }
    const SlotInput* pRow = nullptr;
    for (const SlotInput& row : kSlotInputs)
        if (row.eXPT == eXPT)
            pRow = &row;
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
        if (bNative || (uiSlot == 2 && m < 4) || (uiSlot == 2 && (m == 5 || m == 7)))
            uiInput = static_cast<UINT8>(m + 1);
        else if (m < 4)
            return eERR_FAILED; // nothing written
        else
        {
            uiInput = uiUniversal;
            // Slots 3 and 4 carry no second crosspoint of a universal channel.
            if ((uiSlot == 3 || uiSlot == 4) && (m == 5 || m == 7))
                result = eERR_FAILED;
        }
    }
    if (puiSlotNum)
        *puiSlotNum = uiSlot;
    if (puiInputNum)
        *puiInputNum = uiInput;
    return result;
}

eSysErrors GetActiveConnectorFromXPT(XPTInput eXPT, tag_eConnectorType* peConn)
{
    UINT8 uiSlot = 0;
    UINT8 uiInput = 0;
    const eSysErrors result = TranslateXPTToSlotInput(eXPT, &uiSlot, &uiInput);
    if (result < 0 || !peConn)
        return result;
    CtrlFrameModel* pModel = GetCtrlFrameModel();
    if (uiSlot <= 1 || !pModel || pModel->GetSlotModuleType(uiSlot) != Universal_Input_Module)
    {
        *peConn = eCONN_SDI;
        return result;
    }
    if (uiInput == 1 || uiInput == 2)
    {
        tag_eConnectorType eConn = eCONN_SDI;
        if (pModel->GetUIChannelActiveConnector(uiSlot - GetUICSlotOffset() - 1, uiInput - 1, &eConn))
            *peConn = eConn;
    }
    return result;
}

eSysErrors ChangeXptInputToInputValues(XPTInput eXPT, eDataLabel* peCard, eDataLabel* peChannel, UINT8* puiCardIndex,
                                       int* piInputIndex, tag_eConnectorType* peConnector)
{
    CtrlFrameModel* pModel = GetCtrlFrameModel();
    if (!pModel)
        return eERR_POINTER_INVALID;
    UINT8 uiSlot = 0;
    UINT8 uiInput = 1;
    eSysErrors result = TranslateXPTToSlotInput(eXPT, &uiSlot, &uiInput);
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
        const int iCard = bNative ? uiSlot - GetNICSlotOffset() - 1 : uiSlot - GetUICSlotOffset() - 1;
        if (peCard)
            *peCard = bNative ? eNICard : eUICard;
        if (peChannel)
            *peChannel = bNative ? eNativeInput : eUIChannel;
        if (puiCardIndex)
            *puiCardIndex = static_cast<UINT8>(iCard);
        if (piInputIndex)
            *piInputIndex = uiInput - 1;
    }
    GetActiveConnectorFromXPT(eXPT, peConnector);
    return result;
}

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
        break;
    case Universal_Input_Module:
        eCard = eUICard;
        eChannel = eUIChannel;
        iCard = iSlot - GetUICSlotOffset() - 1;
        iChannel = iInput - 1;
        break;
    case Crosspoint_Mixer_Module:
        eCard = eMECard;
        eChannel = eHME;
        break;
    default:
        result = eERR_OUT_OF_RANGE;
        break;
    }
    if (result >= 0)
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
    eDataLabel eSection = eSDIInput;
    if (eConnector == eCONN_HD15)
        eSection = eHD15Input;
    else if (eConnector == eCONN_DVI)
        eSection = eDVIInput;
    if (peConnectorSection)
        *peConnectorSection = eSection;
    if (eConnector != eCONN_SDI && eConnector != eCONN_HD15 && eConnector != eCONN_DVI)
    {
        ErrorPrintf("ChangeSlotInputToInputValues Connector %d is not allowed", static_cast<int>(eConnector));
        return eERR_OUT_OF_RANGE;
    }
    return result;
}
