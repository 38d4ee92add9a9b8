// A key frame of a DVE effect: one whole description of the picture, its
// window (PIP), source, video colour, border and shadow. Its own five values
// report at once when the record takes them, texts separated by "|"; its children
// report for themselves when the key frame finishes the chunk, in the order
// window, source, border, shadow.
#pragma once

#include <type_traits>

#include "base/Debug.h"
#include "dve/KeyFrame.h"
#include "frameobj/Border.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/PIP.h"
#include "frameobj/Shadow.h"
#include "frameobj/Src.h"
#include "frameobj/VideoColor.h"

class KeyFrame : public KeyFrameSetIF,
                 public KeyFrameCmdIF,
                 public KeyFrameSetStatusIF,
                 public Debug,
                 public FrameSubjectInterface
{
public:
    KeyFrame(INT32 cardInstance, UINT8 channel, UINT8 keyFrame, KeyFrameSettings* settings, KeyFrameStatus* status);
    ~KeyFrame() override = default;
    KeyFrame(const KeyFrame&) = delete;
    KeyFrame& operator=(const KeyFrame&) = delete;

    FRAME_IMMEDIATE_SETTER(SetOpacity, float, DVE_OPACITY)
    FRAME_IMMEDIATE_SETTER(SetDVEFlipMode, eDVEFlipMode, DVE_HV_FLIP)
    FRAME_IMMEDIATE_SETTER(SetStrobeMode, Mode, DVE_STROBE_MODE)
    FRAME_IMMEDIATE_SETTER(SetStrobeInterval, UINT16, DVE_STROBE_INTERVAL)
    FRAME_IMMEDIATE_SETTER(SetFreezeMode, Mode, DVE_FREEZE_MODE)
    PIPSetIF* GetPIPSetIF() override { return &m_PIP; }
    SrcSetIF* GetSrcSetIF() override { return &m_Src; }
    VideoColorSetIF* GetVideoColorSetIF() override { return &m_VideoColor; }
    BorderSetIF* GetBorderSetIF() override { return &m_Border; }
    ShadowSetIF* GetShadowSetIF() override { return &m_Shadow; }

    eSysErrors Reset() override { return eERR_OK; }
    PIPCmdIF* GetPIPCmdIF() override { return &m_PIP; }
    SrcCmdIF* GetSrcCmdIF() override { return &m_Src; }
    VideoColorCmdIF* GetVideoColorCmdIF() override { return &m_VideoColor; }
    BorderCmdIF* GetBorderCmdIF() override { return &m_Border; }
    ShadowCmdIF* GetShadowCmdIF() override { return &m_Shadow; }

    PIPSetStatusIF* GetPIPSetStatusIF() override { return &m_PIP; }
    SrcSetStatusIF* GetSrcSetStatusIF() override { return &m_Src; }
    VideoColorSetStatusIF* GetVideoColorSetStatusIF() override { return &m_VideoColor; }
    BorderSetStatusIF* GetBorderSetStatusIF() override { return &m_Border; }
    ShadowSetStatusIF* GetShadowSetStatusIF() override { return &m_Shadow; }

    // Window, source, border, shadow (the video colour reports at once).
    void StartChunk();
    void FinishChunk();

    PIP* GetPIP() { return &m_PIP; }
    Src* GetSrc() { return &m_Src; }
    VideoColor* GetVideoColor() { return &m_VideoColor; }
    Border* GetBorder() { return &m_Border; }
    Shadow* GetShadow() { return &m_Shadow; }

private:
    // Reported when the record takes it; the call answers the record's
    // result. The opacity as "%5.2f", the others as integers.
    template <class V, class Store>
    eSysErrors Immediate(eFrameListenerEvent eEvent, V value, Store&& store)
    {
        const eSysErrors result = store(*m_pSettings);
        if (result < 0)
            return result;
        if constexpr (std::is_floating_point_v<V>)
            UpdateObserversF(eEvent, "%d|%d|%d|%5.2f", m_iCardInstance + 1, m_uiChnlIndex + 1, m_uiKeyFrameIndex + 1,
                             static_cast<double>(value));
        else
            UpdateObserversF(eEvent, "%d|%d|%d|%d", m_iCardInstance + 1, m_uiChnlIndex + 1, m_uiKeyFrameIndex + 1,
                             static_cast<int>(value));
        return result;
    }

    INT32 m_iCardInstance;
    UINT8 m_uiChnlIndex;
    UINT8 m_uiKeyFrameIndex;
    KeyFrameSettings* m_pSettings;
    [[maybe_unused]] KeyFrameStatus* m_pStatus;
    PIP m_PIP;
    Src m_Src;
    VideoColor m_VideoColor;
    Border m_Border;
    Shadow m_Shadow;
};
