/*
 * Keeps a set of named, user-defined lists of bus buttons that remote panels use to pick sources
 * for aux outputs. The lists are loaded from and saved to a non-volatile XML file, changed by menu
 * edits, read for panel labels and colours, and used to route a pressed button to an aux output.
 * One process-wide AuxUserDefined holds two copies of the lists: the live set, and a preloaded set
 * that LoadFromPreloaded can copy over it. A mutex guards both copies. Each edit changes data
 * under that lock, then releases it and tells the touchscreen and an optional listener which list
 * and button changed. StartAuxUserDefined must run first, because it loads the file and registers
 * the object; StopAuxUserDefined removes that registration.
 */
#include "remotepanels/AuxUserDefined.h"

#include <QDebug>

#include <atomic>

#include "Interface/CtrlMainOps.h"
#include "NonVolatileStorage/BusInputInfo.h"
#include "NonVolatileStorage/NVStoreFile.h"
#include "ctrlmain/TranslateSlots.h"
#include "ctrlpanel/ButtonLamps.h"
#include "elements/PanelQueries.h"
#include "memories/BusTranslator.h"
#include "memories/ProcessWide.h"
#include "platform/Log.h"
#include "source/SrcBucketNumbering.h"
#include "touchscreen/GuiControl.h"
#include "xml/DataStorage.h"
#include "xml/FrameXMLData.h"

namespace
{
// Held atomically so the listener can be set and read from any thread without taking the lists'
// mutex; null means no listener is told of mapping changes.
std::atomic<UserDefinedMappingListenerIF*> g_pMappingListener{nullptr};

ProcessWide<AuxUserDefined>& Lists()
{
    // The holder is created on first use and this code never deletes it, so it is not destroyed
    // with other statics.
    static auto* pLists = new ProcessWide<AuxUserDefined>();
    return *pLists;
}

// The panel shows ten pairs: button k of a list is paired with button k plus ten.
constexpr int kPanelButtons = 10;
// Highest source bucket number a stored button may name; IsStorableButton refuses larger values.
constexpr int kLastSrcBucket = 74;
constexpr int kLastTestPattern = TestPattern_Widescreen_HV;
// Highest crosspoint number the menu may assign; takeXPT refuses anything above it.
constexpr int kLastMenuXPT = 70;
// Highest matte colour source the colour-background choice accepts.
constexpr int kLastColorBG = 3;
// The mixer card's clean feeds by output number.
constexpr int kHMECleanOutput = 2;
constexpr int kFME0CleanOutput = 5;
constexpr int kFME1CleanOutput = 8;

bool IsKnownModule(INT32 eModule)
{
    // Accepts the contiguous run of module types from the mixer to the internal DVE, plus the
    // unknown and system modules.
    return (eModule >= Crosspoint_Mixer_Module && eModule <= Internal_DVE_Module) || eModule == Unknown_Module ||
           eModule == System_Module;
}

// The label of one button cut or padded to four characters; four blanks
// where the translator has none.
QString FourCharacterLabel(const BusTranslator& bus, const CtrlBusElement& element)
{
    std::string label;
    // A translator error gives four blanks. Otherwise the label is truncated or padded to exactly
    // four characters: "CAM12" becomes "CAM1" and "VT" becomes "VT  ".
    if (bus.GetLogicalButtonLabel(element, label) < 0)
        return QStringLiteral("    ");
    return QString::fromStdString(label).leftJustified(4, QLatin1Char(' '), true);
}

// The label is not stored. The translator keeps a source bucket's own
// label, which a button read from a file does not have: a clean feed takes
// the bucket's name ("CLN", "CLN1", "CLN2") as the menu gave it.
void RebuildLabel(const BusTranslator& bus, CtrlBusElement& element)
{
    // The translator first refreshes the label in place. Only for bucket sources is that label
    // then replaced by the translator's own, and only if it returns a non-empty one.
    bus.UpdateLogicalButtonLabel(element);
    std::string label;
    if (element.eInputType == BT_FRAME_INPUT && element.sFrameInputInfo.eSrcType == SrcType_Bucket &&
        bus.GetLogicalButtonLabel(element, label) >= 0 && !label.empty())
        element.SetLabel(label.c_str());
}

bool ShowsRed(const CtrlBusElement& element)
{
    tagRGBA colour;
    // A button counts as red when any red component is present. A failed colour lookup counts as
    // not red, so the pair shows green.
    return GetButtonLCDColorFromBusMap(&element, &colour) >= 0 && colour.ucRed != 0;
}
} // namespace

