/*
 * Hands work from any thread to the thread that built the inbox. Post queues a function under the
 * mutex and adds one to an eventfd counter. The QSocketNotifier then sees the descriptor readable,
 * and Drain runs the queued functions in order on the notifier's thread.
 */
#include "httpremote/ThreadInbox.h"

#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "platform/Log.h"

ThreadInbox::ThreadInbox() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_fd < 0)
    {
        ErrorPrintf("ThreadInbox: no event descriptor, work handed over is lost");
        return;
    }
    m_pNotifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(m_fd), QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
}

ThreadInbox::~ThreadInbox()
{
    m_pNotifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

void ThreadInbox::Post(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_items.push_back(std::move(work));
    }
    const uint64_t one = 1;
    if (m_fd >= 0)
        (void)!::write(m_fd, &one, sizeof one);
}

void ThreadInbox::Drain()
{
    // One read resets the eventfd counter to zero however many Posts raised it, so one Drain must
    // empty the whole queue.
    uint64_t value = 0;
    (void)!::read(m_fd, &value, sizeof value);
    // One at a time: an item may hand over more.
    for (;;)
    {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_items.empty())
                return;
            work = std::move(m_items.front());
            m_items.pop_front();
        }
        work();
    }
}
