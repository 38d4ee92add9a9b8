// The frame's service-registry entries for the links: each link is its own
// entry (FrameComm is a FrameLinkIF), so what the frame object asks of a link
// reaches its builders directly.
#include <mutex>

#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "frameobj/FrameServices.h"

namespace
{
std::mutex g_entriesLock;
} // namespace

void InstallFrameLinkEntries(FrameComm* pMain, FrameComm* pFast)
{
    std::lock_guard guard(g_entriesLock);
    FrameServices& services = GetFrameServices();
    services.SetFrameComm(pMain);
    services.SetFastFrameComm(pFast);
}

void RemoveFrameLinkEntries() { InstallFrameLinkEntries(nullptr, nullptr); }

eSysErrors RunFullStateQuery(FrameComm& link) { return link.QueryState(); }
