/*
 * Plugs the system and transition variable stores and a file-system sync into the frame services,
 * through file-scope objects that live for the whole process. Each Save returns
 * eERR_POINTER_INVALID when its variables object does not exist yet.
 */
#include "ctrlmain/FrameStoreEntries.h"

#include <unistd.h>

#include "NonVolatileStorage/AllTransVars.h"
#include "NonVolatileStorage/SystemVars.h"
#include "frameobj/FrameServices.h"

namespace
{
class SystemVarsEntry : public SavedStoreIF
{
public:
    int Save() override
    {
        SystemVars* pVars = GetSystemVars();
        return pVars ? pVars->Save() : eERR_POINTER_INVALID;
    }
};

class AllTransEntry : public SavedStoreIF
{
public:
    int Save() override
    {
        AllTransVars* pVars = GetAllTransVars();
        return pVars ? pVars->Save() : eERR_POINTER_INVALID;
    }
};

class SystemSync : public FileSyncIF
{
public:
    // ::sync flushes every mounted file system, not only the stores' files.
    void Sync() override { ::sync(); }
};

SystemVarsEntry g_systemVars;
AllTransEntry g_allTrans;
SystemSync g_sync;
} // namespace

void InstallFrameStoreEntries()
{
    FrameServices& services = GetFrameServices();
    services.SetSavedStore(eSavedStore::SystemVars, &g_systemVars);
    services.SetSavedStore(eSavedStore::AllTrans, &g_allTrans);
    services.SetFileSync(&g_sync);
}

void RemoveFrameStoreEntries()
{
    FrameServices& services = GetFrameServices();
    // Each slot is cleared only while it still holds these objects, so stores that another caller
    // installed in the meantime are left alone.
    if (services.GetSavedStore(eSavedStore::SystemVars) == &g_systemVars)
        services.SetSavedStore(eSavedStore::SystemVars, nullptr);
    if (services.GetSavedStore(eSavedStore::AllTrans) == &g_allTrans)
        services.SetSavedStore(eSavedStore::AllTrans, nullptr);
    if (services.GetFileSync() == &g_sync)
        services.SetFileSync(nullptr);
}
