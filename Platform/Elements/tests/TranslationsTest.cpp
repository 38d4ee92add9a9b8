/*
 * Tests the crosspoint translations and the panel range checks as round trips and sweeps. Each
 * inverse pair is driven forward over its whole valid range and read back. Sweeps just outside the
 * ranges check both the failure value and that out-pointers keep their sentinel values. The
 * address text tests feed the To-string output into the Convert functions, and malformed texts
 * check how many leading numbers are needed. The button table runs under both panel sizes.
 */
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "elements/PanelQueries.h"
#include "elements/Translations.h"
#include "platform/ProductSettings.h"

namespace
{
// Every bank, key and side (with values either side of the valid ones)
// against the crosspoint output that feeds it; the reverse gives each back.
TEST(TranslationsTest, KeyerInputsAndTheirCrosspointOutputsAreInverses)
{
    const struct
    {
        BankEnum bank;
        INT8 key;
        INT8 side;
        XPTOutput output;
    } table[] = {
        {eME1_Bank, 0, 0, XPTOutput_FME0_ALPHA0}, {eME1_Bank, 0, 1, XPTOutput_FME0_FILL0},
        {eME1_Bank, 1, 0, XPTOutput_FME0_ALPHA1}, {eME1_Bank, 1, 1, XPTOutput_FME0_FILL1},
        {eME2_Bank, 0, 0, XPTOutput_FME1_ALPHA0}, {eME2_Bank, 0, 1, XPTOutput_FME1_FILL0},
        {eME2_Bank, 1, 0, XPTOutput_FME1_ALPHA1}, {eME2_Bank, 1, 1, XPTOutput_FME1_FILL1},
        {eHME_Bank, 0, 0, XPTOutput_DSK_ALPHA},   {eHME_Bank, 0, 1, XPTOutput_DSK_FILL},
    };
    // Collects the ten keyer outputs so the later sweep over all crosspoint outputs can skip them.
    std::set<int> keyerOutputs;
    for (const auto& row : table)
    {
        EXPECT_EQ(TranslateBankKeyInfoToXPTOutput(row.bank, row.key, row.side), row.output)
            << row.bank << "/" << int(row.key) << "/" << int(row.side);
        // These sentinels match no row, so a lookup that wrote nothing would fail the comparison.
        BankEnum bank = BankEnum(-1);
        INT8 key = -1;
        INT8 side = -1;
        ASSERT_EQ(TranslateXPTOutputToBankKeyInfo(row.output, &bank, &key, &side), eERR_OK) << row.output;
        EXPECT_EQ(std::tie(bank, key, side), std::tie(row.bank, row.key, row.side)) << row.output;
        keyerOutputs.insert(row.output);
    }
    // The downstream key has one keyer: any key number names it.
    EXPECT_EQ(TranslateBankKeyInfoToXPTOutput(eHME_Bank, 1, 1), XPTOutput_DSK_FILL);

    // Anything else feeds no keyer, both ways.
    for (int bank = -1; bank <= 3; ++bank)
        for (int key = -1; key <= 2; ++key)
            for (int side = -1; side <= 2; ++side)
            {
                // Banks 0 to 2 and sides 0 and 1 are valid. Keys 0 and 1 are valid unless the bank
                // is the downstream key, whose key is ignored. For example, key 2 on any other
                // valid bank must give XPTOutput_TEST_OUT.
                const bool valid = bank >= 0 && bank <= 2 && side >= 0 && side <= 1 &&
                                   (bank == eHME_Bank || (key >= 0 && key <= 1));
                if (!valid)
                {
                    EXPECT_EQ(TranslateBankKeyInfoToXPTOutput(BankEnum(bank), INT8(key), INT8(side)),
                              XPTOutput_TEST_OUT)
                        << bank << "/" << key << "/" << side;
                }
            }
    // Runs from -1 to kXPTOutputCount inclusive, so both values just outside the enum are tried.
    for (int output = -1; output <= kXPTOutputCount; ++output)
    {
        if (keyerOutputs.count(output))
            continue;
        // The 7s are sentinels: a miss must leave them and eME2_Bank in place.
        BankEnum bank = eME2_Bank;
        INT8 key = 7;
        INT8 side = 7;
        EXPECT_EQ(TranslateXPTOutputToBankKeyInfo(XPTOutput(output), &bank, &key, &side), eERR_NOT_FOUND) << output;
        EXPECT_EQ(std::tie(bank, key, side), std::make_tuple(eME2_Bank, INT8(7), INT8(7))) << "untouched";
    }
}

TEST(TranslationsTest, WidescreenScreensAndUniversalOutputChannelsAreInverses)
{
    std::set<int> screens;
    // Slots 11 to 13 with channels 0 and 1 must give six distinct screens, each mapping back to
    // its own slot and channel.
    for (int slot = SlotNum_11; slot <= SlotNum_13; ++slot)
        for (int channel = 0; channel <= 1; ++channel)
        {
            const eUOScreen screen = TranslateUOCardChannelToWideScreenChannelEnum(SlotNumber(slot), channel);
            ASSERT_NE(screen, eUOScreen_None) << slot << "/" << channel;
            screens.insert(screen);
            SlotNumber backSlot = SlotNum_Invalid;
            int backChannel = -1;
            ASSERT_EQ(TranslateWideScreenChannelEnumToUOCardChannel(screen, &backSlot, &backChannel), eERR_OK);
            EXPECT_EQ(backSlot, slot);
            EXPECT_EQ(backChannel, channel);
        }
    // The screens are exactly 0 to 5, in slot-major order, as the two end checks pin down.
    EXPECT_EQ(screens, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(TranslateUOCardChannelToWideScreenChannelEnum(SlotNum_11, 0), eUOScreen_Slot11_Ch0);
    EXPECT_EQ(TranslateUOCardChannelToWideScreenChannelEnum(SlotNum_13, 1), eUOScreen_Slot13_Ch1);

    const struct
    {
        int slot;
        int channel;
    } outside[] = {{10, 0}, {14, 0}, {11, 2}, {11, -1}, {0, 0}};
    // Slots 10 and 14, channels 2 and -1, and slot 0 each fall outside the output cards.
    for (const auto& c : outside)
        EXPECT_EQ(TranslateUOCardChannelToWideScreenChannelEnum(SlotNumber(c.slot), c.channel), eUOScreen_None);
    // eUOScreen_None and values past either end must fail without writing the sentinel slot and
    // channel.
    for (int screen : {int(eUOScreen_None), -1, 7, 1000})
    {
        SlotNumber slot = SlotNum_1;
        int channel = 9;
        EXPECT_EQ(TranslateWideScreenChannelEnumToUOCardChannel(eUOScreen(screen), &slot, &channel),
                  eERR_OUT_OF_RANGE);
        EXPECT_EQ(slot, SlotNum_1);
        EXPECT_EQ(channel, 9);
    }
}

TEST(TranslationsTest, InputCardCrosspointsAsTheCardOfAGivenKindPresentsThem)
{
    const struct
    {
        XPTInput xpt;
        ModuleType module;
        int slot;
        int input; // 0: that card presents no such input
    } cases[] = {
        {XPTInput_SLOT1_IN0, Native_Input_Module, 1, 1},     {XPTInput_SLOT1_IN7, Native_Input_Module, 1, 8},
        {XPTInput_SLOT4_IN3, Native_Input_Module, 4, 4},     {XPTInput_SLOT5_IN4, Native_Input_Module, 0, 0},
        {XPTInput_SLOT2_IN4, Universal_Input_Module, 2, 1},  {XPTInput_SLOT2_IN5, Universal_Input_Module, 2, 1},
        {XPTInput_SLOT3_IN6, Universal_Input_Module, 3, 2},  {XPTInput_SLOT7_IN7, Universal_Input_Module, 7, 2},
        {XPTInput_SLOT3_IN0, Universal_Input_Module, 0, 0},  {XPTInput_SLOT1_IN4, Universal_Input_Module, 0, 0},
        {XPTInput_SLOT9_IN4, Internal_DVE_Module, 0, 0},     {XPTInput_SLOT14_IN4, System_Module, 0, 0},
        {XPTInput_HME_PGM_RTN, Crosspoint_Mixer_Module, 0, 0}, {XPTInput_TEST_IN, Native_Input_Module, 0, 0},
        {XPTInput(-1), Native_Input_Module, 0, 0},           {XPTInput(500), Native_Input_Module, 0, 0},
    };
    for (const auto& c : cases)
    {
        // The 99 sentinels show that both outputs are written even on failure, as 0.
        UINT8 slot = 99;
        UINT8 input = 99;
        const eSysErrors result = TranslateXPTToSlotInputGUI(c.xpt, &slot, &input, c.module);
        EXPECT_EQ(slot, c.slot) << c.xpt << " on module " << c.module;
        EXPECT_EQ(input, c.input) << c.xpt << " on module " << c.module;
        // Success follows from a nonzero input alone. Slot 3 card input 6 on a universal card
        // reads as slot 3 input 2, while slot 3 input 0 on the same card kind fails.
        EXPECT_EQ(result, c.input ? eERR_OK : eERR_OUT_OF_RANGE) << c.xpt;
    }
}

TEST(TranslationsTest, CardInputsAndCrosspointsAreInverses)
{
    int rows = 0;
    // Every crosspoint input in the slot table must map back to itself. Crosspoints without a slot
    // are skipped and not counted.
    for (int xpt = 0; xpt < kXPTInputCount; ++xpt)
    {
        UINT8 slot = 0;
        UINT8 in = 0;
        if (!XPTToSlotCardInput(XPTInput(xpt), &slot, &in))
            continue;
        ++rows;
        EXPECT_EQ(SlotCardInputToXPT(slot, in), xpt);
    }
    EXPECT_EQ(rows, 60) << "every crosspoint input but the nine returns, the DSK pair and the test input";
    // Slot 8 has no inputs in the table, so the reverse lookup gives the test input.
    EXPECT_EQ(SlotCardInputToXPT(8, 0), XPTInput_TEST_IN);
}

TEST(TranslationsTest, AddressTextsReadBackIntoTheirNumbers)
{
    // DVE cards 1 and 2, with channels and key frames 1 and 2, must read back as slot card + 8 and
    // Internal_DVE_Module.
    for (UINT16 card = 1; card <= 2; ++card)
        for (UINT16 channel = 1; channel <= 2; ++channel)
            for (UINT8 keyFrame = 1; keyFrame <= 2; ++keyFrame)
            {
                const std::string text = TranslateDVECardToString(card, channel, keyFrame);
                EXPECT_EQ(text, TranslateDVESlotToString(SlotNumber(card + 8), channel, keyFrame));
                ModuleType module = Unknown_Module;
                int slot = 0, backChannel = 0, backKeyFrame = 0;
                ASSERT_EQ(ConvertDeviceToDVEParams(text, &module, &slot, &backChannel, &backKeyFrame), eERR_OK)
                    << text;
                EXPECT_EQ(module, Internal_DVE_Module);
                EXPECT_EQ(slot, card + 8);
                EXPECT_EQ(backChannel, channel);
                EXPECT_EQ(backKeyFrame, keyFrame);
            }
    // Universal output cards 1 to 3 must read back as slots 11 to 13.
    for (UINT16 card = 1; card <= 3; ++card)
        for (UINT16 channel = 1; channel <= 2; ++channel)
        {
            const std::string text = TranslateUOCCardToString(card, channel);
            ModuleType module = Unknown_Module;
            int slot = 0, backChannel = 0;
            ASSERT_EQ(ConvertDeviceToUOCParams(text, &module, &slot, &backChannel), eERR_OK) << text;
            EXPECT_EQ(module, Universal_Output_Module);
            EXPECT_EQ(slot, card + 10);
            EXPECT_EQ(backChannel, channel);
        }
}

TEST(TranslationsTest, AddressTextsThatDoNotReadLeaveTheOutputsAlone)
{
    const struct
    {
        const char* text;
        int numbers; // how many lead the text
    } cases[] = {
        {"", 0},          {"6", 1},        {"6 9", 2},           {"6 9 1", 3},     {"6 9 1 2", 4},
        {"6 9 1 2 junk", 4}, {"  3\t12 2", 3}, {"3 x 2", 1},      {"99999999999 1 1 1", 0},
        {"+6 +9 -1 2", 4},
    };
    for (const auto& c : cases)
    {
        // The sentinels 77 and -7 show that a text with too few numbers writes nothing.
        ModuleType module = ModuleType(77);
        int slot = -7, channel = -7, keyFrame = -7;
        // Three leading numbers are enough for a universal output address and four for a DVE one.
        // Anything after them, such as "junk", is ignored. The overflowing first number of
        // "99999999999 1 1 1" means no numbers are read.
        EXPECT_EQ(ConvertDeviceToUOCParams(c.text, &module, &slot, &channel),
                  c.numbers >= 3 ? eERR_OK : eERR_CMD_PARAM_ERROR)
            << c.text;
        if (c.numbers < 3)
        {
            EXPECT_EQ(std::tie(module, slot, channel), std::make_tuple(ModuleType(77), -7, -7)) << c.text;
        }
        module = ModuleType(77);
        slot = channel = keyFrame = -7;
        EXPECT_EQ(ConvertDeviceToDVEParams(c.text, &module, &slot, &channel, &keyFrame),
                  c.numbers >= 4 ? eERR_OK : eERR_CMD_PARAM_ERROR)
            << c.text;
        if (c.numbers < 4)
        {
            EXPECT_EQ(std::tie(module, slot, channel, keyFrame), std::make_tuple(ModuleType(77), -7, -7, -7))
                << c.text;
        }
    }
    int v[4] = {};
    // Leading '+' signs are skipped and '-' is kept, so the third number reads as -1.
    EXPECT_EQ(ScanDeviceInts("+6 +9 -1 2", v, 4), 4);
    EXPECT_EQ(v[2], -1);
}

TEST(PanelQueriesTest, ButtonsOfEachPanelSize)
{
    const struct
    {
        eButtonNumIdxType button;
        bool small;
        bool large;
    } cases[] = {
        {BUTTON_UNKNOWN, false, false}, {BUTTON_BLACK, true, true}, {BUTTON_1, true, true},
        {BUTTON_20, true, true},        {BUTTON_21, false, true},   {BUTTON_32, false, true},
        {BUTTON_33, false, false},      {BUTTON_60, false, false},  {BUTTON_ME1, true, true},
        {BUTTON_ME2, true, true},       {eButtonNumIdxType(63), false, false},
        {eButtonNumIdxType(70), false, false}, {BUTTON_ME1_SHIFT, true, false}, {BUTTON_PRGM, true, true},
        {BUTTON_ASSIGN, true, true},    {MAX_BUTTON_NUMBER, false, false},
    };
    for (int type : {eKDTHWType_Small, eKDTHWType_Large})
    {
        // Each pass expects the column that matches the panel type given to ScopedProductSettings.
        const ScopedProductSettings panel(false, type);
        // Source buttons BUTTON_BLACK to BUTTON_20 exist on both sizes, and those up to BUTTON_32
        // only on the large panel. BUTTON_ME1_SHIFT exists only on the small panel.
        for (const auto& c : cases)
            EXPECT_EQ(isButtonValidForKDTHWType(c.button), type == eKDTHWType_Large ? c.large : c.small)
                << "button " << c.button << " on panel type " << type;
    }
}

TEST(PanelQueriesTest, AuxSourceBucketsAndCrosspointInputs)
{
    for (int bucket = -2; bucket <= 300; ++bucket)
    {
        // The sweep from -2 to 300 crosses both ends of 0 to 255, the range accepted before
        // narrowing. Buckets 0 to 35 and 39 to 74 must be aux buckets.
        const bool aux = (bucket >= 0 && bucket <= 35) || (bucket >= 39 && bucket <= 74);
        EXPECT_EQ(InRangeAuxSourceBucket(bucket), aux) << bucket;
    }
    EXPECT_EQ(InRangeCrossPointInput(XPTInput(0)), eERR_OK);
    // XPTInput_TEST_IN counts as in range, while -1 and kXPTInputCount lie just outside.
    EXPECT_EQ(InRangeCrossPointInput(XPTInput_TEST_IN), eERR_OK);
    EXPECT_EQ(InRangeCrossPointInput(XPTInput(-1)), eERR_OUT_OF_RANGE);
    EXPECT_EQ(InRangeCrossPointInput(XPTInput(kXPTInputCount)), eERR_OUT_OF_RANGE);
}
} // namespace
