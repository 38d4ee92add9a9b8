// The touch-screen menu's property reads: a read fills the caller's value
// with a reply (a number, or a text whose fields are joined by "|" or ","),
// or asks a component to push its current values to the menu, leaving the
// value alone. Names are compared exactly, except the "AUX_" and "MISC_"
// groups, which take every name with their prefix. The menu-update flag is
// set for the whole read. The mirror is read only through the translations,
// each of which holds the model lock for its own read.
#include <QByteArray>
#include <QStringList>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Interface/CtrlMainOps.h"
#include "NonVolatileStorage/SystemVars.h"
#include "PropertyHandlers.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/ProcessServices.h"
#include "ctrlprocess/PropertyServices.h"
#include "elements/CtrlElements.h"
#include "memories/BusTranslator.h"
#include "memories/PresetMgr.h"
#include "memories/TallyMgr.h"
#include "platform/Log.h"
#include "video/VideoFormatsMgr.h"

namespace
{
// The controller's version text, the first field of the "Ver" reply.
constexpr const char* kControllerVersion = "08.05.09";
// Aux outputs are numbered 1 to 30 in the menu's device texts and 0 to 29 in the calls made for
// them.
constexpr int kAuxOutputs = 30;
// "MEM_Info" with device "All" pushes memories 1 to this number.
constexpr unsigned kMemories = 1000;

// Sets the menu-update flag for as long as an instance lives, so the destructor clears it on every
// return path of a read; copying is deleted so only the one instance clears it.
class MenuUpdateFlag
{
public:
    MenuUpdateFlag() { SetMenuUpdateInProgress(true); }
    ~MenuUpdateFlag() { SetMenuUpdateInProgress(false); }
    MenuUpdateFlag(const MenuUpdateFlag&) = delete;
    MenuUpdateFlag& operator=(const MenuUpdateFlag&) = delete;
};

// One read's arguments. The references are bound to the caller's objects and are valid only during
// the call; pBus may be null, and each handler that uses it checks first.
struct PropertyRead
{
    const QString& device;
    const QString& name;
    QVariant& value;
    BusTranslator* pBus;
};

// Replaces the caller's value with the text as a QString.
void Reply(PropertyRead& read, const std::string& text) { read.value = QVariant(QString::fromStdString(text)); }

// printf-style formatting into a 256-byte buffer; a longer result is cut to 255 characters.
std::string Joined(const char* szFormat, auto... values)
{
    char szText[256];
    std::snprintf(szText, sizeof szText, szFormat, values...);
    return szText;
}

using BusLookup = int (BusTranslator::*)(int, CtrlBusElement*, bool) const;

// A button of the left (value true) or right map: ten numbers of its source
// and its label; the value is cleared first.
void ReadBusButton(PropertyRead& read, BusLookup lookup)
{
    // The incoming value picks the map, so it has to be read before it is cleared; on any later
    // failure the caller gets an empty value, not its own.
    const bool bLeft = read.value.toBool();
    read.value = QVariant();
    if (!read.pBus)
        return;
    // The device text is the button number: device "5" with a found source replies "5|" followed
    // by ten more numbers and the label, all separated by "|".
    const int iButton = read.device.toInt();
    CtrlBusElement element;
    if ((read.pBus->*lookup)(iButton, &element, bLeft) < 0)
        return;
    std::string label;
    read.pBus->GetLogicalButtonLabel(element, label);
    const sFrameInputStruct& in = element.sFrameInputInfo;
    Reply(read, Joined("%d|%d|%d|%d|%d|%d|%d|%d|%d|%d|%s", iButton, int(element.eInputType), int(in.eMatteSrc),
                       int(in.eSrcType), int(in.eInputNum), int(in.eTestPatt), int(in.m_MatteY), int(in.m_MatteCb),
                       int(in.m_MatteCr), int(in.eModuleType), label.c_str()));
}

// The crosspoint of an input device text, or -1.
int CrosspointOfInput(const QString& device)
{
    int iXPT = -1;
    bool bDSKInput = false;
    eDataLabel eConnector{};
    // A downstream-key input has no crosspoint here, so it gives -1 as well.
    if (ConvertDeviceToXPT(device.toStdString(), &iXPT, &bDSKInput, &eConnector, false) < 0 || bDSKInput)
        return -1;
    return iXPT;
}

void ReadInputName(PropertyRead& read)
{
    const int iXPT = CrosspointOfInput(read.device);
    // Without a translator or a crosspoint the value stays as it came.
    if (!read.pBus || iXPT < 0)
        return;
    std::string label;
    read.pBus->GetXPTLabel(static_cast<XPTInput>(iXPT), label);
    Reply(read, label);
}

void ReadAuxOutputMap(PropertyRead& read)
{
    CtrlMainOpsIF* pCtrlMain = GetCtrlMainOps();
    // toInt gives 0 for a text that is no number, which the range check rejects; device "30"
    // becomes index 29, and "31" replies nothing.
    const int iAux = read.device.toInt();
    if (!read.pBus || !pCtrlMain || iAux < 1 || iAux > kAuxOutputs)
        return;
    CtrlAuxOutElement target;
    if (read.pBus->GetAuxOutInfo(iAux - 1, &target) < 0)
        return;
    std::string label;
    // The label comes from the source currently on the aux, while the numbers describe the output
    // itself.
    read.pBus->GetLogicalButtonLabel(pCtrlMain->GetAUXOutputInfo(iAux - 1), label);
    Reply(read, Joined("%d|%d|%d|%d|%d|%s", iAux, int(target.eOutType), int(target.eSlotNum),
                       int(target.eModuleType), int(target.uiIndex), label.c_str()));
}

void ReadAuxSelection(PropertyRead& read)
{
    CtrlMainOpsIF* pCtrlMain = GetCtrlMainOps();
    if (!pCtrlMain)
        return;
    QStringList selected;
    // Replies, for example, "1,4,7" for three selected outputs and an empty text for none; once
    // the ops interface exists it always replaces the value.
    for (int iAux = 1; iAux <= kAuxOutputs; ++iAux)
        if (pCtrlMain->AUXOutIsSelected(iAux - 1))
            selected << QString::number(iAux);
    read.value = QVariant(selected.join(QLatin1Char(',')));
}

void ReadAuxCardName(PropertyRead& read, bool bProgram)
{
    ModuleType eModule = Unknown_Module;
    int iSlot = 0;
    int iOutput = 0;
    if (!read.pBus || ConvertOutputDeviceToParams(read.device.toStdString(), &eModule, &iSlot, &iOutput) < 0)
        return;
    std::string label;
    // The output number in the device text is 1-based; bProgram chooses the program label or the
    // preview label.
    read.pBus->GetAuxCardLabel(static_cast<SlotNumber>(iSlot), eModule, static_cast<unsigned char>(iOutput - 1),
                               label, bProgram);
    Reply(read, label);
}

void ReadFormatNames(PropertyRead& read)
{
    std::string list;
    // Only the devices "Input" and "EDID" are known; any other leaves the value as it came.
    if (read.device == QLatin1String("Input"))
        GetVideoFormatMgr()->GetStdFormatsList(&list);
    else if (read.device == QLatin1String("EDID"))
        GetVideoFormatMgr()->GetEDIDFormatsList(&list);
    else
        return;
    Reply(read, list);
}

void ReadVersion(PropertyRead& read)
{
    // The reply is the version, then the date and time this file was compiled, joined by ", ".
    if (read.device == QLatin1String("Ctrl"))
        Reply(read, Joined("%s, %s, %s", kControllerVersion, __DATE__, __TIME__));
}

void ReadUserPanelLock(PropertyRead& read)
{
    PanelPropertiesIF* pPanel = GetPanelProperties();
    // Only lock mode 1 of item 0, user locks only, reads as locked; with no panel properties the
    // answer is LOCK_OFF.
    const bool bLocked = pPanel && pPanel->GetPanelLockMode(0, true) == 1;
    Reply(read, bLocked ? "LOCK_ON" : "LOCK_OFF");
}

void PushNetworkInterfaces(PropertyRead&)
{
    BNicManager* pNics = GetBNicManager();
    SystemVars* pVars = GetSystemVars();
    MenuCtrlInterfaceIF* pMenu = GetMenuCtrlInterface();
    // Pushes to the menu instead of replying, so the value is left alone; without any one of the
    // three services nothing is sent.
    if (!pNics || !pVars || !pMenu)
        return;
    // NIC0 first, then NIC1, each sent as DHCP mode, IPv4 address, netmask, MAC and running state.
    for (eNICNum eNIC : {NIC0, NIC1})
    {
        pMenu->SendNICDHCPMode(eNIC, pVars->GetNICDHCPMode(eNIC));
        pMenu->SendNICActiveIPAddr(eNIC, pNics->getActiveNicAddress(eNIC, QAbstractSocket::IPv4Protocol).toString());
        pMenu->SendNICNetmask(eNIC, pNics->getActiveNicNetmask(eNIC, QAbstractSocket::IPv4Protocol).toString());
        pMenu->SendNICMAC(eNIC, pNics->getMacAddress(eNIC));
        pMenu->SendNICStatus(eNIC, pNics->isRunning(eNIC));
    }
}

void PushMemories(PropertyRead& read)
{
    PresetMgr* pPresets = FindPresetMgr();
    // Only the device "All" pushes anything; each memory's page is refreshed on its own, 1000
    // calls in all.
    if (read.device != QLatin1String("All") || !pPresets)
        return;
    for (unsigned uiMemory = 1; uiMemory <= kMemories; ++uiMemory)
        pPresets->UpdateGUI(uiMemory, false);
}

void ReadDSKEnable(PropertyRead& read)
{
    // The value is turned into its text form first, so a device that is neither the cut nor the
    // fill input still replies text.
    read.value = QVariant(read.value.toString());
    ModuleType eModule = Unknown_Module;
    int iSlot = 0;
    int iInput = 0;
    // Three numbers are enough here: the connector is not asked for.
    if (ConvertDeviceToParams(read.device.toStdString(), &eModule, &iSlot, &iInput, nullptr) < 0)
        return;
    SystemVars* pVars = GetSystemVars();
    // The cut and fill modes reply "1" or "0".
    if (iInput == kDSKCutInput)
        read.value = QVariant(QString::number(pVars->GetDSKCutMode() ? 1 : 0));
    else if (iInput == kDSKFillInput)
        read.value = QVariant(QString::number(pVars->GetDSKFillMode() ? 1 : 0));
}

void ReadCleanFeedAssign(PropertyRead& read)
{
    CtrlBusElement element;
    // Reads the assign button of the left map; the reply is its input number as text.
    if (read.pBus && read.pBus->GetInputInfo(BUTTON_ASSIGN, &element, true) >= 0)
        read.value = QVariant(QString::number(int(element.sFrameInputInfo.eInputNum)));
}

void ReadBackgroundArm(PropertyRead& read)
{
    CtrlMainOpsIF* pCtrlMain = GetCtrlMainOps();
    if (!pCtrlMain)
        return;
    ePanelType ePanel = MIXER_PANEL;
    int iInstance = 0;
    // "M/E 1" and "M/E 2" are mixer instances 0 and 1, "HME" is the half mixer, instance 0; any
    // other device leaves the value.
    if (read.device == QLatin1String("M/E 1"))
        iInstance = 0;
    else if (read.device == QLatin1String("M/E 2"))
        iInstance = 1;
    else if (read.device == QLatin1String("HME"))
        ePanel = HALF_MIXER_PANEL;
    else
        return;
    read.value = QVariant(QString::number(pCtrlMain->GetBGARMMode(ePanel, iInstance) ? 1 : 0));
}

using ReadRowHandler = void (*)(PropertyRead&);
// One name and its handler; the handler is a plain function pointer, so only lambdas without
// captures fit in a row.
struct ReadRow
{
    std::string_view name;
    ReadRowHandler handler;
};
// The "AUX_" and "MISC_" groups; another name of a group reads nothing.
constexpr ReadRow kAuxRows[] = {
    {"AUX_OutMap", ReadAuxOutputMap},
    {"AUX_OutSel", ReadAuxSelection},
    {"AUX_OutMultipleSelectMode",
     [](PropertyRead& r) { r.value = QVariant(GetSystemVars()->GetAUXMultiSelectMode() ? 1 : 0); }},
    {"AUX_OutCardName", [](PropertyRead& r) { ReadAuxCardName(r, true); }},
    {"AUX_OutCardPvwName", [](PropertyRead& r) { ReadAuxCardName(r, false); }},
};
// A misc name whose row is missing returns without a reply and without the log.
constexpr ReadRow kMiscRows[] = {
    {"MISC_FineAdjust", [](PropertyRead& r) { r.value = QVariant(GetSystemVars()->GetFineAdjustMode()); }},
    {"MISC_Format", ReadFormatNames},
};
// Every other name, in the order they are tried.
constexpr ReadRow kReadRows[] = {
    {"Tally_QueryAllStatus",
     [](PropertyRead&) {
         // Pushes every tally state to the menu; with no tally manager nothing happens.
         if (TallyMgr* pTally = FindTallyMgr())
             pTally->TallyInitGUI();
     }},
    {"BusMap", [](PropertyRead& r) { ReadBusButton(r, &BusTranslator::GetInputInfo); }},
    {"BusLinearKeyCut", [](PropertyRead& r) { ReadBusButton(r, &BusTranslator::GetLinearKeyFillInputInfo); }},
    {"Name", ReadInputName},
    {"STL_AutoAdvance",
     [](PropertyRead& r) { r.value = QVariant(GetSystemVars()->GetStillsAutoAdvanceMode() ? 1 : 0); }},
    {"Ver", ReadVersion},
    {"HWUserPanelLock", ReadUserPanelLock},
    {"Enet_Query", PushNetworkInterfaces},
    {"MEM_Info", PushMemories},
    {"USR_QueryAllStatus",
     [](PropertyRead&) {
         if (PanelPropertiesIF* pPanel = GetPanelProperties())
             pPanel->UpdateGUI_UserPrefs();
     }},
    {"DSK_EnableProperty", ReadDSKEnable},
    {"CLN_AssignProperty", ReadCleanFeedAssign},
    {"BG_Arm", ReadBackgroundArm},
};

// The first row whose name matches exactly runs; a later row with the same name is never reached.
template <size_t N> void ReadByName(const ReadRow (&rows)[N], std::string_view name, PropertyRead& read)
{
    for (const ReadRow& row : rows)
        if (row.name == name)
            return row.handler(read);
}

// Appends the rows' names in table order; the vector is not cleared first.
template <size_t N> void AddNames(const ReadRow (&rows)[N], std::vector<std::string>* pNames)
{
    for (const ReadRow& row : rows)
        pNames->emplace_back(row.name);
}
} // namespace

