/*
 * A named lock that records which thread holds it and how deeply, so releaseMutex refuses, with
 * -1, a release from a thread that does not hold it.
 */
#include "platform/GenericMutex.h"

GenericMUTEX::GenericMUTEX(const char* name) : m_name(name ? name : "") {}

int GenericMUTEX::getMutex()
{
    m_mutex.lock();
    m_owner.store(std::this_thread::get_id());
    ++m_depth;
    return 0;
}

int GenericMUTEX::releaseMutex()
{
    if (!HeldByCaller())
        return -1;
    if (--m_depth == 0)
        m_owner.store(std::thread::id{});
    m_mutex.unlock();
    return 0;
}

bool GenericMUTEX::HeldByCaller() const
{
    return m_owner.load() == std::this_thread::get_id();
}
