// What a memory needs of stores built in other subsystems: the tally manager
// (its table as a memory's snapshot and as the live target of a recall), the
// custom-map store (one bus read from and written to a memory file), the
// user-defined aux lists and the touch-screen menu's memory reports. Each is
// a small interface reached through an accessor that answers what was
// installed, or null: a memory then skips that part, as it does for a store
// the process does not have. Tests install recording ones.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

class DataStorage;
class FrameDataStorage;

// --- tally ------------------------------------------------------------------------------
// The tally manager's table of matching rules as a memory stores it. The
// process-wide manager is the live table; each memory's controller part owns
// a snapshot made by the live one (NewSnapshot), never loaded from or saved
// to the tally file.
class TallyMemIF
{
public:
    virtual ~TallyMemIF() = default;
    // An empty table of the same kind, nothing set (as a manager initialised
    // without loading its file).
    virtual std::unique_ptr<TallyMemIF> NewSnapshot() const = 0;
    virtual void SetAll() = 0;
    virtual void UnSetAll() = 0;
    virtual bool AnythingSet() const = 0;
    // Writes "Tally" Num 0 inside the current section.
    virtual int SaveData(DataStorage* pDoc) const = 0;
    // Reads "Tally" Num 0 from the current section; negative when absent.
    virtual int LoadData(DataStorage* pDoc, bool bRecurse) = 0;
    // Takes another table's values (a recall into the live manager).
    virtual int CopyData(const TallyMemIF* pSrc) = 0;
    // Recomputes every tally pin and sends them all (bForce) or the changed.
    virtual void UpdateAllTallyPins(bool bForce) = 0;
};
TallyMemIF* GetTallyMemIF();
TallyMemIF* SetTallyMemIF(TallyMemIF* pTally);

// --- custom maps ------------------------------------------------------------------------
// The custom buses: 0 the custom row, 1 the M/E 1 row, 2 the M/E 2 row, 3 to
// 12 the ten custom lists.
constexpr int kCustomBuses = 13;

// One button of a custom bus.
struct sCustomMapButtonData
{
    UINT16 iButtonIndex = 0;
    int eButtonType = 0;
    int iButtonValue = -1;
};

// One custom bus: its buttons and its display name.
struct sCustomMapData
{
    std::vector<sCustomMapButtonData> buttonMap;
    std::string name = "Unnamed Custom";
};

// One short name of a system, transition or memory function.
struct sCustomMapShortNameData
{
    std::string qName;
    std::string qDesc;
};
using CustomMapShortNames = std::map<int, sCustomMapShortNameData>;

// The custom-map store as a memory uses it.
class CustomMapMemIF
{
public:
    virtual ~CustomMapMemIF() = default;
    virtual bool isAnyButtonAssignedinBus(int iBus) = 0;
    // Writes the live bus inside the current section.
    virtual int CtrlMemCustomMapBusToXML(FrameDataStorage* pDoc, int iBus) = 0;
    // Reads one bus of a memory file from the current section; negative when
    // absent.
    virtual int CtrlMemCustomMapBusFromXML(FrameDataStorage* pDoc, sCustomMapData& bus,
                                           CustomMapShortNames& systemNames, CustomMapShortNames& transNames,
                                           CustomMapShortNames& memoryNames, int iBus) = 0;
    // Replaces the live bus's button map, and its name unless the stored one
    // is "Unnamed Custom".
    virtual void setBusData(UINT8 uiBus, const sCustomMapData& bus, const CustomMapShortNames& systemNames,
                            const CustomMapShortNames& transNames, const CustomMapShortNames& memoryNames) = 0;
};
CustomMapMemIF* getCustomMaps();
CustomMapMemIF* SetCustomMaps(CustomMapMemIF* pMaps);

// --- user-defined aux lists -------------------------------------------------------------
class AuxUserDefinedMemIF
{
public:
    virtual ~AuxUserDefinedMemIF() = default;
    // Writes "UserDefinedLists" inside the current section.
    virtual int SaveData(DataStorage* pDoc) = 0;
    // Reads "UserDefinedLists" into the live lists or, with bPreLoad, into
    // the preloaded copy; negative when absent.
    virtual int LoadData(DataStorage* pDoc, bool bPreLoad) = 0;
    // The preloaded lists become live.
    virtual void LoadFromPreloaded() = 0;
};
AuxUserDefinedMemIF* getAuxUserDefined();
AuxUserDefinedMemIF* SetAuxUserDefined(AuxUserDefinedMemIF* pLists);

// --- the touch-screen menu's memory reports -----------------------------------------------
class MemoryMenuIF
{
public:
    virtual ~MemoryMenuIF() = default;
    virtual int SendMemoryNameFlag(unsigned int uiMemory, const char* szName) = 0;
    virtual int SendMemoryAvailLockName(unsigned int uiMemory, bool bAvailable, bool bLocked, int iKeyAssign,
                                        const std::string& name) = 0;
};
MemoryMenuIF* GetMemoryMenu();
MemoryMenuIF* SetMemoryMenu(MemoryMenuIF* pMenu);
