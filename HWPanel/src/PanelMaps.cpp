// The key and lamp tables of the small panel's boards. Each table row is a
// run of keys that map to one object, the index counting from the run's
// first key; a key's lamp has the key's number.
#include "hwpanel/PanelMaps.h"

#include <array>
#include <span>

namespace
{
// Sentinel for iLampMaxIndex: the lamp is the run's first key, whatever index is requested.
constexpr int kAnyIndex = -1; // a single key whose lamp ignores the index

// A run covers keys iFirstKey to iFirstKey + iCount - 1. A run with iCount 0 matches no key, but
// still supplies a lamp.
struct KeyRun
{
    int iFirstKey;
    int iCount;
    ePanelType ePanel;
    int iObj;
    // E.g. the ME_BUS_KEY_IN_BTN run {25, 11, ..., 10} gives index 3 lamp 28, while index 11 or -1
    // gives no lamp.
    int iLampMaxIndex; // the largest index a lamp request may carry; kAnyIndex: any
};

// The small keyboard: aux 0 to 23, M/E bank 24 to 60, half mixer 61 to 86.
constexpr std::array<KeyRun, 21> kKeyboard{{
    {0, 8, AUX_PANEL, AUX_OUT_BTN, 8},
    {8, 1, AUX_PANEL, AUX_OUT_SHIFT_BTN, kAnyIndex},
    {9, 1, AUX_PANEL, AUX_ME_PGM_BTN, 0},
    {10, 1, AUX_PANEL, AUX_PGM_BTN, kAnyIndex},
    {11, 1, AUX_PANEL, AUX_ASSIGN_BTN, kAnyIndex},
    {12, 11, AUX_PANEL, AUX_IN_BTN, 10},
    {23, 1, AUX_PANEL, AUX_IN_SHIFT_BTN, kAnyIndex},
    {24, 1, MIXER_PANEL, ME_BUS_KEY_SELECT_BTN, 0},
    {25, 11, MIXER_PANEL, ME_BUS_KEY_IN_BTN, 10},
    {36, 1, MIXER_PANEL, ME_BUS_KEY_SHIFT_BTN, 0},
    {37, 11, MIXER_PANEL, ME_BUS_PGM_IN_BTN, 10},
    {48, 1, MIXER_PANEL, ME_BUS_PGM_SHIFT_BTN, kAnyIndex},
    {49, 11, MIXER_PANEL, ME_BUS_PVW_IN_BTN, 10},
    {60, 1, MIXER_PANEL, ME_BUS_PVW_SHIFT_BTN, 0},
    {61, 11, HALF_MIXER_PANEL, HME_BUS_PGM_IN_BTN, 10},
    {72, 1, HALF_MIXER_PANEL, HME_BUS_PGM_SHIFT_BTN, kAnyIndex},
    {73, 1, HALF_MIXER_PANEL, HME_BUS_PGM_ME_BTN, 0},
    {74, 11, HALF_MIXER_PANEL, HME_BUS_PVW_IN_BTN, 10},
    {85, 1, HALF_MIXER_PANEL, HME_BUS_PVW_SHIFT_BTN, kAnyIndex},
    {86, 1, HALF_MIXER_PANEL, HME_BUS_PVW_ME_BTN, 0},
    // Lamps only: the key-select indicators.
    {87, 0, MIXER_PANEL, ME_BUS_KEY_SELECT_LED_TOP, kAnyIndex},
}};
// The other two key-select indicators (lamps 88 and 89).
constexpr std::array<KeyRun, 2> kKeyboardLampsOnly{{
    {88, 0, MIXER_PANEL, ME_BUS_KEY_SELECT_LED_BOTTOM, kAnyIndex},
    {89, 0, MIXER_PANEL, ME_BUS_KEY_SELECT_LED_CUSTOM, kAnyIndex},
}};

// The transition controls of the small transition board, keys 19 to 37.
constexpr std::array<KeyRun, 16> kTransition{{
    {19, 1, MIXER_PANEL, ME_TRANS_BG_BTN, kAnyIndex},
    {20, 2, MIXER_PANEL, ME_TRANS_KEY_BTN, 1},
    {22, 2, MIXER_PANEL, ME_TRANS_KEY_MIX_BTN, 1},
    {24, 1, MIXER_PANEL, ME_TRANS_MIX_BTN, kAnyIndex},
    {25, 1, MIXER_PANEL, ME_TRANS_WIPE_BTN, kAnyIndex},
    {26, 1, MIXER_PANEL, ME_TRANS_FX_BTN, kAnyIndex},
    {27, 2, MIXER_PANEL, ME_TRANS_KEY_CUT_BTN, 1},
    {29, 1, MIXER_PANEL, ME_TRANS_CUT_BTN, kAnyIndex},
    {30, 1, MIXER_PANEL, ME_TRANS_ATRAN_BTN, kAnyIndex},
    {31, 1, HALF_MIXER_PANEL, HME_TRANS_BG_BTN, kAnyIndex},
    {32, 1, HALF_MIXER_PANEL, HME_TRANS_DSK_BTN, kAnyIndex},
    {33, 1, HALF_MIXER_PANEL, HME_TRANS_FTB_BTN, kAnyIndex},
    {34, 1, HALF_MIXER_PANEL, HME_TRANS_MIX_BTN, kAnyIndex},
    {35, 1, HALF_MIXER_PANEL, HME_TRANS_WIPE_BTN, kAnyIndex},
    {36, 1, HALF_MIXER_PANEL, HME_TRANS_CUT_BTN, kAnyIndex},
    {37, 1, HALF_MIXER_PANEL, HME_TRANS_ATRAN_BTN, kAnyIndex},
}};

// One keypad key's memory object and the index that object carries, such as the digit of
// EMEM_NUMBER_BTN.
struct KeypadKey
{
    eEMEMObj eObj;
    int iIndex;
};
// The memory keypad of current boards: keys 0 to 18, then 38 to 48.
constexpr std::array<KeypadKey, 30> kKeypad30{{
    {EMEM_STR_BTN, 0},        {EMEM_RCL_BTN, 0},       {EMEM_AUTOTRAN_BTN, 0},  {EMEM_UNDEFINED_BTN, 0},
    {EMEM_LEFT_ARROW_BTN, 0}, {EMEM_FINE_ADJ_BTN, 0},  {EMEM_ME_BTN, 0},        {EMEM_CUST_BTN, 0},
    {EMEM_NUMBER_BTN, 7},     {EMEM_NUMBER_BTN, 8},    {EMEM_NUMBER_BTN, 9},    {EMEM_CLR_BTN, 0},
    {EMEM_NUMBER_BTN, 4},     {EMEM_NUMBER_BTN, 5},    {EMEM_NUMBER_BTN, 6},    {EMEM_TRIM_DOWN_BTN, 0},
    {EMEM_NUMBER_BTN, 2},     {EMEM_NUMBER_BTN, 3},    {EMEM_TRIM_UP_BTN, 0},   {EMEM_ME_BTN, 1},
    {EMEM_STILL_BTN, 0},      {EMEM_PGM_BTN, 0},       {EMEM_AUX_BTN, 0},       {EMEM_NUMBER_BTN, 1},
    {EMEM_SYS_BTN, 0},        {EMEM_DVE_BTN, 0},       {EMEM_PLUS_MINUS_BTN, 0}, {EMEM_NUMBER_BTN, 0},
    {EMEM_PERIOD_BTN, 0},     {EMEM_ENTER_BTN, 0},
}};
// The 19-key keypad of fabrication revision 0: keys 0 to 18.
constexpr std::array<KeypadKey, 19> kKeypad19{{
    {EMEM_STR_BTN, 0},    {EMEM_ME_BTN, 0},     {EMEM_CUST_BTN, 0},   {EMEM_NUMBER_BTN, 7}, {EMEM_NUMBER_BTN, 8},
    {EMEM_NUMBER_BTN, 9}, {EMEM_RCL_BTN, 0},    {EMEM_PGM_BTN, 0},    {EMEM_STILL_BTN, 0},  {EMEM_NUMBER_BTN, 4},
    {EMEM_NUMBER_BTN, 5}, {EMEM_NUMBER_BTN, 6}, {EMEM_AUX_BTN, 0},    {EMEM_NUMBER_BTN, 1}, {EMEM_NUMBER_BTN, 2},
    {EMEM_NUMBER_BTN, 3}, {EMEM_CLR_BTN, 0},    {EMEM_NUMBER_BTN, 0}, {EMEM_ENTER_BTN, 0},
}};
// The lamps of the digits 0 to 9.
constexpr std::array<int, 10> kDigitLamps{46, 42, 16, 17, 12, 13, 14, 8, 9, 10};

// Returns the first run whose range holds the key, or null when none does.
const KeyRun* RunOfKey(std::span<const KeyRun> runs, int iKey)
{
    for (const KeyRun& r : runs)
    {
        if (iKey >= r.iFirstKey && iKey < r.iFirstKey + r.iCount)
            return &r;
    }
    return nullptr;
}

// The first row with matching panel and object decides the result, and later rows are not tried. A
// ranged row gives first key plus index, or -1 when the index is out of range. No matching row
// gives -1.
int LampOf(std::span<const KeyRun> runs, ePanelType ePanel, int iObj, int iIndex)
{
    for (const KeyRun& r : runs)
    {
        if (r.ePanel != ePanel || r.iObj != iObj)
            continue;
        if (r.iLampMaxIndex == kAnyIndex)
            return r.iFirstKey;
        return iIndex >= 0 && iIndex <= r.iLampMaxIndex ? r.iFirstKey + iIndex : -1;
    }
    return -1;
}

// Objects missing from the main keyboard table fall back to the lamps-only table; -1 means neither
// table has the object.
int KeyboardLamp(ePanelType ePanel, int iObj, int iIndex)
{
    const int lamp = LampOf(kKeyboard, ePanel, iObj, iIndex);
    return lamp >= 0 ? lamp : LampOf(kKeyboardLampsOnly, ePanel, iObj, iIndex);
}
} // namespace

