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

// Installs the start-up memory in the frame's registry and the backup hooks
// in the frame link's host; RemoveMemoryServices takes both away.
void InstallMemoryServices();
void RemoveMemoryServices();
