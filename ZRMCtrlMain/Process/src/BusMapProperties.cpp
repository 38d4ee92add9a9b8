// The backgrounds and the bus map: "BG_" arms a bank's background, routes a
// mapped button to a program or preview bus and copies the program source to
// preview; "ColorBucket" sets a colour background; the "Assign" writes put
// an input, a test pattern, a colour background or an M/E return on a bus
// button of the normal or the linear-key-fill map, left or right; "BusClear"
// clears entries; "MapButton" and "CancelMapButton" switch the half bank's
// map mode. The bus translator announces what it takes.
#include <QStringList>

#include <string>

#include "PropertyHandlers.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlprocess/PropertyServices.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"

namespace
{
struct BankDevice
{
    const char* szName;
    ePanelType ePanel;
    int iInstance;
    bool bProgram;
};
constexpr BankDevice kBankDevices[] = {
    {"M/E 1", MIXER_PANEL, 0, false},          {"M/E 2", MIXER_PANEL, 1, false},
    {"HME", HALF_MIXER_PANEL, 0, false},       {"PGM M/E 1", MIXER_PANEL, 0, true},
    {"PGM M/E 2", MIXER_PANEL, 1, true},       {"PGM HME", HALF_MIXER_PANEL, 0, true},
};

const BankDevice* FindBankDevice(const QString& device)
{
    for (const BankDevice& row : kBankDevices)
        if (device == QLatin1String(row.szName))
            return &row;
    return nullptr;
}

// A map entry "button,side": exactly two parts (empty ones dropped), the
// side left when the second is not 0. False for anything else.
bool ReadMapEntry(const QVariant& value, int* piButton, bool* pbLeft)
{
    const QStringList parts = value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return false;
    *piButton = parts[0].toInt();
    *pbLeft = parts[1].toInt() != 0;
    return true;
}

constexpr int kFirstTestPattern = 1;
constexpr int kLastTestPattern = 16;
constexpr int kColorBackgrounds = 11;
constexpr int kLastCrosspoint = XPTInput_TEST_IN - 1;

enum class eMapKind
{
    Input,
    TestPattern,
    ColorBackground,
    MEReturn,
};

struct MapRow
{
    const char* szName;
    eMapKind eKind;
    bool bLinearKeyFill;
};
constexpr MapRow kMapRows[] = {
    {"AssignIBusMap", eMapKind::Input, false},
    {"AssignILBusMap", eMapKind::Input, true},
    {"AssignTPBusMap", eMapKind::TestPattern, false},
    {"AssignLTPBusMap", eMapKind::TestPattern, true},
    {"AssignCBGBusMap", eMapKind::ColorBackground, false},
    {"AssignLCBGBusMap", eMapKind::ColorBackground, true},
    {"AssignIMEReturnBusMap", eMapKind::MEReturn, false},
    {"AssignLMEReturnBusMap", eMapKind::MEReturn, true},
};

// The element the device names for the row's kind; -8999 or -9994 (logged
// where the Part logs) when the device names none.
eSysErrors MapElement(PropertyWrite& write, const MapRow& row, BusTranslator& bus, CtrlBusElement* pElement)
{
    std::string label;
    switch (row.eKind)
    {
    case eMapKind::Input:
    {
        InputDevice input;
        const eSysErrors result = ReadInputDevice(write.device, &input);
        if (result != eERR_OK)
            return result;
        const auto eInput = static_cast<XPTInput>(input.iXPT);
        bus.GetXPTLabel(eInput, label);
        pElement->InitToXPTInput(label.c_str(), eInput, input.eModule);
        return eERR_OK;
    }
    case eMapKind::TestPattern:
    {
        int iPattern = 0;
        if (!ScanDecimal(write.device, &iPattern))
            return eERR_CMD_PARAM_ERROR;
        if (iPattern < kFirstTestPattern || iPattern > kLastTestPattern)
            return eERR_OUT_OF_RANGE;
        const auto ePattern = static_cast<eTestPattern>(iPattern);
        BusTranslator::GetTPLabel(ePattern, label);
        pElement->InitToTestPattern(label.c_str(), ePattern);
        return eERR_OK;
    }
    case eMapKind::ColorBackground:
    {
        // The matte source counts from 1 as stored bus maps hold it; the
        // label's index from 0.
        int iNumber = 0;
        if (!ScanDecimal(write.device, &iNumber))
            return eERR_CMD_PARAM_ERROR;
        if (iNumber < 1 || iNumber > kColorBackgrounds)
            return eERR_OUT_OF_RANGE;
        BusTranslator::GetColorBGLabel(static_cast<unsigned char>(iNumber - 1), label);
        pElement->InitToMatte(label.c_str(), static_cast<MatteColorSrc>(iNumber), 0, 0, 0);
        return eERR_OK;
    }
    case eMapKind::MEReturn:
    {
        int iInput = 0;
        if (!ScanDecimal(write.device, &iInput))
            return eERR_CMD_PARAM_ERROR;
        if (iInput < 0 || iInput > kLastCrosspoint)
            return eERR_OUT_OF_RANGE;
        const auto eInput = static_cast<XPTInput>(iInput);
        bus.GetXPTLabel(eInput, label);
        if (label.empty())
        {
            ErrorPrintf("%s return empty label", write.name.toUtf8().constData());
            return eERR_NOT_FOUND;
        }
        pElement->InitToXPTInput(label.c_str(), eInput, Crosspoint_Mixer_Module);
        return eERR_OK;
    }
    }
    return eERR_OUT_OF_RANGE;
}

void StoreMapEntry(BusTranslator& bus, bool bLinearKeyFill, int iButton, const CtrlBusElement& element, bool bLeft)
{
    if (bLinearKeyFill)
        bus.SetLinearKeyFillInputInfo(iButton, element, true, bLeft);
    else
        bus.SetInputInfo(iButton, element, true, bLeft);
}
} // namespace

