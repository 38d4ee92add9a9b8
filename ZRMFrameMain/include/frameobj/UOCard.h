// A universal output card: its card state and two channels. Its own value,
// whether the card has the video processor, reports at once as the
// deinterlacer status of both channels.
#pragma once

#include <array>
#include <memory>

#include "frameobj/Card.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/UOChannel.h"
#include "outcard/UOCard.h"

class UOCard : public UOCardSetIF, public UOCardCmdIF, public UOCardSetStatusIF, public FrameSubjectInterface
{
public:
    static constexpr UINT8 kChannels = 2;

    // Without settings or status the card says so and has neither a card
    // state nor channels.
    UOCard(INT32 iCardInstance, UOCardSettings* pSettings, UOCardStatus* pStatus);
    // The card state goes first, then channel 1 and channel 0.
    ~UOCard() override { m_pCard.reset(); }
    UOCard(const UOCard&) = delete;
    UOCard& operator=(const UOCard&) = delete;

    // The card state, then channel 0 and channel 1.
    void StartChunk() override;
    CardSetIF* GetCardSetIF() override { return m_pCard.get(); }
    // The channel getters answer null for a number other than 0 or 1: the
    // number may come from a document.
    UOChannelSetIF* GetUOChannelSetIF(UINT8 n) override { return GetUOChannel(n); }
    CardCmdIF* GetCardCmdIF() override { return m_pCard.get(); }
    UOChannelCmdIF* GetUOChannelCmdIF(UINT8 n) override { return GetUOChannel(n); }
    CardSetStatusIF* GetCardSetStatusIF() override { return m_pCard.get(); }
    UOChannelSetStatusIF* GetUOChannelSetStatusIF(UINT8 n) override { return GetUOChannel(n); }
    // Stored; when the store takes it, UOC_DEINTERLACER_STATUS "card channel
    // value" for channel 0, then channel 1.
    eSysErrors SetHasVxp(bool hasVxp) override;

    UOChannel* GetUOChannel(UINT32 n) { return n < m_pUOChannel.size() ? m_pUOChannel[n].get() : nullptr; }
    // The card's state subject (UO_CARD_STATE).
    Card* GetCard() { return m_pCard.get(); }
    // Observers of the card state register here, those of the deinterlacer
    // status on the card itself.
    void CardRegisterObserver(FrameObserverInterface* pObserver);
    // UO_CARD_STATE when the state changed, then channel 0 and channel 1.
    void FinishChunk();

private:
    [[maybe_unused]] UOCardSettings* m_pSettings;
    UOCardStatus* m_pStatus;
    std::unique_ptr<Card> m_pCard;
    INT32 m_iCardInstance;
    std::array<std::unique_ptr<UOChannel>, kChannels> m_pUOChannel;
};
