/*
 * Keeps the process-wide IPanelMgr pointer in an atomic; the setter swaps in the new one and
 * returns the previous one.
 */
#include "Interface/IPanelMgr.h"

#include <atomic>

namespace
{
std::atomic<IPanelMgr*> s_pPanelMgr{nullptr};
}

IPanelMgr* GetPanelMgrInterface()
{
    return s_pPanelMgr.load();
}

IPanelMgr* SetPanelMgrInterface(IPanelMgr* pPanelMgr)
{
    return s_pPanelMgr.exchange(pPanelMgr);
}
