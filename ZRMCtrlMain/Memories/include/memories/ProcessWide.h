// The accessor shape of the memories' process-wide objects: the instance a
// caller installed (tests install their own over a temporary folder), else
// one made on the first call. Those made here are never destroyed (a thread
// may still hold one at exit), also when another is installed in their
// place. The holder itself is made once and kept for the process.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

template <class T>
class ProcessWide
{
public:
    T* Get()
    {
        if (T* p = m_installed.load())
            return p;
        std::lock_guard<std::mutex> guard(m_createLock);
        if (!m_installed.load())
        {
            m_created.push_back(new T());
            m_installed.store(m_created.back());
        }
        return m_installed.load();
    }
    // Without making one.
    T* Find() const { return m_installed.load(); }
    // Null: the next Get makes one. The previous one.
    T* Install(T* p) { return m_installed.exchange(p); }

private:
    std::atomic<T*> m_installed{nullptr};
    std::mutex m_createLock;
    std::vector<T*> m_created;
};
