// An observer of the process's frame object for a whole test program (the
// frame keeps its observers for good): it hands each event it sees to the
// reaction a test installs, on the thread that delivers the event, as the
// panels and the menu react to the frame. The reaction runs outside the
// observer's own lock, so it may send frame commands and wait.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "frameobj/FrameSubject.h"

class ReactingObserver : public FrameObserverInterface
{
public:
    using Reaction = std::function<void(eFrameListenerEvent eEvent, const std::string& text)>;

    static ReactingObserver& Get()
    {
        static ReactingObserver* pObserver = new ReactingObserver;
        return *pObserver;
    }
    // Starts watching a subject (once; a subject lives as long as the frame).
    void Watch(FrameSubjectInterface& subject)
    {
        std::lock_guard lock(m_lock);
        if (m_watched.insert(&subject).second)
            subject.RegisterObserver(this);
    }
    // Installs the reaction (empty: none).
    void React(Reaction reaction)
    {
        std::lock_guard lock(m_lock);
        m_pReaction = reaction ? std::make_shared<const Reaction>(std::move(reaction)) : nullptr;
    }

    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
    {
        std::shared_ptr<const Reaction> pReaction;
        {
            std::lock_guard lock(m_lock);
            pReaction = m_pReaction;
        }
        if (pReaction)
            (*pReaction)(eEvent, szText ? szText : "");
        return eERR_OK;
    }

private:
    std::mutex m_lock;
    std::set<FrameSubjectInterface*> m_watched;
    std::shared_ptr<const Reaction> m_pReaction;
};
