/*
 * Translates between the mixer's crosspoint numbers and the slot, card, bank, key and screen
 * numbers used elsewhere, and builds and reads the space-separated address texts of DVE and
 * universal output channels. Input and keyer lookups scan the two constant tables below, so both
 * directions of a pair read the same row and stay inverse. Screen numbers come from slot and
 * channel arithmetic. The To-string functions write decimal numbers that the Convert functions
 * read back through ScanDeviceInts.
 */
#include "elements/Translations.h"

#include <cctype>
#include <charconv>
#include <iterator>

namespace
{
// The crosspoint inputs the cards of a slot feed: slot and card input m.
struct SlotInput
{
    XPTInput eXPT;
    UINT8 uiSlot;
    UINT8 uiIn;
};

// Slots 1 to 4 list card inputs 0 to 7, while slots 5, 6, 7, 9, 10, 11 and 14 list only inputs 4
// to 7, giving 60 rows in all. A crosspoint that is not listed here has no slot input.
constexpr SlotInput kSlotInputs[] = {
    {XPTInput_SLOT1_IN0, 1, 0}, {XPTInput_SLOT1_IN1, 1, 1}, {XPTInput_SLOT1_IN2, 1, 2}, {XPTInput_SLOT1_IN3, 1, 3},
    {XPTInput_SLOT1_IN4, 1, 4}, {XPTInput_SLOT1_IN5, 1, 5}, {XPTInput_SLOT1_IN6, 1, 6}, {XPTInput_SLOT1_IN7, 1, 7},
    {XPTInput_SLOT2_IN0, 2, 0}, {XPTInput_SLOT2_IN1, 2, 1}, {XPTInput_SLOT2_IN2, 2, 2}, {XPTInput_SLOT2_IN3, 2, 3},
    {XPTInput_SLOT2_IN4, 2, 4}, {XPTInput_SLOT2_IN5, 2, 5}, {XPTInput_SLOT2_IN6, 2, 6}, {XPTInput_SLOT2_IN7, 2, 7},
    {XPTInput_SLOT3_IN0, 3, 0}, {XPTInput_SLOT3_IN1, 3, 1}, {XPTInput_SLOT3_IN2, 3, 2}, {XPTInput_SLOT3_IN3, 3, 3},
    {XPTInput_SLOT3_IN4, 3, 4}, {XPTInput_SLOT3_IN5, 3, 5}, {XPTInput_SLOT3_IN6, 3, 6}, {XPTInput_SLOT3_IN7, 3, 7},
    {XPTInput_SLOT4_IN0, 4, 0}, {XPTInput_SLOT4_IN1, 4, 1}, {XPTInput_SLOT4_IN2, 4, 2}, {XPTInput_SLOT4_IN3, 4, 3},
    {XPTInput_SLOT4_IN4, 4, 4}, {XPTInput_SLOT4_IN5, 4, 5}, {XPTInput_SLOT4_IN6, 4, 6}, {XPTInput_SLOT4_IN7, 4, 7},
    {XPTInput_SLOT5_IN4, 5, 4}, {XPTInput_SLOT5_IN5, 5, 5}, {XPTInput_SLOT5_IN6, 5, 6}, {XPTInput_SLOT5_IN7, 5, 7},
    {XPTInput_SLOT6_IN4, 6, 4}, {XPTInput_SLOT6_IN5, 6, 5}, {XPTInput_SLOT6_IN6, 6, 6}, {XPTInput_SLOT6_IN7, 6, 7},
    {XPTInput_SLOT7_IN4, 7, 4}, {XPTInput_SLOT7_IN5, 7, 5}, {XPTInput_SLOT7_IN6, 7, 6}, {XPTInput_SLOT7_IN7, 7, 7},
    {XPTInput_SLOT9_IN4, 9, 4}, {XPTInput_SLOT9_IN5, 9, 5}, {XPTInput_SLOT9_IN6, 9, 6}, {XPTInput_SLOT9_IN7, 9, 7},
    {XPTInput_SLOT10_IN4, 10, 4}, {XPTInput_SLOT10_IN5, 10, 5}, {XPTInput_SLOT10_IN6, 10, 6},
    {XPTInput_SLOT10_IN7, 10, 7}, {XPTInput_SLOT11_IN4, 11, 4}, {XPTInput_SLOT11_IN5, 11, 5},
    {XPTInput_SLOT11_IN6, 11, 6}, {XPTInput_SLOT11_IN7, 11, 7}, {XPTInput_SLOT14_IN4, 14, 4},
    {XPTInput_SLOT14_IN5, 14, 5}, {XPTInput_SLOT14_IN6, 14, 6}, {XPTInput_SLOT14_IN7, 14, 7},
};

// The crosspoint outputs of the keyers: bank, key, side.
struct KeyerOutput
{
    XPTOutput eOutput;
    BankEnum eBank;
    INT8 iKey;
    INT8 iSide; // 0 alpha, 1 fill
};

// There is one row per keyer side. The downstream key bank has a single keyer, key 0.
constexpr KeyerOutput kKeyerOutputs[] = {
    {XPTOutput_FME0_ALPHA0, eME1_Bank, 0, 0}, {XPTOutput_FME0_FILL0, eME1_Bank, 0, 1},
    {XPTOutput_FME0_ALPHA1, eME1_Bank, 1, 0}, {XPTOutput_FME0_FILL1, eME1_Bank, 1, 1},
    {XPTOutput_FME1_ALPHA0, eME2_Bank, 0, 0}, {XPTOutput_FME1_FILL0, eME2_Bank, 0, 1},
    {XPTOutput_FME1_ALPHA1, eME2_Bank, 1, 0}, {XPTOutput_FME1_FILL1, eME2_Bank, 1, 1},
    {XPTOutput_DSK_ALPHA, eHME_Bank, 0, 0},   {XPTOutput_DSK_FILL, eHME_Bank, 0, 1},
};

// Universal output cards sit in slots 11 to 13 with two channels each, giving six widescreen
// channels.
constexpr UINT8 kFirstOutputSlot = 11;
constexpr UINT8 kLastOutputSlot = 13;
constexpr int kChannelsPerOutputCard = 2;
// DVE card 1 is slot 9, so card n is slot n + 8.
constexpr UINT16 kFirstDVESlot = 9;
} // namespace