void SetBackgroundProperty(PropertyWrite& write)
{
    const BankDevice* pDevice = FindBankDevice(write.device);
    if (!pDevice)
        return;
    const std::string name = write.name.toStdString();
    if (name == "BG_Arm")
    {
        Frame* pFrame = GetFrame();
        if (pFrame && !pDevice->bProgram)
            pFrame->BGArmMode(pDevice->ePanel, pDevice->iInstance, write.value.toBool() ? Mode_On : Mode_Off);
    }
    else if (name == "BG_OutMappedSrcAssign")
    {
        BusPanelPropertiesIF* pPanel = GetBusPanelProperties();
        int iButton = 0;
        if (!pPanel || !ScanDecimal(write.value.toString(), &iButton))
            return;
        const auto eButton = static_cast<eButtonNumIdxType>(iButton);
        if (pDevice->bProgram)
            pPanel->RoutePGM(pDevice->ePanel, pDevice->iInstance, eButton, false);
        else
            pPanel->RoutePVW(pDevice->ePanel, pDevice->iInstance, eButton, false);
    }
    else if (name == "BG_OutMatchPGM")
    {
        BusPanelPropertiesIF* pPanel = GetBusPanelProperties();
        FrameComm* pMain = write.properties.MainLink();
        if (!pPanel || !pMain || pDevice->bProgram)
            return;
        const CtrlBusElement program = pDevice->ePanel == HALF_MIXER_PANEL
                                           ? pPanel->GetHME_PGMBusInfo(0)
                                           : pPanel->GetME_PGMBusInfo(pDevice->iInstance);
        pMain->SetPreviewSource(pDevice->ePanel, pDevice->iInstance, program.sFrameInputInfo, true);
    }
}

// "ColorBucket": the device is the colour background (0-10), the value
// "Y Cb Cr" with every number.
void SetColorBucketProperty(PropertyWrite& write)
{
    FrameComm* pMain = write.properties.MainLink();
    int iBucket = 0;
    int n[3] = {};
    if (!pMain || !ScanDecimal(write.device, &iBucket) || !ScanNumbers(write.value.toString(), ' ', 3, n))
        return;
    if (iBucket < 0 || iBucket >= kColorBackgrounds)
    {
        ErrorPrintf("ColorBucket %d refused (%d)", iBucket, eERR_OUT_OF_RANGE);
        return;
    }
    pMain->SetColorBGInfo(static_cast<UINT8>(iBucket), static_cast<UINT16>(n[0]), static_cast<UINT16>(n[1]),
                          static_cast<UINT16>(n[2]));
}

void SetBusMapProperty(PropertyWrite& write)
{
    const std::string name = write.name.toStdString();
    BusTranslator* pBus = GetBusTranslator();
    for (const MapRow& row : kMapRows)
    {
        if (name != row.szName)
            continue;
        CtrlBusElement element;
        int iButton = -1;
        bool bLeft = true;
        if (!pBus || MapElement(write, row, *pBus, &element) != eERR_OK || !ReadMapEntry(write.value, &iButton, &bLeft))
            return;
        StoreMapEntry(*pBus, row.bLinearKeyFill, iButton, element, bLeft);
        return;
    }
}

// "BusClearAllIMap" (every button of the device's input), "BusClearIMap"
// and "BusClearILMap" (the device's button; the value 1 the left map).
void SetBusClearProperty(PropertyWrite& write)
{
    BusTranslator* pBus = GetBusTranslator();
    if (!pBus)
        return;
    if (write.name == QLatin1String("BusClearAllIMap"))
    {
        InputDevice input;
        if (ReadInputDevice(write.device, &input) == eERR_OK)
            pBus->ClearXPTMapping(static_cast<XPTInput>(input.iXPT));
        return;
    }
    int iButton = 0;
    if (!ScanDecimal(write.device, &iButton))
        return;
    CtrlBusElement unassigned;
    unassigned.InitToUnassigned();
    StoreMapEntry(*pBus, write.name == QLatin1String("BusClearILMap"), iButton, unassigned, write.value.toInt() == 1);
}

void SetMapButtonProperty(PropertyWrite& write)
{
    Frame* pFrame = GetFrame();
    InputDevice input;
    if (pFrame && ReadInputDevice(write.device, &input) == eERR_OK)
        pFrame->SetHMEMapMode(static_cast<XPTInput>(input.iXPT), input.eModule, true);
}

void SetCancelMapButtonProperty(PropertyWrite& write)
{
    (void)write;
    if (Frame* pFrame = GetFrame())
        pFrame->SetHMEMapMode(static_cast<XPTInput>(0), Unknown_Module, false);
}
