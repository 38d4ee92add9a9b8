// An aux output card: its card state and eight aux outputs. Not a subject
// itself: observers register on the card part and on each aux output. It is
// not started with the chunk; its finish reports the card state, then the
// aux outputs.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "base/Debug.h"
#include "frameobj/AUX.h"
#include "frameobj/Card.h"
#include "frameobj/MECard.h"
#include "outcard/NACard.h"

class NACard : public NACardSetIF, public NACardCmdIF, public NACardSetStatusIF, public Debug
{
public:
    static constexpr std::size_t kAux = 8;

    NACard(UINT8 instance, SlotNumber slot, NACardSettings& settings, NACardStatus& status);

    CardSetIF* GetCardSetIF() override { return &m_Card; }
    // An index past the eight outputs has no output.
    AUXSetIF* GetAUXSetIF(unsigned char n) override { return GetAUX(n); }
    CardCmdIF* GetCardCmdIF() override { return &m_Card; }
    AUXCmdIF* GetAUXCmdIF(unsigned char n) override { return GetAUX(n); }
    CardSetStatusIF* GetCardSetStatusIF() override { return &m_Card; }
    AUXSetStatusIF* GetAUXSetStatusIF(unsigned char n) override { return GetAUX(n); }

    Card* GetCard() { return &m_Card; }
    // The slot the card sits in.
    SlotNumber GetSlot() const { return m_uSlotNumber; }
    AUX* GetAUX(std::size_t index) const { return frameobj::At(m_pAux, index); }

    void FinishChunk();

private:
    Card m_Card;
    std::array<std::unique_ptr<AUX>, kAux> m_pAux;
    UINT8 m_uCardInstance;
    SlotNumber m_uSlotNumber;
    NACardSettings& m_Settings;
    NACardStatus& m_Status;
};
