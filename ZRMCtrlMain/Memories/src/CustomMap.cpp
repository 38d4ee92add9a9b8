/*
 * Keeps, for each custom bus, a fixed row of buttons that each map to a system action, a
 * transition or a memory location, plus the user's short names and descriptions for those targets.
 * The constructor builds defaults in initData, then loads the non-volatile file through m_file and
 * saves the defaults when no file is found. Setters validate indexes against isValidShortName
 * before changing anything, and the updateGUI methods push each change to the menu as comma-joined
 * item keys through the frame value sink. A memory's controller part carries one bus through
 * CtrlMemCustomMapBusToXML and CtrlMemCustomMapBusFromXML, and setBusData applies such a bus to
 * the live store. One process-wide instance is reached through getCustomMaps and SetCustomMaps.
 */
#include "memories/CustomMap.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "Interface/FrameValueSink.h"
#include "base/DecimalList.h"
#include "memories/PresetMgr.h"
#include "memories/ProcessWide.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"
#include "xml/RangeRefusals.h"

namespace
{
constexpr int kSystemShortNames = eSystemEnd;
constexpr int kTransShortNames = eTransEnd;
// The custom row bus has 8 buttons; every other bus has kListButtons, so a bus's size depends on
// its index.
constexpr int kCustomRowButtons = 8;
constexpr int kListButtons = 20;

// Indexed by the system enum value, so the order here must follow the enum from eSystemStart; the
// array bound ties its length to eSystemEnd.
constexpr const char* kSystemLabels[kSystemShortNames] = {"SAVE ALL", "FRZ",      "UN  FRZ", "M/E2CTRL",
                                                         "DSK FX",   "ME1 CUST", "ME2 CUST"};
// Indexed by the transition enum value; the bound eTransEnd means a new enum entry needs a label
// here as well.
constexpr const char* kTransLabels[kTransShortNames] = {
    " ALLTRAN", " ALL CUT", "M/E1TRAN", "M/E1 CUT", "M/E2TRAN", "M/E2 CUT", " PGMTRAN",
    " PGM CUT", " AUXTRAN", " AUX CUT", "M1K1 MIX", "M1K1 CUT", "M1K2 MIX", "M1K2 CUT",
    "M2K1 MIX", "M2K1 CUT", "M2K2 MIX", "M2K2 CUT", " DSK MIX", " DSK CUT"};

// The short names of each type, in the order the file and the menu take them.
struct ShortNameRange
{
    CustomMapTypeEnum eType;
    int iFirst;
    int iLast;
};
// Only these three types carry short names, which is why saveData and loadData dereference
// UserNames for each range without a null check.
constexpr ShortNameRange kShortNameRanges[] = {{ecmt_System, 0, kSystemShortNames - 1},
                                               {ecmt_Trans, 0, kTransShortNames - 1},
                                               {ecmt_Memory, kFirstMemoryLocation, kLastMemoryLocation}};

// A button's mapping that a store can hold: a supported type with a value of
// its range, or not mapped.
bool ValidMapping(UINT32 uiType, INT64 iValue)
{
    // An unmapped button is valid whatever its value; readers then force that value to 0.
    if (uiType == ecmt_NoMapType)
        return true;
    // Any type above ecmt_Memory is refused, and the value must also name an existing target, e.g.
    // a memory location outside kFirstMemoryLocation..kLastMemoryLocation makes the whole mapping
    // invalid.
    return uiType <= ecmt_Memory && CustomMap::isValidShortName(static_cast<int>(uiType), static_cast<int>(iValue)) &&
           iValue >= INT32_MIN && iValue <= INT32_MAX;
}

// Reads "CustomMapButtonType" and "CustomMapButtonValue" from the current
// button section into the button. A mapping the store cannot hold unmaps
// the button: false.
bool ReadButton(FrameDataStorage& doc, sCustomMapButtonData& button, int iBus, int iIndex)
{
    // Seeded with the button's present mapping, so whatever GetUINT32 leaves unwritten keeps the
    // old type and value.
    UINT32 uiType = static_cast<UINT32>(button.eButtonType);
    UINT32 uiValue = static_cast<UINT32>(button.iButtonValue);
    doc.GetUINT32(eCustomMapButtonTypeTag, &uiType, false, 0, 0, 0);
    doc.GetUINT32(eCustomMapButtonValueTag, &uiValue, false, 0, 0, 0);
    // Values are stored as UINT32, so this turns them back into signed ints: a saved 4294967295
    // reads back as -1.
    const INT64 iValue = static_cast<INT32>(uiValue);
    if (!ValidMapping(uiType, iValue))
    {
        ErrorPrintf("CustomMap: bus %d button %d maps type %u value %d, which is not valid: unmapped", iBus, iIndex,
                    uiType, static_cast<int>(iValue));
        // The button is unmapped rather than left partly changed; the false return lets loadData
        // report eERR_OUT_OF_RANGE for the whole file.
        NoteRangeRefusal();
        resetCustomMapButton(button);
        return false;
    }
    button.eButtonType = static_cast<CustomMapTypeEnum>(uiType);
    button.iButtonValue = static_cast<int>(iValue);
    // Normalises an unmapped button so its value is always 0, the same as resetCustomMapButton.
    if (uiType == ecmt_NoMapType)
        button.iButtonValue = 0;
    return true;
}

// Reads the short name with this index from the current section: the name
// when present and, only then, the description.
void ReadShortName(FrameDataStorage& doc, int iIndex, sCustomMapShortNameData& entry)
{
    // With no section for this index the entry is left exactly as the caller passed it.
    if (doc.SelectSection(eCustomMapShortNameTag, static_cast<UINT32>(iIndex)) < 0)
        return;
    eSysErrors eError = eERR_OK;
    const char* szName = doc.GetStringAllowSpaces(eCustomMapShortNameDataTag, &eError);
    // The description is read only when a name was read, and eError is reused, so a failed name
    // read also skips the description.
    if (szName && eError >= 0)
    {
        entry.qName = szName;
        const char* szDesc = doc.GetStringAllowSpaces(eCustomMapShortNameDescTag, &eError);
        if (szDesc && eError >= 0)
            entry.qDesc = szDesc;
    }
    doc.UnSelectSection(eCustomMapShortNameTag, static_cast<UINT32>(iIndex));
}

// Both strings are always written, even an empty one, so a reader that gets only one of them still
// sees the pair.
void WriteShortName(FrameDataStorage& doc, int iIndex, const sCustomMapShortNameData& entry)
{
    doc.CreateAndSelectSection(eCustomMapShortNameTag, static_cast<UINT32>(iIndex), true);
    doc.AddStringAllowSpaces(eCustomMapShortNameDataTag, entry.qName.c_str(), true);
    doc.AddStringAllowSpaces(eCustomMapShortNameDescTag, entry.qDesc.c_str(), true);
    doc.UnSelectSection(eCustomMapShortNameTag, static_cast<UINT32>(iIndex));
}

// The bus name from the current bus section; a missing one is kept.
int ReadBusName(FrameDataStorage& doc, sCustomMapData& bus)
{
    eSysErrors eError = eERR_OK;
    const char* szName = doc.GetStringAllowSpaces(eCustomListName, &eError);
    if (szName && eError >= 0)
        bus.name = szName;
    else
        DebugPrintf("++++Error getting custom list name from xml");
    return eError;
}

// Entries with neither text are never written to a file or a memory, which keeps empty placeholder
// entries out of storage.
bool HasText(const sCustomMapShortNameData& entry)
{
    return !entry.qName.empty() || !entry.qDesc.empty();
}

// Without a sink nothing is sent, so menu updates are quietly dropped when no menu is attached.
void Send(const std::string& item, const char* szProperty, const std::string& value)
{
    if (IFrameValueSink* pMenu = GetFrameValueSink())
        pMenu->FrameValueChanged(item, szProperty, value);
}

std::string Joined(int a, int b, int c)
{
    return std::string(DecimalList({a, b, c}, ',').Text());
}

} // namespace

