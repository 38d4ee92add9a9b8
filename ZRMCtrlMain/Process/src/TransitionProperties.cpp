// The transitions and wipes of the banks: "Trans_" sets a bank's rate, type
// and curve, fires its auto transition or cut as a press of the transition
// map's custom button, and keeps the all-transition selection; "WP_" sets the
// wipe pattern. The device names the bank ("M/E 1", "M/E 2", "PGM" for the
// half bank; "FTB" its fade to black for rate and curve; "ALL" the
// all-transition group for auto and cut); with the M/E lock on, an M/E
// write goes to both M/E banks.
#include <QStringList>

#include <cstdio>
#include <string>

#include "PropertyHandlers.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "frameobj/Frame.h"
#include "NonVolatileStorage/AllTransVars.h"
#include "platform/Log.h"
#include "touchscreen/GuiControl.h"

namespace
{
constexpr int kFadeToBlack = 3;
constexpr int kAllGroup = 4;

// 0 and 1 the M/E banks, 2 the half bank, then the fade to black and the
// all-transition group; -1 for any other text.
int TransitionDevice(const QString& device)
{
    static const char* const kDevices[] = {"M/E 1", "M/E 2", "PGM", "FTB", "ALL"};
    for (int i = 0; i < 5; ++i)
        if (device == QLatin1String(kDevices[i]))
            return i;
    return -1;
}

// A bank's value through the bank rule; the fade to black's through
// fadeToBlack where it has one.
void ApplyBankValue(PropertyWrite& write, const BankOperation& bank, const BankOperation& fadeToBlack = nullptr)
{
    const int iDevice = TransitionDevice(write.device);
    if (iDevice >= 0 && iDevice <= kHalfBank)
        ApplyToBanks(write, iDevice, bank);
    else if (iDevice == kFadeToBlack && fadeToBlack)
        fadeToBlack(HALF_MIXER_PANEL, 0);
}

// The transition map's codes of each device: auto, cut.
constexpr CustomMapTransTypeEnum kTransitionCodes[][2] = {
    {eME1Trans, eME1Cut},
    {eME2Trans, eME2Cut},
    {ePGMTrans, ePGMCut},
};

void PressTransitionButton(Frame& frame, CustomMapTransTypeEnum eCode)
{
    frame.SendCustomButton(CustomBusEnum::beCustom, 0, ecmt_Trans, eCode, BUTTON_PRESSED);
}

// Auto (0) or cut (1): one press, or with the M/E lock on an M/E device the
// press of both M/E banks, M/E 1 first, each on its own.
void HandleTransitionButton(PropertyWrite& write, Frame& frame, int iWhich)
{
    const int iDevice = TransitionDevice(write.device);
    if (iDevice == kAllGroup)
        return PressTransitionButton(frame, iWhich == 0 ? eAllTrans : eAllCut);
    if (iDevice < 0 || iDevice > kHalfBank)
        return;
    if (iDevice <= 1 && MELockOn())
    {
        PressTransitionButton(frame, kTransitionCodes[0][iWhich]);
        PressTransitionButton(frame, kTransitionCodes[1][iWhich]);
        return;
    }
    PressTransitionButton(frame, kTransitionCodes[iDevice][iWhich]);
}

void EchoToMenu(PropertyWrite& write)
{
    if (IGuiControlInterface* pGui = GetGUIControl())
        pGui->FrameValueChanged(write.device, write.name, write.value);
}

constexpr int kAuxOutputs = 30;
constexpr int kFirstME = 100;
constexpr int kHalfBankEntry = 102;

// "Trans_AllTrans_Sel": the device lists the buses of the selection (aux
// outputs 0-29, 100 and 101 the M/E banks, 102 and above the half bank); the
// selection is stored as selection 0. A negative entry refuses the whole
// list.
void HandleAllTransSelection(PropertyWrite& write, AllTransVars& store)
{
    const int iValue = write.value.toInt();
    if (iValue != 1)
    {
        ErrorPrintf("TRANS_ALL_SELECTED_PROPERTY with value = %d NOT handled", iValue);
        return;
    }
    const QStringList entries = write.device.split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::vector<int> buses;
    for (const QString& entry : entries)
    {
        const int iBus = entry.toInt();
        if (iBus < 0)
        {
            ErrorPrintf("TRANS_ALL_SELECTED_PROPERTY entry %d refused (%d)", iBus, eERR_OUT_OF_RANGE);
            return;
        }
        buses.push_back(iBus);
    }
    store.ClearCurrent();
    for (int iBus : buses)
    {
        if (iBus < kAuxOutputs)
            store.setAuxChecked(iBus, true);
        else if (iBus >= kFirstME && iBus < kHalfBankEntry)
            store.SetFMEChecked(iBus - kFirstME, true);
        else if (iBus >= kHalfBankEntry)
            store.SetHMEChecked(true);
    }
    if (!buses.empty())
        store.SaveAllTrans(0);
    store.SendCurrentToGUI();
}

void HandleAllTrans(PropertyWrite& write)
{
    AllTransVars* pStore = GetAllTransVars();
    const std::string name = write.name.toStdString();
    if (name == "Trans_AllTrans_Sel")
    {
        if (pStore)
            HandleAllTransSelection(write, *pStore);
        return;
    }
    // Without the store, learn does nothing at all; recall still echoes.
    if (name == "Trans_AllTrans_Learn")
    {
        if (!pStore)
            return;
        pStore->SaveAllTrans(write.value.toInt());
    }
    else if (pStore)
        pStore->RecallAllTrans(write.value.toInt(), true);
    EchoToMenu(write);
}

constexpr int kRatioDecimals = 3;

struct WipeRow
{
    const char* szName;
    eDataLabel eLabel;
    bool bSigned;
};
constexpr WipeRow kWipeRows[] = {
    {"WP_Type", eWipeType, false},
    {"WP_EdgeType", eWipeEdgeType, false},
    {"WP_EdgeWidth", eWipeEdgeWidth, false},
    {"WP_Direction", eWipeDirection, false},
    {"WP_HPosition", eHPos, true},
    {"WP_VPosition", eVPos, true},
    {"WP_AspectRatioType", eAspectRatioTypeTag, false},
};
} // namespace

