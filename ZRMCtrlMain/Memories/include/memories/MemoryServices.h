// What the memories need of stores built in other subsystems: the tally
// manager (its table as a memory's snapshot and as the live target of a
// recall), the remote panels' custom lists, the user-defined aux lists and
// the touch-screen menu's memory reports. Each is
// a small interface reached through an accessor that answers what was
// installed, or null: a memory then skips that part, as it does for a store
// the process does not have. Tests install recording ones.
#pragma once

#include <memory>
#include <string>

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
    // Recomputes every tally pin and sends them all (bForce) or the changed;
    // 0, or negative when the panel's bus view could not be read.
    virtual int UpdateAllTallyPins(bool bForce) = 0;
};
TallyMemIF* GetTallyMemIF();
TallyMemIF* SetTallyMemIF(TallyMemIF* pTally);

// --- the remote panels' custom lists ---------------------------------------------------
// The remote-panel translator as the custom buttons use it (null until the
// remote panels exist).
class RemotePanelCustomIF
{
public:
    virtual ~RemotePanelCustomIF() = default;
    virtual void handleCustomListNameChange(int iBus, const std::string& name) = 0;
};
RemotePanelCustomIF* GetRemotePanelCustom();
RemotePanelCustomIF* SetRemotePanelCustom(RemotePanelCustomIF* pRemote);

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
AuxUserDefinedMemIF* GetUserDefinedListsMem();
AuxUserDefinedMemIF* SetUserDefinedListsMem(AuxUserDefinedMemIF* pLists);

// --- the touch-screen menu's memory reports -----------------------------------------------
class MemoryMenuIF
{
public:
    virtual ~MemoryMenuIF() = default;
    virtual int SendMemoryNameFlag(unsigned int uiMemory, const char* szName) = 0;
    virtual int SendMemoryAvailLockName(unsigned int uiMemory, bool bAvailable, bool bLocked, int iKeyAssign,
                                        const std::string& name) = 0;
    // The register's section enables, each read back from the memory manager.
    virtual int SendMemoryFMEEnables(unsigned int uiMemory, int iBank) = 0;
    virtual int SendMemoryHMEEnables(unsigned int uiMemory, int iInstance) = 0;
    virtual int SendMemoryAUXEnables(unsigned int uiMemory) = 0;
    virtual int SendMemorySYSEnables(unsigned int uiMemory) = 0;
    virtual int SendMemoryDVEEnables(unsigned int uiMemory) = 0;
    virtual int SendMemoryCustEnables(unsigned int uiMemory) = 0;
    virtual int SendMemoryStillEnables(unsigned int uiMemory) = 0;
    virtual int SendMemoryRecallPerformed(unsigned int uiMemory) = 0;
};
MemoryMenuIF* GetMemoryMenu();
MemoryMenuIF* SetMemoryMenu(MemoryMenuIF* pMenu);
