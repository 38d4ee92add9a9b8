// Where each kind of card may sit in the chassis, and the translation between
// a card's slot (how the frame reports and addresses cards) and its instance
// number among the cards of its kind (how the model numbers them).
//
// A slot mask has bit n for slot n+1 (bit 0 slot 1 ... bit 13 slot 14). The
// instances of a kind count its allowed slots from slot 1 upward, from 0.
// The kinds overlap (slots 2..4 take native or universal inputs, 11..13
// universal or aux outputs, 11 also the multiviewer): these functions only
// say where a kind may sit, not what sits there.
#pragma once

#include "base/ModelTypes.h"
#include "platform/Types.h"

// The slots the kind may occupy; 0 for Unknown_Module and any value that is
// not a kind of card.
UINT16 GetModuleMask(ModuleType type);

// The instance number (0..5) of a card of that kind in that slot, or -1 when
// the kind may not sit there (every slot outside 1..14 included).
INT32 GetIndexNumber(SlotNumber slot, ModuleType type);

// The slot (1..14) of the card of that kind with that instance number, or
// SlotNum_Invalid when the kind has no such instance (a negative index
// included).
SlotNumber GetSlotNumber(short index, ModuleType type);
