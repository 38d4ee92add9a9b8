// The aux outputs' "AUX_" properties: the aux panel's selection and its
// multiple-select mode, a source's lock, a source for a list of auxes (by
// numbers, by a bus button, or the button before each), the names of card
// outputs, transition rates and mixer types, the map of aux buttons to card
// outputs, and the cut and auto transition of a list of auxes.
//
// Most devices list aux numbers 1 to 30 separated by ","; the aux button's
// index is the number less 1, and numbers outside 1 to 30 name nothing.
#include <QByteArray>
#include <QDebug>

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "Interface/CtrlMainOps.h"
#include "MenuSources.h"
#include "NonVolatileStorage/SystemVars.h"
#include "PropertyHandlers.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlmain/TranslateSlots.h"
#include "ctrlprocess/FactorySetup.h"
#include "ctrlprocess/OutputChannels.h"
#include "ctrlprocess/WidescreenWalls.h"
#include "elements/CtrlElements.h"
#include "elements/Translations.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"
#include "source/SrcBucketNumbering.h"
#include "touchscreen/GuiControl.h"
#include "xml/FrameXMLData.h"

namespace
{
// Aux button indexes run from 0 to kAuxOutputs - 1, so every std::array of this size below is
// indexed directly by them.
constexpr int kAuxOutputs = 30;
// The frame answers a document of several auxes within this time.
constexpr int kAuxTimeoutMs = 11000;
constexpr int kPreviewBucketOffset = 39;
constexpr int kTableBuckets = 75;

// The one range check shared by the list parser and the selection loop; with 30 auxes, index 29
// passes and 30 does not.
bool IsAuxIndex(int iIndex) { return iIndex >= 0 && iIndex < kAuxOutputs; }

// The aux button indexes of a list of aux numbers (or, with bIndexes, of
// indexes), in list order.
std::vector<int> AuxIndexes(const QString& device, bool bIndexes = false)
{
    // Example: "3,1,x,31" gives {2, 0}; "x" reads as 0, becoming -1, and 31 becomes 30, so both
    // are dropped. With bIndexes, "0,29,30" gives {0, 29}.
    std::vector<int> indexes;
    for (const QString& item : device.split(QLatin1Char(','), Qt::SkipEmptyParts))
    {
        // Duplicates are kept, so an aux listed twice is handled twice by the callers that loop
        // over this list.
        const int iIndex = item.toInt() - (bIndexes ? 0 : 1);
        if (IsAuxIndex(iIndex))
            indexes.push_back(iIndex);
    }
    return indexes;
}

// sscanf needs a byte string, so the property value goes through its text form as UTF-8.
QByteArray TextOf(const QVariant& value) { return value.toString().toUtf8(); }

// One document of aux commands, sent once.
class AuxDocument
{
public:
    // The document gets the address of m_eErr, which is declared first and so is initialised
    // before m_doc is built.
    AuxDocument() : m_doc(nullptr, &m_eErr) {}
    FrameXMLData* Get() { return &m_doc; }
    // Sends with the wait flag set and the several-aux timeout, returning the link's result.
    int Send(FrameComm& link) { return link.SendXMLData(&m_doc, true, kAuxTimeoutMs); }

private:
    // Declared before m_doc on purpose: members are built in declaration order, and m_doc's
    // constructor takes this field's address.
    eSysErrors m_eErr = eERR_OK;
    FrameXMLData m_doc;
};

// The source for every listed aux, in one document.
void AssignToAuxes(FrameComm* pMain, const std::vector<int>& auxes,
                   const std::function<std::optional<sFrameInputStruct>(int iAux)>& sourceOf)
{
    // Returns without sending when the link, the frame or the list is missing, so a caller cannot
    // tell this case apart from a send.
    Frame* pFrame = GetFrame();
    if (!pMain || !pFrame || auxes.empty())
        return;
    // Every aux's source is added to one shared document, so the frame gets a single send however
    // many auxes are listed. The document is sent even when sourceOf gives nothing for any aux.
    AuxDocument doc;
    for (int iAux : auxes)
        if (const std::optional<sFrameInputStruct> source = sourceOf(iAux))
            pFrame->SetAUXSource(iAux, *source, true, true, true, doc.Get());
    doc.Send(*pMain);
}

void SelectAuxes(PropertyWrite& write)
{
    // Selection goes through the control-main operations, and assignment is checked through the
    // bus translator; without either, nothing happens.
    BusTranslator* pBus = GetBusTranslator();
    CtrlMainOpsIF* pCtrlMain = GetCtrlMainOps();
    if (!pBus || !pCtrlMain)
        return;
    // The wanted set drops list order and duplicates, so both modes below walk the auxes in index
    // order.
    std::array<bool, kAuxOutputs> wanted{};
    for (int iAux : AuxIndexes(write.device))
        wanted[size_t(iAux)] = true;
    // In multiple-select mode, AUXOutSelected is called for each assigned aux whose current
    // selection differs from the wanted one. Auxes that are not assigned are left as they are.
    if (GetSystemVars()->GetAUXMultiSelectMode())
    {
        for (int iAux = 0; iAux < kAuxOutputs; ++iAux)
            if (wanted[size_t(iAux)] != pCtrlMain->AUXOutIsSelected(iAux) && pBus->IsAuxOutputAssigned(iAux))
                pCtrlMain->AUXOutSelected(iAux);
        return;
    }
    // In single mode, only the lowest-indexed wanted aux that is assigned is selected; the other
    // listed auxes are ignored.
    for (int iAux = 0; iAux < kAuxOutputs; ++iAux)
        if (wanted[size_t(iAux)] && pBus->IsAuxOutputAssigned(iAux))
        {
            pCtrlMain->AUXOutSelected(iAux);
            return;
        }
}

void SetMultipleSelectMode(PropertyWrite& write)
{
    SystemVars* pVars = GetSystemVars();
    // The old mode must be read before SetAUXMultiSelectMode stores the new one; otherwise the
    // change flag could never be raised.
    const bool bMode = write.value.toBool();
    if (bMode != pVars->GetAUXMultiSelectMode())
        if (CtrlMainOpsIF* pCtrlMain = GetCtrlMainOps())
            pCtrlMain->SetAuxMultiSelectModeChanged(true);
    pVars->SetAUXMultiSelectMode(bMode);
    // The GUI is told the written value under the same property name, whether or not the mode
    // changed.
    if (IGuiControlInterface* pGui = GetGUIControl())
        pGui->FrameValueChanged(write.device, QStringLiteral("AUX_OutMultipleSelectMode"), write.value);
}

// The source of "AUX_OutSrcAssign": kind, then up to four numbers.
std::optional<sFrameInputStruct> AssignedSource(const QVariant& value)
{
    int iKind = -1;
    int a = -1;
    int b = -1;
    int c = -1;
    int d = -1;
    // iCount counts the kind too, so "iCount >= 4" means the kind plus three numbers. Text that
    // does not start with a number leaves iKind at -1, which falls to default.
    const int iCount = std::sscanf(TextOf(value).constData(), "%d %d %d %d %d", &iKind, &a, &b, &c, &d);
    sFrameInputStruct source = UnassignedSource();
    bool bValid = false;
    switch (iKind)
    {
    // Example: "0 5 2 7" gives iCount 4 and InputSource(5, 2, 7); "1 3" gives
    // TestPatternSource(3). The fifth number is read but never used by any kind.
    case 0: bValid = iCount >= 4 && InputSource(a, b, c, &source); break;
    case 1: bValid = iCount >= 2 && TestPatternSource(a, &source); break;
    case 2: bValid = iCount >= 2 && MatteSource(a, &source); break;
    case 3:
        if (iCount < 4)
            break;
        // When a mixer output has a clean-feed bank, the source is that bank's bucket instead of
        // the output itself.
        if (a == Crosspoint_Mixer_Module && CleanFeedBankOfOutput(c) != eME_None)
            bValid = BucketSource(a, TranslateMETypeToSrcBucket(CleanFeedBankOfOutput(c)), &source);
        else if (a == Crosspoint_Mixer_Module || a == System_Module)
            bValid = OutputSource(a, b, c, &source);
        break;
    default: break;
    }
    // A known kind with too few numbers, or a helper that refuses, gives nullopt, and the caller
    // then assigns nothing.
    return bValid ? std::optional(source) : std::nullopt;
}

void NameCardOutput(PropertyWrite& write, bool bProgram)
{
    int iModule = 0;
    int iSlot = 0;
    int iOutput = 0;
    BusTranslator* pBus = GetBusTranslator();
    if (!pBus || !GetCtrlMainOps() ||
        std::sscanf(write.device.toUtf8().constData(), "%d %d %d", &iModule, &iSlot, &iOutput) != 3)
        return;
    const std::string label = write.value.toString().toStdString();
    // The output is made 0-based here. Card slots are made relative to each card type's own slot
    // offset below.
    const auto uiOutput = static_cast<unsigned char>(iOutput - 1);
    switch (iModule)
    {
    case Crosspoint_Mixer_Module: pBus->SetMEAuxLabel(uiOutput, label, true, bProgram); break;
    case Aux_Output_Module:
        pBus->SetNACLabel(static_cast<unsigned char>(iSlot - GetNACSlotOffset()), uiOutput, label, true, bProgram);
        break;
    case Universal_Output_Module:
        pBus->SetUOCLabel(static_cast<unsigned char>(iSlot - GetUOCSlotOffset()), uiOutput, label, true, bProgram);
        break;
    default: ErrorPrintf("AUX_OUT_CARD_NAME_PROPERTY ModuleType %d invalid", iModule); break;
    }
}

// A card output as an aux button's map; a universal output card has two
// outputs, so an index above 1 is its second.
CtrlAuxOutElement CardOutput(int iOutType, int iSlot, int iModule, int iIndex)
{
    // Example: iIndex 3 on a universal output card becomes 1; other module types keep their index.
    if (iModule == Universal_Output_Module && iIndex > 1)
        iIndex = 1;
    CtrlAuxOutElement element;
    // Resetting to unassigned first gives every field not set below its unassigned value.
    element.InitToUnassigned(true);
    element.eOutType = static_cast<eAuxBusOutputType>(iOutType);
    element.eSlotNum = static_cast<SlotNumber>(iSlot);
    element.eModuleType = static_cast<ModuleType>(iModule);
    element.uiIndex = static_cast<UINT16>(iIndex);
    return element;
}

void MapAuxButton(PropertyWrite& write)
{
    int iAux = 0;
    int iOutType = 0;
    int iSlot = 0;
    int iModule = 0;
    int iIndex = 0;
    BusTranslator* pBus = GetBusTranslator();
    // The value is "aux|type|slot|module|index" with the aux counted from 1; "3|1|5|2|0" maps aux
    // index 2. Only auxes below 1 are refused here.
    if (!pBus || std::sscanf(TextOf(write.value).constData(), "%d|%d|%d|%d|%d", &iAux, &iOutType, &iSlot, &iModule,
                             &iIndex) != 5 ||
        iAux < 1)
        return;
    pBus->SetAuxOutInfo(iAux - 1, CardOutput(iOutType, iSlot, iModule, iIndex), true);
}

void UnmapCardOutput(PropertyWrite& write)
{
    int iOutType = 0;
    int iSlot = 0;
    int iModule = 0;
    int iIndex = 0;
    BusTranslator* pBus = GetBusTranslator();
    // Same fields as the map write, without the aux; CardOutput applies the same index clamp, so
    // the cleared output matches how it was mapped.
    if (pBus && std::sscanf(TextOf(write.value).constData(), "%d|%d|%d|%d", &iOutType, &iSlot, &iModule, &iIndex) == 4)
        pBus->ClearAuxOutInfo(CardOutput(iOutType, iSlot, iModule, iIndex), true);
}

void SetMapMode(PropertyWrite& write)
{
    ModuleType eModule = Unknown_Module;
    int iSlot = 0;
    int iOutput = 0;
    int iType = 0;
    Frame* pFrame = GetFrame();
    if (!pFrame || ConvertOutputDeviceToParams(write.device.toStdString(), &eModule, &iSlot, &iOutput) < 0 ||
        !ScanDecimal(write.value.toString(), &iType))
        return;
    // The device's output is counted from 1, and the frame takes it from 0.
    pFrame->SetAUXOutMapMode(static_cast<SlotNumber>(iSlot), eModule, iOutput - 1,
                             static_cast<eAuxBusOutputType>(iType), true);
}

// The aux's programme and preview buckets: false when either record is
// missing or locked. The translator's look-up (its own mutex) comes first;
// the model lock, a leaf, is taken only to read the two lock flags.
bool AuxBucketsFree(BusTranslator& bus, int iAux, Frame& frame)
{
    FrameSettings* pSettings = frame.GetFrameSettings();
    int iBucket = -1;
    SrcSettings* pGiven = bus.GetSrcBucketSettingPointer(iAux, pSettings, &iBucket);
    // The bucket must lie inside the table, because its partner is found by fixed offset
    // arithmetic.
    if (!pGiven || iBucket < 0 || iBucket >= kTableBuckets)
        return false;
    const bool bProgram = IsAuxProgramBucket(static_cast<UINT8>(iBucket));
    // Example: programme bucket 3 pairs with preview bucket 42; preview bucket 45 pairs with
    // programme bucket 6.
    const int iPartner = bProgram ? iBucket + kPreviewBucketOffset : iBucket - kPreviewBucketOffset;
    if (iPartner < 0 || iPartner >= kTableBuckets)
        return false;
    // The guard is held until return, covering both lock reads.
    auto model = frame.ModelGuard();
    SrcSettings& partner = pSettings->m_BucketsSettings.m_SrcBucketsSettings.m_vSrcSettings[size_t(iPartner)];
    return !pGiven->GetLocked() && !partner.GetLocked();
}

int AuxTransition(FrameComm* pMain, const QString& device, eDataLabel eLabel)
{
    const bool bCut = eLabel == eCutTrans;
    IGuiControlInterface* pGui = GetGUIControl();
    // Only a cut tells the menu; it reports 1 once the first aux starts and 0 when the handler
    // ends.
    auto tellMenu = [&](int iRunning) {
        if (bCut && pGui)
            pGui->FrameValueChanged(QString(), QStringLiteral("AUX_OutTransCut"), QVariant(iRunning));
    };
    const std::vector<int> auxes = AuxIndexes(device);
    Frame* pFrame = GetFrame();
    BusTranslator* pBus = GetBusTranslator();
    // With nothing to do, the menu still gets 0 and the result is success.
    if (auxes.empty() || !pMain || !pFrame || !pBus)
    {
        tellMenu(0);
        return eERR_OK;
    }
    AuxDocument doc;
    bool bStarted = false;
    for (int iAux : auxes)
    {
        if (!pBus->IsAuxOutputAssigned(iAux))
            continue;
        CtrlAuxOutElement output;
        // Locked, unassigned or unreadable auxes are skipped without error.
        if (!AuxBucketsFree(*pBus, iAux, *pFrame) || pBus->GetAuxOutInfo(iAux, &output) < 0)
            continue;
        if (!bStarted)
            tellMenu(1);
        bStarted = true;
        // The card number is taken relative to the universal output slot offset for every module
        // type.
        const int iCard = output.eSlotNum - GetUOCSlotOffset();
        pMain->SetAuxATRN_CUT(output.eModuleType, iCard, output.uiIndex, eLabel, true, true, doc.Get());
        // For a universal output, the other screens of its widescreen wall are added to the same
        // document.
        if (output.eModuleType == Universal_Output_Module)
            TessaroSetup(pMain, pFrame).AddWSAuxScreensToATRN_CUT(output.eSlotNum, output.uiIndex, eLabel, doc.Get());
    }
    // The document is sent even when no aux started, and the send's result is returned.
    const int iResult = doc.Send(*pMain);
    tellMenu(0);
    return iResult;
}

// Every transition rate goes into the caller's document through add; the
// first failure abandons the rest and is the result.
int AddAuxTransRates(BusTranslator& bus, const std::vector<int>& auxes, const AuxRateAdder& add)
{
    // Stays failed if no target is ever added, so a list with no usable aux reports failure.
    int iResult = eERR_FAILED;
    const WidescreenWalls walls;
    for (int iAux : auxes)
    {
        if (!bus.IsAuxOutputAssigned(iAux))
            continue;
        CtrlAuxOutElement output;
        if (bus.GetAuxOutInfo(iAux, &output) < 0)
        {
            qDebug() << "FRAME Set Value  getAuxInfo  error";
            continue;
        }
        // By default, only the aux's own output takes the rate.
        std::vector<std::pair<SlotNumber, int>> targets{{output.eSlotNum, output.uiIndex}};
        if (output.eModuleType == Universal_Output_Module)
        {
            const eUOScreen eScreen = TranslateUOCardChannelToWideScreenChannelEnum(output.eSlotNum, output.uiIndex);
            const int iWall = walls.WallOfScreen(eScreen);
            if (WidescreenWalls::IsWall(iWall))
            {
                // On a wall, the targets are replaced by the wall's screens as translated back to
                // card channels; a screen that does not translate is skipped.
                targets.clear();
                const std::vector<int> screens = walls.Screens(iWall);
                // A wall of one screen adds nothing.
                for (size_t i = 0; screens.size() > 1 && i < screens.size(); ++i)
                {
                    SlotNumber eSlot = SlotNum_Invalid;
                    int iChannel = 0;
                    if (TranslateWideScreenChannelEnumToUOCardChannel(static_cast<eUOScreen>(screens[i]), &eSlot,
                                                                      &iChannel) == eERR_OK)
                        targets.emplace_back(eSlot, iChannel);
                }
            }
        }
        for (const auto& [eSlot, iOutput] : targets)
        {
            // On success, the result is the last add's value.
            iResult = add(output.eModuleType, eSlot - GetUOCSlotOffset(), iOutput);
            if (iResult < 0)
                return iResult;
        }
    }
    return iResult;
}

void SetTransRates(PropertyWrite& write)
{
    // This property lists 0-based indexes, not aux numbers.
    const std::vector<int> auxes = AuxIndexes(write.device, true);
    FrameComm* pMain = write.properties.MainLink();
    BusTranslator* pBus = GetBusTranslator();
    if (auxes.empty() || !pMain || !pBus)
        return;
    const auto uiRate = static_cast<UINT16>(write.value.toInt());
    AuxDocument doc;
    const int iResult = AddAuxTransRates(*pBus, auxes, [&](ModuleType eModule, int iCard, int iOutput) {
        return static_cast<int>(pMain->SetAuxOutTransRate(eModule, iCard, iOutput, uiRate, true, true, doc.Get()));
    });
    // Nothing is sent unless every added rate succeeded, so a partial change never reaches the
    // frame.
    if (iResult == eERR_OK && GetFrame())
        doc.Send(*pMain);
}

void SetMixerType(PropertyWrite& write)
{
    ModuleType eModule = Unknown_Module;
    int iSlot = 0;
    int iOutput = 0;
    FrameComm* pMain = write.properties.MainLink();
    if (!pMain || ConvertOutputDeviceToParams(write.device.toStdString(), &eModule, &iSlot, &iOutput) < 0)
        return;
    // The device's output is made 0-based, and the slot is made relative to the universal output
    // offset.
    pMain->SetAuxOutMixerType(eAuxMixerTypeTag, eModule, iSlot - GetUOCSlotOffset(), iOutput - 1,
                              static_cast<eAuxMixerType>(write.value.toInt()));
}
} // namespace

