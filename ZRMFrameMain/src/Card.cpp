/*
 * At chunk finish, reports the card instance with its card, rear-card and code states when the
 * state-changed flag is set.
 */
#include "frameobj/Card.h"

void Card::FinishChunk()
{
    if (frameobj::TakeChange(m_bStateChanged))
        UpdateObserversF(m_eEventID, "%d %d %d %d", m_iCardInstance, m_Status.GetCardState(),
                         m_Status.GetRearCardState(), m_Status.GetCodeState());
}
