// A DVE card: its card state and two DVE channels. The card passes the
// chunk start and finish on (card state, channel 0, channel 1) and emits no
// event of its own; observers of the card state register through
// CardRegisterObserver.
#pragma once

#include <array>
#include <memory>

#include "dve/DVECard.h"
#include "frameobj/Card.h"
#include "frameobj/DVEChannel.h"
#include "frameobj/FrameEntity.h"

class DVECard : public DVECardSetIF, public DVECardCmdIF, public DVECardSetStatusIF, public FrameSubjectInterface
{
public:
    static constexpr std::size_t kChannels = 2;

    // Without settings or status the card says so and has neither a card
    // state nor channels.
    DVECard(INT32 iCardInstance, DVECardSettings* pSettings, DVECardStatus* pStatus);
    ~DVECard() override = default;
    DVECard(const DVECard&) = delete;
    DVECard& operator=(const DVECard&) = delete;

    void StartChunk() override;
    CardSetIF* GetCardSetIF() override { return m_pCard.get(); }
    // The channel getters answer null for a number other than 0 or 1.
    DVEChannelSetIF* GetDVEChannelSetIF(unsigned char n) override { return GetDVEChannel(n); }
    CardCmdIF* GetCardCmdIF() override { return m_pCard.get(); }
    DVEChannelCmdIF* GetDVEChannelCmdIF(unsigned char n) override { return GetDVEChannel(n); }
    CardSetStatusIF* GetCardSetStatusIF() override { return m_pCard.get(); }
    DVEChannelSetStatusIF* GetDVEChannelSetStatusIF(unsigned char n) override { return GetDVEChannel(n); }

    DVEChannel* GetDVEChannel(UINT32 n) { return n < kChannels ? m_pDVEChannel[n].get() : nullptr; }
    void CardRegisterObserver(FrameObserverInterface* pObserver);
    // DVE_CARD_STATE when the state changed, then channel 0 and channel 1.
    void FinishChunk();

private:
    [[maybe_unused]] DVECardSettings* m_pSettings;
    [[maybe_unused]] DVECardStatus* m_pStatus;
    std::unique_ptr<Card> m_pCard;
    std::array<std::unique_ptr<DVEChannel>, kChannels> m_pDVEChannel;
    [[maybe_unused]] INT32 m_iCardInstance;
};