// Only the mapping is cleared; iButtonIndex stays, since it names the button's section in the
// file.
void resetCustomMapButton(sCustomMapButtonData& button)
{
    button.eButtonType = ecmt_NoMapType;
    button.iButtonValue = 0;
}

// Only eERR_NOT_FOUND leads to a save; other load failures keep the in-memory defaults without
// writing them over the file.
CustomMap::CustomMap() : m_customBusMaps(kCustomBuses), m_file(NV_CUSTOM_MAP_DATA, "CustomMap", "CustomMap mutex")
{
    initData();
    if (load() == eERR_NOT_FOUND)
        save();
}

// Resets the whole store to defaults: built-in labels, no user short names, unmapped buttons and a
// preset custom row.
void CustomMap::initData()
{
    for (int i = 0; i < kSystemShortNames; ++i)
        m_sDefaultSystemShortNameMap[i] = kSystemLabels[i];
    for (int i = 0; i < kTransShortNames; ++i)
        m_sDefaultTransShortNameMap[i] = kTransLabels[i];
    m_sSystemShortNameMap.clear();
    m_sTransShortNameMap.clear();
    m_sMemoryShortNameMap.clear();

    for (int b = 0; b < kCustomBuses; ++b)
    {
        sCustomMapData& bus = m_customBusMaps[b];
        // Every button's iButtonIndex equals its position, which saveData, loadData and
        // CopyCustomMap rely on to match buttons by section.
        bus.buttonMap.assign(b == CustomBusEnum::beCustom ? kCustomRowButtons : kListButtons, sCustomMapButtonData{});
        for (size_t i = 0; i < bus.buttonMap.size(); ++i)
        {
            bus.buttonMap[i].iButtonIndex = static_cast<UINT16>(i);
            resetCustomMapButton(bus.buttonMap[i]);
        }
        if (b == CustomBusEnum::beCustom)
            bus.name = "Custom";
        else if (b == CustomBusEnum::beME1Key)
            bus.name = "ME/1 KEY";
        else if (b == CustomBusEnum::beME2Key)
            bus.name = "ME/2 KEY";
        else if (b == CustomBusEnum::beCustom10)
            bus.name = "Custom10";
        else
            bus.name = "Custom " + std::to_string(b - 2);
    }
    // Preset mappings for the custom row; buttons 2 and 5 stay unmapped.
    const struct
    {
        int iButton;
        CustomMapTypeEnum eType;
        int iValue;
    } kDefaultRow[] = {{0, ecmt_System, eFreeze},   {1, ecmt_System, eUnfreeze}, {3, ecmt_Trans, eAllTrans},
                       {4, ecmt_Trans, eAllCut},    {6, ecmt_System, eME2Control}, {7, ecmt_System, eSaveAll}};
    for (const auto& d : kDefaultRow)
    {
        sCustomMapButtonData& button = m_customBusMaps[CustomBusEnum::beCustom].buttonMap[d.iButton];
        button.eButtonType = d.eType;
        button.iButtonValue = d.iValue;
    }
}

