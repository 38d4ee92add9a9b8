// The mask of a picture-in-picture window. Like a rectangle it reports
// nothing itself: its setters store (marking the edge set in the mirrored
// record) and raise its window's change group; the window reports the mask
// with everything else at the end of the chunk.
#pragma once

#include "frameobj/FrameEntity.h"
#include "frameobj/FrameTypes.h"
#include "frameobj/Rect.h"
#include "geometry/Mask.h"
#include "video/VideoFormatDefs.h"

class DUZMask : public MaskSetIF,
                public MaskCmdIF,
                public MaskSetStatusIF,
                public FrameSubjectInterface,
                public frameobj::WindowPart<MaskSettings>
{
public:
    DUZMask(INT32 cardInstance, RectSel sel, UINT8 num, tag_eConnectorType conn, MaskSettings* settings,
            bool broadcast);

    MASK_SETTINGS_FIELDS(FRAME_DEFERRED_SETTER)

private:
    [[maybe_unused]] INT32 m_iCardInstance;
    [[maybe_unused]] UINT8 m_num;
    [[maybe_unused]] eConnectorType m_eConn;
};
