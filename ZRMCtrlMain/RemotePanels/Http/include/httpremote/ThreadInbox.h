// Work handed to one thread's event loop from any other thread, carried out
// there in the order handed over. The items wait under a lock and the
// thread is woken through a descriptor its loop watches: an order the
// thread checker sees (Qt's own cross-thread events and queued calls are
// not visible to it). Made, drained and destroyed on its owner's thread;
// Post may come from any thread while it exists.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QSocketNotifier;

class ThreadInbox
{
public:
    ThreadInbox();
    ~ThreadInbox();
    ThreadInbox(const ThreadInbox&) = delete;
    ThreadInbox& operator=(const ThreadInbox&) = delete;

    // Any thread.
    void Post(std::function<void()> work);

private:
    void Drain();

    int m_fd;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
    std::mutex m_lock;
    std::deque<std::function<void()>> m_items;
};