// --- lookups ----------------------------------------------------------------------------------------

int CustomMap::getMaxButtons(int iBus) const
{
    // Gives 0 for an invalid bus, so loops bounded by it simply do nothing.
    return CustomBusEnum::isValidBus(iBus) ? static_cast<int>(m_customBusMaps[iBus].buttonMap.size()) : 0;
}

bool CustomMap::isValidBusAndButtonIndex(int iBus, int iIndex) const
{
    return CustomBusEnum::isValidBus(iBus) && iIndex >= 0 && iIndex < getMaxButtons(iBus);
}

// Both accessors return nullptr for a bad bus or index, so callers test the pointer before use.
const sCustomMapButtonData* CustomMap::getButton(int iBus, int iIndex) const
{
    return isValidBusAndButtonIndex(iBus, iIndex) ? &m_customBusMaps[iBus].buttonMap[iIndex] : nullptr;
}

sCustomMapButtonData* CustomMap::Button(int iBus, int iIndex)
{
    return isValidBusAndButtonIndex(iBus, iIndex) ? &m_customBusMaps[iBus].buttonMap[iIndex] : nullptr;
}

int CustomMap::getButtonValue(int iBus, int iIndex) const
{
    const sCustomMapButtonData* p = getButton(iBus, iIndex);
    // -1 stands for a missing button; a caller that needs to tell it apart should check
    // isValidBusAndButtonIndex first.
    return p ? p->iButtonValue : -1;
}

CustomMapTypeEnum CustomMap::getButtonCustomMapType(int iBus, int iIndex) const
{
    const sCustomMapButtonData* p = getButton(iBus, iIndex);
    return p ? p->eButtonType : ecmt_NoMapType;
}

// A missing button counts as unassigned, because getButtonCustomMapType gives ecmt_NoMapType for
// it.
bool CustomMap::isButtonAssigned(int iBus, int iIndex) const
{
    return getButtonCustomMapType(iBus, iIndex) != ecmt_NoMapType;
}

bool CustomMap::isAnyButtonAssignedinBus(int iBus) const
{
    for (int i = 0; i < getMaxButtons(iBus); ++i)
        if (isButtonAssigned(iBus, i))
            return true;
    return false;
}

bool CustomMap::isBtnME2Control(int iBus, int iIndex) const
{
    return getButtonCustomMapType(iBus, iIndex) == ecmt_System && getButtonValue(iBus, iIndex) == eME2Control;
}

bool CustomMap::isBtnDSKFxTrigger(int iBus, int iIndex) const
{
    return getButtonCustomMapType(iBus, iIndex) == ecmt_System && getButtonValue(iBus, iIndex) == eDSKFXTrigger;
}

// Static range check per type: e.g. ecmt_Trans accepts eTransBegin up to eTransEnd - 1, and the
// listed unsupported types are logged and refused like unknown ones.
bool CustomMap::isValidShortName(int iType, int iIndex)
{
    switch (iType)
    {
    case ecmt_System:
        return iIndex >= eSystemStart && iIndex < eSystemEnd;
    case ecmt_Trans:
        return iIndex >= eTransBegin && iIndex < eTransEnd;
    case ecmt_Memory:
        return isValidMemoryLocation(iIndex);
    case ecmt_StillStore:
    case ecmt_Macro:
    case ecmt_ExtControl:
    case ecmt_NoMapType:
        DebugPrintf(" CustomMap.isValidShortName() unsupported type: %d ", iType);
        return false;
    default:
        return false;
    }
}

