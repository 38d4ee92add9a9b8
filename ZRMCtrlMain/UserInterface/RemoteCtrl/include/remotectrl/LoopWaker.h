// Ends an event loop from another thread through a descriptor the loop
// watches: the wake is a write the loop's thread reads, an order the thread
// checker sees (Qt's own cross-thread events are not visible to it).
#pragma once

#include <QEventLoop>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>

class LoopWaker
{
public:
    LoopWaker() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~LoopWaker()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LoopWaker(const LoopWaker&) = delete;
    LoopWaker& operator=(const LoopWaker&) = delete;

    // Any thread, any time (also before the loop runs).
    void Wake()
    {
        m_bWoken.store(true);
        const uint64_t one = 1;
        if (m_fd >= 0)
            (void)!::write(m_fd, &one, sizeof one);
    }
    bool Woken() const { return m_bWoken.load(); }

    // Runs the loop on the calling thread until a wake (at once when one
    // came before).
    void Run(QEventLoop& loop)
    {
        if (m_fd < 0 || Woken())
            return;
        QSocketNotifier notifier(static_cast<qintptr>(m_fd), QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [this, &loop] {
            uint64_t value = 0;
            (void)!::read(m_fd, &value, sizeof value);
            loop.quit();
        });
        loop.exec();
    }

private:
    int m_fd;
    std::atomic<bool> m_bWoken{false};
};