// Null out-pointers are skipped. On a miss, neither output is written and the function returns
// false.
bool XPTToSlotCardInput(XPTInput eXPT, UINT8* puiSlot, UINT8* puiCardInput)
{
    for (const SlotInput& row : kSlotInputs)
        if (row.eXPT == eXPT)
        {
            if (puiSlot)
                *puiSlot = row.uiSlot;
            if (puiCardInput)
                *puiCardInput = row.uiIn;
            return true;
        }
    return false;
}

XPTInput SlotCardInputToXPT(UINT8 uiSlot, UINT8 uiCardInput)
{
    for (const SlotInput& row : kSlotInputs)
        if (row.uiSlot == uiSlot && row.uiIn == uiCardInput)
            return row.eXPT;
    // Pairs that are not in the table, such as slot 8 input 0, yield the test input.
    return XPTInput_TEST_IN;
}

// Reports a crosspoint as the 1-based input number that a card of the given kind shows. Both
// outputs are written even on failure, as 0.
eSysErrors TranslateXPTToSlotInputGUI(XPTInput eXPT, UINT8* puiSlot, UINT8* puiInput, ModuleType eModule)
{
    UINT8 uiSlot = 0;
    UINT8 uiIn = 0;
    UINT8 uiInput = 0;
    if (XPTToSlotCardInput(eXPT, &uiSlot, &uiIn))
    {
        // Native cards in slots 1 to 4 show all eight card inputs as 1 to 8. Universal cards in
        // slots 2 to 7 show only card inputs 4 to 7, two to each shown input: card input 6 becomes
        // input 2.
        if (eModule == Native_Input_Module && uiSlot >= 1 && uiSlot <= 4)
            uiInput = static_cast<UINT8>(uiIn + 1);
        else if (eModule == Universal_Input_Module && uiSlot >= 2 && uiSlot <= 7 && uiIn >= 4)
            uiInput = uiIn >= 6 ? 2 : 1;
    }
    // A crosspoint that this card kind does not show also reports slot 0, so callers get 0/0
    // together with the error.
    if (uiInput == 0)
        uiSlot = 0;
    if (puiSlot)
        *puiSlot = uiSlot;
    if (puiInput)
        *puiInput = uiInput;
    return uiInput ? eERR_OK : eERR_OUT_OF_RANGE;
}

XPTOutput TranslateBankKeyInfoToXPTOutput(BankEnum eBank, INT8 iKey, INT8 iSide)
{
    for (const KeyerOutput& row : kKeyerOutputs)
        if (row.eBank == eBank && (eBank == eHME_Bank || row.iKey == iKey) && row.iSide == iSide)
            return row.eOutput;
    return XPTOutput_TEST_OUT;
}

eSysErrors TranslateXPTOutputToBankKeyInfo(XPTOutput eOutput, BankEnum* peBank, INT8* piKey, INT8* piSide)
{
    for (const KeyerOutput& row : kKeyerOutputs)
        if (row.eOutput == eOutput)
        {
            if (peBank)
                *peBank = row.eBank;
            if (piKey)
                *piKey = row.iKey;
            if (piSide)
                *piSide = row.iSide;
            return eERR_OK;
        }
    // Outputs other than the ten keyer sides leave the out-pointers untouched.
    return eERR_NOT_FOUND;
}

