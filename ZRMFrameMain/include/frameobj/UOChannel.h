// One channel of a universal output card: its program and preview sources,
// its picture-in-picture window, its output, its aux mixer and its output
// format, each an entity of its own. The scaler and sync values report at
// once ("card channel value", both counted from 0); the last buttons pressed
// for program and preview report at the finish of the chunk.
#pragma once

#include <string>

#include "base/Debug.h"
#include "frameobj/AUX.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/Output.h"
#include "frameobj/PIP.h"
#include "frameobj/Src.h"
#include "frameobj/VideoFormat.h"
#include "outcard/UOChannel.h"

// Every reported value once, with its event.
#define FRAME_UO_CHANNEL_VALUES(X)                                                                                 \
    X(SetHClockOffset, INT32, UOC_H_OFFSET)                                                                        \
    X(SetVClockOffset, INT32, UOC_V_OFFSET)                                                                        \
    X(SetSharpness, INT16, UOC_SHARPNESS)                                                                          \
    X(SetFlickerFilter, INT16, UOC_FLICKER)                                                                        \
    X(SetMotionThreshold, INT16, UOC_MOTION_THRESHOLD)                                                             \
    X(SetDeinterlacerType, eDeinterlacerType, UOC_DEINTERLACER_TYPE)                                               \
    X(SetHD15SyncType, eHD15SyncType, UOC_HD15_SYNC_TYPE)                                                          \
    X(SetHD15SyncPolarity, eSyncPolarity, UOC_HD15_SYNC_POLARITY)                                                  \
    X(SetDVISyncPolarity, eSyncPolarity, UOC_DVI_SYNC_POLARITY)

class UOChannel : public UOChannelSetIF,
                  public UOChannelCmdIF,
                  public UOChannelSetStatusIF,
                  public FrameSubjectInterface,
                  public Debug
{
public:
    UOChannel(INT32 card, UOChannelSettings& settings, UOChannelStatus& status, UINT8 channel);
    UOChannel(const UOChannel&) = delete;
    UOChannel& operator=(const UOChannel&) = delete;

    // The program source and the window.
    void StartChunk() override;
    FRAME_UO_CHANNEL_VALUES(FRAME_IMMEDIATE_SETTER)
    // Stored; no event carries it.
    eSysErrors SetHD15SOGType(eSOGType value) override
    {
        Record().SetHD15SOGType(value);
        return eERR_OK;
    }
    FRAME_FLAGGED_SETTER(Record, SetPVWLastBtn, INT32, m_bPVWLastBtn)
    FRAME_FLAGGED_SETTER(Record, SetPGMLastBtn, INT32, m_bPGMLastBtn)

    SrcSetIF* GetSrcSetIF() override { return &m_Src; }
    SrcSetIF* GetPvwSrcSetIF() override { return &m_PvwSrc; }
    PIPSetIF* GetPIPSetIF() override { return &m_PIP; }
    OutputSetIF* GetOutputSetIF() override { return &m_Output; }
    VideoFormatSetIF* GetVideoFormatSetIF() override { return &m_VideoFormat; }
    AuxMixerSetIF* GetAuxMixerSetIF() override { return &m_AuxMixer; }

    // The output format is put out by the frame: nothing here.
    eSysErrors SetOutputFormat(const std::string&) override { return eERR_OK; }
    SrcCmdIF* GetSrcCmdIF() override { return &m_Src; }
    SrcCmdIF* GetPvwSrcCmdIF() override { return &m_PvwSrc; }
    PIPCmdIF* GetPIPCmdIF() override { return &m_PIP; }
    OutputCmdIF* GetOutputCmdIF() override { return &m_Output; }
    VideoFormatCmdIF* GetVideoFormatCmdIF() override { return &m_VideoFormat; }
    AuxMixerCmdIF* GetAuxMixerCmdIF() override { return &m_AuxMixer; }

    SrcSetStatusIF* GetSrcSetStatusIF() override { return &m_Src; }
    SrcSetStatusIF* GetPvwSrcSetStatusIF() override { return &m_PvwSrc; }
    PIPSetStatusIF* GetPIPSetStatusIF() override { return &m_PIP; }
    OutputSetStatusIF* GetOutputSetStatusIF() override { return &m_Output; }
    VideoFormatSetStatusIF* GetVideoFormatSetStatusIF() override { return &m_VideoFormat; }
    AuxMixerSetStatusIF* GetAuxMixerSetStatusIF() override { return &m_AuxMixer; }

    // Both sources, the window, then the preview and program buttons
    // ("card|kind|channel|button").
    void FinishChunk();
    // The last buttons wait for the finish.
    void SignalChange() { SetPostCheck(true, CHUNK_UNSPECIFIED); }

    Src* GetSrc() { return &m_Src; }
    Src* GetPvwSrc() { return &m_PvwSrc; }
    PIP* GetPIP() { return &m_PIP; }
    Output* GetOutput() { return &m_Output; }
    AuxMixer* GetAuxMixer() { return &m_AuxMixer; }
    VideoFormat* GetVideoFormat() { return &m_VideoFormat; }

private:
    UOChannelSettings& Record() { return *m_pSettings; }
    // Reported when the store takes it; the store's result.
    template <class V, class Store>
    eSysErrors Immediate(eFrameListenerEvent eEvent, V value, Store&& store)
    {
        const eSysErrors result = store(*m_pSettings);
        if (result >= 0)
            UpdateObserversF(eEvent, "%d %d %d", m_iCardInstance, m_num, static_cast<int>(value));
        return result;
    }

    UINT8 m_num;
    INT32 m_iCardInstance;
    UOChannelSettings* m_pSettings;
    [[maybe_unused]] UOChannelStatus* m_pStatus;
    Src m_Src;
    Src m_PvwSrc;
    PIP m_PIP;
    Output m_Output;
    AuxMixer m_AuxMixer;
    VideoFormat m_VideoFormat;
    bool m_bPVWLastBtn = false;
    bool m_bPGMLastBtn = false;
};
