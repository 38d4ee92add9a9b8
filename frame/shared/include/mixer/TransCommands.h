// The transition commands of a frame document, shared by every entity that
// runs a transition (a mix-effect bank, an aux mixer, a DVE effect): inside the entity's
// selected section, "Trans" (instance 0) holding "Pos" moves the transition
// to that position, then "AutoTrans" runs an automatic transition and "Cut"
// cuts, each when present. A "Trans" without "Pos" calls nothing.
#pragma once

#include "base/SysErrors.h"
#include "entity/EntityRows.h"
#include "entity/Sections.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"
#include "xml/FrameDataStorage.h"

// CmdIF has Trans(UINT16), AutoTrans() and Cut(). The last fault of the
// calls made, else eERR_OK.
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