std::string CustomMap::getCustomMapName(int iBus) const
{
    return CustomBusEnum::isValidBus(iBus) ? m_customBusMaps[iBus].name : std::string();
}

// Returns the user name map for the three named types and nullptr for every other one.
CustomMapShortNames* CustomMap::UserNames(int iType)
{
    switch (iType)
    {
    case ecmt_System:
        return &m_sSystemShortNameMap;
    case ecmt_Trans:
        return &m_sTransShortNameMap;
    case ecmt_Memory:
        return &m_sMemoryShortNameMap;
    default:
        return nullptr;
    }
}

// After isValidShortName passes, the type is one UserNames maps, so the dereference is non-null;
// operator[] adds an empty entry for an index not seen before.
sCustomMapShortNameData* CustomMap::getCustomShortNameData(int iType, int iIndex)
{
    if (!isValidShortName(iType, iIndex))
        return nullptr;
    return &(*UserNames(iType))[iIndex];
}

// Precedence: the user's name, then the built-in label for system and transition items, then a
// generated memory name. Asking for a name can add an empty map entry through
// getCustomShortNameData.
std::string CustomMap::getCustomShortName(int iType, int iIndex)
{
    const sCustomMapShortNameData* pEntry = getCustomShortNameData(iType, iIndex);
    if (!pEntry)
        return {};
    if (!pEntry->qName.empty())
        return pEntry->qName;
    if (iType == ecmt_System)
        return m_sDefaultSystemShortNameMap[iIndex];
    if (iType == ecmt_Trans)
        return m_sDefaultTransShortNameMap[iIndex];
    // Always 8 characters: " MEM" and the number right-aligned in four
    // ("MEM %d" from 1000). Formatted by hand: the menu's start-up pass asks
    // for a thousand of them.
    char digits[16];
    const auto [end, err] = std::to_chars(digits, digits + sizeof digits, iIndex);
    const std::string_view number(digits, err == std::errc() ? static_cast<std::size_t>(end - digits) : 0);
    // E.g. 42 gives " MEM" plus two spaces plus "42", " MEM  42"; 1000 gives "MEM 1000".
    std::string text = iIndex >= 1000 ? "MEM " : " MEM";
    if (iIndex < 1000 && number.size() < 4)
        text.append(4 - number.size(), ' ');
    text += number;
    return text;
}

// label keeps the caller's text when no name results; a button that exists always returns eERR_OK,
// even unmapped.
int CustomMap::getCustomButtonLabel(UINT8 uiBus, UINT8 uiIndex, std::string& label)
{
    const sCustomMapButtonData* p = getButton(uiBus, uiIndex);
    if (!p)
        return eERR_FAILED;
    // getCustomShortName gives an empty string for any type isValidShortName refuses, and the
    // empty check below then leaves label alone.
    if (p->eButtonType <= ecmt_Memory)
    {
        std::string name = getCustomShortName(p->eButtonType, p->iButtonValue);
        if (!name.empty())
            label = std::move(name);
    }
    return eERR_OK;
}

// --- changes ------------------------------------------------------------------------------------------

int CustomMap::setCustomButtonData(UINT8 uiBus, UINT32 uiIndex, UINT32 uiType, UINT32 uiValue)
{
    // Indexes above 0xFFFF are refused before the cast, so the int passed to Button stays
    // non-negative; Button then checks the bus's own size.
    sCustomMapButtonData* p = uiIndex <= 0xFFFF ? Button(uiBus, static_cast<int>(uiIndex)) : nullptr;
    if (!p || !isValidCustomMapType(static_cast<int>(uiType)))
        return eERR_OUT_OF_RANGE;
    const int iValue = static_cast<int>(uiValue);
    switch (uiType)
    {
    case ecmt_System:
    case ecmt_Trans:
    case ecmt_Memory:
        // Validated before anything changes: a refused value leaves the
        // button as it was.
        if (!isValidShortName(static_cast<int>(uiType), iValue))
            return eERR_OUT_OF_RANGE;
        p->eButtonType = static_cast<CustomMapTypeEnum>(uiType);
        p->iButtonValue = iValue;
        return eERR_OK;
    case ecmt_NoMapType:
        p->eButtonType = ecmt_NoMapType;
        return eERR_OUT_OF_RANGE;
    default:
        DebugPrintf(" CustomMap.setCustomButtonData() unsupported type: %u ", uiType);
        return eERR_OUT_OF_RANGE;
    }
}

// Unlike setCustomButtonData with ecmt_NoMapType, this also zeroes the value and reports eERR_OK.
int CustomMap::clearCustomButtonData(UINT8 uiBus, UINT32 uiIndex)
{
    sCustomMapButtonData* p = uiIndex <= 0xFFFF ? Button(uiBus, static_cast<int>(uiIndex)) : nullptr;
    if (!p)
        return eERR_OUT_OF_RANGE;
    resetCustomMapButton(*p);
    return eERR_OK;
}

