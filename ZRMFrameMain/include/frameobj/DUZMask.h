// The mask of a picture-in-picture window. Like a rectangle it reports
// nothing itself: its setters store (marking the edge set in the mirrored
// record) and raise its window's change group; the window reports the mask
// with everything else at the end of the chunk.
#pragma once

#include "frameobj/FrameEntity.h"
#include "frameobj/FrameTypes.h"
#include "geometry/Mask.h"
#include "video/VideoFormatDefs.h"

class DUZMask : public MaskSetIF, public MaskCmdIF, public MaskSetStatusIF, public FrameSubjectInterface
{
public:
    DUZMask(INT32 cardInstance, RectSel sel, UINT8 num, tag_eConnectorType conn, MaskSettings* settings,
            bool broadcast);

    MASK_SETTINGS_FIELDS(FRAME_DEFERRED_SETTER)

    // RectSet_None (a DVE key frame's window) raises the DVE group, any other
    // selector the unspecified one; silent when not broadcasting.
    void SignalChange();
    // Clears the record's is-set flags: at the end of the chunk they tell
    // what this chunk wrote.
    void StartChunk() { m_pSettings->UnSetAll(); }
    void EndChunk() {}
    void Init(RectSel sel) { m_sel = sel; }
    MaskSettings* GetSettings() { return m_pSettings; }

private:
    MaskSettings& Record() { return *m_pSettings; }
    eSysErrors StoreAndSignal(eSysErrors result) { return frameobj::Defer(*this, result); }

    [[maybe_unused]] INT32 m_iCardInstance;
    RectSel m_sel;
    [[maybe_unused]] UINT8 m_num;
    [[maybe_unused]] eConnectorType m_eConn;
    bool m_bBroadcast;
    MaskSettings* m_pSettings;
};
