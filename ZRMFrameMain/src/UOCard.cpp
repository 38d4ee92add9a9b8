/*
 * Builds a universal output card's channels and card state on its records and drives them through
 * the shared card chunk helpers. SetHasVxp reports deinterlacer status for each channel.
 */
#include "frameobj/UOCard.h"

UOCard::UOCard(INT32 iCardInstance, UOCardSettings* pSettings, UOCardStatus* pStatus)
    : m_pSettings(pSettings), m_pStatus(pStatus), m_iCardInstance(iCardInstance)
{
    if (pSettings == nullptr || pStatus == nullptr)
    {
        DebugPrintf("Constr: UOCard Settings and/or Status are null!\r\n");
        return;
    }
    for (UINT8 i = 0; i < kChannels; ++i)
        m_pUOChannel[i] = std::make_unique<UOChannel>(iCardInstance, pSettings->m_UOChannelSettings[i],
                                                      pStatus->m_UOChannelStatus[i], i);
    m_pCard = std::make_unique<Card>(iCardInstance, UO_CARD_STATE, pSettings->m_CardSettings, pStatus->m_CardStatus);
}

eSysErrors UOCard::SetHasVxp(bool hasVxp)
{
    // With no status record nothing is stored, but every channel is still reported; a failed store
    // returns before any report.
    const eSysErrors result = m_pStatus != nullptr ? m_pStatus->SetHasVxp(hasVxp) : eERR_OK;
    if (result < 0)
        return result;
    for (UINT8 channel = 0; channel < kChannels; ++channel)
        UpdateObserversF(UOC_DEINTERLACER_STATUS, "%d %d %d", m_iCardInstance, channel, hasVxp ? 1 : 0);
    return result;
}

void UOCard::StartChunk()
{
    frameobj::StartCardChunk(m_pCard.get(), m_pUOChannel);
}

void UOCard::FinishChunk()
{
    frameobj::FinishCardChunk(m_pCard.get(), m_pUOChannel);
}

void UOCard::CardRegisterObserver(FrameObserverInterface* pObserver)
{
    frameobj::RegisterOnCardState(m_pCard.get(), pObserver);
}