// Any text is taken, an empty one included; the menu is not told here.
int CustomMap::setCustomMapName(int iBus, const std::string& name)
{
    if (!CustomBusEnum::isValidBus(iBus))
        return eERR_FAILED;
    m_customBusMaps[iBus].name = name;
    return eERR_OK;
}

// The member pointer picks qName or qDesc, so both setters share one validation path; a valid
// index without an entry gets one created.
int CustomMap::SetShortNameText(UINT32 uiType, UINT32 uiIndex, std::string sCustomMapShortNameData::*pText,
                                const std::string& text)
{
    sCustomMapShortNameData* p = getCustomShortNameData(static_cast<int>(uiType), static_cast<int>(uiIndex));
    if (!p)
        return eERR_OUT_OF_RANGE;
    p->*pText = text;
    return eERR_OK;
}

int CustomMap::setShortNameName(UINT32 uiType, UINT32 uiIndex, const std::string& name)
{
    return SetShortNameText(uiType, uiIndex, &sCustomMapShortNameData::qName, name);
}

int CustomMap::setShortNameDescription(UINT32 uiType, UINT32 uiIndex, const std::string& desc)
{
    return SetShortNameText(uiType, uiIndex, &sCustomMapShortNameData::qDesc, desc);
}

// Copies whole button records over the shorter of the two rows, e.g. from a 20-button bus to the
// 8-button custom row only buttons 0..7 change. The bus name is not copied, and each copied button
// is sent to the menu.
int CustomMap::CopyCustomMap(int iFromBus, int iToBus)
{
    if (!CustomBusEnum::isValidBus(iFromBus) || !CustomBusEnum::isValidBus(iToBus))
        return eERR_FAILED;
    const int iCount = std::min(getMaxButtons(iFromBus), getMaxButtons(iToBus));
    for (int i = 0; i < iCount; ++i)
    {
        m_customBusMaps[iToBus].buttonMap[i] = m_customBusMaps[iFromBus].buttonMap[i];
        updateGUIButtonData(iToBus, i);
    }
    return eERR_OK;
}

// Applies a bus taken from a memory to the live store. Buttons past the shorter row keep their
// mapping, and each mapped button also takes its short name and description from the given maps,
// both cleared when the map has no entry.
int CustomMap::setBusData(UINT8 uiBus, const sCustomMapData& bus, const CustomMapShortNames& systemNames,
                          const CustomMapShortNames& transNames, const CustomMapShortNames& memoryNames)
{
    if (!CustomBusEnum::isValidBus(uiBus))
        return eERR_FAILED;
    sCustomMapData& live = m_customBusMaps[uiBus];
    // kUnnamedCustomBus marks a bus that carries no name, so the live name stays.
    if (bus.name != kUnnamedCustomBus)
        live.name = bus.name;
    int iResult = eERR_OK;
    const size_t uiCount = std::min(bus.buttonMap.size(), live.buttonMap.size());
    for (size_t i = 0; i < uiCount; ++i)
    {
        sCustomMapButtonData button = bus.buttonMap[i];
        // The live button keeps its position; a record the store cannot hold,
        // or a fresh one the memory did not fill, becomes unmapped.
        button.iButtonIndex = static_cast<UINT16>(i);
        if (button.eButtonType == ecmt_NoMapType ||
            !ValidMapping(static_cast<UINT32>(button.eButtonType), button.iButtonValue))
            resetCustomMapButton(button);
        live.buttonMap[i] = button;
        const int iType = button.eButtonType;
        const CustomMapShortNames* pNames = iType == ecmt_System  ? &systemNames
                                            : iType == ecmt_Trans ? &transNames
                                            : iType == ecmt_Memory ? &memoryNames
                                                                   : nullptr;
        if (pNames)
        {
            const auto it = pNames->find(button.iButtonValue);
            const sCustomMapShortNameData entry = it != pNames->end() ? it->second : sCustomMapShortNameData{};
            setShortNameName(static_cast<UINT32>(iType), static_cast<UINT32>(button.iButtonValue), entry.qName);
            // Only the description setter's status is kept, so the result reflects the last mapped
            // button.
            iResult = setShortNameDescription(static_cast<UINT32>(iType), static_cast<UINT32>(button.iButtonValue),
                                              entry.qDesc);
            updateGUIShortNameData(iType, button.iButtonValue, false);
        }
        updateGUIButtonData(uiBus, static_cast<int>(i));
    }
    return iResult;
}

// --- a memory's controller part --------------------------------------------------------------------------

