/*
 * Holds one process-wide CtrlMainOpsIF pointer in an atomic; setting it returns the pointer it
 * replaced.
 */
#include "Interface/CtrlMainOps.h"

#include <atomic>

namespace
{
std::atomic<CtrlMainOpsIF*> s_pOps{nullptr};
}

CtrlMainOpsIF* GetCtrlMainOps()
{
    return s_pOps.load();
}

CtrlMainOpsIF* SetCtrlMainOps(CtrlMainOpsIF* pOps)
{
    return s_pOps.exchange(pOps);
}