// Every enumerator has its own text; any other numeric value gives "Unknown".
const char* PanelTypeToString(eBoardType eType)
{
    switch (eType)
    {
    case BOARD_TYPE_SM_KEYBOARD: return "KEYBOARD BOARD";
    case BOARD_TYPE_LG_KEYBOARD: return "BOARD_TYPE_LG_L_KEYBOARD";
    case BOARD_TYPE_SM_CUSTOM: return "CUSTOM BOARD";
    case BOARD_TYPE_LG_CUSTOM: return "BOARD_TYPE_LG_L_CUSTOM";
    case BOARD_TYPE_SM_TRANSITION: return "TRANSITION BOARD";
    case BOARD_TYPE_LG_TRANSITION: return "BOARD_TYPE_LG_TRANSITION";
    case BOARD_TYPE_LCD: return "LCD BOARD";
    case BOARD_TYPE_UNKNOWN: return "BOARD_TYPE_UNKNOWN";
    }
    return "Unknown";
}

// Accepts values numerically between BOARD_TYPE_SM_KEYBOARD and BOARD_TYPE_LCD, both included.
bool PanelTypeValid(eBoardType eType)
{
    return eType >= BOARD_TYPE_SM_KEYBOARD && eType <= BOARD_TYPE_LCD;
}

