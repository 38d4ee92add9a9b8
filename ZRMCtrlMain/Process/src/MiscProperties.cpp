// "COMM" opens and sends the menu's batch of frame commands (the batch
// itself is the dispatch's: PropertyDispatch.h), the "CB_" writes edit the
// custom buttons' map and short names through the custom translator, and
// "MISC_" sets the M/E order and the M/E lock.
#include <QStringList>

#include <climits>

#include "PropertyHandlers.h"
#include "frameobj/Frame.h"
#include "memories/CustomTranslator.h"

namespace
{
// The largest value that fits in an unsigned char, because buses and buttons reach the translator
// as bytes.
constexpr int kMaxButton = UCHAR_MAX;

// Keeps empty parts, so "a,,b" has three fields and each field stays in its position for the count
// checks.
QStringList ListOf(const QString& text) { return text.split(QLatin1Char(','), Qt::KeepEmptyParts); }

// A bus of the map and a button it has (the translator takes both as
// bytes, so nothing outside them may reach it).
bool IsButtonOf(CustomTranslator& custom, int iBus, int iButton)
{
    // The button must also be below the number of buttons the translator reports for that bus.
    return CustomBusEnum::isValidBus(iBus) && iButton >= 0 && iButton <= kMaxButton &&
           iButton < custom.getNumberOfButtons(static_cast<CustomBusEnum::Values>(iBus));
}

// The device is the bus and the value is "button,map type,value". An assigned button is changed
// and an unassigned one is added, so mapping the same button again updates it. The translator's
// result, or an error code, is returned.
int MapButton(CustomTranslator& custom, const QString& device, const QString& value)
{
    const QStringList fields = ListOf(value);
    if (fields.size() != 3)
        return eERR_FAILED;
    const int iBus = device.toInt();
    const int iButton = fields[0].toInt();
    const int iMapType = fields[1].toInt();
    const int iValue = fields[2].toInt();
    // Negative values are rejected here, before the unsigned casts below.
    if (!IsButtonOf(custom, iBus, iButton) || !CustomMap::isValidCustomMapType(iMapType) || iValue < 0)
        return eERR_OUT_OF_RANGE;
    const auto uiBus = static_cast<unsigned char>(iBus);
    const auto uiButton = static_cast<unsigned char>(iButton);
    return custom.isAssigned(uiBus, uiButton)
               ? custom.HandleButtonMappingChange(uiBus, uiButton, unsigned(iMapType), unsigned(iValue))
               : custom.HandleButtonMappingAdd(uiBus, uiButton, unsigned(iMapType), unsigned(iValue));
}

// The device is "bus,button" and the value is not used.
int UnmapButton(CustomTranslator& custom, const QString& device)
{
    const QStringList fields = ListOf(device);
    if (fields.size() != 2)
        return eERR_FAILED;
    const int iBus = fields[0].toInt();
    const int iButton = fields[1].toInt();
    if (!IsButtonOf(custom, iBus, iButton))
        return eERR_OUT_OF_RANGE;
    return custom.HandleButtonMappingDelete(static_cast<unsigned char>(iBus), static_cast<unsigned char>(iButton),
                                            false);
}

// "CB_ShortName" and "CB_DescButton": the device "type,index,unused".
int RenameShortName(CustomTranslator& custom, const QString& device, const QString& value, bool bDescription)
{
    const QStringList fields = ListOf(device);
    if (fields.size() != 3)
        return eERR_FAILED;
    const int iMapType = fields[0].toInt();
    const int iIndex = fields[1].toInt();
    // The label is the whole value as given. Only the map type and a non-negative index are
    // checked.
    if (!CustomMap::isValidCustomMapType(iMapType) || iIndex < 0)
        return eERR_OUT_OF_RANGE;
    const std::string label = value.toStdString();
    return bDescription ? custom.HandleShortNameDescChange(unsigned(iMapType), unsigned(iIndex), label)
                        : custom.HandleShortNameChange(unsigned(iMapType), unsigned(iIndex), label);
}
} // namespace

// A name that matches no "CB_" write leaves iResult at eERR_FAILED. Only a non-negative result is
// echoed to the menu, so a refused write is not shown as accepted.
void HandleCustomButtonPropertySetValues(const QString& device, const QString& propertyName, const QString& value)
{
    CustomTranslator* pCustom = GetCustomTranslator();
    if (!pCustom)
        return;
    int iResult = eERR_FAILED;
    if (PropertyNamed(propertyName, "CB_MapButton"))
        iResult = MapButton(*pCustom, device, value);
    else if (PropertyNamed(propertyName, "CB_UnmapButton"))
        iResult = UnmapButton(*pCustom, device);
    else if (PropertyNamed(propertyName, "CB_UnmapBus"))
    {
        // For CB_UnmapBus the device is the bus number by itself.
        const int iBus = device.toInt();
        iResult = CustomBusEnum::isValidBus(iBus) ? pCustom->HandleButtonMappingDeleteAll(unsigned(iBus))
                                                  : int(eERR_OUT_OF_RANGE);
    }
    else if (PropertyNamed(propertyName, "CB_ShortName"))
        iResult = RenameShortName(*pCustom, device, value, false);
    else if (PropertyNamed(propertyName, "CB_DescButton"))
        iResult = RenameShortName(*pCustom, device, value, true);
    if (iResult >= 0)
        EchoToMenu(device, propertyName, QVariant(value));
}

void SetCommBatchProperty(PropertyWrite& write)
{
    int iValue = 0;
    // Only 1 opens the batch. Any other value, including text that is not a decimal (iValue stays
    // 0), closes it.
    ScanDecimal(write.value.toString(), &iValue);
    if (iValue == 1)
        write.properties.OpenMenuBatch();
    else
        write.properties.CloseMenuBatch();
}

void SetCustomButtonProperty(PropertyWrite& write)
{
    HandleCustomButtonPropertySetValues(write.device, write.name, write.value.toString());
}

void SetMiscProperty(PropertyWrite& write)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return;
    // toInt reads text that is not a number as 0. Names other than these two are ignored.
    if (PropertyNamed(write.name, "MISC_MEOrder"))
        pFrame->SetMEOrderMode(static_cast<eMEOrderType>(write.value.toInt()));
    else if (PropertyNamed(write.name, "MISC_MELock"))
        pFrame->SetMELockModeState(static_cast<Mode>(write.value.toInt()));
}