eUOScreen TranslateUOCardChannelToWideScreenChannelEnum(SlotNumber eSlot, int iChannel)
{
    if (eSlot < kFirstOutputSlot || eSlot > kLastOutputSlot || iChannel < 0 || iChannel >= kChannelsPerOutputCard)
        return eUOScreen_None;
    // Example: slot 12, channel 1 gives (12 - 11) * 2 + 1 = 3.
    return static_cast<eUOScreen>((eSlot - kFirstOutputSlot) * kChannelsPerOutputCard + iChannel);
}

eSysErrors TranslateWideScreenChannelEnumToUOCardChannel(eUOScreen eScreen, SlotNumber* peSlot, int* piChannel)
{
    if (eScreen < eUOScreen_Slot11_Ch0 || eScreen > eUOScreen_Slot13_Ch1)
        return eERR_OUT_OF_RANGE;
    // The division takes eUOScreen_Slot11_Ch0 as 0, which is what the forward mapping yields.
    // Screen 3 gives slot 11 + 1 = 12 and channel 3 % 2 = 1.
    if (peSlot)
        *peSlot = static_cast<SlotNumber>(kFirstOutputSlot + eScreen / kChannelsPerOutputCard);
    if (piChannel)
        *piChannel = eScreen % kChannelsPerOutputCard;
    return eERR_OK;
}

std::string TranslateDVESlotToString(SlotNumber eSlot, UINT16 uiChannel, UINT8 uiKeyFrame)
{
    // Produces "module slot channel keyframe" using the module's numeric value.
    // ConvertDeviceToDVEParams reads it back.
    return std::to_string(Internal_DVE_Module) + " " + std::to_string(eSlot) + " " + std::to_string(uiChannel) + " " +
           std::to_string(uiKeyFrame);
}

std::string TranslateDVECardToString(UINT16 uiCard, UINT16 uiChannel, UINT8 uiKeyFrame)
{
    return TranslateDVESlotToString(static_cast<SlotNumber>(uiCard + kFirstDVESlot - 1), uiChannel, uiKeyFrame);
}

std::string TranslateUOCCardToString(UINT16 uiCard, UINT16 uiChannel)
{
    // Card 1 maps to slot 11, the same slot numbering the widescreen functions use.
    return std::to_string(Universal_Output_Module) + " " + std::to_string(uiCard + kFirstOutputSlot - 1) + " " +
           std::to_string(uiChannel);
}

// Reads up to iMax leading whitespace-separated decimal ints into piValues, which must hold iMax
// entries, and returns how many it read. It stops at the first token that does not parse, so "3 x
// 2" gives 1. An overflowing number such as 99999999999 also stops it. Text after the last value
// read is ignored.
int ScanDeviceInts(const std::string& text, int* piValues, int iMax)
{
    const char* p = text.c_str();
    const char* const end = p + text.size();
    int iCount = 0;
    while (iCount < iMax)
    {
        while (p < end && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        const char* start = p;
        if (p < end && *p == '+')
            ++start; // from_chars takes '-' itself, '+' not
        int iValue = 0;
        const std::from_chars_result r = std::from_chars(start, end, iValue);
        // A '+' followed by '-' is refused rather than read as a negative number. A failing
        // from_chars covers non-digits, an empty remainder and out-of-range values.
        if (r.ec != std::errc() || (start != p && start < end && *start == '-'))
            break;
        piValues[iCount++] = iValue;
        p = r.ptr;
    }
    return iCount;
}

eSysErrors ConvertDeviceToUOCParams(const std::string& device, ModuleType* peModule, int* piSlot, int* piChannel)
{
    int v[3] = {};
    // All three numbers must be present before any output is written, so a short text leaves the
    // caller's values as they were. Numbers after the third are ignored.
    if (ScanDeviceInts(device, v, 3) < 3)
        return eERR_CMD_PARAM_ERROR;
    if (peModule)
        *peModule = static_cast<ModuleType>(v[0]);
    if (piSlot)
        *piSlot = v[1];
    if (piChannel)
        *piChannel = v[2];
    return eERR_OK;
}

eSysErrors ConvertDeviceToDVEParams(const std::string& device, ModuleType* peModule, int* piSlot, int* piChannel,
                                    int* piKeyFrame)
{
    int v[4] = {};
    // The same rule as above applies with four numbers, the last being the key frame.
    if (ScanDeviceInts(device, v, 4) < 4)
        return eERR_CMD_PARAM_ERROR;
    if (peModule)
        *peModule = static_cast<ModuleType>(v[0]);
    if (piSlot)
        *piSlot = v[1];
    if (piChannel)
        *piChannel = v[2];
    if (piKeyFrame)
        *piKeyFrame = v[3];
    return eERR_OK;
}