int ProcessAuxCut(FrameComm* pMain, const QString& device) { return AuxTransition(pMain, device, eCutTrans); }
int ProcessAuxTrans(FrameComm* pMain, const QString& device) { return AuxTransition(pMain, device, eAutoTrans); }

int CollectAuxTransRates(const QString& device, const AuxRateAdder& add)
{
    BusTranslator* pBus = GetBusTranslator();
    // The device holds 0-based indexes, as for the rate write.
    return pBus ? AddAuxTransRates(*pBus, AuxIndexes(device, true), add) : eERR_POINTER_INVALID;
}

void SetAuxProperty(PropertyWrite& write)
{
    // The handler is chosen by exact name, and names not listed are ignored.
    const QString& name = write.name;
    FrameComm* pMain = write.properties.MainLink();
    if (name == QLatin1String("AUX_OutSel"))
        SelectAuxes(write);
    else if (name == QLatin1String("AUX_OutMultipleSelectMode"))
        SetMultipleSelectMode(write);
    else if (name == QLatin1String("AUX_OutStatusChange"))
    {
        // Each listed aux is sent its own lock-mode command; there is no shared document here.
        const std::vector<int> auxes = AuxIndexes(write.device);
        for (int iAux : auxes)
            if (pMain)
                pMain->SetAuxDestSrcLockMode(iAux, static_cast<Mode>(write.value.toInt()));
    }
    else if (name == QLatin1String("AUX_OutSrcAssign"))
    {
        // The value is parsed once, and that same source goes to every listed aux.
        const std::optional<sFrameInputStruct> source = AssignedSource(write.value);
        if (source)
            AssignToAuxes(pMain, AuxIndexes(write.device), [&](int) { return source; });
    }
    else if (name == QLatin1String("AUX_OutMappedSrcAssign"))
    {
        int iButton = 0;
        BusTranslator* pBus = GetBusTranslator();
        if (!pBus || std::sscanf(TextOf(write.value).constData(), "%d", &iButton) != 1)
            return;
        // One button's source is looked up for each aux; when the lookup fails, that aux is
        // skipped.
        AssignToAuxes(pMain, AuxIndexes(write.device), [&](int) -> std::optional<sFrameInputStruct> {
            CtrlBusElement element;
            if (pBus->GetInputInfo(iButton, &element, true) < 0)
                return std::nullopt;
            return element.sFrameInputInfo;
        });
    }
    else if (name == QLatin1String("AUX_OutMatchPGM"))
    {
        CtrlMainOpsIF* pCtrlMain = GetCtrlMainOps();
        if (!pCtrlMain)
            return;
        // Each aux takes the programme source of the button before it.
        AssignToAuxes(pMain, AuxIndexes(write.device), [&](int iAux) -> std::optional<sFrameInputStruct> {
            // The first aux (index 0) has no button before it, so it takes its own.
            return pCtrlMain->GetAUXOutputInfo(std::max(iAux - 1, 0)).sFrameInputInfo;
        });
    }
    else if (name == QLatin1String("AUX_OutCardName"))
        NameCardOutput(write, true);
    else if (name == QLatin1String("AUX_OutCardPvwName"))
        NameCardOutput(write, false);
    else if (name == QLatin1String("AUX_OutTransRate"))
        SetTransRates(write);
    else if (name == QLatin1String("AUX_OutMixerType"))
        SetMixerType(write);
    else if (name == QLatin1String("AUX_OutMap"))
        MapAuxButton(write);
    else if (name == QLatin1String("AUX_OutMapBtn"))
        SetMapMode(write);
    else if (name == QLatin1String("AUX_OutCancelMapBtn"))
    {
        // Clears map mode with an unassigned output; the slot and index are placeholders.
        if (Frame* pFrame = GetFrame())
            pFrame->SetAUXOutMapMode(SlotNumber(0), Unknown_Module, 0, AUX_SRC_TYPE_NOT_ASSIGNED, false);
    }
    else if (name == QLatin1String("AUX_ClearAll"))
        UnmapCardOutput(write);
    else if (name == QLatin1String("AUX_OutTransAuto"))
        ProcessAuxTrans(pMain, write.device);
    else if (name == QLatin1String("AUX_OutTransCut"))
        ProcessAuxCut(pMain, write.device);
}
