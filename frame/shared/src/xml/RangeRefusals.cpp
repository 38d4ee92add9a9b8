/*
 * Keeps a per-thread chain of live RangeRefusalCount objects; NoteRangeRefusal increments every
 * counter on it.
 */
#include "xml/RangeRefusals.h"

namespace
{
thread_local RangeRefusalCount* t_pInnermost = nullptr;
}

RangeRefusalCount::RangeRefusalCount() : m_pOuter(t_pInnermost)
{
    t_pInnermost = this;
}

RangeRefusalCount::~RangeRefusalCount()
{
    // Restoring the outer counter assumes destruction in reverse order of construction.
    t_pInnermost = m_pOuter;
}

void NoteRangeRefusal()
{
    for (RangeRefusalCount* p = t_pInnermost; p; p = p->m_pOuter)
        ++p->m_uiCount;
}
