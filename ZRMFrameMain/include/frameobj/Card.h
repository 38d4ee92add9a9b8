// The state of a card: installed and ready, its rear card, whether its code
// matches, and its hardware identification bytes. The three state values
// report once per chunk, together, with the event the owning card gives; the
// identification bytes are stored silently.
#pragma once

#include "card/Card.h"
#include "frameobj/FrameEntity.h"

// Every value once.
#define FRAME_CARD_VALUES(X)                                                                                       \
    X(Deferred, SetCardState, CardState)                                                                           \
    X(Deferred, SetRearCardState, RearCardState)                                                                   \
    X(Deferred, SetCodeState, CodeState)                                                                           \
    X(Silent, SetHWCardID, UINT8)                                                                                  \
    X(Silent, SetHWCardFab, UINT8)                                                                                 \
    X(Silent, SetHWCardAssembly, UINT8)                                                                            \
    X(Silent, SetHWRearCardID, UINT8)

class Card : public CardSetIF, public CardCmdIF, public CardSetStatusIF, public FrameSubjectInterface
{
public:
    Card(int iInstance, eFrameListenerEvent eEventID, CardSettings& settings, CardStatus& status)
        : m_iCardInstance(iInstance), m_eEventID(eEventID), m_Settings(settings), m_Status(status)
    {
    }

    FRAME_CARD_VALUES(FRAME_SETTER)

    void SignalChange() { frameobj::Signal(m_bStateChanged, CHUNK_UNSPECIFIED); }
    void StartChunk() {}
    // The owner's event with "instance card rear code", read at this moment.
    void FinishChunk();

private:
    CardStatus& Record() { return m_Status; }
    eSysErrors StoreAndSignal(eSysErrors result) { return frameobj::Defer(*this, result); }

    INT32 m_iCardInstance;
    eFrameListenerEvent m_eEventID;
    [[maybe_unused]] CardSettings& m_Settings; // kept for the card's later settings events
    CardStatus& m_Status;
    bool m_bStateChanged = false;
};

namespace frameobj
{
// A card's chunk walk: its card state when it has one, then each child
// present, in order.
template <class Children>
void StartCardChunk(Card* card, Children& children)
{
    if (card != nullptr)
        card->StartChunk();
    for (auto& child : children)
        if (child)
            child->StartChunk();
}
template <class Children>
void FinishCardChunk(Card* card, Children& children)
{
    if (card != nullptr)
        card->FinishChunk();
    for (auto& child : children)
        if (child)
            child->FinishChunk();
}
// Observers of a card's state register on its card-state entity; a card
// without one registers nothing.
inline void RegisterOnCardState(Card* card, FrameObserverInterface* pObserver)
{
    if (card != nullptr)
        card->RegisterObserver(pObserver);
}
} // namespace frameobj
