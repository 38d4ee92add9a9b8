/*
 * Models a native input card. Each input has a live NativeInput that broadcasts and a saved copy
 * that does not, and each one holds an Input and a Crop built over its record slice. Chunk start
 * and finish go through frameobj helpers with the card state and the live inputs only. Setters
 * store first and report only when the store succeeds.
 */
#include "frameobj/NICard.h"

NativeInput::NativeInput(INT32 cardInstance, UINT8 num, NativeInputSettings* settings, NativeInputStatus* status,
                         bool broadcast)
    : m_Num(num), m_iCardInstance(cardInstance), m_bBroadcast(broadcast), m_pSettings(settings), m_pStatus(status)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", "ZRMFrameMain/NativeInput");
    frameobj::RequirePointer(m_pStatus, "m_pStatus", "ZRMFrameMain/NativeInput");
    // Both children share the card instance, the input number and the SDI connector, and the Crop
    // gets settings only.
    m_pInput = std::make_unique<Input>(cardInstance, InputSel_NIC_Input, num, eCONN_SDI, &settings->m_InputSettings,
                                       &status->m_InputStatus, broadcast);
    m_pCrop = std::make_unique<Crop>(cardInstance, CropSel_NIC_Input, num, eCONN_SDI, &settings->m_CropSettings,
                                     broadcast);
}

eSysErrors NativeInput::SetFreezeType(eFreezeType value)
{
    const eSysErrors result = m_pSettings->SetFreezeType(value);
    // Saved copies are built with broadcast off, so their freeze type is stored without any
    // report.
    if (result >= 0 && m_bBroadcast)
        frameobj::ReportInputValue(*this, FREEZE_TYPE, 1, m_iCardInstance, m_Num, eCONN_SDI, value);
    return result;
}

NICard::NICard(INT32 cardInstance, NICardSettings* settings, NICardStatus* status)
    : m_pSettings(settings), m_pStatus(status), m_iCardInstance(cardInstance)
{
    // Without both records the card is an empty shell: no card state and no
    // inputs (their getters answer null).
    if (settings == nullptr || status == nullptr)
    {
        DebugPrintf("Constr: NIC Card Settings and/or Status are null!\r\n");
        return;
    }
    m_pCard = std::make_unique<Card>(cardInstance, NIC_CARD_STATE, settings->m_CardSettings, status->m_CardStatus);
    for (UINT8 i = 0; i < NICardInputs; ++i)
    {
        m_pNativeInput[i] = std::make_unique<NativeInput>(cardInstance, i, &settings->m_NativeInputSettings[i],
                                                          &status->m_NativeInputStatus[i], true);
        // A saved input shares the card instance and index of its live input but reads the saved
        // record slices.
        m_pSavedNativeInput[i] = std::make_unique<NativeInput>(
            cardInstance, i, &settings->m_SavedNativeInputSettings[i], &status->m_SavedNativeInputStatus[i], false);
    }
}

void NICard::StartChunk()
{
    // Only the live inputs are passed, so the saved copies never take part in a chunk.
    frameobj::StartCardChunk(m_pCard.get(), m_pNativeInput);
}

void NICard::FinishChunk()
{
    frameobj::FinishCardChunk(m_pCard.get(), m_pNativeInput);
}

eSysErrors NICard::SetSDILevelSupportMode(UINT8 value)
{
    if (m_pSettings == nullptr)
        return eERR_POINTER_INVALID;
    const eSysErrors result = m_pSettings->SetSDILevelSupportMode(value);
    // The event numbers cards from 1, so card instance 0 reports "1 v" for value v.
    if (result >= 0)
        UpdateObserversF(LEVEL_B_SUPPORT, "%d %d", m_iCardInstance + 1, value);
    return result;
}

void NICard::CardRegisterObserver(FrameObserverInterface* pObserver)
{
    frameobj::RegisterOnCardState(m_pCard.get(), pObserver);
}
