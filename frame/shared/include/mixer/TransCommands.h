// The transition commands that a mix-effect bank and an aux mixer take in
// their XML section, in this order: "Trans" (a section with the position to
// go to in "Pos"; without one nothing moves), "AutoTrans", "Cut". Runs them on
// any command interface with Trans(UINT16), AutoTrans() and Cut(); the last
// failure, else eERR_OK.
#pragma once

#include "entity/Sections.h"
#include "entity/EntityRows.h"
#include "xml/FrameDataStorage.h"

template <class CmdIF>
eSysErrors RunTransCommands(FrameDataStorage& fds, CmdIF* pIF)
{
    entity::Result r;
    {
        entity::SelectedSection trans(fds, eTrans, 0);
        UINT16 pos = 0;
        if (trans && fds.GetUINT16(eTransPosition, &pos, false, 0, 0, 0) == eERR_OK)
            r += pIF->Trans(pos);
    }
    if (fds.Exist(eAutoTrans))
        r += pIF->AutoTrans();
    if (fds.Exist(eCutTrans))
        r += pIF->Cut();
    return r;
}
