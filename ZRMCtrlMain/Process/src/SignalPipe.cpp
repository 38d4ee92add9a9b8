/*
 * Turns SIGINT, SIGTERM and SIGHUP into an orderly Qt exit. The constructor opens a non-blocking
 * pipe and installs a handler that writes the signal number into it as one byte. Listen watches
 * the pipe's read end with a socket notifier, and Drain then empties the pipe on the event loop
 * and exits with code 0. The pipe and the saved handlers are process globals, so one installed
 * instance works at a time.
 */
#include "ctrlprocess/SignalPipe.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Log.h"

namespace
{
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

int g_pipe[2] = {-1, -1};
struct sigaction g_previous[kSignalCount];

// Async-signal-safe: one write, errno kept.
void sigint_handler(int signum)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signum);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}
} // namespace

SignalPipe::SignalPipe()
{
    // A second instance made while the pipe is open fails here and stays uninstalled, so its
    // destructor leaves the first instance's handlers and pipe alone.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        ErrorPrintf("Signal handling: cannot create the signal pipe");
        return;
    }
    struct sigaction action = {};
    action.sa_handler = &sigint_handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    m_bInstalled = true;
}

SignalPipe::~SignalPipe()
{
    if (!m_bInstalled)
        return;
    // The notifier is destroyed before the pipe closes, so it never watches a closed descriptor.
    m_pNotifier.reset();
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void SignalPipe::Listen()
{
    if (!m_bInstalled || m_pNotifier)
        return;
    m_pNotifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
}

void SignalPipe::Drain()
{
    unsigned char byte = 0;
    bool bCaught = false;
    // The read end is non-blocking, so the loop stops once the pipe is empty; several queued
    // signals become one exit that reports the last of them.
    while (::read(g_pipe[0], &byte, 1) == 1)
    {
        m_iLastSignal = byte;
        bCaught = true;
    }
    if (!bCaught)
        return;
    SysPrint::Printf(llSystem, "Caught signal %d: shutting down", m_iLastSignal);
    QCoreApplication::exit(0);
}
