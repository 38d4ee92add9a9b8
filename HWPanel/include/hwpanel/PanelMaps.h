// The fixed tables that tie the small control panel's keys and lamps to the
// logical panel objects, and the names of the board kinds for log lines.
// Only the small panel's boards are mapped; the large panel's keys reach no
// object. Every lookup checks its key, object and index: a number from a
// board or from the controller never indexes past a table.
#pragma once

#include "Interface/PanelHardware.h" // eHWBoardType
#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"
#include "bpanel/UsbRecords.h"

// "KEYBOARD BOARD", "CUSTOM BOARD", ...; "Unknown" outside 1 to 8.
const char* PanelTypeToString(eBoardType eType);
// True for the kinds 1 to 7.
bool PanelTypeValid(eBoardType eType);
// "ALL BOARDS", "SM_KEYBOARD", ...; "Unknown" outside 0 to 8.
const char* HWPanelTypeToString(eHWBoardType eType);

// The number of keys of the small keyboard and of the small transition board.
constexpr int kSmallKeyboardKeys = 87;
constexpr int kSmallTransitionKeys = 49;
// The first lamp of a T-bar's 16 slider lamps on the small transition board.
constexpr int kMeTBarSliderFirstLamp = 64;
constexpr int kHmeTBarSliderFirstLamp = 80;
constexpr int kTBarSliderLamps = 16;

// Whether the assembly-and-fabrication answer of a transition board names
// fabrication revision 0 (the 19-key memory keypad); a failed query does not.
bool IsFabRevisionZero(bool bQueryAnswered, UINT32 uiAsmFab);

// A key of the small keyboard as a logical object: 0, or -9994 for a key
// outside 0 to 86 (then only the index is set, to 0).
tag_eSysErrors MapSmallKeyboardKey(int iKey, ePanelType* pePanel, int* piObj, int* piIndex);

// What a key of the small transition board means, with the keypad layout
// chosen by the fabrication revision.
enum class TranKeyResult
{
    Mapped,
    UnmappedHME, // inside a keypad layout or the half-mixer range, but no object
    Unmapped,    // any other key
};
TranKeyResult MapSmallTransitionKey(int iKey, bool bFabRevisionZero, ePanelType* pePanel, int* piObj,
                                    int* piIndex);
// Whether the key belongs to the memory keypad (0 to 18, 38 to 48).
bool IsKeypadKey(int iKey);

// The lamp of an object on the small keyboard, or -1 when it has none.
int SmallKeyboardLamp(eAUXObj eObj, int iIndex);
int SmallKeyboardLamp(eMixerObj eObj, int iIndex);
int SmallKeyboardLamp(eHalfMixerObj eObj, int iIndex);
// The lamp of an object on the small transition board, or -1 when it has none.
int SmallTransitionLamp(eMixerObj eObj, int iIndex, bool bFabRevisionZero);
int SmallTransitionLamp(eHalfMixerObj eObj, int iIndex);
int SmallTransitionLamp(eEMEMObj eObj, int iIndex);
// The lamp of a custom button of the small custom board (0 to 7), or -1.
int SmallCustomLamp(eCustomObj eObj, int iIndex);
