// The video colour of inputs, DVE key frames and output colour correction,
// and the outputs' test patterns and raster boxes.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "elements/Translations.h"

namespace
{
using menutest::EventCase;
using menutest::MenuFixture;

using ColorValues = MenuFixture;

TEST_F(ColorValues, ColourEventsByTarget)
{
    // dve and dve10 are the prefixes expected for target 13: slot 9 with 2 and 1 for "13 9 2 1",
    // slot 10 with 1 and 2 for "13 10 1 2".
    const std::string dve = TranslateDVESlotToString(SlotNum_9, 2, 1);
    const std::string dve10 = TranslateDVESlotToString(SlotNum_10, 1, 2);
    // Each case pairs an event number and its text with the lines the menu should send, an empty
    // list expecting none. The first number picks the target: 0 gives an input item of kind 1, 1
    // one of kind 2 with the card raised by one (1 to 2), 2 one of kind 0, 15 an output colour
    // correction item without the fourth number, and 13 a DVE item, while 12, and 13 with slot 14,
    // send nothing. Gamma goes as text with two decimals, so 2.126 becomes 2.13; a short line or a
    // non-number sends nothing.
    const EventCase cases[] = {
        {120, "0 3 1 1 -20", {"1 3 1 1|INV_Brightness|i:-20"}},
        {120, "1 1 2 3 10", {"2 2 2 3|INV_Brightness|i:10"}},
        {120, "2 8 2 1 5", {"0 8 2 1|INV_Brightness|i:5"}},
        {120, "15 11 1 1 7", {"3 11 1|OCC_Brightness:|i:7"}},
        {120, "12 11 1 1 7", {}},
        {120, "13 9 2 1 4", {dve + "|DVEV_Brightness|i:4"}},
        {120, "13 14 1 1 7", {}},
        {121, "15 12 2 1 3", {"3 12 2|OCC_RedBrightness|i:3"}},
        {122, "13 10 1 2 3", {dve10 + "|DVEV_GreenBright|i:3"}},
        {123, "0 1 1 1 3", {"1 1 1 1|INV_BlueBrightness|i:3"}},
        {124, "0 1 1 1 3", {"1 1 1 1|INV_Contrast|i:3"}},
        {125, "15 13 1 0 3", {"3 13 1|OCC_RedContrast|i:3"}},
        {126, "0 1 1 1 3", {"1 1 1 1|INV_GreenContrast|i:3"}},
        {127, "13 9 2 1 3", {dve + "|DVEV_BlueContrast|i:3"}},
        {128, "0 1 1 1 30", {"1 1 1 1|INV_Saturation|i:30"}},
        {129, "15 11 2 0 -4", {"3 11 2|OCC_Hue|i:-4"}},
        {130, "0 1 1 1 1.5", {"1 1 1 1|INV_Gamma|s:1.50"}},
        {130, "15 11 1 0 2.126", {"3 11 1|OCC_Gamma|s:2.13"}},
        {130, "13 9 2 1 1", {dve + "|DVEV_Gamma|s:1.00"}},
        {131, "15 11 1 0 1", {}},
        {131, "0 1 1 1 1", {"1 1 1 1|INV_Colorspace|i:1"}},
        {132, "0 1 1 1 1", {}},
        {132, "13 9 2 1 1", {dve + "|DVEV_InvertMode|i:1"}},
        {133, "1 1 2 3 1", {}},
        {133, "13 9 2 1 0", {dve + "|DVEV_MonoMode|i:0"}},
        {120, "0 3 1 1", {}},
        {130, "0 1 1 1 x", {}},
    };
    ExpectEvents(cases);
}

TEST_F(ColorValues, TestPatternsAndRasterBoxesByOutput)
{
    // The first three numbers choose the output and build the item's address, as "1 0 1" gives
    // 8,3,0 and "1 1 0" gives 8,7,0, and the fourth is the value sent. A first number of 3, a
    // second of 2, a third of 5 or a missing fifth number sends nothing.
    const EventCase cases[] = {
        {134, "1 0 1 5 0", {"8,3,0|TP_OutputTestPattern|i:5"}},
        {134, "1 1 0 5 0", {"8,7,0|TP_OutputTestPattern|i:5"}},
        {134, "0 0 2 4 0", {"8,2,0|TP_OutputTestPattern|i:4"}},
        {135, "2 0 16 1 0", {"8,17,0|TP_OutputRasterBox|i:1"}},
        {136, "9 2 20 3 7", {"13,7,4|TP_OutputTestPattern|i:3"}},
        {139, "10 0 21 1 3", {"11,3,5|TP_OutputRasterBox|i:1"}},
        {141, "11 1 22 1 0", {"12,0,3|TP_OutputRasterBox|i:1"}},
        {140, "11 0 22 9 1", {"11,1,3|TP_OutputTestPattern|i:9"}},
        {134, "3 0 1 5 0", {}},
        {134, "1 2 1 5 0", {}},
        {134, "0 0 5 5 0", {}},
        {134, "1 0 1 5", {}},
    };
    ExpectEvents(cases);
}

} // namespace
