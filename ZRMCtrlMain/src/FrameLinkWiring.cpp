#include "ctrlmain/FrameLinkWiring.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "ctrlmain/BackupMemoryHooks.h"
#include "ctrlmain/FrameLinkHost.h"
#include "ctrlmain/MirrorFrameModel.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameServices.h"
#include "platform/Log.h"
#include "root/FrameHandler.h"

namespace
{

// The links' host over the frame object. The backup memory and the memory
// manager are the memories' (until they install their hooks no backup is
// found and the periodic service runs as with an idle manager).
class FrameHost : public FrameLinkHost
{
public:
    explicit FrameHost(Frame& frame) : m_frame(frame) {}

    bool GetFrameIdleFlag() override { return m_frame.GetFrameIdleFlag(); }
    void FrameConnection(const char* szFrameAddr, bool bOpen) override
    {
        // The panel locks and blanks itself while the frame is gone.
        if (HWPanelIF* pPanel = GetFrameServices().GetHWPanel())
            pPanel->FrameConnection(bOpen);
        // The controller-side handler raises FRAME_CONNECTED from its document.
        m_frame.FrameConnection(szFrameAddr, bOpen);
    }
    eSysErrors QueryState(FrameComm& link) override { return RunFullStateQuery(link); }
    bool GetLoadAllInProgress() override
    {
        return m_frame.GetFrameStatus()->m_StillStoreMgrStatus.GetLoadAllInProgress();
    }
    eBackupMemory OpenBackupMemory() override
    {
        BackupMemoryHooks* pHooks = GetBackupMemoryHooks();
        return pHooks ? pHooks->OpenBackupMemory() : eBackupMemory::Absent;
    }
    eSysErrors RecallBackupMemory() override
    {
        BackupMemoryHooks* pHooks = GetBackupMemoryHooks();
        return pHooks ? pHooks->RecallBackupMemory() : eERR_NOT_APPLICABLE;
    }
    eSysErrors DeleteBackupMemory() override
    {
        BackupMemoryHooks* pHooks = GetBackupMemoryHooks();
        return pHooks ? pHooks->DeleteBackupMemory() : eERR_NOT_APPLICABLE;
    }
    void ReleaseBackupMemory() override
    {
        if (BackupMemoryHooks* pHooks = GetBackupMemoryHooks())
            pHooks->ReleaseBackupMemory();
    }
    eSysErrors DoSysSaveAll() override { return m_frame.DoSysSaveAll(); }
    bool HasMemoryManager() override
    {
        BackupMemoryHooks* pHooks = GetBackupMemoryHooks();
        return !pHooks || pHooks->HasMemoryManager();
    }
    bool GetMemoryProcessingInProgress() override
    {
        BackupMemoryHooks* pHooks = GetBackupMemoryHooks();
        return pHooks && pHooks->GetMemoryProcessingInProgress();
    }
    // The link asks for it when it opens without restoring a backup: every
    // pin is driven again, changed or not.
    void UpdateAllTallyPins() override
    {
        if (TallyMgrIF* pTally = GetFrameServices().GetTallyMgr())
            pTally->UpdateAllTallyPins(true);
    }

    bool IsValidTessaroSetup() override
    {
        CtrlFrameModel* pModel = GetCtrlFrameModel();
        return pModel && pModel->IsValidTessaroSetup();
    }

private:
    Frame& m_frame;
};

// The host and the model of one frame. A link thread may still be inside
// them after they are removed, so they are kept for the rest of the process
// (one pair per frame ever tied: the process has one).
struct Ties
{
    std::unique_ptr<FrameHost> pHost;
    std::unique_ptr<MirrorFrameModel> pModel;
};

struct Wiring
{
    Ties* pTies = nullptr; // the installed ones, null when none
    FrameXMLHandlerIF* pPreviousHandler = nullptr;
};

std::mutex g_wiringLock;
Wiring g_wiring;
std::map<Frame*, Ties> g_ties;

void Unwire()
{
    if (!g_wiring.pTies)
        return;
    RemoveFrameLinkEntries();
    SetFrameLinkHost(nullptr);
    SetCtrlFrameModel(nullptr);
    SetFrameHandler(g_wiring.pPreviousHandler);
    g_wiring = Wiring{};
}

std::atomic<BackupMemoryHooks*> g_pBackupHooks{nullptr};

} // namespace

BackupMemoryHooks* GetBackupMemoryHooks()
{
    return g_pBackupHooks.load();
}

BackupMemoryHooks* SetBackupMemoryHooks(BackupMemoryHooks* pHooks)
{
    return g_pBackupHooks.exchange(pHooks);
}

eSysErrors ConnectFrameLinks(Frame* pFrame)
{
    if (!pFrame)
        return eERR_POINTER_INVALID;
    std::lock_guard guard(g_wiringLock);
    Unwire();
    Ties& ties = g_ties[pFrame];
    if (!ties.pHost)
    {
        ties.pHost = std::make_unique<FrameHost>(*pFrame);
        ties.pModel = std::make_unique<MirrorFrameModel>(pFrame->GetFrameSettings(), pFrame->GetFrameStatus());
    }
    g_wiring.pTies = &ties;
    g_wiring.pPreviousHandler = SetFrameHandler(GetFrameRootHandler());
    SetCtrlFrameModel(ties.pModel.get());
    SetFrameLinkHost(ties.pHost.get());
    InstallFrameLinkEntries(GetFrameComm(), GetFastFrameComm());
    return eERR_OK;
}

void DisconnectFrameLinks()
{
    std::lock_guard guard(g_wiringLock);
    Unwire();
}
