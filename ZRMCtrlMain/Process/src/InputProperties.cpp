// The clean feeds, a native input card's level-B support and the frame's
// video inputs: what a bank's clean-feed output carries and which M/E return
// the assign button selects; an input's bus label, freeze, synchroniser
// modes, active connector and colour corrector, and saving or restoring its
// configuration. An input is named by "module slot input connector" (four
// decimal numbers).
#include <QByteArray>

#include <string>

#include "PropertyHandlers.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/InputConfig.h"
#include "ctrlprocess/PropertyServices.h"
#include "frameobj/Frame.h"
#include "input/NativeInput.h"
#include "memories/BusTranslator.h"

// Parses the device text into module, slot, input and connector; the crosspoint fields are left as
// they were.
eSysErrors ReadInputParams(const QString& device, InputDevice* pInput)
{
    return ConvertDeviceToParams(device.toStdString(), &pInput->eModule, &pInput->iSlot, &pInput->iInput,
                                 &pInput->eConn);
}

eSysErrors ReadInputDevice(const QString& device, InputDevice* pInput)
{
    // The translation first: it logs a refused connector.
    InputDevice input;
    // Fills the crosspoint, the downstream-key flag and the connector label first; the same text
    // is then parsed again for module, slot, input and connector.
    eSysErrors result = ConvertDeviceToXPT(device.toStdString(), &input.iXPT, &input.bDSK, &input.eConnLabel, true);
    if (result != eERR_OK)
        return result;
    result = ReadInputParams(device, &input);
    if (result != eERR_OK)
        return result;
    // A negative crosspoint is refused with eERR_OUT_OF_RANGE, and *pInput is written only when
    // every step succeeds.
    if (input.iXPT < 0)
        return eERR_OUT_OF_RANGE;
    *pInput = input;
    return eERR_OK;
}

namespace
{
// The M/E returns the assign button may select.
constexpr XPTInput kCleanFeedReturns[] = {XPTInput_HME_MIX_RTN, XPTInput_FME1_BGMIX_RTN, XPTInput_FME1_KEY1_RTN,
                                          XPTInput_FME0_BGMIX_RTN, XPTInput_FME0_KEY1_RTN};
constexpr int kAssignButton = BUTTON_ASSIGN;
// Labels keep at most this many bytes of their Latin-1 text.
constexpr int kLabelLength = 8;

// Maps a colour property name to the data label sent with its integer value.
struct ColorRow
{
    const char* szName;
    eDataLabel eLabel;
};
constexpr ColorRow kColorRows[] = {
    {"INV_Colorspace", eColorSpace},         {"INV_Brightness", eBrightness},
    {"INV_Contrast", eContrast},             {"INV_RedBrightness", eBrightnessRed},
    {"INV_GreenBrightness", eBrightnessGreen}, {"INV_BlueBrightness", eBrightnessBlue},
    {"INV_RedContrast", eContrastRed},       {"INV_GreenContrast", eContrastGreen},
    {"INV_BlueContrast", eContrastBlue},     {"INV_Hue", eHue},
    {"INV_Saturation", eSaturation},
};
} // namespace

// The value must equal one of kCleanFeedReturns; any other number is ignored, and the assign
// button keeps its source.
void SetCleanFeedAssignProperty(PropertyWrite& write)
{
    BusTranslator* pBus = GetBusTranslator();
    const int iInput = write.value.toInt();
    if (!pBus)
        return;
    for (XPTInput eReturn : kCleanFeedReturns)
        if (iInput == eReturn)
        {
            CtrlBusElement element;
            // The button gets the return with an empty label on the crosspoint mixer module.
            element.InitToXPTInput("", eReturn, Crosspoint_Mixer_Module);
            pBus->SetInputInfo(kAssignButton, element, true, true);
            return;
        }
}

void SetCleanFeedOutputProperty(PropertyWrite& write)
{
    Frame* pFrame = GetFrame();
    int iBank = -1;
    // The device must read as a decimal bank number; if it doesn't, or there is no frame, nothing
    // is set.
    if (!pFrame || !ScanDecimal(write.device, &iBank))
        return;
    const auto eOutput = static_cast<eCLNOut>(write.value.toUInt());
    ApplyToBanks(write, iBank,
                 [&](ePanelType ePanel, int i) { pFrame->SetMECleanFeedOutput(ePanel, i, eOutput); });
}

