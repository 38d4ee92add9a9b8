/*
 * DVECard owns one Card and kChannels DVE channels, built over the card's settings and status and
 * its per-channel arrays. It relays chunk start, chunk finish and observer registration to them,
 * card first.
 */
#include "frameobj/DVECard.h"

DVECard::DVECard(INT32 iCardInstance, DVECardSettings* pSettings, DVECardStatus* pStatus)
    : m_pSettings(pSettings), m_pStatus(pStatus), m_iCardInstance(iCardInstance)
{
    // With null settings or status the card gets no parts. Each method below checks the pointers,
    // so such a card does nothing.
    if (pSettings == nullptr || pStatus == nullptr)
    {
        DebugPrintf("Constr: DVE Card Settings and/or Status are null!\r\n");
        return;
    }
    m_pCard = std::make_unique<Card>(iCardInstance, DVE_CARD_STATE, pSettings->m_CardSettings, pStatus->m_CardStatus);
    for (std::size_t i = 0; i < kChannels; ++i)
        m_pDVEChannel[i] = std::make_unique<DVEChannel>(iCardInstance, this, &pSettings->m_DVEChannelSettings[i],
                                                        &pStatus->m_DVEChannelStatus[i], static_cast<UINT8>(i));
}

void DVECard::StartChunk()
{
    if (m_pCard != nullptr)
        m_pCard->StartChunk();
    for (auto& channel : m_pDVEChannel)
        if (channel != nullptr)
            channel->StartChunk();
}

void DVECard::FinishChunk()
{
    if (m_pCard != nullptr)
        m_pCard->FinishChunk();
    for (auto& channel : m_pDVEChannel)
        if (channel != nullptr)
            channel->FinishChunk();
}

void DVECard::CardRegisterObserver(FrameObserverInterface* pObserver)
{
    if (m_pCard != nullptr)
        m_pCard->RegisterObserver(pObserver);
}