UserDefinedMappingListenerIF* GetUserDefinedMappingListener() { return g_pMappingListener.load(); }
void SetUserDefinedMappingListener(UserDefinedMappingListenerIF* pListener) { g_pMappingListener.store(pListener); }

AuxUserDefined* getAuxUserDefined() { return Lists().Get(); }
AuxUserDefined* SetAuxUserDefined(AuxUserDefined* pLists) { return Lists().Install(pLists); }

int StartAuxUserDefined()
{
    AuxUserDefined* pLists = getAuxUserDefined();
    // Loading comes before registration, so whatever finds the object through either registry sees
    // the file's data. The object is registered even if loading failed, and the load result is
    // still returned.
    const int iResult = pLists->Load();
    SetUserDefinedListsMem(pLists);
    GetFrameServices().SetSavedStore(eSavedStore::AuxUserDefined, pLists);
    return iResult;
}

void StopAuxUserDefined()
{
    // Each registration is cleared only if it still points at this instance, so an object
    // installed in its place stays registered.
    AuxUserDefined* pLists = Lists().Find();
    if (GetUserDefinedListsMem() == pLists)
        SetUserDefinedListsMem(nullptr);
    if (GetFrameServices().GetSavedStore(eSavedStore::AuxUserDefined) == pLists)
        GetFrameServices().SetSavedStore(eSavedStore::AuxUserDefined, nullptr);
}

AuxUserDefined::AuxUserDefined() : userDefined(kLists), preLoaded(kLists)
{
    // Each list starts with a one-based default name, "User 1", "User 2" and so on. File data or
    // setUserDefName replace it.
    for (int i = 0; i < kLists; ++i)
        userDefined[size_t(i)].name = QStringLiteral("User %1").arg(i + 1);
}

AuxUserDefined::~AuxUserDefined() = default;

bool AuxUserDefined::isOk(int userDefIndex, int iButton) const
{
    // The button index is checked against the list's actual map size, not a fixed count. Callers
    // hold the mutex while it reads the lists.
    return userDefIndex >= 0 && userDefIndex < kLists && iButton >= 0 &&
           iButton < int(userDefined[size_t(userDefIndex)].buttonMap.size());
}

bool AuxUserDefined::IsStorableButton(const CtrlBusElement& e)
{
    // An unknown input type is refused outright. An unassigned button passes without its frame
    // fields being checked.
    if (BusInputInfo::InRangeBusInputSrcType(e.eInputType) < 0)
        return false;
    if (!e.IsAssigned())
        return true;
    const sFrameInputStruct& s = e.sFrameInputInfo;
    // An assigned button must have every frame field inside its known range. For example, a source
    // bucket of 75 fails against kLastSrcBucket 74.
    return s.eSrcType >= SrcType_XPTInput && s.eSrcType <= SrcType_Bucket && InRangeCrossPointInput(s.eInputNum) >= 0 &&
           IsKnownModule(s.eModuleType) && s.eTestPatt >= TestPattern_Off && s.eTestPatt <= kLastTestPattern &&
           s.eMatteSrc >= Color_UseLocal && s.eMatteSrc <= Color_UseBucket3 && s.uiSrcBucket <= kLastSrcBucket;
}

// --- storage -------------------------------------------------------------------------------------------------

int AuxUserDefined::Load()
{
    // The file object is made anew on each load. Its file name is recorded because Save refuses to
    // run while the name is empty.
    m_pFile = std::make_unique<NVStoreFile>(NV_USER_DEFINED_LISTS_DATA, "AuxUserDefined", "AuxUserDefined file mutex");
    filename = m_pFile->GetFileName();
    int iRead = eERR_OK;
    // The callback parses into the live lists, not the preloaded ones.
    const int iResult = m_pFile->Load([&](FrameXMLData& doc) { iRead = LoadData(&doc, false); });
    // A file error takes precedence; otherwise the result of parsing is returned.
    return iResult < 0 ? iResult : iRead;
}

int AuxUserDefined::Save()
{
    if (filename.empty() || !m_pFile)
        return eERR_FAILED;
    return m_pFile->Save([&](FrameXMLData& doc) { return SaveData(&doc); });
}