// "module slot": both numbers needed; the module is not used.
void SetCardLevelBProperty(PropertyWrite& write)
{
    Frame* pFrame = GetFrame();
    int n[2] = {};
    // An unreadable device or a missing frame leaves the card as it was; any nonzero value turns
    // level B on.
    if (pFrame && ScanNumbers(write.device, ' ', 2, n))
        pFrame->SetNICCardLevelBSupport(static_cast<SlotNumber>(n[1]), write.value.toInt() != 0);
}

// "Name", "ING_FreezeMode", "ING_FreezeType", "ING_FrameSyncMode",
// "ING_HwFrameSyncMode", "ING_RefreshSyncMode": one input, translated to
// its crosspoint (or its downstream-key input).
void SetInputProperty(PropertyWrite& write)
{
    InputDevice input;
    if (ReadInputDevice(write.device, &input) != eERR_OK)
        return;
    const auto eInput = static_cast<XPTInput>(input.iXPT);
    const std::string name = write.name.toStdString();
    // Only the label goes through the bus translator and needs no frame; every other name needs
    // the frame.
    if (name == "Name")
    {
        BusTranslator* pBus = GetBusTranslator();
        if (!pBus)
            return;
        // The label is cut to eight bytes, so "CAMERA-ONE" is stored as "CAMERA-O".
        const QByteArray text = write.value.toString().toLatin1();
        pBus->SetXPTLabel(eInput, std::string(text.constData(), size_t(std::min<qsizetype>(text.size(), kLabelLength))),
                          true);
        return;
    }
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return;
    // Any nonzero freeze mode means on; freeze, freeze type and refresh sync pass the DSK flag on,
    // frame sync picks the DSK setter for a DSK input, hardware frame sync always uses the plain
    // input setter, and other names are ignored.
    if (name == "ING_FreezeMode")
        pFrame->SetFreezeSource(eInput, write.value.toInt() != 0, input.bDSK);
    else if (name == "ING_FreezeType")
        pFrame->SetFreezeType(eInput, static_cast<eFreezeType>(write.value.toInt()), input.bDSK);
    else if (name == "ING_FrameSyncMode" && input.bDSK)
        pFrame->SetDSKInputSetting(eFrameSyncModeTag, eInput, write.value.toInt());
    else if (name == "ING_FrameSyncMode")
        pFrame->SetInputSetting(eFrameSyncModeTag, eInput, write.value.toInt());
    else if (name == "ING_HwFrameSyncMode")
        pFrame->SetInputSetting(eHWFrameSyncModeTag, eInput, write.value.toInt());
    else if (name == "ING_RefreshSyncMode")
        pFrame->SetRefreshSync(eInput, input.bDSK);
}

// Needs only the parsed module, slot, input and connector, with no crosspoint check; after the
// change the input LCD colours are refreshed when a bus panel exists.
void SetActiveConnectorProperty(PropertyWrite& write)
{
    FrameComm* pMain = write.properties.MainLink();
    InputDevice input;
    if (!pMain || ReadInputParams(write.device, &input) != eERR_OK)
        return;
    pMain->SetActiveConnector(input.eModule, input.iSlot, input.iInput,
                              static_cast<tag_eConnectorType>(write.value.toInt()));
    if (BusPanelPropertiesIF* pPanel = GetBusPanelProperties())
        pPanel->UpdateInputLCDColor();
}

void SetInputVideoColorProperty(PropertyWrite& write)
{
    FrameComm* pMain = write.properties.MainLink();
    InputDevice in;
    if (!pMain || ReadInputParams(write.device, &in) != eERR_OK)
        return;
    // Gamma is the only value sent as a double, under eGamma; the rest go as integers under their
    // kColorRows label, and unknown names do nothing.
    if (write.name == QLatin1String("INV_Gamma"))
    {
        pMain->SetVideoGamma(eGamma, in.eModule, in.iSlot, in.iInput, in.eConn, write.value.toDouble());
        return;
    }
    for (const ColorRow& row : kColorRows)
        if (write.name == QLatin1String(row.szName))
        {
            pMain->SetInputVideoColor(row.eLabel, in.eModule, in.iSlot, in.iInput, in.eConn, write.value.toInt());
            return;
        }
}

// The integer value is passed on as a SaveRestoreEnum for the input read from the device; nothing
// is sent without the main link or a readable device.
void SetInputSaveRestoreProperty(PropertyWrite& write)
{
    FrameComm* pMain = write.properties.MainLink();
    InputDevice in;
    if (pMain && ReadInputParams(write.device, &in) == eERR_OK)
        pMain->SetInputConfig(static_cast<SaveRestoreEnum>(write.value.toInt()), in.eModule, in.iSlot, in.iInput,
                              in.eConn);
}
