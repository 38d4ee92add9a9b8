// What an observer asked for or reported itself whose change notice has not
// reached it yet. Notices are handed over through the process's queue,
// possibly long after the change and behind later ones (frameobj/
// FrameSubject.h, "Delivery"); an observer that keeps its own requests here
// tells a notice of one of them (taken back when it arrives) from one that
// comes from elsewhere, and decides from the last of its own still on their
// way. A value is kept before the call that raises its notice (which may be
// handed over within the call) and taken back when that call fails. The
// oldest values beyond kKept are dropped. The owner guards it with its own
// lock.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>

template <class T, std::size_t kKept>
class OnTheirWay
{
public:
    void Keep(const T& value)
    {
        m_values.push_back(value);
        if (m_values.size() > kKept)
            m_values.pop_front();
    }
    // Takes the oldest value equal to this one off; false when none is kept.
    bool TakeBack(const T& value)
    {
        const auto found = std::find(m_values.begin(), m_values.end(), value);
        if (found == m_values.end())
            return false;
        m_values.erase(found);
        return true;
    }
    // The last value still on its way; null when none is.
    const T* Last() const { return m_values.empty() ? nullptr : &m_values.back(); }

private:
    std::deque<T> m_values;
};