int AuxUserDefined::DeleteNV()
{
    // Always reports success, even when no file object exists yet.
    if (m_pFile)
        m_pFile->DeleteNV();
    return eERR_OK;
}

int AuxUserDefined::LoadData(DataStorage* pDataStorage, bool preLoad)
{
    // If the lists section is missing, the call fails and leaves every list as it was.
    if (!pDataStorage || pDataStorage->SelectSection(eUserDefinedLists, 0) != eERR_OK)
        return eERR_FAILED;
    BusTranslator* pBus = GetBusTranslator();
    GenericMutexLock lock(mutex);
    std::vector<UserDefinedSrcMap>& target = preLoad ? preLoaded : userDefined;
    for (size_t i = 0; i < target.size(); ++i)
    {
        // Reading stops at the first missing list section; lists after it keep their current
        // contents.
        if (pDataStorage->SelectSection(eUserDefList, UINT32(i)) != eERR_OK)
            break;
        UserDefinedSrcMap& list = target[i];
        eSysErrors eName = eERR_OK;
        const char* szName = pDataStorage->GetString(eUserDefListName, &eName);
        // The stored name is used only if it is non-empty and read without error; otherwise the
        // current name stays.
        if (szName && eName >= 0 && *szName)
            list.name = QString::fromUtf8(szName);
        for (size_t j = 0; j < list.buttonMap.size(); ++j)
        {
            if (pDataStorage->SelectSection(eBusButtonData, UINT32(j)) != eERR_OK)
                break;
            // Each button starts from its current value, so fields absent from the file keep what
            // they held before.
            CtrlBusElement button = list.buttonMap[j];
            UINT16 uiInType = 0;
            if (pDataStorage->GetUINT16(eBusInTypeData, &uiInType, false, 0, 0, 0) == eERR_OK)
                button.eInputType = static_cast<eBusInputSrcType>(uiInType);
            if (pDataStorage->SelectSection(eBusFrameSrc, 0) == eERR_OK)
            {
                // The label is rebuilt only when the frame source was read and the button passes
                // the range check, because the label is not stored in the file.
                if (ReadFrameSource(*pDataStorage, &button.sFrameInputInfo, true) && IsStorableButton(button) && pBus)
                    RebuildLabel(*pBus, button);
                pDataStorage->UnSelectSection(eBusFrameSrc, 0);
            }
            // Values outside what the system knows would later index its
            // tables: such a button is kept unassigned.
            if (!IsStorableButton(button))
            {
                ErrorPrintf("UserDefinedLists: list %zu button %zu names a source out of range; unassigned", i, j);
                button.InitToUnassigned();
            }
            list.buttonMap[j] = button;
            pDataStorage->UnSelectSection(eBusButtonData, UINT32(j));
        }
        pDataStorage->UnSelectSection(eUserDefList, UINT32(i));
    }
    pDataStorage->UnSelectSection(eUserDefinedLists, 0);
    return eERR_OK;
}

int AuxUserDefined::SaveData(DataStorage* pDataStorage)
{
    // Every list and every button is written, unassigned ones included; labels are left out and
    // are rebuilt when the file is loaded.
    if (!pDataStorage || pDataStorage->CreateAndSelectSection(eUserDefinedLists, 0, true) != eERR_OK)
        return eERR_FAILED;
    {
        GenericMutexLock lock(mutex);
        for (size_t i = 0; i < userDefined.size(); ++i)
        {
            const UserDefinedSrcMap& list = userDefined[i];
            pDataStorage->CreateAndSelectSection(eUserDefList, UINT32(i), true);
            pDataStorage->AddString(eUserDefListName, list.name.toUtf8().constData(), true);
            for (size_t j = 0; j < list.buttonMap.size(); ++j)
            {
                const CtrlBusElement& button = list.buttonMap[j];
                pDataStorage->CreateAndSelectSection(eBusButtonData, UINT32(j), true);
                pDataStorage->AddUINT16(eBusInTypeData, static_cast<UINT16>(button.eInputType), true);
                if (pDataStorage->CreateAndSelectSection(eBusFrameSrc, 0, true) == eERR_OK)
                {
                    WriteFrameSource(*pDataStorage, button.sFrameInputInfo);
                    pDataStorage->UnSelectSection(eBusFrameSrc, 0);
                }
                pDataStorage->UnSelectSection(eBusButtonData, UINT32(j));
            }
            pDataStorage->UnSelectSection(eUserDefList, UINT32(i));
        }
    }
    pDataStorage->UnSelectSection(eUserDefinedLists, 0);
    return eERR_OK;
}

