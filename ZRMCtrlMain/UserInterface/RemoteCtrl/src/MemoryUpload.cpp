/*
 * Collects an uploaded memory part until its end tag, "</CtrlMEM>" for the control part and
 * "</Frame>" otherwise, or until the byte limit. Feed keeps at most the room left and cuts the
 * text right after the tag. Each byte it does not keep is counted as dropped, and once Complete or
 * TooLarge later pieces are only counted.
 */
#include "remotectrl/MemoryUpload.h"

MemoryUpload::MemoryUpload(bool bCtrlPart, size_t maxBytes)
    : m_bCtrlPart(bCtrlPart), m_uiMaxBytes(maxBytes), m_endTag(bCtrlPart ? "</CtrlMEM>" : "</Frame>")
{
}

MemoryUpload::State MemoryUpload::Feed(const char* pBytes, size_t uiCount)
{
    if (m_eState != State::Collecting)
    {
        m_uiDropped += uiCount;
        return m_eState;
    }
    if (!pBytes)
        return m_eState;
    const size_t room = m_uiMaxBytes - m_text.size();
    const size_t take = uiCount < room ? uiCount : room;
    m_text.append(pBytes, take);
    const size_t pos = m_text.find(m_endTag, m_uiScanFrom);
    if (pos != std::string::npos)
    {
        const size_t end = pos + m_endTag.size();
        m_uiDropped += m_text.size() - end + (uiCount - take);
        m_text.resize(end);
        m_eState = State::Complete;
        return m_eState;
    }
    // An end tag split across two pieces is still found.
    m_uiScanFrom = m_text.size() >= m_endTag.size() ? m_text.size() - m_endTag.size() + 1 : 0;
    if (take < uiCount || m_text.size() >= m_uiMaxBytes)
    {
        m_uiDropped += uiCount - take;
        m_eState = State::TooLarge;
    }
    return m_eState;
}
