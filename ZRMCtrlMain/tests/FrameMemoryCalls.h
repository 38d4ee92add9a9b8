// The frame object's memory and notification calls for the loopback tests,
// kept apart from the frame object's header, which cannot share a
// translation unit with the link's.
#pragma once

#include <functional>

#include "base/SysErrors.h"
#include "platform/Types.h"

// RecallEMEMLocal of a settings tree in which only the DVE links are set,
// applied once taken, sent by the process's frame object.
eSysErrors RecallDVELinksLocal(UINT32 uiLinks, bool bSetPresetXMLType);
// The frame object's own save (SaveEMEM(null)).
eSysErrors SaveFrameSettings();
// A press of the all-transition custom button, while a controller handler
// tree that runs `react` for each document it is given is installed.
eSysErrors PressAllTransButton(const std::function<void()>& react);