void AuxUserDefined::LoadFromPreloaded()
{
    {
        GenericMutexLock lock(mutex);
        // The whole preloaded set replaces the live set, names included.
        userDefined = preLoaded;
    }
    for (int i = 0; i < kLists; ++i)
        notifyMappingChange(i, -1);
}

// --- queries -------------------------------------------------------------------------------------------------

QString AuxUserDefined::getUserDefName(int userDefIndex) const
{
    // Out-of-range indices give an empty string.
    if (userDefIndex < 0 || userDefIndex >= kLists)
        return {};
    GenericMutexLock lock(mutex);
    return userDefined[size_t(userDefIndex)].name;
}

QString AuxUserDefined::getButtonString(int userDefIndex, int iButton) const
{
    CtrlBusElement element;
    if (!CopyButton(userDefIndex, iButton, &element))
        return {};
    // The label is read from a copy, so no lock is held while it is converted.
    return QString::fromLatin1(element.szLabel);
}

UserDefinedSrcMap AuxUserDefined::GetList(int userDefIndex, bool bPreLoaded) const
{
    // An out-of-range index gives a default-constructed list.
    if (userDefIndex < 0 || userDefIndex >= kLists)
        return {};
    GenericMutexLock lock(mutex);
    // Returns a copy, so the caller can use it without holding the lock.
    return (bPreLoaded ? preLoaded : userDefined)[size_t(userDefIndex)];
}

bool AuxUserDefined::CopyButton(int userDefIndex, int iButton, CtrlBusElement* pElement) const
{
    // pElement must not be null; it is written only when the indices are valid.
    GenericMutexLock lock(mutex);
    if (!isOk(userDefIndex, iButton))
        return false;
    *pElement = userDefined[size_t(userDefIndex)].buttonMap[size_t(iButton)];
    return true;
}

int AuxUserDefined::getSrcIndex(int auxIndex, int userDefinedIndex) const
{
    CtrlMainOpsIF* pCore = GetCtrlMainOps();
    // Returns -1 for a bad list or aux index, or when no core operations exist.
    if (userDefinedIndex < 0 || userDefinedIndex >= kLists || auxIndex < 0 || auxIndex >= kAuxOutputs || !pCore)
        return -1;
    // The on-air source is read once, before the scan. The lock is then taken for each button in
    // turn, not for the whole loop.
    const CtrlBusElement onAir = pCore->GetAUXOutputInfo(auxIndex);
    for (int j = 0; j < UserDefinedSrcMap::kButtons; ++j)
    {
        GenericMutexLock lock(mutex);
        if (isOk(userDefinedIndex, j) && userDefined[size_t(userDefinedIndex)].buttonMap[size_t(j)] == onAir)
            return j + 1;
    }
    return -1;
}

bool AuxUserDefined::matchesSrc(int auxIndex, int userDefinedIndex, int buttonIndex) const
{
    CtrlMainOpsIF* pCore = GetCtrlMainOps();
    if (auxIndex < 0 || auxIndex >= kAuxOutputs || !pCore)
        return false;
    const CtrlBusElement onAir = pCore->GetAUXOutputInfo(auxIndex);
    GenericMutexLock lock(mutex);
    // Unlike getSrcIndex, buttonIndex here is zero-based.
    return isOk(userDefinedIndex, buttonIndex) &&
           userDefined[size_t(userDefinedIndex)].buttonMap[size_t(buttonIndex)] == onAir;
}

void AuxUserDefined::PairLabelAndColor(const CtrlBusElement& low, const CtrlBusElement& high, QString& label,
                                       QString& color) const
{
    label = PairLabel(*GetBusTranslator(), low, high);
    // The pair shows red if either of its two buttons does.
    color = ShowsRed(low) || ShowsRed(high) ? QStringLiteral("red") : QStringLiteral("green");
}

QString AuxUserDefined::PairLabel(const BusTranslator& bus, const CtrlBusElement& low, const CtrlBusElement& high)
{
    // For example, "CAM1" and "VT" give "CAM1 ------ VT  ".
    return FourCharacterLabel(bus, low) + QStringLiteral(" ------ ") + FourCharacterLabel(bus, high);
}

