// A DVE channel and its effect. The name and the four picture-processing
// values report at once when the record takes them ("|"-separated); the crosspoint
// output is deferred and reported after the effect's events at the end of
// the chunk, once, with the last output.
#pragma once

#include "base/Debug.h"
#include "dve/DVEChannel.h"
#include "frameobj/DVEEffect.h"
#include "frameobj/FrameEntity.h"

class DVECard;

class DVEChannel : public DVEChannelSetIF,
                   public DVEChannelCmdIF,
                   public DVEChannelSetStatusIF,
                   public Debug,
                   public FrameSubjectInterface
{
public:
    DVEChannel(INT32 cardInstance, DVECard* card, DVEChannelSettings* settings, DVEChannelStatus* status,
               UINT8 channel);
    ~DVEChannel() override = default;
    DVEChannel(const DVEChannel&) = delete;
    DVEChannel& operator=(const DVEChannel&) = delete;

    FRAME_IMMEDIATE_SETTER(SetName, std::string, DVE_CHNL_NAME)
    FRAME_IMMEDIATE_SETTER(SetSharpness, INT16, DVE_SHARPNESS)
    FRAME_IMMEDIATE_SETTER(SetFlickerFilter, INT16, DVE_FLICKER)
    FRAME_IMMEDIATE_SETTER(SetMotionThreshold, INT16, DVE_MOTION_THRESH)
    FRAME_IMMEDIATE_SETTER(SetDeinterlacerType, eDeinterlacerType, DVE_DEINT_TYPE)
    FRAME_FLAGGED_SETTER(Record, SetXPTOutput, XPTOutput, m_bXPTOutputSet)
    DVEEffectSetIF* GetDVEEffectSetIF() override { return &m_DVEEffect; }
    DVEEffectCmdIF* GetDVEEffectCmdIF() override { return &m_DVEEffect; }
    DVEEffectSetStatusIF* GetDVEEffectSetStatusIF() override { return &m_DVEEffect; }

    void SignalChange() { frameobj::Signal(m_bSettingChange, CHUNK_DVE_CARD); }
    void StartChunk() { m_DVEEffect.StartChunk(); }
    // The effect's events, then DVE_XPT_ASSIGNED.
    void FinishChunk();

    DVEEffect* GetDVEEffect() { return &m_DVEEffect; }

private:
    DVEChannelSettings& Record() { return *m_pSettings; }
    // Reported when the record takes it; the call answers the record's result.
    template <class V, class Store>
    eSysErrors Immediate(eFrameListenerEvent eEvent, V value, Store&& store)
    {
        const eSysErrors result = store(*m_pSettings);
        if (result < 0)
            return result;
        if constexpr (std::is_same_v<V, const char*>)
            UpdateObserversF(eEvent, "%d|%d|%s", m_iCardInstance + 1, m_uiChnlIndex + 1, value != nullptr ? value : "");
        else
            UpdateObserversF(eEvent, "%d|%d|%d", m_iCardInstance + 1, m_uiChnlIndex + 1, static_cast<int>(value));
        return result;
    }

    [[maybe_unused]] DVECard* m_pCard;
    INT32 m_iCardInstance;
    UINT8 m_uiChnlIndex;
    DVEChannelSettings* m_pSettings;
    [[maybe_unused]] DVEChannelStatus* m_pStatus;
    bool m_bSettingChange = false;
    bool m_bXPTOutputSet = false;
    DVEEffect m_DVEEffect;
};
