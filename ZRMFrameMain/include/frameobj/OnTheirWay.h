// What an observer asked for or reported itself whose change notice has not
// been handed over yet. Notices are handed over through the process's queue,
// possibly long after the change and behind later ones (frameobj/
// FrameSubject.h, "Delivery"); an observer that sends its own requests
// through Send tells a notice of one of them from one that comes from
// elsewhere (OnItsWay), and decides from the last of its own still on their
// way (Last).
//
// A value is kept from before the call that raises its notice until every
// change that call raised has been handed to the observers: its take-back
// rides the process's queue right behind them, so it comes whether the call
// raised one notice, several or none, or failed, and an observer of the
// notice still finds the value kept. Nothing is ever dropped: the list holds
// exactly the values whose notices are on their way. The list guards itself
// with a lock of its own (a leaf, frameobj/LockOrder.h), which the take-back
// also reaches after its owner has gone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "frameobj/FrameSubject.h"

template <class T>
class OnTheirWay
{
public:
    // Keeps value while raise() runs and until what it raised has been
    // handed over; raise's result.
    template <class Raise>
    auto Send(const T& value, Raise&& raise) -> decltype(raise())
    {
        // The take-back is queued behind the changes raise() raised, which
        // the hold keeps on this thread until then.
        FrameEventHold hold;
        {
            std::lock_guard<std::mutex> lock(m_pKept->lock);
            m_pKept->values.push_back(value);
        }
        auto result = std::forward<Raise>(raise)();
        FrameEventHold::RunAfterRelease([pKept = m_pKept, value] { pKept->TakeBack(value); });
        return result;
    }
    // Whether a value equal to this one is on its way.
    bool OnItsWay(const T& value) const
    {
        std::lock_guard<std::mutex> lock(m_pKept->lock);
        return std::find(m_pKept->values.begin(), m_pKept->values.end(), value) != m_pKept->values.end();
    }
    // The last value sent that is still on its way; none when none is.
    std::optional<T> Last() const
    {
        std::lock_guard<std::mutex> lock(m_pKept->lock);
        if (m_pKept->values.empty())
            return std::nullopt;
        return m_pKept->values.back();
    }
    // How many are on their way.
    std::size_t Count() const
    {
        std::lock_guard<std::mutex> lock(m_pKept->lock);
        return m_pKept->values.size();
    }

private:
    struct Kept
    {
        // Takes the oldest value equal to this one off.
        void TakeBack(const T& value)
        {
            std::lock_guard<std::mutex> guard(lock);
            const auto found = std::find(values.begin(), values.end(), value);
            if (found != values.end())
                values.erase(found);
        }
        std::mutex lock; // "OnTheirWay lock", a leaf
        std::deque<T> values;
    };
    std::shared_ptr<Kept> m_pKept = std::make_shared<Kept>();
};
