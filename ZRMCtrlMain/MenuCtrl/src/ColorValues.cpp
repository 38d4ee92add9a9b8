// The video colour of inputs, DVE key frames and output colour correction,
// and the test patterns and raster boxes of the outputs.
#include <iterator>

#include "MenuDispatch.h"
#include "elements/Translations.h"
#include "frameobj/OutputAddress.h"

namespace menuctrl
{
namespace
{

// Size of the char buffers the translate functions write item addresses into, and the length a DVE
// item is cut to.
constexpr int kItemSize = 175;

// The groups of one colour event: of an input, a DVE key frame and an
// output's colour correction; null where the menu shows none.
struct ColorGroups
{
    int iEvent;
    const char* szInput;
    const char* szDVE;
    const char* szOutput;
};
// SendColorValue picks a row by the event minus VID_INPUT_BRIGHTNESS and never reads iEvent. The
// rows must therefore stay in event order, one per event. For example, VID_INPUT_HUE selects the
// tenth row (index 9).
constexpr ColorGroups kColorGroups[] = {
    {VID_INPUT_BRIGHTNESS, "INV_Brightness", "DVEV_Brightness", "OCC_Brightness:"},
    {VID_INPUT_RED_BRIGHTNESS, "INV_RedBrightness", "DVEV_RedBright", "OCC_RedBrightness"},
    {VID_INPUT_GREEN_BRIGHTNESS, "INV_GreenBrightness", "DVEV_GreenBright", "OCC_GreenBrightness"},
    {VID_INPUT_BLUE_BRIGHTNESS, "INV_BlueBrightness", "DVEV_BlueBright", "OCC_BlueBrightness"},
    {VID_INPUT_CONTRAST, "INV_Contrast", "DVEV_Contrast", "OCC_Contrast"},
    {VID_INPUT_RED_CONTRAST, "INV_RedContrast", "DVEV_RedContrast", "OCC_RedContrast"},
    {VID_INPUT_GREEN_CONTRAST, "INV_GreenContrast", "DVEV_GreenContrast", "OCC_GreenContrast"},
    {VID_INPUT_BLUE_CONTRAST, "INV_BlueContrast", "DVEV_BlueContrast", "OCC_BlueContrast"},
    {VID_INPUT_SATURATION, "INV_Saturation", "DVEV_Saturation", "OCC_Saturation"},
    {VID_INPUT_HUE, "INV_Hue", "DVEV_Hue", "OCC_Hue"},
    {VID_INPUT_GAMMA, "INV_Gamma", "DVEV_Gamma", "OCC_Gamma"},
    {VID_INPUT_COLORSPACE, "INV_Colorspace", "DVEV_Colorspace", nullptr},
    {VID_INPUT_INVERT, nullptr, "DVEV_InvertMode", nullptr},
    {VID_INPUT_MONOCHROME, nullptr, "DVEV_MonoMode", nullptr},
};

// The static_assert checks only the count, not the order. With one row per event in the range, any
// event the first kRows row hands to SendColorValue indexes inside the table.
static_assert(std::size(kColorGroups) == VID_INPUT_MONOCHROME - VID_INPUT_BRIGHTNESS + 1);

// Turns the first four fields into the item text: the input type parent, the slot, the third field
// and the connector.
QString InputAddress(const int v[4])
{
    char szItem[kItemSize];
    TranslateInputTypeParentToString(static_cast<eInputTypeParent>(v[0]), static_cast<UINT16>(v[1]),
                                     static_cast<UINT16>(v[2]), static_cast<tag_eConnectorType>(v[3]), szItem,
                                     kItemSize);
    return QString::fromLatin1(szItem);
}

// The text is four integers and then the value. For gamma the value is a real; for every other
// event it is an integer. The slot in the second field chooses which of the row's three groups is
// used.
tag_eSysErrors SendColorValue(const MenuEvent& e)
{
    const ColorGroups& groups = kColorGroups[e.eEvent - VID_INPUT_BRIGHTNESS];
    // Zeroed, so a field the reader does not fill stays 0 rather than undefined.
    int v[5] = {};
    float fGamma = 0;
    FieldReader f(e.szText);
    for (int i = 0; i < 4; ++i)
        f.Int(&v[i]);
    if (e.eEvent == VID_INPUT_GAMMA)
        f.Real(&fGamma);
    else
        f.Int(&v[4]);
    // Nothing is sent unless Enough accepts the count of fields read against the five needed.
    if (!e.Enough(f.Count(), 5))
        return eERR_OK;
    const int iSlot = v[1];
    QString item;
    const char* szGroup = nullptr;
    // Slots up to 8 are inputs and 9 to 10 are DVE key frames. Slots 11 to 13 are output colour
    // correction, but only when the parent type is eInputTypeParent_UOC. For example, slot 12 with
    // any other parent selects no group.
    if (iSlot <= 8)
    {
        szGroup = groups.szInput;
        item = InputAddress(v);
    }
    else if (iSlot <= 10)
    {
        szGroup = groups.szDVE;
        item = QString::fromStdString(TranslateDVESlotToString(static_cast<SlotNumber>(iSlot),
                                                               static_cast<UINT16>(v[2]), static_cast<UINT8>(v[3])))
                   .left(kItemSize);
    }
    else if (iSlot <= 13 && v[0] == eInputTypeParent_UOC)
    {
        szGroup = groups.szOutput;
        item = InputAddress(v);
    }
    // Also reached when the chosen row leaves that group null, so invert or monochrome on an input
    // slot sends nothing.
    if (!szGroup)
        return eERR_OK;
    // Gamma goes out as text with two decimals, so 2.2 becomes "2.20"; the other events send the
    // integer itself.
    if (e.eEvent == VID_INPUT_GAMMA)
        e.Send(item, szGroup, QVariant(QString::number(static_cast<double>(fGamma), 'f', 2)));
    else
        e.Send(item, szGroup, QVariant(v[4]));
    return eERR_OK;
}

// Events 134 to 141: the even ones a test pattern, the odd ones a raster box.
tag_eSysErrors SendOutputValue(const MenuEvent& e)
{
    int v[5];
    // The five integers are the panel type, a number, the pattern selector parent, the value and a
    // further number. The translation takes them in the order 0, 1, 4, 2, and a negative result
    // drops the event.
    if (!e.Ints(v, 5))
        return eERR_OK;
    char szItem[kItemSize] = {};
    if (TranslateOutputDataToString(static_cast<ePanelType>(v[0]), v[1], v[4],
                                    static_cast<eTestPatternSelParent>(v[2]), szItem, kItemSize) < 0)
        return eERR_OK;
    // Parity is counted from ME_CARD_OUTPUT_TEST_PATTERN, not from the raw event number. For
    // example, offset 3 is odd and so shows as a raster box.
    const bool bPattern = (e.eEvent - ME_CARD_OUTPUT_TEST_PATTERN) % 2 == 0;
    e.Send(QString::fromLatin1(szItem), bPattern ? "TP_OutputTestPattern" : "TP_OutputRasterBox", QVariant(v[3]));
    return eERR_OK;
}

// The first row covers the whole colour range, which keeps SendColorValue's index within
// kColorGroups.
constexpr MenuRow kRows[] = {
    {VID_INPUT_BRIGHTNESS, VID_INPUT_MONOCHROME, SendColorValue},
    {ME_CARD_OUTPUT_TEST_PATTERN, UOC_CARD_OUTPUT_RASTER, SendOutputValue},
};

} // namespace

// Hands the dispatcher this file's event ranges and their handlers.
std::span<const MenuRow> ColorValueRows() { return kRows; }

} // namespace menuctrl