void AuxUserDefined::fillLabelsAndColors(int userDefinedIndex, QMap<int, QString>& labels, QMap<int, QString>& colors)
{
    // A bad index leaves both maps untouched, while a list of the wrong size leaves them empty.
    if (userDefinedIndex < 0 || userDefinedIndex >= kLists)
        return;
    labels.clear();
    colors.clear();
    // Works on a copy, so labels and colours are computed without the lock.
    const UserDefinedSrcMap list = GetList(userDefinedIndex);
    if (int(list.buttonMap.size()) != UserDefinedSrcMap::kButtons)
        return;
    // Keys run 1 to 10, and key k pairs button k-1 with button k+9.
    for (int k = 1; k <= kPanelButtons; ++k)
        PairLabelAndColor(list.buttonMap[size_t(k - 1)], list.buttonMap[size_t(k + kPanelButtons - 1)], labels[k],
                          colors[k]);
}

void AuxUserDefined::getLabelAndColor(int userDefinedIndex, int iButton, QString& label, QString& color)
{
    if (iButton < 0)
        return;
    // Any button of a pair gives that pair: 3 and 13 both give buttons 3 and 13. Negative values
    // return with the outputs unchanged.
    const int k = iButton % kPanelButtons;
    CtrlBusElement low;
    CtrlBusElement high;
    // If either button of the pair is out of range, label and colour are left as they were.
    if (!CopyButton(userDefinedIndex, k, &low) || !CopyButton(userDefinedIndex, k + kPanelButtons, &high))
        return;
    PairLabelAndColor(low, high, label, color);
}

// --- edits -----------------------------------------------------------------------------------------------------

void AuxUserDefined::setUserDefName(int userDefIndex, const QString& new_name)
{
    if (userDefIndex < 0 || userDefIndex >= kLists)
        return;
    {
        GenericMutexLock lock(mutex);
        userDefined[size_t(userDefIndex)].name = new_name;
    }
    // The notice goes out after the lock is released, even when the name is unchanged.
    notifyNameChange(userDefIndex, new_name);
}

void AuxUserDefined::setButtonValue(int userDefIndex, int iButton, const CtrlBusElement& buttonValue)
{
    qDebug() << "AuxUserDefined::setButtonValue ud:" << userDefIndex;
    {
        GenericMutexLock lock(mutex);
        // Out-of-range indices return without storing or notifying. The value itself is stored
        // without a range check.
        if (!isOk(userDefIndex, iButton))
            return;
        userDefined[size_t(userDefIndex)].buttonMap[size_t(iButton)] = buttonValue;
    }
    notifyMappingChange(userDefIndex, iButton);
}

