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

// The slot and 1-based input of the card behind a crosspoint input. -9989
// without a frame mirror, -9994 for a crosspoint no input card carries,
// -9999 where the fitted card does not present that input.
eSysErrors TranslateXPTToSlotInput(XPTInput eXPT, UINT8* puiSlotNum, UINT8* puiInputNum);
// The connector the input behind a crosspoint uses now; *peConn is left as
// it is where the mirror does not know. The translation's result.
eSysErrors GetActiveConnectorFromXPT(XPTInput eXPT, tag_eConnectorType* peConn);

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
