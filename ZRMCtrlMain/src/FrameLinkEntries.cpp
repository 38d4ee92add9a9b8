// The frame's service-registry entries for the links: what the frame object
// asks of a link (is a query running, run one, check the variant's set-up).
#include <memory>
#include <mutex>

#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/FrameServices.h"

namespace
{

class LinkEntry : public FrameLinkIF
{
public:
    explicit LinkEntry(FrameComm& link) : m_link(link) {}
    bool GetQueryStateInProgress() override { return ::GetQueryStateInProgress(); }
    eSysErrors PerformQueryState(bool bUseMutex) override { return m_link.PerformQueryState(bUseMutex); }
    eSysErrors CheckTessaroSetup() override { return m_link.CheckTessaroSetup(); }

    // --- notifications and memories ---
    void StartNewXMLInternal() override { m_link.StartNewXMLInternal(); }
    eSysErrors StopNewXMLInternal(bool bProcessInt, int iTimeout) override
    {
        return m_link.StopNewXMLInternal(bProcessInt, iTimeout);
    }
    eSysErrors TxEMEM(FrameXMLData* pXMLData, bool bSendToFrame, bool bProcessInt) override
    {
        return m_link.TxEMEM(pXMLData, bSendToFrame, bProcessInt);
    }
    eSysErrors SaveEMEM(const char* szFile) override { return m_link.SaveEMEM(szFile); }

private:
    FrameComm& m_link;
};

std::mutex g_entriesLock;
std::unique_ptr<LinkEntry> g_pMainEntry;
std::unique_ptr<LinkEntry> g_pFastEntry;

} // namespace

void InstallFrameLinkEntries(FrameComm* pMain, FrameComm* pFast)
{
    std::lock_guard guard(g_entriesLock);
    FrameServices& services = GetFrameServices();
    // The registry is emptied before the old entries go.
    services.SetFrameComm(nullptr);
    services.SetFastFrameComm(nullptr);
    g_pMainEntry = pMain ? std::make_unique<LinkEntry>(*pMain) : nullptr;
    g_pFastEntry = pFast ? std::make_unique<LinkEntry>(*pFast) : nullptr;
    services.SetFrameComm(g_pMainEntry.get());
    services.SetFastFrameComm(g_pFastEntry.get());
}

void RemoveFrameLinkEntries() { InstallFrameLinkEntries(nullptr, nullptr); }

eSysErrors RunFullStateQuery(FrameComm& link) { return link.QueryState(); }