void AuxUserDefined::setButtonValue(int userDefIndex, int iButton, AssignTypeEnum typeEnum, INT32 eMod,
                                    SlotNumber slotNum, INT32 iInputNum)
{
    CtrlBusElement element;
    element.InitToUnassigned();
    std::string label;
    BusTranslator* pBus = GetBusTranslator();
    // Without a translator nothing is stored; in every other case a button is stored, so a refused
    // choice clears the button.
    if (!pBus)
        return;
    bool bValid = false;
    // A crosspoint the menu may choose: its element and its name.
    auto takeXPT = [&](int iXPT, const char* szRefusal) {
        // The module type is stored as passed; only the crosspoint number is range-checked.
        if (iXPT < 0 || iXPT > kLastMenuXPT)
        {
            qDebug() << szRefusal;
            return;
        }
        element.sFrameInputInfo.eSrcType = SrcType_XPTInput;
        element.sFrameInputInfo.eInputNum = static_cast<XPTInput>(iXPT);
        element.sFrameInputInfo.eModuleType = static_cast<ModuleType>(eMod);
        pBus->GetXPTLabel(static_cast<XPTInput>(iXPT), label);
        bValid = true;
    };
    switch (typeEnum)
    {
    case eAT_SrcInputs:
    {
        int iXPT = -1;
        bool bDSK = false;
        // An unknown module or a failed slot translation leaves -1, which takeXPT refuses.
        if (!IsKnownModule(eMod) ||
            TranslateSlotToXPTInput(slotNum, iInputNum, static_cast<ModuleType>(eMod), &iXPT, &bDSK) < 0)
            iXPT = -1;
        takeXPT(iXPT, "baaad...1");
        break;
    }
    case eAT_Testpatterns:
        // Values below 1 are refused, so the test-pattern choice cannot store TestPattern_Off.
        if (eMod < 1 || eMod > kLastTestPattern)
        {
            qDebug() << "baaad...2";
            break;
        }
        element.sFrameInputInfo.eSrcType = SrcType_TestPattern;
        element.sFrameInputInfo.eTestPatt = static_cast<eTestPattern>(eMod);
        BusTranslator::GetTPLabel(static_cast<eTestPattern>(eMod), label);
        bValid = true;
        break;
    case eAT_ColorBG:
        if (eMod < 0 || eMod > kLastColorBG)
        {
            qDebug() << "baaad...3";
            break;
        }
        // The colour values are zeroed, and the label is built from the same zero values.
        element.sFrameInputInfo.eSrcType = SrcType_Matte;
        element.sFrameInputInfo.eMatteSrc = static_cast<MatteColorSrc>(eMod);
        element.sFrameInputInfo.m_MatteY = 0;
        element.sFrameInputInfo.m_MatteCb = 0;
        element.sFrameInputInfo.m_MatteCr = 0;
        pBus->GetColorBGLabel(static_cast<MatteColorSrc>(eMod), 0, 0, 0, label);
        bValid = true;
        break;
    case eAT_MEOutputs:
    {
        const bool bMixer = eMod == Crosspoint_Mixer_Module;
        eME eBank = eME_HME;
        const char* szClean = nullptr;
        // Three mixer outputs become source buckets, not crosspoints. For example, output 5
        // selects bank eME_FME0, its bucket comes from TranslateMETypeToSrcBucket, and the label
        // is "CLN1".
        if (bMixer && iInputNum == kHMECleanOutput)
            szClean = "CLN";
        else if (bMixer && iInputNum == kFME0CleanOutput)
            eBank = eME_FME0, szClean = "CLN1";
        else if (bMixer && iInputNum == kFME1CleanOutput)
            eBank = eME_FME1, szClean = "CLN2";
        if (szClean)
        {
            const INT32 iBucket = TranslateMETypeToSrcBucket(eBank);
            if (iBucket < 0)
            {
                qDebug() << "baaad...4";
                break;
            }
            element.sFrameInputInfo.eSrcType = SrcType_Bucket;
            element.sFrameInputInfo.uiSrcBucket = static_cast<UINT8>(iBucket);
            element.sFrameInputInfo.eModuleType = static_cast<ModuleType>(eMod);
            label = szClean;
            bValid = true;
            break;
        }
        int iXPT = -1;
        // Only mixer and system outputs are translated; any other module keeps -1 and is refused.
        if ((bMixer || eMod == System_Module) &&
            TranslateSlotOutputToXPTInput(slotNum, iInputNum, static_cast<ModuleType>(eMod), &iXPT) < 0)
            iXPT = -1;
        takeXPT(iXPT, "baaad...5");
        break;
    }
    case eAT_None:
    case eAt_Other:
    default:
        break;
    }
    // Only a valid choice marks the button as a frame input and labels it; otherwise it stays as
    // InitToUnassigned left it.
    if (bValid)
    {
        element.eInputType = BT_FRAME_INPUT;
        element.SetLabel(label.c_str());
    }
    setButtonValue(userDefIndex, iButton, element);
}

void AuxUserDefined::unassignButton(int userDefIndex, int iButton)
{
    {
        GenericMutexLock lock(mutex);
        if (!isOk(userDefIndex, iButton))
            return;
        // The button is reset under the lock, and its notice is sent after the lock is released.
        userDefined[size_t(userDefIndex)].buttonMap[size_t(iButton)].InitToUnassigned();
    }
    notifyMappingChange(userDefIndex, iButton);
}

void AuxUserDefined::unassignAllButtons(int userDefIndex)
{
    {
        GenericMutexLock lock(mutex);
        // Index 0 checks the list index and that the list has at least one button.
        if (!isOk(userDefIndex, 0))
            return;
        for (CtrlBusElement& button : userDefined[size_t(userDefIndex)].buttonMap)
            button.InitToUnassigned();
    }
    notifyMappingChange(userDefIndex, -1);
}

