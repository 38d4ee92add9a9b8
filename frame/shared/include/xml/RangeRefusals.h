// The values a document's readers refused for being out of their ranges:
// every range-checked read that replaced a value by its default, and every
// value a reader refused by a range rule of its own. A caller that wants to
// know whether a document reads without such a refusal (an uploaded memory
// part, before it is stored) keeps a RangeRefusalCount while it runs the
// document's own reader; the count is per thread, for the reads the
// thread makes while the count lives.
#pragma once

#include "platform/Types.h"

class RangeRefusalCount
{
public:
    RangeRefusalCount();
    ~RangeRefusalCount();
    RangeRefusalCount(const RangeRefusalCount&) = delete;
    RangeRefusalCount& operator=(const RangeRefusalCount&) = delete;

    UINT32 Count() const { return m_uiCount; }

private:
    friend void NoteRangeRefusal();
    RangeRefusalCount* m_pOuter;
    UINT32 m_uiCount = 0;
};

// Counts one refusal into every count the calling thread keeps; nothing
// while it keeps none.
void NoteRangeRefusal();