const char* HWPanelTypeToString(eHWBoardType eType)
{
    static constexpr const char* kNames[] = {"ALL BOARDS",    "SM_KEYBOARD",   "LG_L_KEYBOARD",
                                             "SM_CUSTOM",     "LG_L_CUSTOM",   "SM_TRANSITION",
                                             "LG_TRANSITION", "LCD",           "UNKNOWN BOARD"};
    const int i = eType;
    // The enum's numeric value indexes the name table directly; negative values or values past the
    // table's end give "Unknown".
    return i >= 0 && i < int(std::size(kNames)) ? kNames[i] : "Unknown";
}

bool IsFabRevisionZero(bool bQueryAnswered, UINT32 uiAsmFab)
{
    // Requires an answered query and the low four bits of the fabrication value to be zero. For
    // example, 0x20 is true and 0x21 is false; an unanswered query is false whatever the value.
    return bQueryAnswered && (uiAsmFab & 0x0F) == 0;
}

// E.g. key 30 falls in run 25 and maps to ME_BUS_KEY_IN_BTN index 5. Key 87's run has no keys, so
// it returns out of range.
tag_eSysErrors MapSmallKeyboardKey(int iKey, ePanelType* pePanel, int* piObj, int* piIndex)
{
    const KeyRun* r = RunOfKey(kKeyboard, iKey);
    if (r == nullptr)
    {
        *piIndex = 0;
        // On a miss only the index is written; the panel and object outputs keep their previous
        // values.
        return eERR_OUT_OF_RANGE;
    }
    *pePanel = r->ePanel;
    *piObj = r->iObj;
    *piIndex = iKey - r->iFirstKey;
    return eERR_OK;
}

bool IsKeypadKey(int iKey)
{
    // The 30 keypad keys: 0 to 18 and 38 to 48.
    return (iKey >= 0 && iKey <= 18) || (iKey >= 38 && iKey <= 48);
}