void AuxUserDefined::copyList(int userDefSource, int userDefDestination)
{
    {
        GenericMutexLock lock(mutex);
        if (!isOk(userDefSource, 0) || !isOk(userDefDestination, 0))
            return;
        // Only the buttons are copied; the destination keeps its own name. Only the destination is
        // notified.
        userDefined[size_t(userDefDestination)].buttonMap = userDefined[size_t(userDefSource)].buttonMap;
    }
    notifyMappingChange(userDefDestination, -1);
}

void AuxUserDefined::copyFromStandard(int userDefDestination)
{
    BusTranslator* pBus = GetBusTranslator();
    if (userDefDestination < 0 || userDefDestination >= kLists || !pBus)
        return;
    {
        GenericMutexLock lock(mutex);
        std::vector<CtrlBusElement>& buttons = userDefined[size_t(userDefDestination)].buttonMap;
        // Button k-1 takes the translator's input k, so the translator's numbering is one-based.
        // Its labels are refreshed before they are stored.
        for (int k = 1; k <= int(buttons.size()); ++k)
        {
            CtrlBusElement element;
            pBus->GetInputInfo(k, &element, true);
            pBus->UpdateLogicalButtonLabel(element);
            buttons[size_t(k - 1)] = element;
        }
    }
    notifyMappingChange(userDefDestination, -1);
}

// --- panel and frame services ----------------------------------------------------------------------------------

void AuxUserDefined::dispatchButtonPress(int auxIndex, int userDefinedIndex, int iButton)
{
    qDebug() << "<:> AuxUserDefined: Button Press " << iButton << " Dispatched <:>";
    CtrlBusElement element;
    // iButton is one-based, like getSrcIndex's result.
    if (!CopyButton(userDefinedIndex, iButton - 1, &element))
        return;
    CtrlMainOpsIF* pCore = GetCtrlMainOps();
    if (!pCore || auxIndex < 0 || auxIndex >= kAuxOutputs)
        return;
    // The press routes a live source: only one the system knows.
    if (!IsStorableButton(element))
    {
        ErrorPrintf("AuxUserDefined: list %d position %d names a source out of range; not routed", userDefinedIndex,
                    iButton);
        return;
    }
    pCore->SendRemoteAuxInputChange(auxIndex, element, -1);
}

void AuxUserDefined::XPTInputNameChanged(int xptInput, const std::string& new_name,
                                         std::map<int, std::list<int>>& changed)
{
    for (int i = 0; i < kLists; ++i)
        for (int p = 1; p <= UserDefinedSrcMap::kButtons; ++p)
        {
            GenericMutexLock lock(mutex);
            // The lock is taken for each button in turn, not for the whole scan.
            if (!isOk(i, p - 1))
                continue;
            CtrlBusElement& button = userDefined[size_t(i)].buttonMap[size_t(p - 1)];
            // Only assigned crosspoint buttons for this input whose label differs are changed.
            if (button.eInputType != BT_FRAME_INPUT || button.sFrameInputInfo.eSrcType != SrcType_XPTInput ||
                button.sFrameInputInfo.eInputNum != xptInput || new_name == button.szLabel)
                continue;
            // The new name is cut to the label limit. Each changed button's one-based position is
            // recorded under its list index; the caller receives no notice and must use changed.
            button.SetLabel(new_name.substr(0, CtrlBusElement::kMaxLabel).c_str());
            changed[i].push_back(p);
        }
}

// --- notices -----------------------------------------------------------------------------------------------------

void AuxUserDefined::notifyNameChange(int userDefIndex, const QString& new_name) const
{
    // Only the touchscreen hears of name changes; the mapping listener does not.
    if (IGuiControlInterface* pGui = TouchScreenWindow::instance())
        pGui->UDListNameChanged(userDefIndex, new_name);
}

void AuxUserDefined::notifyMappingChange(int userDefIndex, int iButton) const
{
    // Button -1 means the whole list changed. Both the touchscreen and any installed listener are
    // told.
    if (IGuiControlInterface* pGui = TouchScreenWindow::instance())
        pGui->UDListMappingChanged(userDefIndex, iButton);
    if (UserDefinedMappingListenerIF* pListener = GetUserDefinedMappingListener())
        pListener->handleUserDefinedMappingChanged(userDefIndex, iButton);
}
