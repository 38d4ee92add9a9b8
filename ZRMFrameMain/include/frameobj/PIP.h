// A picture-in-picture window: the input window, the output window, the
// output window before cropping, a mask and an aspect ratio. It stands in a
// universal input, a universal output channel and a DVE key frame. Its
// rectangles and mask report nothing: the window collects what a chunk wrote
// to any of them (or to its aspect ratio) and reports the whole window once,
// every value read back from the record.
#pragma once

#include "base/Debug.h"
#include "frameobj/DUZMask.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/Rect.h"
#include "geometry/PIP.h"

// The owner of a window; it picks the event and the change group.
enum PIPSelParent : INT32
{
    PIPSelParent_NIC_Input = 0,
    PIPSelParent_UIC_Input = 1,
    PIPSelParent_DVE_Input = 2,
    PIPSelParent_MVR_Input = 3,
    PIPSelParent_UOC_Input = 4,
};

class PIP : public PIPSetIF, public PIPCmdIF, public PIPSetStatusIF, public Debug, public FrameSubjectInterface
{
public:
    // In a DVE key frame the rectangles and the mask mark the DVE group,
    // elsewhere the unspecified one.
    PIP(int card, PIPSelParent sel, UINT8 input, UINT8 keyFrame, tag_eConnectorType conn, PIPSettings* settings,
        bool broadcast);

    // Deferred with a flag each; the flag is raised also when not
    // broadcasting (the finish clears it).
    FRAME_FLAGGED_SETTER(Record, SetAspectRatioType, eAspectRatio, m_bAspectRatioTypeSet)
    FRAME_FLAGGED_SETTER(Record, SetCustomAspectRatio, float, m_bCustomAspectRatioSet)

    RectSetIF* GetIWINRectSetIF() override { return &m_IWINRect; }
    RectSetIF* GetOWINRectSetIF() override { return &m_OWINRect; }
    RectSetIF* GetUncroppedOWINRectSetIF() override { return &m_UncroppedOWINRect; }
    MaskSetIF* GetMaskSetIF() override { return &m_Mask; }
    RectCmdIF* GetIWINRectCmdIF() override { return &m_IWINRect; }
    RectCmdIF* GetOWINRectCmdIF() override { return &m_OWINRect; }
    RectCmdIF* GetUncroppedOWINRectCmdIF() override { return &m_UncroppedOWINRect; }
    MaskCmdIF* GetMaskCmdIF() override { return &m_Mask; }
    RectSetStatusIF* GetIWINRectSetStatusIF() override { return &m_IWINRect; }
    RectSetStatusIF* GetOWINRectSetStatusIF() override { return &m_OWINRect; }
    RectSetStatusIF* GetUncroppedOWINRectSetStatusIF() override { return &m_UncroppedOWINRect; }
    MaskSetStatusIF* GetMaskSetStatusIF() override { return &m_Mask; }

    // The DVE group for a key frame's window, the unspecified one for every
    // other; nothing when not broadcasting.
    void SignalChange();
    // The three rectangles, then the mask.
    INT32 StartChunk();
    // One FRAME_INPUT_UIC_RECT, FRAME_INPUT_DVE_RECT or FRAME_INPUT_UOC_RECT
    // (by owner) when the chunk wrote anything of the window; native-input
    // and multiviewer windows and windows that do not broadcast only clear
    // what was set.
    INT32 FinishChunk();
    INT32 EndChunk() { return 0; }

private:
    PIPSettings& Record() { return *m_pSettings; }

    INT32 m_iCardInstance;
    PIPSelParent m_sel;
    UINT8 m_uiInput;
    UINT8 m_uiKeyFrame;
    eConnectorType m_eConn;
    Rect m_IWINRect;
    Rect m_OWINRect;
    Rect m_UncroppedOWINRect;
    DUZMask m_Mask;
    PIPSettings* m_pSettings;
    bool m_bBroadcast;
    bool m_bAspectRatioTypeSet = false;
    bool m_bCustomAspectRatioSet = false;
};
