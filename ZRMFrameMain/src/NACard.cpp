/*
 * Builds a card state and kAux AUX objects for one card instance in a given slot, each AUX getting
 * the card instance, its own index and its record slices. FinishChunk finishes the card state
 * first and then every AUX.
 */
#include "frameobj/NACard.h"

NACard::NACard(UINT8 instance, SlotNumber slot, NACardSettings& settings, NACardStatus& status)
    : m_Card(instance, NA_CARD_STATE, settings.m_CardSettings, status.m_CardStatus), m_uCardInstance(instance),
      m_uSlotNumber(slot), m_Settings(settings), m_Status(status)
{
    for (std::size_t i = 0; i < kAux; ++i)
        m_pAux[i] = std::make_unique<AUX>(Aux_Output_Module, m_uCardInstance, static_cast<UINT8>(i),
                                          &m_Settings.m_AUXSettings[i], &m_Status.m_AUXStatus[i]);
}

void NACard::FinishChunk()
{
    m_Card.FinishChunk();
    for (auto& aux : m_pAux)
        aux->FinishChunk();
}
