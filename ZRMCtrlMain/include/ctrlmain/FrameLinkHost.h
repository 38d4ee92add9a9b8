// What the frame links need of the frame model, the panels and the tally:
// the model installs one host with SetFrameLinkHost when it is built. Until
// then the links treat the model as idle, report nothing, skip the state
// query and the backup restore. Tests install a recording host.
#pragma once

#include "base/SysErrors.h"

class FrameComm;

// Result of looking up the backup memory that a restart left behind.
enum class eBackupMemory
{
    CannotCreate, // the memory object could not be made
    Absent,
    Present,
};

class FrameLinkHost
{
public:
    virtual ~FrameLinkHost() = default;
    // The frame model has no change of its own in progress.
    virtual bool GetFrameIdleFlag() = 0;
    // The main link opened or closed: the model, then the panels (and, on
    // open, the panels' full refresh) learn it. Called under the link's
    // report lock, one report at a time in the order the state changed,
    // with the caller's changes held (frameobj/LockOrder.h): it sends and
    // waits for nothing itself; work that does is posted with
    // FrameEventHold::RunAfterRelease.
    virtual void FrameConnection(const char* szFrameAddr, bool bOpen) = 0;
    // The full state query run when the main link opens.
    virtual eSysErrors QueryState(FrameComm& link) = 0;
    // The still store is loading all its images (replies come slower).
    virtual bool GetLoadAllInProgress() = 0;
    // The backup memory kept over a restart: look up, recall, delete, and
    // drop the memory object.
    virtual eBackupMemory OpenBackupMemory() = 0;
    virtual eSysErrors RecallBackupMemory() = 0;
    virtual eSysErrors DeleteBackupMemory() = 0;
    virtual void ReleaseBackupMemory() = 0;
    // Saves every setting of the model to storage.
    virtual eSysErrors DoSysSaveAll() = 0;
    virtual void UpdateAllTallyPins() = 0;
    // The memory manager exists (the periodic service waits for it), and
    // whether it is applying a memory now (no keepalive then).
    virtual bool HasMemoryManager() { return true; }
    virtual bool GetMemoryProcessingInProgress() { return false; }
    // The product variant's set-up holds (shown in the touch-screen menu).
    virtual bool IsValidTessaroSetup() { return false; }
};

FrameLinkHost* GetFrameLinkHost();
// Installs (nullptr removes) the host; returns the previous one.
FrameLinkHost* SetFrameLinkHost(FrameLinkHost* pHost);
