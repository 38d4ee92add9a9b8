// The process's millisecond sleep. Waits that poll (a console waiting for a
// key, a model waiting to become idle) sleep through it, so tests can replace
// the sleep and run such waits without real time passing.
#pragma once

#include "platform/Types.h"

// Sleeps the calling thread for msec milliseconds (through the hook when one
// is installed). Returns 0.
int TimeDelay_ms(UINT16 msec);

// Replaces the sleep of TimeDelay_ms; nullptr restores the real one. Returns
// the previous hook. Safe to call while other threads sleep.
using TimeDelayHook = void (*)(UINT16 msec);
TimeDelayHook SetTimeDelayHook(TimeDelayHook hook);
