#include "entity/Sections.h"

namespace entity
{

SelectedSection::SelectedSection(FrameDataStorage& fds, eDataLabel eLabel, UINT32 uiNum)
    : m_fds(fds), m_label(eLabel), m_num(uiNum)
{
    eSysErrors e = fds.SelectSection(eLabel, uiNum);
    m_bSelectedHere = e == eERR_OK;
    m_bPresent = m_bSelectedHere || e == eERR_DATA_ALREADY_SELECTED;
}

SelectedSection::~SelectedSection()
{
    if (m_bSelectedHere)
        m_fds.UnSelectSection(m_label, m_num);
}

OpenSection::OpenSection(FrameDataStorage& fds, eDataLabel eLabel, UINT32 uiNum)
    : m_fds(fds), m_label(eLabel), m_num(uiNum)
{
    m_error = fds.CreateAndSelectSection(eLabel, uiNum, true);
    // -1998: the cursor already stands on it (a query answer opened it); the
    // writing goes into it.
    m_bSelectedHere = m_error == eERR_OK;
    m_bOpen = m_bSelectedHere || m_error == eERR_DUPLICATE_NESTED_ENTRY;
}

void OpenSection::Close()
{
    if (!m_bOpen)
        return;
    m_bOpen = false;
    // Unselecting (or deleting) a section someone else selected would leave
    // that caller's cursor one level too high, or on nothing.
    if (!m_bSelectedHere)
        return;
    if (m_fds.IsCurrentSectionEmpty())
        m_fds.DeleteCurrentSection();
    else
        m_fds.UnSelectSection(m_label, m_num);
}

} // namespace entity
