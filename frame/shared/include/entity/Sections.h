// Scoped section cursors of the entity operations: whatever happens inside,
// the cursor of the document is back where it was (or, for a written section
// that stayed empty, the section is gone) when the scope ends.
#pragma once

#include "base/SysErrors.h"
#include "platform/Types.h"
#include "xml/FrameDataStorage.h"

namespace entity
{

// A section of a received document that a handler reads: selected on
// construction when present, unselected at the end of the scope. A cursor that
// already stands on the section counts as present and stays there.
class SelectedSection
{
public:
    SelectedSection(FrameDataStorage& fds, eDataLabel eLabel, UINT32 uiNum);
    ~SelectedSection();
    SelectedSection(const SelectedSection&) = delete;
    SelectedSection& operator=(const SelectedSection&) = delete;

    // The section is present (and the cursor stands on it).
    explicit operator bool() const { return m_bPresent; }

private:
    FrameDataStorage& m_fds;
    eDataLabel m_label;
    UINT32 m_num;
    bool m_bPresent = false;
    bool m_bSelectedHere = false;
};

// A section being written: created (or reused) and selected on construction;
// at Close() or the end of the scope it is deleted when it is empty, else
// unselected, so an entity with nothing to write leaves no trace. A cursor
// that already stood on the section is written into and left there: the
// section belongs to whoever selected it, who may still be writing in it.
class OpenSection
{
public:
    OpenSection(FrameDataStorage& fds, eDataLabel eLabel, UINT32 uiNum);
    ~OpenSection() { Close(); }
    OpenSection(const OpenSection&) = delete;
    OpenSection& operator=(const OpenSection&) = delete;

    // The cursor stands on the section.
    explicit operator bool() const { return m_bOpen; }
    // Why the section could not be opened (eERR_OK when it is open).
    eSysErrors Error() const { return m_bOpen ? eERR_OK : m_error; }
    void Close();

private:
    FrameDataStorage& m_fds;
    eDataLabel m_label;
    UINT32 m_num;
    bool m_bOpen = false;
    bool m_bSelectedHere = false;
    eSysErrors m_error = eERR_OK;
};

} // namespace entity
