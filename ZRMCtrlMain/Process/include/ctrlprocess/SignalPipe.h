// SIGINT, SIGTERM and SIGHUP end the process in order. The handler only
// writes the signal's number into a pipe (all a handler may safely do); the
// main thread reads the pipe through a socket notifier and leaves the event
// loop with exit code 0, and shutdown runs from there. SIGKILL cannot be
// caught and is not asked for.
#pragma once

#include <memory>

class QSocketNotifier;

class SignalPipe
{
public:
    // Creates the pipe and installs the handler (one SignalPipe at a time).
    // Signals that arrive before Listen wait in the pipe.
    SignalPipe();
    // Restores the previous handlers and closes the pipe.
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    bool Installed() const { return m_bInstalled; }
    // From now on a caught signal ends the application's event loop (the
    // application must exist; call on the main thread).
    void Listen();
    // The last signal taken from the pipe; 0 before any.
    int LastSignal() const { return m_iLastSignal; }
    // Whether a signal was taken. Start-up's processEvents() may take one
    // before the event loop runs, when Qt ignores exit(): the caller ends the
    // loop as soon as it starts (ControllerProcess::Exec).
    bool Caught() const { return m_iLastSignal != 0; }

private:
    void Drain();

    bool m_bInstalled = false;
    int m_iLastSignal = 0;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
};