void SetTransitionProperty(PropertyWrite& write)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return;
    Frame& frame = *pFrame;
    const std::string name = write.name.toStdString();
    if (name == "Trans_Rate")
    {
        const auto uiTime = static_cast<UINT16>(write.value.toUInt());
        ApplyBankValue(
            write, [&](ePanelType ePanel, int i) { frame.SetMETransTime(ePanel, i, uiTime); },
            [&](ePanelType ePanel, int i) { frame.SetFTBTransTime(ePanel, i, uiTime); });
    }
    else if (name == "Trans_Type")
    {
        const auto eType = static_cast<TransType>(write.value.toUInt());
        ApplyBankValue(write, [&](ePanelType ePanel, int i) { frame.SetTransType(ePanel, i, eType); });
    }
    else if (name == "Trans_Curve")
    {
        const auto eCurve = static_cast<TransCurve>(write.value.toUInt());
        ApplyBankValue(
            write, [&](ePanelType ePanel, int i) { frame.SetMETransCurve(ePanel, i, eCurve); },
            [&](ePanelType ePanel, int i) { frame.SetFTBTransCurve(ePanel, i, eCurve); });
    }
    else if (name == "Trans_Auto" || name == "Trans_Cut")
        HandleTransitionButton(write, frame, name == "Trans_Auto" ? 0 : 1);
    else if (name == "Trans_AllTrans_Learn" || name == "Trans_AllTrans_Recall" || name == "Trans_AllTrans_Sel")
        HandleAllTrans(write);
}

void SetWipeProperty(PropertyWrite& write)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return;
    Frame& frame = *pFrame;
    const std::string name = write.name.toStdString();
    for (const WipeRow& row : kWipeRows)
    {
        if (name != row.szName)
            continue;
        if (row.bSigned)
        {
            const INT32 iValue = write.value.toInt();
            ApplyBankValue(write,
                           [&](ePanelType ePanel, int i) { frame.SetMEWipeSettingINT(row.eLabel, ePanel, i, iValue); });
        }
        else
        {
            const auto uiValue = static_cast<UINT16>(write.value.toUInt());
            ApplyBankValue(
                write, [&](ePanelType ePanel, int i) { frame.SetMEWipeSettingUINT(row.eLabel, ePanel, i, uiValue); });
        }
        return;
    }
    if (name == "WP_CustomAspectRatio")
    {
        // Rounded to three decimals as text, as the menu shows it.
        const float fRatio = QString::number(write.value.toDouble(), 'f', kRatioDecimals).toFloat();
        FrameComm* pMain = write.properties.MainLink();
        if (pMain)
            ApplyBankValue(
                write, [&](ePanelType ePanel, int i) { pMain->SetMEWipeCustomAspectRatio(ePanel, i, fRatio); });
    }
    else if (name == "WP_EdgeColor")
    {
        // "Y Cb Cr", every number needed.
        int n[3] = {};
        if (!ScanNumbers(write.value.toString(), ' ', 3, n))
            return;
        static const char* const kDeviceOfBank[] = {"M/E 1", "M/E 2", "PGM"};
        ApplyBankValue(write, [&](ePanelType ePanel, int i) {
            frame.SetMEWipeEdgeColor(kDeviceOfBank[ePanel == HALF_MIXER_PANEL ? kHalfBank : i], n[0], n[1], n[2]);
        });
    }
}
