// The key and lamp tables of the small panel, in full, and the names of the
// board kinds.
#include <gtest/gtest.h>

#include <string>

#include "hwpanel/PanelMaps.h"

namespace
{
// Expected result of one key lookup: panel, object and index; in the fab0 column of the keypad
// table a panel of -1 means the key must not map on that layout.
struct Mapped
{
    int panel;
    int obj;
    int index;
};

// Every key of the small keyboard, built from the runs of the board's layout
// as the operator sees it.
TEST(SmallKeyboardMap, EveryKeyMapsToItsObjectAndIndex)
{
    // An inclusive run of keys first..last that all map to one panel and object, where each key's
    // index is its distance from first.
    struct Run
    {
        int first, last, panel, obj;
    };
    // The runs must be listed in key order with no gaps or overlaps, starting at key 0; the check
    // against next enforces this.
    const Run runs[] = {
        {0, 7, AUX_PANEL, AUX_OUT_BTN},
        {8, 8, AUX_PANEL, AUX_OUT_SHIFT_BTN},
        {9, 9, AUX_PANEL, AUX_ME_PGM_BTN},
        {10, 10, AUX_PANEL, AUX_PGM_BTN},
        {11, 11, AUX_PANEL, AUX_ASSIGN_BTN},
        {12, 22, AUX_PANEL, AUX_IN_BTN},
        {23, 23, AUX_PANEL, AUX_IN_SHIFT_BTN},
        {24, 24, MIXER_PANEL, ME_BUS_KEY_SELECT_BTN},
        {25, 35, MIXER_PANEL, ME_BUS_KEY_IN_BTN},
        {36, 36, MIXER_PANEL, ME_BUS_KEY_SHIFT_BTN},
        {37, 47, MIXER_PANEL, ME_BUS_PGM_IN_BTN},
        {48, 48, MIXER_PANEL, ME_BUS_PGM_SHIFT_BTN},
        {49, 59, MIXER_PANEL, ME_BUS_PVW_IN_BTN},
        {60, 60, MIXER_PANEL, ME_BUS_PVW_SHIFT_BTN},
        {61, 71, HALF_MIXER_PANEL, HME_BUS_PGM_IN_BTN},
        {72, 72, HALF_MIXER_PANEL, HME_BUS_PGM_SHIFT_BTN},
        {73, 73, HALF_MIXER_PANEL, HME_BUS_PGM_ME_BTN},
        {74, 84, HALF_MIXER_PANEL, HME_BUS_PVW_IN_BTN},
        {85, 85, HALF_MIXER_PANEL, HME_BUS_PVW_SHIFT_BTN},
        {86, 86, HALF_MIXER_PANEL, HME_BUS_PVW_ME_BTN},
    };
    // Counts the keys walked so far, so it always holds the key the next run must start at.
    int next = 0;
    for (const Run& r : runs)
    {
        // Fails at once if a run leaves a gap or overlaps the previous one, which would otherwise
        // let a key go untested.
        ASSERT_EQ(r.first, next);
        for (int key = r.first; key <= r.last; ++key, ++next)
        {
            // Outputs are pre-filled with sentinels so a mapper that reports success without
            // writing them is caught.
            ePanelType panel = PANEL_TYPE_DONT_CARE;
            int obj = -1, index = -1;
            ASSERT_EQ(MapSmallKeyboardKey(key, &panel, &obj, &index), eERR_OK) << key;
            EXPECT_EQ(panel, r.panel) << key;
            EXPECT_EQ(obj, r.obj) << key;
            // For example, key 30 falls in the run 25..35 and must come back as ME_BUS_KEY_IN_BTN
            // index 5.
            EXPECT_EQ(index, key - r.first) << key;
        }
    }
    // After the last run, next is 87, so this proves the runs cover exactly the board's
    // kSmallKeyboardKeys keys, 0 to 86.
    EXPECT_EQ(next, kSmallKeyboardKeys);
}

// A refused key must zero the index but leave the object as the caller set it; the panel output is
// not checked.
TEST(SmallKeyboardMap, KeysOutsideTheBoardAreRefusedWithTheIndexCleared)
{
    // Covers a negative key, 87 (one past the last key), a large key and the most negative 32-bit
    // value.
    for (int key : {-1, 87, 1000, INT32(0x80000000)})
    {
        ePanelType panel = AUX_PANEL;
        int obj = 5, index = 9;
        EXPECT_EQ(MapSmallKeyboardKey(key, &panel, &obj, &index), eERR_OUT_OF_RANGE) << key;
        EXPECT_EQ(index, 0);
        EXPECT_EQ(obj, 5);
    }
}

// Button lamps carry the same numbers as their keys, and each object checks the index against its
// own range; objects without a lamp answer -1.
TEST(SmallKeyboardMap, LampsFollowTheKeysWithinTheirIndexRanges)
{
    EXPECT_EQ(SmallKeyboardLamp(AUX_OUT_BTN, 0), 0);
    EXPECT_EQ(SmallKeyboardLamp(AUX_OUT_BTN, 8), 8); // the rule accepts 0 to 8
    EXPECT_EQ(SmallKeyboardLamp(AUX_OUT_BTN, 9), -1);
    EXPECT_EQ(SmallKeyboardLamp(AUX_ME_PGM_BTN, 0), 9);
    EXPECT_EQ(SmallKeyboardLamp(AUX_ME_PGM_BTN, 1), -1);
    EXPECT_EQ(SmallKeyboardLamp(AUX_PGM_BTN, 3), 10); // no index rule
    EXPECT_EQ(SmallKeyboardLamp(AUX_IN_BTN, 10), 22);
    EXPECT_EQ(SmallKeyboardLamp(AUX_IN_BTN, 11), -1);
    EXPECT_EQ(SmallKeyboardLamp(AUX_IN_BTN, -1), -1);
    EXPECT_EQ(SmallKeyboardLamp(AUX_LABEL_LCD, 0), -1);
    EXPECT_EQ(SmallKeyboardLamp(ME_BUS_KEY_IN_BTN, 3), 28);
    EXPECT_EQ(SmallKeyboardLamp(ME_BUS_PGM_IN_BTN, 10), 47);
    EXPECT_EQ(SmallKeyboardLamp(ME_BUS_PVW_SHIFT_BTN, 0), 60);
    EXPECT_EQ(SmallKeyboardLamp(ME_BUS_PVW_SHIFT_BTN, 1), -1);
    // The three key-select lamps sit just past the last key, on lamps 87, 88 and 89.
    EXPECT_EQ(SmallKeyboardLamp(ME_BUS_KEY_SELECT_LED_TOP, 0), 87);
    EXPECT_EQ(SmallKeyboardLamp(ME_BUS_KEY_SELECT_LED_BOTTOM, 0), 88);
    EXPECT_EQ(SmallKeyboardLamp(ME_BUS_KEY_SELECT_LED_CUSTOM, 0), 89);
    // These M/E objects have no lamp on the small keyboard at any index.
    for (eMixerObj none : {ME_BUS_PGM_ME_BTN, ME_BUS_PVW_ME_BTN, ME_BUS_KEY_ME_BTN, ME_BUS_BTN_LCD, ME_TRANS_BG_BTN})
        EXPECT_EQ(SmallKeyboardLamp(none, 0), -1) << none;
    EXPECT_EQ(SmallKeyboardLamp(HME_BUS_PGM_IN_BTN, 0), 61);
    EXPECT_EQ(SmallKeyboardLamp(HME_BUS_PVW_IN_BTN, 10), 84);
    EXPECT_EQ(SmallKeyboardLamp(HME_BUS_PVW_ME_BTN, 0), 86);
    EXPECT_EQ(SmallKeyboardLamp(HME_BUS_BTN_LCD, 0), -1);
}

// Maps one transition-board key on the current layout (fabZero false) or the revision-0 layout,
// checks the result code against expect, and returns whatever the mapper wrote into the sentinel
// outputs.
Mapped Tran(int key, bool fabZero, TranKeyResult expect = TranKeyResult::Mapped)
{
    ePanelType panel = PANEL_TYPE_DONT_CARE;
    int obj = -1, index = -1;
    EXPECT_EQ(MapSmallTransitionKey(key, fabZero, &panel, &obj, &index), expect) << key << " fab0 " << fabZero;
    return {panel, obj, index};
}

// Keys 0 to 18 map differently on the two keypad layouts, and keys 38 to 48 exist only on the
// current layout; every keypad entry is on the EMEM panel.
TEST(SmallTransitionMap, BothKeypadLayoutsInFull)
{
    struct Row
    {
        int key;
        Mapped current;
        Mapped fab0; // panel -1: no object
    };
    const int E = EMEM_PANEL;
    const Row rows[] = {
        {0, {E, EMEM_STR_BTN, 0}, {E, EMEM_STR_BTN, 0}},
        {1, {E, EMEM_RCL_BTN, 0}, {E, EMEM_ME_BTN, 0}},
        {2, {E, EMEM_AUTOTRAN_BTN, 0}, {E, EMEM_CUST_BTN, 0}},
        {3, {E, EMEM_UNDEFINED_BTN, 0}, {E, EMEM_NUMBER_BTN, 7}},
        {4, {E, EMEM_LEFT_ARROW_BTN, 0}, {E, EMEM_NUMBER_BTN, 8}},
        {5, {E, EMEM_FINE_ADJ_BTN, 0}, {E, EMEM_NUMBER_BTN, 9}},
        {6, {E, EMEM_ME_BTN, 0}, {E, EMEM_RCL_BTN, 0}},
        {7, {E, EMEM_CUST_BTN, 0}, {E, EMEM_PGM_BTN, 0}},
        {8, {E, EMEM_NUMBER_BTN, 7}, {E, EMEM_STILL_BTN, 0}},
        {9, {E, EMEM_NUMBER_BTN, 8}, {E, EMEM_NUMBER_BTN, 4}},
        {10, {E, EMEM_NUMBER_BTN, 9}, {E, EMEM_NUMBER_BTN, 5}},
        {11, {E, EMEM_CLR_BTN, 0}, {E, EMEM_NUMBER_BTN, 6}},
        {12, {E, EMEM_NUMBER_BTN, 4}, {E, EMEM_AUX_BTN, 0}},
        {13, {E, EMEM_NUMBER_BTN, 5}, {E, EMEM_NUMBER_BTN, 1}},
        {14, {E, EMEM_NUMBER_BTN, 6}, {E, EMEM_NUMBER_BTN, 2}},
        {15, {E, EMEM_TRIM_DOWN_BTN, 0}, {E, EMEM_NUMBER_BTN, 3}},
        {16, {E, EMEM_NUMBER_BTN, 2}, {E, EMEM_CLR_BTN, 0}},
        {17, {E, EMEM_NUMBER_BTN, 3}, {E, EMEM_NUMBER_BTN, 0}},
        {18, {E, EMEM_TRIM_UP_BTN, 0}, {E, EMEM_ENTER_BTN, 0}},
        {38, {E, EMEM_ME_BTN, 1}, {-1, 0, 0}},
        {39, {E, EMEM_STILL_BTN, 0}, {-1, 0, 0}},
        {40, {E, EMEM_PGM_BTN, 0}, {-1, 0, 0}},
        {41, {E, EMEM_AUX_BTN, 0}, {-1, 0, 0}},
        {42, {E, EMEM_NUMBER_BTN, 1}, {-1, 0, 0}},
        {43, {E, EMEM_SYS_BTN, 0}, {-1, 0, 0}},
        {44, {E, EMEM_DVE_BTN, 0}, {-1, 0, 0}},
        {45, {E, EMEM_PLUS_MINUS_BTN, 0}, {-1, 0, 0}},
        {46, {E, EMEM_NUMBER_BTN, 0}, {-1, 0, 0}},
        {47, {E, EMEM_PERIOD_BTN, 0}, {-1, 0, 0}},
        {48, {E, EMEM_ENTER_BTN, 0}, {-1, 0, 0}},
    };
    for (const Row& r : rows)
    {
        const Mapped cur = Tran(r.key, false);
        EXPECT_EQ(cur.panel, r.current.panel) << r.key;
        EXPECT_EQ(cur.obj, r.current.obj) << r.key;
        EXPECT_EQ(cur.index, r.current.index) << r.key;
        // Keys without a revision-0 object must come back as UnmappedHME rather than plain
        // Unmapped, and their outputs are not checked.
        if (r.fab0.panel < 0)
        {
            Tran(r.key, true, TranKeyResult::UnmappedHME);
            continue;
        }
        // Only the object and index are compared here; the panel is already known to be EMEM from
        // the current-layout check.
        const Mapped old = Tran(r.key, true);
        EXPECT_EQ(old.obj, r.fab0.obj) << r.key;
        EXPECT_EQ(old.index, r.fab0.index) << r.key;
    }
}

// Keys 19 to 30 belong to the M/E transition section and 31 to 37 to the half M/E; both layouts
// must give the same answer for each of them.
TEST(SmallTransitionMap, TransitionKeysAreTheSameOnEveryRevision)
{
    struct Row
    {
        int key, panel, obj, index;
    };
    const Row rows[] = {
        {19, MIXER_PANEL, ME_TRANS_BG_BTN, 0},       {20, MIXER_PANEL, ME_TRANS_KEY_BTN, 0},
        {21, MIXER_PANEL, ME_TRANS_KEY_BTN, 1},      {22, MIXER_PANEL, ME_TRANS_KEY_MIX_BTN, 0},
        {23, MIXER_PANEL, ME_TRANS_KEY_MIX_BTN, 1},  {24, MIXER_PANEL, ME_TRANS_MIX_BTN, 0},
        {25, MIXER_PANEL, ME_TRANS_WIPE_BTN, 0},     {26, MIXER_PANEL, ME_TRANS_FX_BTN, 0},
        {27, MIXER_PANEL, ME_TRANS_KEY_CUT_BTN, 0},  {28, MIXER_PANEL, ME_TRANS_KEY_CUT_BTN, 1},
        {29, MIXER_PANEL, ME_TRANS_CUT_BTN, 0},      {30, MIXER_PANEL, ME_TRANS_ATRAN_BTN, 0},
        {31, HALF_MIXER_PANEL, HME_TRANS_BG_BTN, 0}, {32, HALF_MIXER_PANEL, HME_TRANS_DSK_BTN, 0},
        {33, HALF_MIXER_PANEL, HME_TRANS_FTB_BTN, 0}, {34, HALF_MIXER_PANEL, HME_TRANS_MIX_BTN, 0},
        {35, HALF_MIXER_PANEL, HME_TRANS_WIPE_BTN, 0}, {36, HALF_MIXER_PANEL, HME_TRANS_CUT_BTN, 0},
        {37, HALF_MIXER_PANEL, HME_TRANS_ATRAN_BTN, 0},
    };
    for (bool fab0 : {false, true})
        for (const Row& r : rows)
        {
            const Mapped m = Tran(r.key, fab0);
            EXPECT_EQ(m.panel, r.panel) << r.key;
            EXPECT_EQ(m.obj, r.obj) << r.key;
            EXPECT_EQ(m.index, r.index) << r.key;
        }
    // Keys outside 0..48, such as -1, 49 and 100, are plain Unmapped on the current layout.
    for (int key : {-1, 49, 100})
        Tran(key, false, TranKeyResult::Unmapped);
}

// The third argument of the M/E lamp lookups is the revision-0 flag; only KEY 1 moves with it, to
// 48 on revision 0 and 49 otherwise.
TEST(SmallTransitionMap, Lamps)
{
    EXPECT_EQ(SmallTransitionLamp(ME_TRANS_KEY1_LED, 0, true), 48);
    EXPECT_EQ(SmallTransitionLamp(ME_TRANS_KEY1_LED, 0, false), 49);
    EXPECT_EQ(SmallTransitionLamp(ME_TRANS_KEY2_LED, 0, false), 50);
    EXPECT_EQ(SmallTransitionLamp(ME_TRANS_TBAR_LED_TOP, 0, false), 51);
    // The half M/E DSK lamp and the M/E T-bar's top lamp both answer 51.
    EXPECT_EQ(SmallTransitionLamp(HME_TRANS_DSK_LED, 0), 51); // shared with the M/E T-bar's top lamp
    EXPECT_EQ(SmallTransitionLamp(ME_TRANS_TBAR_LED_BOTTOM, 0, false), 52);
    EXPECT_EQ(SmallTransitionLamp(HME_TRANS_TBAR_LED_TOP, 0), 53);
    EXPECT_EQ(SmallTransitionLamp(HME_TRANS_TBAR_LED_BOTTOM, 0), 54);
    // The M/E slider lamps are 64 plus the index for indexes 0 to 15; 16 is out of range.
    EXPECT_EQ(SmallTransitionLamp(ME_TRANS_TBAR_LED, 0, false), 64);
    EXPECT_EQ(SmallTransitionLamp(ME_TRANS_TBAR_LED, 15, false), 79);
    EXPECT_EQ(SmallTransitionLamp(ME_TRANS_TBAR_LED, 16, false), -1);
    // The half M/E slider lamps follow on from the M/E ones, so index 15 gives 95.
    EXPECT_EQ(SmallTransitionLamp(HME_TRANS_TBAR_LED, 15), 95);
    EXPECT_EQ(SmallTransitionLamp(HME_TRANS_TBAR_LED, -1), -1);
    // Transition buttons light the lamp with their own key number: KEY CUT index 1 is key 28.
    EXPECT_EQ(SmallTransitionLamp(ME_TRANS_KEY_CUT_BTN, 1, false), 28);
    EXPECT_EQ(SmallTransitionLamp(ME_TRANS_KEY_CUT_BTN, 2, false), -1);
    EXPECT_EQ(SmallTransitionLamp(ME_TRANS_ATRAN_BTN, 0, false), 30);
    EXPECT_EQ(SmallTransitionLamp(HME_TRANS_ATRAN_BTN, 0), 37);
    // The T-bar, label LCDs, a user button, an FX button and a bus button have no transition lamp.
    for (eMixerObj none : {ME_TRANS_TBAR, ME_TRANS_LABEL_LCD, ME_BUS_PGM_IN_BTN})
        EXPECT_EQ(SmallTransitionLamp(none, 0, false), -1) << none;
    for (eHalfMixerObj none : {HME_TRANS_TBAR, HME_TRANS_USER_BTN, HME_TRANS_LABEL_LCD, HME_TRANS_FX_BTN})
        EXPECT_EQ(SmallTransitionLamp(none, 0), -1) << none;

    // The keypad's lamps follow the current layout on every revision.
    const std::pair<eEMEMObj, int> keypad[] = {
        {EMEM_STR_BTN, 0},         {EMEM_RCL_BTN, 1},   {EMEM_AUTOTRAN_BTN, 2},   {EMEM_UNDEFINED_BTN, 3},
        {EMEM_LEFT_ARROW_BTN, 4},  {EMEM_FINE_ADJ_BTN, 5}, {EMEM_CUST_BTN, 7},    {EMEM_CLR_BTN, 11},
        {EMEM_TRIM_DOWN_BTN, 15},  {EMEM_TRIM_UP_BTN, 18}, {EMEM_STILL_BTN, 39},  {EMEM_PGM_BTN, 40},
        {EMEM_AUX_BTN, 41},        {EMEM_SYS_BTN, 43},  {EMEM_DVE_BTN, 44},       {EMEM_PLUS_MINUS_BTN, 45},
        {EMEM_PERIOD_BTN, 47},     {EMEM_ENTER_BTN, 48},
    };
    for (auto [obj, lamp] : keypad)
        EXPECT_EQ(SmallTransitionLamp(obj, 0), lamp) << obj;
    // EMEM_ME_BTN index 0 lights lamp 6, and any index from 1 up, checked here at 1 and 7, lights
    // lamp 38.
    EXPECT_EQ(SmallTransitionLamp(EMEM_ME_BTN, 0), 6);
    EXPECT_EQ(SmallTransitionLamp(EMEM_ME_BTN, 1), 38);
    EXPECT_EQ(SmallTransitionLamp(EMEM_ME_BTN, 7), 38);
    // Lamp for each digit, indexed by digit; for example digit 7 gives lamp 8, the key that
    // carries NUMBER 7 on the current layout.
    const int digits[10] = {46, 42, 16, 17, 12, 13, 14, 8, 9, 10};
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(SmallTransitionLamp(EMEM_NUMBER_BTN, d), digits[d]) << d;
    EXPECT_EQ(SmallTransitionLamp(EMEM_NUMBER_BTN, 10), -1);
    EXPECT_EQ(SmallTransitionLamp(EMEM_NUMBER_BTN, -1), -1);
    EXPECT_EQ(SmallTransitionLamp(EMEM_LABEL_LCD, 0), -1);
}

// Custom buttons 0 to 7 light the lamp of the same number; any other index, and the label LCD,
// give -1.
TEST(SmallCustomMap, EightButtonsOnTheirOwnLamps)
{
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(SmallCustomLamp(CUSTOM_IN_BTN, i), i);
    EXPECT_EQ(SmallCustomLamp(CUSTOM_IN_BTN, 8), -1);
    EXPECT_EQ(SmallCustomLamp(CUSTOM_IN_BTN, -1), -1);
    EXPECT_EQ(SmallCustomLamp(CUSTOM_LABEL_LCD, 0), -1);
}

TEST(BoardKindNames, ForLogLines)
{
    // Names for eBoardType values 0 to 9; value 9 and the negative value both fall back to
    // "Unknown".
    const char* names[] = {"Unknown",      "KEYBOARD BOARD",   "BOARD_TYPE_LG_L_KEYBOARD", "CUSTOM BOARD",
                           "BOARD_TYPE_LG_L_CUSTOM", "TRANSITION BOARD", "BOARD_TYPE_LG_TRANSITION", "LCD BOARD",
                           "BOARD_TYPE_UNKNOWN", "Unknown"};
    for (int i = 0; i <= 9; ++i)
    {
        EXPECT_STREQ(PanelTypeToString(eBoardType(i)), names[i]) << i;
        // Only board kinds 1 to 7 are valid, so 0, 8 and 9 are rejected.
        EXPECT_EQ(PanelTypeValid(eBoardType(i)), i >= 1 && i <= 7) << i;
    }
    EXPECT_STREQ(PanelTypeToString(eBoardType(-1)), "Unknown");
    // Names for eHWBoardType values 0 to 9, where 0 is "ALL BOARDS" and 9, like -1, gives
    // "Unknown".
    const char* hw[] = {"ALL BOARDS",    "SM_KEYBOARD", "LG_L_KEYBOARD", "SM_CUSTOM", "LG_L_CUSTOM",
                        "SM_TRANSITION", "LG_TRANSITION", "LCD",         "UNKNOWN BOARD", "Unknown"};
    for (int i = 0; i <= 9; ++i)
        EXPECT_STREQ(HWPanelTypeToString(eHWBoardType(i)), hw[i]) << i;
    EXPECT_STREQ(HWPanelTypeToString(eHWBoardType(-1)), "Unknown");
}

// 0x30 counts as revision zero and 0x31 does not, while a query that got no answer is never
// revision zero, even with a value of 0.
TEST(FabRevision, OnlyAnAnsweredQueryWithLowBitsZeroIsRevisionZero)
{
    EXPECT_TRUE(IsFabRevisionZero(true, 0x30));
    EXPECT_FALSE(IsFabRevisionZero(true, 0x31));
    EXPECT_FALSE(IsFabRevisionZero(false, 0));
}
} // namespace
