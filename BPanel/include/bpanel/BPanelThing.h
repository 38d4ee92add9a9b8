// The base of every addressable panel element: boards, T-bars, joysticks,
// LCD buttons. Each takes the next number of one process-wide counter, from
// 1 on; numbers are never reused, and a board is addressed everywhere by its
// number.
#pragma once

#include <atomic>

class BPanelThing
{
public:
    BPanelThing();
    virtual ~BPanelThing() = default;
    BPanelThing(const BPanelThing&) = delete;
    BPanelThing& operator=(const BPanelThing&) = delete;

    int GetID() const { return id; }

protected:
    BPanelThing* parentPanelThing = nullptr; // nothing sets or reads it
    const int id;

private:
    // The last number handed out.
    static std::atomic<int> _id;
};