int CustomMap::CtrlMemCustomMapBusToXML(FrameDataStorage* pDoc, int iBus)
{
    if (!pDoc)
        return eERR_POINTER_INVALID;
    if (!CustomBusEnum::isValidBus(iBus))
        return eERR_FAILED;
    const sCustomMapData& bus = m_customBusMaps[iBus];
    pDoc->CreateAndSelectSection(eCustomMapBusTag, static_cast<UINT32>(iBus), true);
    pDoc->AddStringAllowSpaces(eCustomListName, bus.name.c_str(), true);
    for (const sCustomMapButtonData& button : bus.buttonMap)
    {
        pDoc->CreateAndSelectSection(eCustomMapButtonTag, button.iButtonIndex, true);
        pDoc->AddUINT32(eCustomMapButtonTypeTag, static_cast<UINT32>(button.eButtonType), true);
        pDoc->AddUINT32(eCustomMapButtonValueTag, static_cast<UINT32>(button.iButtonValue), true);
        if (CustomMapShortNames* pNames = UserNames(button.eButtonType))
        {
            const auto it = pNames->find(button.iButtonValue);
            if (it != pNames->end() && HasText(it->second))
                WriteShortName(*pDoc, button.iButtonValue, it->second);
        }
        pDoc->UnSelectSection(eCustomMapButtonTag, button.iButtonIndex);
    }
    pDoc->UnSelectSection(eCustomMapBusTag, static_cast<UINT32>(iBus));
    return eERR_OK;
}

// Fills the caller's bus and name maps, not the live store. The row is sized to the live bus, and
// a button with no section keeps whatever the caller's record held.
int CustomMap::CtrlMemCustomMapBusFromXML(FrameDataStorage* pDoc, sCustomMapData& bus,
                                          CustomMapShortNames& systemNames, CustomMapShortNames& transNames,
                                          CustomMapShortNames& memoryNames, int iBus)
{
    if (!pDoc)
        return eERR_POINTER_INVALID;
    if (!CustomBusEnum::isValidBus(iBus))
        return eERR_FAILED;
    int iResult = pDoc->SelectSection(eCustomMapBusTag, static_cast<UINT32>(iBus));
    if (iResult < 0)
        return iResult;
    // iResult is overwritten by each button read, so the last button read decides the return
    // value.
    iResult = ReadBusName(*pDoc, bus);
    bus.buttonMap.resize(static_cast<size_t>(getMaxButtons(iBus)));
    for (size_t i = 0; i < bus.buttonMap.size(); ++i)
    {
        if (pDoc->SelectSection(eCustomMapButtonTag, static_cast<UINT32>(i)) < 0)
            continue;
        sCustomMapButtonData& button = bus.buttonMap[i];
        button.iButtonIndex = static_cast<UINT16>(i);
        iResult = ReadButton(*pDoc, button, iBus, static_cast<int>(i)) ? eERR_OK : eERR_OUT_OF_RANGE;
        CustomMapShortNames* pNames = button.eButtonType == ecmt_System  ? &systemNames
                                      : button.eButtonType == ecmt_Trans ? &transNames
                                      : button.eButtonType == ecmt_Memory ? &memoryNames
                                                                          : nullptr;
        if (pNames)
        {
            // operator[] creates the entry when missing, so the name section read below updates an
            // existing name or fills a new one.
            sCustomMapShortNameData entry = (*pNames)[button.iButtonValue];
            ReadShortName(*pDoc, button.iButtonValue, entry);
            (*pNames)[button.iButtonValue] = entry;
        }
        pDoc->UnSelectSection(eCustomMapButtonTag, static_cast<UINT32>(i));
    }
    pDoc->UnSelectSection(eCustomMapBusTag, static_cast<UINT32>(iBus));
    return iResult;
}

// --- the menu --------------------------------------------------------------------------------------------

void CustomMap::updateGUIButtonData(int iBus, int iIndex)
{
    const sCustomMapButtonData* p = getButton(iBus, iIndex);
    if (!p || !GetFrameValueSink())
        return;
    Send(std::to_string(iBus), "CB_MapButton", Joined(iIndex, p->eButtonType, p->iButtonValue));
}

// Item is "type,index,flag". The name sent falls back to the default label, and the description is
// sent only when it has text.
void CustomMap::updateGUIShortNameData(int iType, int iIndex, bool bUpdateTable)
{
    if (!GetFrameValueSink() || !isValidShortName(iType, iIndex))
        return;
    const std::string item = Joined(iType, iIndex, bUpdateTable ? 1 : 0);
    Send(item, "CB_ShortName", getCustomShortName(iType, iIndex));
    // Non-null because isValidShortName passed above.
    const std::string& desc = getCustomShortNameData(iType, iIndex)->qDesc;
    if (!desc.empty())
        Send(item, "CB_DescButton", desc);
}

// Visits every button on every bus that maps exactly this type and value, calling f with its bus
// and position.
template <class F>
void CustomMap::ForEachMapped(CustomMapTypeEnum eType, int iValue, F f)
{
    for (int b = 0; b < kCustomBuses; ++b)
    {
        // f unmaps a button at most; the buses keep their sizes.
        const int iButtons = getMaxButtons(b);
        for (int i = 0; i < iButtons; ++i)
        {
            const sCustomMapButtonData& button = m_customBusMaps[b].buttonMap[i];
            if (button.eButtonType == eType && button.iButtonValue == iValue)
                f(b, i);
        }
    }
}