TranKeyResult MapSmallTransitionKey(int iKey, bool bFabRevisionZero, ePanelType* pePanel, int* piObj,
                                    int* piIndex)
{
    // Keypad keys are resolved before the transition runs, so the keypad tables take priority for
    // those key numbers.
    if (IsKeypadKey(iKey))
    {
        const KeypadKey* k = nullptr;
        // Revision-zero boards have only the 19-key pad, so keys 38 to 48 return UnmappedHME
        // there.
        if (bFabRevisionZero)
            k = iKey <= 18 ? &kKeypad19[size_t(iKey)] : nullptr;
        else
            k = &kKeypad30[size_t(iKey <= 18 ? iKey : iKey - 38 + 19)];
        if (k == nullptr)
            return TranKeyResult::UnmappedHME;
        *pePanel = EMEM_PANEL;
        *piObj = k->eObj;
        *piIndex = k->iIndex;
        return TranKeyResult::Mapped;
    }
    // Non-keypad keys outside 19 to 37 return Unmapped; e.g. key 21 maps to ME_TRANS_KEY_BTN index
    // 1.
    const KeyRun* r = RunOfKey(kTransition, iKey);
    if (r == nullptr)
        return TranKeyResult::Unmapped;
    *pePanel = r->ePanel;
    *piObj = r->iObj;
    *piIndex = iKey - r->iFirstKey;
    return TranKeyResult::Mapped;
}

// Each overload looks the object up under its own panel kind, so equal numeric values of different
// enums do not collide.
int SmallKeyboardLamp(eAUXObj eObj, int iIndex) { return KeyboardLamp(AUX_PANEL, eObj, iIndex); }
int SmallKeyboardLamp(eMixerObj eObj, int iIndex) { return KeyboardLamp(MIXER_PANEL, eObj, iIndex); }
int SmallKeyboardLamp(eHalfMixerObj eObj, int iIndex) { return KeyboardLamp(HALF_MIXER_PANEL, eObj, iIndex); }

// Indicator lamps are fixed numbers, and the key-1 lamp number depends on the board revision. Keys
// use the transition runs.
int SmallTransitionLamp(eMixerObj eObj, int iIndex, bool bFabRevisionZero)
{
    switch (eObj)
    {
    case ME_TRANS_KEY1_LED: return bFabRevisionZero ? 48 : 49;
    case ME_TRANS_KEY2_LED: return 50;
    case ME_TRANS_TBAR_LED_TOP: return 51;
    case ME_TRANS_TBAR_LED_BOTTOM: return 52;
    case ME_TRANS_TBAR_LED:
        // Slider lamps run from the first slider lamp for kTBarSliderLamps lamps; any index
        // outside that range gives -1.
        return iIndex >= 0 && iIndex < kTBarSliderLamps ? kMeTBarSliderFirstLamp + iIndex : -1;
    default: return LampOf(kTransition, MIXER_PANEL, eObj, iIndex);
    }
}

// HME indicators are fixed lamp numbers, and slider lamps use the HME first lamp. Keys use the
// transition runs.
int SmallTransitionLamp(eHalfMixerObj eObj, int iIndex)
{
    switch (eObj)
    {
    case HME_TRANS_DSK_LED: return 51;
    case HME_TRANS_TBAR_LED_TOP: return 53;
    case HME_TRANS_TBAR_LED_BOTTOM: return 54;
    case HME_TRANS_TBAR_LED:
        return iIndex >= 0 && iIndex < kTBarSliderLamps ? kHmeTBarSliderFirstLamp + iIndex : -1;
    default: return LampOf(kTransition, HALF_MIXER_PANEL, eObj, iIndex);
    }
}

int SmallTransitionLamp(eEMEMObj eObj, int iIndex)
{
    switch (eObj)
    {
    // Index 0 is lamp 6; any other index is lamp 38.
    case EMEM_ME_BTN: return iIndex == 0 ? 6 : 38;
    // The digit indexes kDigitLamps directly; digits outside 0 to 9 give -1.
    case EMEM_NUMBER_BTN: return iIndex >= 0 && iIndex <= 9 ? kDigitLamps[size_t(iIndex)] : -1;
    case EMEM_LABEL_LCD: return -1;
    default: break;
    }
    // The other keys' lamps follow the current boards' keypad layout.
    for (size_t key = 0; key < kKeypad30.size(); ++key)
    {
        if (kKeypad30[key].eObj == eObj)
            return key <= 18 ? int(key) : int(key) - 19 + 38;
    }
    return -1;
}

int SmallCustomLamp(eCustomObj eObj, int iIndex)
{
    // Only CUSTOM_IN_BTN has lamps; indexes 0 to 7 map to the same lamp number, and anything else
    // gives -1.
    return eObj == CUSTOM_IN_BTN && iIndex >= 0 && iIndex < 8 ? iIndex : -1;
}