void ReadPropertyValue(const QString& device, const QString& name, QVariant* pValue)
{
    // Lives until the function returns, so the handler and the log below all run with the flag
    // set.
    MenuUpdateFlag flag;
    QVariant ignored;
    // Without pValue the reply goes into a local and is dropped, while pushes to the menu still
    // happen.
    PropertyRead read{device, name, pValue ? *pValue : ignored, GetBusTranslator()};
    // The name is compared as UTF-8 bytes, case-sensitively, so the row names must match the
    // menu's names exactly.
    const QByteArray utf8 = name.toUtf8();
    const std::string_view key(utf8.constData(), size_t(utf8.size()));
    // A name with a group prefix that no row of that group matches returns quietly, without the
    // log below.
    if (key.starts_with("AUX_"))
        return ReadByName(kAuxRows, key, read);
    if (key.starts_with("MISC_"))
        return ReadByName(kMiscRows, key, read);
    for (const ReadRow& row : kReadRows)
        if (row.name == key)
            return row.handler(read);
    // Only a name outside both groups and the general rows reaches the log.
    ErrorPrintf("Frame::GetValue %s | %s ignored!", utf8.constData(), device.toUtf8().constData());
}

// Every name the tables answer: the general rows first, then the aux and the misc rows, each in
// table order.
std::vector<std::string> ReadablePropertyNames()
{
    std::vector<std::string> names;
    AddNames(kReadRows, &names);
    AddNames(kAuxRows, &names);
    AddNames(kMiscRows, &names);
    return names;
}