// Clears the location's short name and unmaps any button that points at it.
void CustomMap::updateGUIMemoryLocationDelete(UINT32 uiMemory)
{
    ClearMemoryLocation(uiMemory, true);
}

// Nothing changes without a menu sink: the short name stays and the buttons stay mapped. With
// bMayBeMapped false the button scan is skipped; the memory pass uses that for locations it knows
// no button maps.
void CustomMap::ClearMemoryLocation(UINT32 uiMemory, bool bMayBeMapped)
{
    const int iMemory = static_cast<int>(uiMemory);
    if (!GetFrameValueSink() || !isValidMemoryLocation(iMemory))
        return;
    setShortNameName(ecmt_Memory, uiMemory, "");
    setShortNameDescription(ecmt_Memory, uiMemory, "");
    updateGUIShortNameData(ecmt_Memory, iMemory, true);
    if (bMayBeMapped)
        ForEachMapped(ecmt_Memory, iMemory, [this](int iBus, int iIndex) {
            resetCustomMapButton(m_customBusMaps[iBus].buttonMap[iIndex]);
            updateGUIButtonData(iBus, iIndex);
        });
    // Sent last, after the name and every button update for this location.
    Send(std::to_string(uiMemory), "CB_MemoryClear", "");
}

// For each location from kFirstMemoryLocation to kLastMemoryLocation, a stored one has its
// description sent and any other one is cleared.
void CustomMap::updateGUIMemoryLocations(const std::function<bool(UINT32)>& stored,
                                         const std::function<std::string(UINT32)>& description)
{
    // The buttons are searched once here, not for each of the thousand
    // locations: clearing a location only unmaps the buttons of that one.
    std::vector<bool> mapped(kLastMemoryLocation + 1, false);
    for (const sCustomMapData& bus : m_customBusMaps)
        for (const sCustomMapButtonData& button : bus.buttonMap)
            if (button.eButtonType == ecmt_Memory && isValidMemoryLocation(button.iButtonValue))
                mapped[static_cast<size_t>(button.iButtonValue)] = true;
    for (UINT32 n = kFirstMemoryLocation; n <= kLastMemoryLocation; ++n)
    {
        if (stored(n))
            updateGUIMemoryLocationDesc(n, description(n));
        else
            ClearMemoryLocation(n, mapped[n]);
    }
}

void CustomMap::updateGUIMemoryLocationDesc(UINT32 uiMemory, const std::string& desc)
{
    // Empty descriptions are not sent, so the menu keeps whatever it showed before.
    if (!GetFrameValueSink() || !isValidMemoryLocation(static_cast<int>(uiMemory)) || desc.empty())
        return;
    Send("2," + std::to_string(uiMemory), "CB_DescButton", desc);
}

// Takes the description from the preset manager; nothing is sent when there is none.
void CustomMap::updateGUIMemoryLocationDesc(UINT32 uiMemory)
{
    PresetMgr* pPresets = FindPresetMgr();
    if (!pPresets || !isValidMemoryLocation(static_cast<int>(uiMemory)))
        return;
    updateGUIMemoryLocationDesc(uiMemory, pPresets->getDescription(uiMemory));
}

// Sends every short name in each range first, then every button on every bus. Each name request
// also adds an empty map entry for its index.
void CustomMap::sendInitDataToGUI()
{
    for (const ShortNameRange& range : kShortNameRanges)
        for (int i = range.iFirst; i <= range.iLast; ++i)
            updateGUIShortNameData(range.eType, i, false);
    for (int b = 0; b < kCustomBuses; ++b)
        for (int i = 0; i < getMaxButtons(b); ++i)
            updateGUIButtonData(b, i);
}

// --- the file ---------------------------------------------------------------------------------------------

int CustomMap::load()
{
    // loadData's own result is dropped by the lambda, so the return value comes from m_file.Load
    // alone.
    return m_file.Load([this](FrameXMLData& doc) { loadData(&doc, false); });
}

int CustomMap::save()
{
    return m_file.Save([this](FrameXMLData& doc) { return saveData(&doc); });
}

int CustomMap::deleteNV()
{
    return m_file.DeleteNV();
}

// Checks only that a document was given.
int CustomMap::verifyData(DataStorage* pDoc) const
{
    return pDoc ? eERR_OK : eERR_FAILED;
}

