// How a remote panel's button press runs, so that it never interleaves with
// the hardware panel's work: it first waits until neither a touch-screen
// menu update nor an asynchronous frame-link exchange runs (woken as their
// flags clear, at most `wait` on the steady clock; at the deadline
// "Timeout reached\r\n" goes to the debug log and the press runs anyway),
// then runs under the process's hardware mutex with the hardware-update flag
// set. The wait holds no lock: the hardware mutex is taken after it.
#pragma once

#include <chrono>
#include <functional>

inline constexpr std::chrono::milliseconds kRemotePanelPressWait{2000};

// True when the flags cleared in time, false when the wait ran out.
bool RunRemotePanelPress(const std::function<void()>& press,
                         std::chrono::milliseconds wait = kRemotePanelPressWait);
