// The services of the controller that the frame object calls but that are
// built above it (the frame links, the panel manager, the bus translator, the
// tally manager, the controller-side handler tree). Each is reached through
// one entry of a process-wide registry, as a small interface that holds only
// what the frame calls. An entry may be empty: the frame then skips the step
// that needs the service (or answers eERR_POINTER_INVALID where a forwarder
// has nothing to forward to). The subsystems install their objects at
// start-up; tests install recording fakes.
//
// The entries are atomics: a service may be installed while other threads
// already read the registry. The registry does not own what it holds.
#pragma once

#include <atomic>

#include "base/ModelTypes.h"
#include "base/SysErrors.h"
#include "platform/Types.h"
#include "root/FrameStatus.h"

class DataStorage;
class FrameXMLData;

// A frame link (the main link on port 9876, the fast link on 9880).
class FrameLinkIF
{
public:
    virtual ~FrameLinkIF() = default;
    // A full state query is running; its reply is applied to the mirror.
    virtual bool GetQueryStateInProgress() = 0;
    // Queries the frame's whole state and applies the reply.
    virtual eSysErrors PerformQueryState(bool bUseMutex) = 0;
    // Tells the touch-screen menu whether the product variant's set-up holds.
    virtual eSysErrors CheckTessaroSetup() = 0;

    // --- notifications and memories ---
    // Opens the link's internal batch (holding its internal batch lock);
    // commands given meanwhile join it.
    virtual void StartNewXMLInternal() = 0;
    // Sends the internal batch and releases the lock.
    virtual eSysErrors StopNewXMLInternal(bool bProcessInt, int iTimeout) = 0;
    // Sends a prepared memory document (applied to the mirror once taken
    // when bProcessInt).
    virtual eSysErrors TxEMEM(FrameXMLData* pXMLData, bool bSendToFrame, bool bProcessInt) = 0;
    // Null: asks the frame to save its settings.
    virtual eSysErrors SaveEMEM(const char* szFile) = 0;
};

// The hardware panel manager.
class HWPanelIF
{
public:
    virtual ~HWPanelIF() = default;
    // Sets or clears the system (bIsByUser false) or the user panel lock.
    virtual eSysErrors SetPanelLockMode(int iWhat, bool bLock, bool bIsByUser) = 0;
};

// The bus translator: which module sits in each slot.
class BusTranslatorIF
{
public:
    virtual ~BusTranslatorIF() = default;
    virtual eSysErrors SetSlotCardType(SlotNumber slot, ModuleType type, SlotState state) = 0;
};

// The tally manager.
class TallyMgrIF
{
public:
    virtual ~TallyMgrIF() = default;
    // Recomputes the tally outputs and sends those that changed.
    virtual void UpdateAllTallyPins(bool bForce) = 0;
};

// The controller-side handler tree: applies a controller-settings document
// and raises its events.
class CtrlTreeIF
{
public:
    virtual ~CtrlTreeIF() = default;
    virtual eSysErrors ProcessXML(DataStorage* pData) = 0;
    // The same document read by one M/E handler alone (0 or 1).
    virtual eSysErrors ProcessMEXML(int iME, DataStorage* pData) = 0;
};

// The controller's main object: the panel lock-outs.
class CtrlMainIF
{
public:
    virtual ~CtrlMainIF() = default;
    virtual eSysErrors SetMELockedOut(int iME, bool bLocked) = 0;
    virtual eSysErrors SetPGMLockedOut(bool bLocked) = 0;
};

// The stores that the save of everything writes, in the order it writes them.
enum class eSavedStore : int
{
    BusTranslator = 0,
    SystemVars,
    ShotBox,
    Tally,
    CustomMap,
    RemotePanel,
    AllTrans,
    AuxUserDefined,
    Count,
};

// One stored file of the controller.
class SavedStoreIF
{
public:
    virtual ~SavedStoreIF() = default;
    // Writes the store's file; 0 or the negative error.
    virtual int Save() = 0;
};

// The memory manager's part of the save of everything.
class StartupMemoryIF
{
public:
    virtual ~StartupMemoryIF() = default;
    // Writes into pDoc a memory of the current controller state in which only
    // the preview sources of the half bank and of both M/Es are marked.
    virtual eSysErrors BuildStartupMemory(FrameXMLData* pDoc) = 0;
};

// Flushes the file systems after the save of everything.
class FileSyncIF
{
public:
    virtual ~FileSyncIF() = default;
    virtual void Sync() = 0;
};

class FrameServices
{
public:
    FrameLinkIF* GetFrameComm() const { return m_pFrameComm.load(); }
    FrameLinkIF* GetFastFrameComm() const { return m_pFastFrameComm.load(); }
    HWPanelIF* GetHWPanel() const { return m_pHWPanel.load(); }
    BusTranslatorIF* GetBusTranslator() const { return m_pBusTranslator.load(); }
    TallyMgrIF* GetTallyMgr() const { return m_pTallyMgr.load(); }
    CtrlTreeIF* GetCtrl() const { return m_pCtrl.load(); }
    CtrlMainIF* GetCtrlMainMgr() const { return m_pCtrlMain.load(); }
    // Null for a store outside the table.
    SavedStoreIF* GetSavedStore(eSavedStore which) const;
    StartupMemoryIF* GetStartupMemory() const { return m_pStartupMemory.load(); }
    FileSyncIF* GetFileSync() const { return m_pFileSync.load(); }
    // The product variant (false until set).
    bool IsTessaro() const { return m_bTessaro.load(); }

    // Each installs (null empties) its entry.
    void SetFrameComm(FrameLinkIF* p) { m_pFrameComm = p; }
    void SetFastFrameComm(FrameLinkIF* p) { m_pFastFrameComm = p; }
    void SetHWPanel(HWPanelIF* p) { m_pHWPanel = p; }
    void SetBusTranslator(BusTranslatorIF* p) { m_pBusTranslator = p; }
    void SetTallyMgr(TallyMgrIF* p) { m_pTallyMgr = p; }
    void SetCtrl(CtrlTreeIF* p) { m_pCtrl = p; }
    void SetCtrlMainMgr(CtrlMainIF* p) { m_pCtrlMain = p; }
    // A store outside the table is ignored.
    void SetSavedStore(eSavedStore which, SavedStoreIF* p);
    void SetStartupMemory(StartupMemoryIF* p) { m_pStartupMemory = p; }
    void SetFileSync(FileSyncIF* p) { m_pFileSync = p; }
    void SetTessaro(bool b) { m_bTessaro = b; }
    // Every entry empty (and the variant switch off).
    void Clear();

private:
    std::atomic<FrameLinkIF*> m_pFrameComm{nullptr};
    std::atomic<FrameLinkIF*> m_pFastFrameComm{nullptr};
    std::atomic<HWPanelIF*> m_pHWPanel{nullptr};
    std::atomic<BusTranslatorIF*> m_pBusTranslator{nullptr};
    std::atomic<TallyMgrIF*> m_pTallyMgr{nullptr};
    std::atomic<CtrlTreeIF*> m_pCtrl{nullptr};
    std::atomic<CtrlMainIF*> m_pCtrlMain{nullptr};
    std::atomic<SavedStoreIF*> m_pSavedStores[static_cast<int>(eSavedStore::Count)]{};
    std::atomic<StartupMemoryIF*> m_pStartupMemory{nullptr};
    std::atomic<FileSyncIF*> m_pFileSync{nullptr};
    std::atomic<bool> m_bTessaro{false};
};

// The one registry of the process, every entry empty at start.
FrameServices& GetFrameServices();