// Layout: one CustomMap section holding a section per named type with the short names that have
// text, then a section per bus with its name and only its mapped buttons.
int CustomMap::saveData(FrameDataStorage* pDoc)
{
    if (!pDoc)
        return eERR_FAILED;
    pDoc->CreateAndSelectSection(eCustomMapTag, 0, true);
    for (const ShortNameRange& range : kShortNameRanges)
    {
        pDoc->CreateAndSelectSection(eCustomMapTypeTag, static_cast<UINT32>(range.eType), true);
        const CustomMapShortNames& names = *UserNames(range.eType);
        for (const auto& [iIndex, entry] : names)
            if (iIndex >= range.iFirst && iIndex <= range.iLast && HasText(entry))
                WriteShortName(*pDoc, iIndex, entry);
        pDoc->UnSelectSection(eCustomMapTypeTag, static_cast<UINT32>(range.eType));
    }
    for (int b = 0; b < kCustomBuses; ++b)
    {
        const sCustomMapData& bus = m_customBusMaps[b];
        pDoc->CreateAndSelectSection(eCustomMapBusTag, static_cast<UINT32>(b), true);
        pDoc->AddStringAllowSpaces(eCustomListName, bus.name.c_str(), true);
        for (const sCustomMapButtonData& button : bus.buttonMap)
        {
            // Unmapped buttons are left out; loadData resets a button with no section, so the
            // unmapped state survives a round trip.
            if (button.eButtonType == ecmt_NoMapType)
                continue;
            pDoc->CreateAndSelectSection(eCustomMapButtonTag, button.iButtonIndex, true);
            pDoc->AddUINT32(eCustomMapButtonTypeTag, static_cast<UINT32>(button.eButtonType), true);
            pDoc->AddUINT32(eCustomMapButtonValueTag, static_cast<UINT32>(button.iButtonValue), true);
            pDoc->UnSelectSection(eCustomMapButtonTag, button.iButtonIndex);
        }
        pDoc->UnSelectSection(eCustomMapBusTag, static_cast<UINT32>(b));
    }
    pDoc->UnSelectSection(eCustomMapTag, 0);
    return eERR_OK;
}

// A missing type or bus section leaves those names or that bus as they were. Returns
// eERR_OUT_OF_RANGE when any button held an invalid mapping, otherwise the status of the last bus
// name read.
int CustomMap::loadData(FrameDataStorage* pDoc, bool /*bRecurse*/)
{
    if (!pDoc)
        return eERR_FAILED;
    int iResult = pDoc->SelectSection(eCustomMapTag, 0);
    if (iResult < 0)
        return iResult;
    for (const ShortNameRange& range : kShortNameRanges)
    {
        if (pDoc->SelectSection(eCustomMapTypeTag, static_cast<UINT32>(range.eType)) < 0)
            continue;
        CustomMapShortNames& names = *UserNames(range.eType);
        for (int i = range.iFirst; i <= range.iLast; ++i)
        {
            sCustomMapShortNameData entry;
            const auto it = names.find(i);
            if (it != names.end())
                entry = it->second;
            ReadShortName(*pDoc, i, entry);
            // Existing entries are always updated, but a new entry is added only when the file
            // gave it text, so unused indexes do not fill the map.
            if (it != names.end() || HasText(entry))
                names[i] = entry;
        }
        pDoc->UnSelectSection(eCustomMapTypeTag, static_cast<UINT32>(range.eType));
    }
    bool bInvalid = false;
    for (int b = 0; b < kCustomBuses; ++b)
    {
        if (pDoc->SelectSection(eCustomMapBusTag, static_cast<UINT32>(b)) < 0)
            continue;
        sCustomMapData& bus = m_customBusMaps[b];
        iResult = ReadBusName(*pDoc, bus);
        for (sCustomMapButtonData& button : bus.buttonMap)
        {
            // No section means the button was unmapped when saved.
            if (pDoc->SelectSection(eCustomMapButtonTag, button.iButtonIndex) < 0)
            {
                resetCustomMapButton(button);
                continue;
            }
            if (!ReadButton(*pDoc, button, b, button.iButtonIndex))
                bInvalid = true;
            pDoc->UnSelectSection(eCustomMapButtonTag, button.iButtonIndex);
        }
        pDoc->UnSelectSection(eCustomMapBusTag, static_cast<UINT32>(b));
    }
    pDoc->UnSelectSection(eCustomMapTag, 0);
    return bInvalid ? eERR_OUT_OF_RANGE : iResult;
}

// --- the process-wide store ---------------------------------------------------------------------------------

namespace
{
ProcessWide<CustomMap>& Instance()
{
    // Built on first call (thread-safe under C++11 statics) and never deleted, so it stays usable
    // while other statics are destroyed at exit.
    static auto* const s_pInstance = new ProcessWide<CustomMap>();
    return *s_pInstance;
}
} // namespace

CustomMap* getCustomMaps()
{
    return Instance().Get();
}

CustomMap* SetCustomMaps(CustomMap* p)
{
    // Whatever Install returns is passed back to the caller unchanged.
    return Instance().Install(p);
}
