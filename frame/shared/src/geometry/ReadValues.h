// The settings read of the rectangle and the mask (and the picture-in-picture
// window's own two values): unlike most entities, an element missing from
// their section is reported (eERR_NOT_FOUND), while every value that is
// present is applied and the setters' results are not kept.
#pragma once

#include "entity/Entity.h"

namespace geometry
{
template <class Rows, class IF>
eSysErrors ReadValuesReportingAbsent(FrameDataStorage& fds, const Rows& rows, IF* pIF)
{
    entity::Result r;
    entity::ForEachRow(rows, [&](const auto& row) { r += entity::ReadField(fds, row, pIF).read; });
    return r;
}

// The whole settings read of an entity without children: both interfaces
// missing is eERR_NO_IMPLEMENTOR; an absent section, or no settings
// interface (there are no status values), reads nothing.
template <class Settings, class SetIF, class SetStatusIF>
eSysErrors ProcessValuesReportingAbsent(FrameDataStorage& fds, eDataLabel label, UINT32 num, SetIF* pIF,
                                        SetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, label, num);
    if (!section || !pIF)
        return eERR_OK;
    return ReadValuesReportingAbsent(fds, Settings::Fields(), pIF);
}
} // namespace geometry
