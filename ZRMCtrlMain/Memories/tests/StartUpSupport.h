// The controller's start-up over the store folder in force, in the order it
// runs after a power failure: a settings store's load first (it removes the
// temporary files single saves left beside it), then the memory manager's
// load of the memories, then the backup memory (opened when the frame link
// comes up, and released). Needs the memory services installed.
#pragma once

#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/BackupMemoryHooks.h"
#include "memories/PresetMgr.h"

namespace memtest
{
struct StartUp
{
    StartUp() : sys(&iSettingsLoad)
    {
        mgr.LoadData();
        eBackup = GetBackupMemoryHooks()->OpenBackupMemory();
        GetBackupMemoryHooks()->ReleaseBackupMemory();
    }

    int iSettingsLoad = 1; // before sys: its load's result
    SystemVars sys;
    PresetMgr mgr;
    eBackupMemory eBackup = eBackupMemory::CannotCreate;
};
} // namespace memtest
