// The backup memory the frame link restores once after a restart (the
// memories install it; until then the links' host finds no backup). The link
// calls Open, then Recall and Delete when one is present, and always Release,
// all on the main link's thread. The same hooks answer for the memory
// manager (until they are installed the links run as with an idle one).
#pragma once

#include "base/SysErrors.h"
#include "ctrlmain/FrameLinkHost.h"

class BackupMemoryHooks
{
public:
    virtual ~BackupMemoryHooks() = default;
    virtual eBackupMemory OpenBackupMemory() = 0;
    virtual eSysErrors RecallBackupMemory() = 0;
    virtual eSysErrors DeleteBackupMemory() = 0;
    virtual void ReleaseBackupMemory() = 0;
    // The memory manager exists, and it is storing or recalling a memory now
    // (any thread; never waits).
    virtual bool HasMemoryManager() = 0;
    virtual bool GetMemoryProcessingInProgress() = 0;
};

BackupMemoryHooks* GetBackupMemoryHooks();
// Installs (null removes) the hooks; returns the previous ones.
BackupMemoryHooks* SetBackupMemoryHooks(BackupMemoryHooks* pHooks);
