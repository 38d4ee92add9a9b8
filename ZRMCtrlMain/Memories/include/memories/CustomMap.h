// The custom button maps: for every button of the 13 custom buses (the
// standalone custom row, the custom rows of the two M/E banks and ten custom
// lists) what it is mapped to (a system function, a transition or a memory
// recall), the user's short names (a label and a description) of those
// functions, and the buses' names. Kept in "CustomMap.txt" of the store
// folder; one bus is also written into and read from a memory's controller
// part. Every change is told to the touch-screen menu with the "CB_"
// properties (nothing is sent while no menu is registered).
//
// Lookups and changes take no lock: they come from the thread that handles
// the panel event, the menu write or the memory recall (the hardware mutex
// or the memory manager's operation lock serialises them). Only load, save
// and delete take "CustomMap mutex", a store's file lock
// (frameobj/LockOrder.h).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "NonVolatileStorage/NVStoreFile.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "frameobj/FrameServices.h"
#include "platform/Types.h"

class DataStorage;
class FrameDataStorage;

// The custom buses (CustomBusEnum::Values): 0 the custom row, 1 and 2 the
// M/E rows, 3 to 12 the custom lists.
constexpr int kCustomBuses = CustomBusEnum::kCount;

// The values of a system button.
enum CustomMapSystemTypeEnum : INT32
{
    eNoSystemType = -1,
    eSystemStart = 0,
    eSaveAll = 0,
    eFreeze = 1,
    eUnfreeze = 2,
    eME2Control = 3,
    eDSKFXTrigger = 4,
    eCustomME1CtrlMap = 5,
    eCustomME2CtrlMap = 6,
    eSystemEnd = 7,
};

// The values of a transition button: CustomMapTransTypeEnum (frameobj/CtrlNotifyTypes.h).

constexpr int kFirstMemoryLocation = 1;
constexpr int kLastMemoryLocation = 1000;

// One button of a custom bus.
struct sCustomMapButtonData
{
    UINT16 iButtonIndex = 0xFFFF;
    CustomMapTypeEnum eButtonType = ecmt_NoMapType;
    int iButtonValue = -1;
    bool operator==(const sCustomMapButtonData&) const = default;
};

// Not mapped, value 0; the index stays.
void resetCustomMapButton(sCustomMapButtonData& button);

// One custom bus: its buttons and its display name.
struct sCustomMapData
{
    std::vector<sCustomMapButtonData> buttonMap;
    std::string name = "Unnamed Custom";
};

// The user's short name of a system, transition or memory function.
struct sCustomMapShortNameData
{
    std::string qName;
    std::string qDesc;
};
using CustomMapShortNames = std::map<int, sCustomMapShortNameData>;

// The name a recalled bus carries when its own name is not to be applied.
inline constexpr const char* kUnnamedCustomBus = "Unnamed Custom";

class CustomMap : public SavedStoreIF
{
public:
    // The default map and labels, then "CustomMap.txt" from the store folder;
    // without a file (or with an empty one) the defaults are saved at once.
    CustomMap();
    ~CustomMap() override = default;
    CustomMap(const CustomMap&) = delete;
    CustomMap& operator=(const CustomMap&) = delete;

    // --- lookups ----------------------------------------------------------------------------
    static bool isValidCustomMapType(int iType) { return iType >= ecmt_System && iType <= ecmt_NoMapType; }
    static bool isValidMemoryLocation(int iMemory)
    {
        return iMemory >= kFirstMemoryLocation && iMemory <= kLastMemoryLocation;
    }
    // 0 for an invalid bus.
    int getMaxButtons(int iBus) const;
    bool isValidBusAndButtonIndex(int iBus, int iIndex) const;
    // -1, resp. ecmt_NoMapType, when invalid.
    int getButtonValue(int iBus, int iIndex) const;
    CustomMapTypeEnum getButtonCustomMapType(int iBus, int iIndex) const;
    bool isButtonAssigned(int iBus, int iIndex) const;
    bool isAnyButtonAssignedinBus(int iBus) const;
    bool isBtnME2Control(int iBus, int iIndex) const;
    bool isBtnDSKFxTrigger(int iBus, int iIndex) const;
    // Type 0 with 0 to 6, type 1 with 0 to 19, type 2 with a memory location.
    static bool isValidShortName(int iType, int iIndex);
    // Empty for an invalid bus.
    std::string getCustomMapName(int iBus) const;
    // The user's entry (made empty when absent); null when not a valid short name.
    sCustomMapShortNameData* getCustomShortNameData(int iType, int iIndex);
    // What a button of that mapping shows: the user's name, else the built-in
    // label (a memory's is built from its number); empty when not valid.
    std::string getCustomShortName(int iType, int iIndex);
    // -9999 for an invalid bus or index; else 0, and the label becomes the
    // short name of a mapped system, transition or memory button.
    int getCustomButtonLabel(UINT8 uiBus, UINT8 uiIndex, std::string& label);
    const sCustomMapButtonData* getButton(int iBus, int iIndex) const;

