/*
 * Keeps the process-wide pointers to the property interfaces and to the stored-file deleters, each
 * in an atomic so that a getter on one thread sees either the old pointer or the new one. Nothing
 * here owns the objects: a setter only records the pointer it is given, and a getter returns
 * whatever was stored last, null before any store.
 */
#include "ctrlprocess/PropertyServices.h"

#include <atomic>

namespace
{
std::atomic<PanelPropertiesIF*> g_pPanel{nullptr};
std::atomic<PanelRouterPropertiesIF*> g_pRouter{nullptr};
std::atomic<KeyPanelPropertiesIF*> g_pKeyPanel{nullptr};
std::atomic<BusPanelPropertiesIF*> g_pBusPanel{nullptr};
std::atomic<DiagnosticsPropertiesIF*> g_pDiagnostics{nullptr};
// One slot per stored file, indexed by the enum's value and all null at start.
std::atomic<StoredFileIF*> g_pStoredFiles[static_cast<int>(eStoredFile::Count)]{};

// Only values from ShotBox up to, but not including, Count are accepted; any other value reads as
// null and is ignored on a write.
bool InList(eStoredFile which) { return which >= eStoredFile::ShotBox && which < eStoredFile::Count; }
} // namespace

PanelPropertiesIF* GetPanelProperties() { return g_pPanel.load(); }
void SetPanelProperties(PanelPropertiesIF* pPanel) { g_pPanel.store(pPanel); }
PanelRouterPropertiesIF* GetPanelRouterProperties() { return g_pRouter.load(); }
void SetPanelRouterProperties(PanelRouterPropertiesIF* pRouter) { g_pRouter.store(pRouter); }
KeyPanelPropertiesIF* GetKeyPanelProperties() { return g_pKeyPanel.load(); }
void SetKeyPanelProperties(KeyPanelPropertiesIF* pKeyPanel) { g_pKeyPanel.store(pKeyPanel); }
BusPanelPropertiesIF* GetBusPanelProperties() { return g_pBusPanel.load(); }
void SetBusPanelProperties(BusPanelPropertiesIF* pBusPanel) { g_pBusPanel.store(pBusPanel); }
DiagnosticsPropertiesIF* GetDiagnosticsProperties() { return g_pDiagnostics.load(); }
void SetDiagnosticsProperties(DiagnosticsPropertiesIF* pDiagnostics) { g_pDiagnostics.store(pDiagnostics); }

StoredFileIF* GetStoredFile(eStoredFile which)
{
    return InList(which) ? g_pStoredFiles[static_cast<int>(which)].load() : nullptr;
}

void SetStoredFile(eStoredFile which, StoredFileIF* pStore)
{
    if (InList(which))
        g_pStoredFiles[static_cast<int>(which)].store(pStore);
}
