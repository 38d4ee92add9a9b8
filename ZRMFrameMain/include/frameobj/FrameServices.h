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

    // Each installs (null empties) its entry.
    void SetFrameComm(FrameLinkIF* p) { m_pFrameComm = p; }
    void SetFastFrameComm(FrameLinkIF* p) { m_pFastFrameComm = p; }
    void SetHWPanel(HWPanelIF* p) { m_pHWPanel = p; }
    void SetBusTranslator(BusTranslatorIF* p) { m_pBusTranslator = p; }
    void SetTallyMgr(TallyMgrIF* p) { m_pTallyMgr = p; }
    void SetCtrl(CtrlTreeIF* p) { m_pCtrl = p; }
    // Every entry empty.
    void Clear();

private:
    std::atomic<FrameLinkIF*> m_pFrameComm{nullptr};
    std::atomic<FrameLinkIF*> m_pFastFrameComm{nullptr};
    std::atomic<HWPanelIF*> m_pHWPanel{nullptr};
    std::atomic<BusTranslatorIF*> m_pBusTranslator{nullptr};
    std::atomic<TallyMgrIF*> m_pTallyMgr{nullptr};
    std::atomic<CtrlTreeIF*> m_pCtrl{nullptr};
};

// The one registry of the process, every entry empty at start.
FrameServices& GetFrameServices();