    // --- changes (none saves the file) -------------------------------------------------------
    // -9994 for an invalid bus, index, type or value (nothing changes), and
    // for the unsupported types 3 to 5; type 6 unmaps the button and gives
    // -9994 too.
    int setCustomButtonData(UINT8 uiBus, UINT32 uiIndex, UINT32 uiType, UINT32 uiValue);
    // -9994 when invalid, else 0.
    int clearCustomButtonData(UINT8 uiBus, UINT32 uiIndex);
    // -9999 for an invalid bus.
    int setCustomMapName(int iBus, const std::string& name);
    // -9994 when not a valid short name.
    int setShortNameName(UINT32 uiType, UINT32 uiIndex, const std::string& name);
    int setShortNameDescription(UINT32 uiType, UINT32 uiIndex, const std::string& desc);
    // Copies the first buttons (the smaller count) whole and tells the menu;
    // -9999 for an invalid bus.
    int CopyCustomMap(int iFromBus, int iToBus);
    // A bus recalled from a memory becomes live (its name unless it is
    // "Unnamed Custom", its short names too); -9999 for an invalid bus.
    int setBusData(UINT8 uiBus, const sCustomMapData& bus, const CustomMapShortNames& systemNames,
                   const CustomMapShortNames& transNames, const CustomMapShortNames& memoryNames);

    // --- a memory's controller part ------------------------------------------------------------
    // Writes the live bus with every button inside the current section.
    int CtrlMemCustomMapBusToXML(FrameDataStorage* pDoc, int iBus);
    // Reads one bus from the current section; the selection's error when
    // the bus is absent (the record untouched).
    int CtrlMemCustomMapBusFromXML(FrameDataStorage* pDoc, sCustomMapData& bus, CustomMapShortNames& systemNames,
                                   CustomMapShortNames& transNames, CustomMapShortNames& memoryNames, int iBus);

    // --- the menu --------------------------------------------------------------------------------
    void updateGUIButtonData(int iBus, int iIndex);
    void updateGUIShortNameData(int iType, int iIndex, bool bUpdateTable);
    // Only with a menu: the memory's short name is cleared, every button
    // mapped to it unmapped, and "CB_MemoryClear" sent.
    void updateGUIMemoryLocationDelete(UINT32 uiMemory);
    void updateGUIMemoryLocationDesc(UINT32 uiMemory, const std::string& desc);
    // Every memory location in turn, as the memory manager starts: a stored
    // one's description, every other one cleared as by
    // updateGUIMemoryLocationDelete.
    void updateGUIMemoryLocations(const std::function<bool(UINT32)>& stored,
                                  const std::function<std::string(UINT32)>& description);
    // The description of the stored memory (nothing without the memory manager).
    void updateGUIMemoryLocationDesc(UINT32 uiMemory);
    void sendInitDataToGUI();

    // --- the file -------------------------------------------------------------------------------
    int load();
    int save();
    int deleteNV();
    int Save() override { return save(); }
    int loadData(FrameDataStorage* pDoc, bool bRecurse);
    int saveData(FrameDataStorage* pDoc);
    int verifyData(DataStorage* pDoc) const;
    const std::string& GetFileName() const { return m_file.GetFileName(); }

    // The default map and labels.
    void initData();

private:
    CustomMapShortNames* UserNames(int iType);
    int SetShortNameText(UINT32 uiType, UINT32 uiIndex, std::string sCustomMapShortNameData::*pText,
                         const std::string& text);
    sCustomMapButtonData* Button(int iBus, int iIndex);
    // Calls f(bus, index, button) for every button mapped to this type and value.
    template <class F>
    void ForEachMapped(CustomMapTypeEnum eType, int iValue, F f);
    // updateGUIMemoryLocationDelete; without bMayBeMapped no button is
    // mapped to the location, and none is searched for.
    void ClearMemoryLocation(UINT32 uiMemory, bool bMayBeMapped);

    std::vector<sCustomMapData> m_customBusMaps;
    CustomMapShortNames m_sTransShortNameMap;
    CustomMapShortNames m_sSystemShortNameMap;
    std::map<int, std::string> m_sDefaultTransShortNameMap;
    std::map<int, std::string> m_sDefaultSystemShortNameMap;
    CustomMapShortNames m_sMemoryShortNameMap;
    NVStoreFile m_file;
};

// The process-wide store: the one installed, else one created (and loaded
// from the store folder) on the first call, kept until the process ends.
CustomMap* getCustomMaps();
// Installs a store (null: the next call creates one); the previous one.
CustomMap* SetCustomMaps(CustomMap* pMaps);
