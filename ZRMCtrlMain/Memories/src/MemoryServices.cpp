/*
 * Holds the process-wide pointers to the tally, remote custom panel, user-defined lists and memory
 * menu interfaces. Each Set swaps in a pointer atomically and returns the previous one, and each
 * Get returns null until one is set. None of the objects is owned here.
 */
#include "memories/MemoryServices.h"

#include <atomic>

namespace
{
std::atomic<TallyMemIF*> s_pTally{nullptr};
std::atomic<RemotePanelCustomIF*> s_pRemote{nullptr};
std::atomic<AuxUserDefinedMemIF*> s_pUserLists{nullptr};
std::atomic<MemoryMenuIF*> s_pMenu{nullptr};
} // namespace

TallyMemIF* GetTallyMemIF() { return s_pTally.load(); }
TallyMemIF* SetTallyMemIF(TallyMemIF* p) { return s_pTally.exchange(p); }
RemotePanelCustomIF* GetRemotePanelCustom() { return s_pRemote.load(); }
RemotePanelCustomIF* SetRemotePanelCustom(RemotePanelCustomIF* p) { return s_pRemote.exchange(p); }
AuxUserDefinedMemIF* GetUserDefinedListsMem() { return s_pUserLists.load(); }
AuxUserDefinedMemIF* SetUserDefinedListsMem(AuxUserDefinedMemIF* p) { return s_pUserLists.exchange(p); }
MemoryMenuIF* GetMemoryMenu() { return s_pMenu.load(); }
MemoryMenuIF* SetMemoryMenu(MemoryMenuIF* p) { return s_pMenu.exchange(p); }
