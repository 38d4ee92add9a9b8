// Translations between a crosspoint input and the card, slot, input and
// connector behind it, and the card-index offsets of each slot range. They
// read which card each slot holds from the installed frame mirror
// (ctrlmain/CtrlFrameModel.h).
#pragma once

#include "base/ModelTypes.h"
#include "base/SysErrors.h"
#include "platform/Types.h"
#include "source/SrcTypes.h"
#include "video/VideoFormatDefs.h"
#include "xml/DataLabels.h"

// A card's index in its array is its slot less the offset (less one more for
// the input cards).
inline constexpr int GetNICSlotOffset() { return 0; }
inline constexpr int GetUICSlotOffset() { return 1; }
inline constexpr int GetDVESlotOffset() { return 9; }
inline constexpr int GetUOCSlotOffset() { return 11; }
inline constexpr int GetNACSlotOffset() { return 11; }

// The slot whose card feeds a crosspoint input: the input cards (slots 1 to
// 7) and the system card's first three outputs (slot 14). Any other input:
// slot 0 and -9994. Reads no mirror.
eSysErrors TranslateXPTToSlot(XPTInput eXPT, UINT8* puiSlotNum);
// The slot and 1-based input of the card behind a crosspoint input. -9989
// without a frame mirror, -9994 for a crosspoint no input card carries,
// -9999 where the fitted card does not present that input.
eSysErrors TranslateXPTToSlotInput(XPTInput eXPT, UINT8* puiSlotNum, UINT8* puiInputNum);
// The connector the input behind a crosspoint uses now; *peConn is left as
// it is where the mirror does not know. The translation's result.
eSysErrors GetActiveConnectorFromXPT(XPTInput eXPT, tag_eConnectorType* peConn);

// The section of a connector number: "SDIConn" (1), "HD15Conn" (2) or
// "DVIConn" (3); false, and "HD15Conn" written, for any other number.
bool ConnectorSectionLabel(int iConnector, eDataLabel* peLabel);

// A crosspoint input as the sections that address it: card and channel
// labels, their 0-based instances and the active connector.
eSysErrors ChangeXptInputToInputValues(XPTInput eXPT, eDataLabel* peCard, eDataLabel* peChannel, UINT8* puiCardIndex,
                                       int* piInputIndex, tag_eConnectorType* peConnector);
// A module kind, 1-based slot and input and a connector as the sections that
// address that input. -9994 for another module kind, and for a connector
// that is none of the three (logged; the section is then "SDIConn").
eSysErrors ChangeSlotInputToInputValues(ModuleType eModule, int iSlot, int iInput, tag_eConnectorType eConnector,
                                        eDataLabel* peCard, eDataLabel* peChannel, UINT8* puiCardIndex,
                                        int* piInputIndex, eDataLabel* peConnectorSection);
// Slot 8 and the mixer card's 1-based output for the nine crosspoint inputs
// that carry its returns; any other input: slot 0, output 1 and -9994.
eSysErrors TranslateXPTToSlotOutput(XPTInput eXPT, UINT8* puiSlotNum, UINT8* puiOutputNum);

// The crosspoint of a card's 1-based input. The module kind matters only for
// inputs 1 and 2 of slots 2 to 4 (a native card presents them itself, a
// universal card its channels). Slot 8 is the mixer card's downstream-key
// pair: the key input's index (1 for input 2, else 0) is written and
// *pbDSKInput set. Slots 0 and 11 and above (14 aside): -1 and -9999.
eSysErrors TranslateSlotToXPTInput(SlotNumber eSlot, int iInputNum, ModuleType eModule, int* piXPTNum,
                                   bool* pbDSKInput);
// The crosspoint that carries a 0-based output of the mixer card (slot 8,
// outputs 0..8) or the system card (slot 14, outputs 0..2). A module kind
// that does not sit there: -1 and -9998; an output past the card's: -9994,
// nothing written; another slot: -1 and -9999.
eSysErrors TranslateSlotOutputToXPTInput(SlotNumber eSlot, int iOutputNum, ModuleType eModule, int* piXPTNum);
