/*
 * Keeps the process's service pointers in one instance reached through GetFrameServices. Saved
 * stores sit in a table indexed by eSavedStore, read with load(); a kind outside that table reads
 * as null and is ignored when set.
 */
#include "frameobj/FrameServices.h"

void FrameServices::Clear()
{
    SetFrameComm(nullptr);
    SetFastFrameComm(nullptr);
    SetHWPanel(nullptr);
    SetBusTranslator(nullptr);
    SetTallyMgr(nullptr);
    SetCtrl(nullptr);
    SetCtrlCore(nullptr);
    SetCtrlMainMgr(nullptr);
    for (auto& store : m_pSavedStores)
        store = nullptr;
    SetStartupMemory(nullptr);
    SetFileSync(nullptr);
}

namespace
{
// Accepts only 0 to Count - 1; Count itself and negative values fall outside the table.
bool InStoreTable(eSavedStore which)
{
    const int i = static_cast<int>(which);
    return i >= 0 && i < static_cast<int>(eSavedStore::Count);
}
} // namespace

SavedStoreIF* FrameServices::GetSavedStore(eSavedStore which) const
{
    return InStoreTable(which) ? m_pSavedStores[static_cast<int>(which)].load() : nullptr;
}

void FrameServices::SetSavedStore(eSavedStore which, SavedStoreIF* p)
{
    if (InStoreTable(which))
        m_pSavedStores[static_cast<int>(which)] = p;
}

FrameServices& GetFrameServices()
{
    static FrameServices services;
    return services;
}
