#include "ctrlmain/FrameLinkWiring.h"

#include <memory>
#include <mutex>

#include "ctrlmain/FrameLinkHost.h"
#include "ctrlmain/MirrorFrameModel.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameServices.h"
#include "platform/Log.h"
#include "root/FrameHandler.h"

namespace
{

// The links' host over the frame object. There is no memory manager yet: no
// backup memory is found, and the periodic service runs without one.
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
        // The controller handler tree hears of it through its document; until
        // one is installed the frame's observers learn the address and the
        // state directly. Without an address there is nothing to tell.
        if (m_frame.GetCtrl())
            m_frame.FrameConnection(szFrameAddr, bOpen);
        else if (szFrameAddr && *szFrameAddr)
            m_frame.UpdateObserversF(FRAME_CONNECTED, "%s %d", szFrameAddr, bOpen ? 1 : 0);
    }
    eSysErrors QueryState(FrameComm& link) override { return RunFullStateQuery(link); }
    bool GetLoadAllInProgress() override
    {
        return m_frame.GetFrameStatus()->m_StillStoreMgrStatus.GetLoadAllInProgress();
    }
    eBackupMemory OpenBackupMemory() override { return eBackupMemory::Absent; }
    eSysErrors RecallBackupMemory() override { return eERR_NOT_APPLICABLE; }
    eSysErrors DeleteBackupMemory() override { return eERR_NOT_APPLICABLE; }
    void ReleaseBackupMemory() override {}
    eSysErrors DoSysSaveAll() override { return m_frame.DoSysSaveAll(); }
    void UpdateAllTallyPins() override
    {
        if (TallyMgrIF* pTally = GetFrameServices().GetTallyMgr())
            pTally->UpdateAllTallyPins(false);
    }

private:
    Frame& m_frame;
};

struct Wiring
{
    std::unique_ptr<FrameHost> pHost;
    std::unique_ptr<MirrorFrameModel> pModel;
    FrameXMLHandlerIF* pPreviousHandler = nullptr;
};

std::mutex g_wiringLock;
Wiring g_wiring;

void Unwire()
{
    if (!g_wiring.pHost)
        return;
    RemoveFrameLinkEntries();
    SetFrameLinkHost(nullptr);
    SetCtrlFrameModel(nullptr);
    SetFrameHandler(g_wiring.pPreviousHandler);
    g_wiring = Wiring{};
}

} // namespace

eSysErrors ConnectFrameLinks(Frame* pFrame)
{
    if (!pFrame)
        return eERR_POINTER_INVALID;
    std::lock_guard guard(g_wiringLock);
    Unwire();
    g_wiring.pHost = std::make_unique<FrameHost>(*pFrame);
    g_wiring.pModel = std::make_unique<MirrorFrameModel>(pFrame->GetFrameSettings(), pFrame->GetFrameStatus());
    g_wiring.pPreviousHandler = SetFrameHandler(GetFrameRootHandler());
    SetCtrlFrameModel(g_wiring.pModel.get());
    SetFrameLinkHost(g_wiring.pHost.get());
    InstallFrameLinkEntries(GetFrameComm(), GetFastFrameComm());
    return eERR_OK;
}

void DisconnectFrameLinks()
{
    std::lock_guard guard(g_wiringLock);
    Unwire();
}
