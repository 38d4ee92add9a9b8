// Where the memories meet the rest of the process: the start-up memory that
// the frame's save of everything writes ("CtrlMemStartup.txt"), and the
// backup memory 9999 that the frame link restores once after a restart.
#pragma once

#include "frameobj/FrameServices.h"

class FrameXMLData;

// Writes the start-up memory: a controller part with only the preview buses
// of the half mixer and both M/E banks marked, captured live.
class StartupMemory : public StartupMemoryIF
{
public:
    eSysErrors BuildStartupMemory(FrameXMLData* pDoc) override;
};

// The touch-screen menu's "SYS_BackupRestoreProperty" (its property dispatch
// calls these). "BackupFrameSettings": everything is saved, then the whole
// system is stored as the backup memory 9999; the store's result, -9989
// without the frame object. "BackupDone": the backup's files are deleted,
// the deletion on the disk; -9999 when it is not.
int BackupFrameSettings();
int BackupDone();

// Installs the start-up memory, the custom-map store and the shot boxes
// (each created here when none is) in the frame's registry, and the backup and memory-manager hooks
// in the frame link's host; RemoveMemoryServices takes them away.
void InstallMemoryServices();
void RemoveMemoryServices();
