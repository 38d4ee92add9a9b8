// A DVE effect and its two key frames. The transition's time, curve and
// freeze mode report at once (blank-separated, when stored); its position,
// key-frame count, active key frame, arm mode and the status's ignore flag
// are deferred: at the end of the chunk the key frames report first (0, then
// 1), then the effect, each value once with the last value read back.
#pragma once

#include <array>
#include <memory>

#include "base/Debug.h"
#include "dve/DVEEffect.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/KeyFrame.h"

class DVECard;

class DVEEffect : public DVEEffectSetIF,
                  public DVEEffectCmdIF,
                  public DVEEffectSetStatusIF,
                  public Debug,
                  public FrameSubjectInterface
{
public:
    static constexpr std::size_t kKeyFrames = 2;

    DVEEffect(DVECard* card, INT32 cardInstance, UINT8 channel, DVEEffectSettings* settings, DVEEffectStatus* status);
    ~DVEEffect() override = default;
    DVEEffect(const DVEEffect&) = delete;
    DVEEffect& operator=(const DVEEffect&) = delete;

    // Key frame 0, then 1.
    void StartChunk() override;
    FRAME_IMMEDIATE_SETTER(SetTransFreezeMode, Mode, DVE_RUN_FREEZE_MODE)
    FRAME_FLAGGED_SETTER(Record, SetArmMode, Mode, m_bDVEArmSet)
    FRAME_FLAGGED_SETTER(Record, SetTransPos, UINT16, m_bTBarPosSet)
    FRAME_IMMEDIATE_SETTER(SetTransCurve, TransCurve, DVE_TRANS_CURVE)
    FRAME_IMMEDIATE_SETTER(SetTransTime, UINT16, DVE_TRANS_TIME)
    FRAME_FLAGGED_SETTER(Record, SetActiveKeyFrame, UINT8, m_bActiveKFSet)
    FRAME_FLAGGED_SETTER(Record, SetNumKeyFrames, UINT8, m_bKFTotalSet)
    // The key-frame getters answer null for an index past 1.
    KeyFrameSetIF* GetKeyFrameSetIF(unsigned char n) override { return GetKeyFrame(n); }

    eSysErrors AutoTrans() override { return eERR_OK; }
    eSysErrors Trans(UINT16) override { return eERR_OK; }
    eSysErrors Cut() override { return eERR_OK; }
    KeyFrameCmdIF* GetKeyFrameCmdIF(unsigned char n) override { return GetKeyFrame(n); }

    eSysErrors SetAutoTransInProgress(UINT8 value) override { return m_pStatus->SetAutoTransInProgress(value); }
    FRAME_FLAGGED_SETTER(StatusRecord, SetIgnoreMETrans, UINT8, m_bMEIgnoreSet)
    KeyFrameSetStatusIF* GetKeyFrameSetStatusIF(unsigned char n) override { return GetKeyFrame(n); }

    void SignalChange() { frameobj::Signal(m_bSettingChange, CHUNK_DVE_CARD); }
    // The key frames, then DVE_TBAR_AND_IGNORE_ME_TRANS (once for position
    // and ignore flag), DVE_NUM_KEYFRAME, DVE_ACTIVE_KEYFRAME, DVE_ARM_MODE.
    void FinishChunk();

    KeyFrame* GetKeyFrame(UINT32 n) { return n < kKeyFrames ? m_pKeyFrame[n] : nullptr; }

private:
    DVEEffectSettings& Record() { return *m_pSettings; }
    DVEEffectStatus& StatusRecord() { return *m_pStatus; }
    template <class V, class Store>
    eSysErrors Immediate(eFrameListenerEvent eEvent, V value, Store&& store)
    {
        const eSysErrors result = store(*m_pSettings);
        if (result >= 0)
            UpdateObserversF(eEvent, "%d %d %d", m_iCardInstance + 1, m_uiChnlIndex + 1, static_cast<int>(value));
        return result;
    }

    [[maybe_unused]] DVECard* m_pCard;
    INT32 m_iCardInstance;
    UINT8 m_uiChnlIndex;
    DVEEffectSettings* m_pSettings;
    DVEEffectStatus* m_pStatus;
    KeyFrame m_KeyFrame0;
    KeyFrame m_KeyFrame1;
    std::array<KeyFrame*, kKeyFrames> m_pKeyFrame;
    bool m_bSettingChange = false;
    bool m_bTBarPosSet = false;
    bool m_bMEIgnoreSet = false;
    bool m_bKFTotalSet = false;
    bool m_bActiveKFSet = false;
    bool m_bDVEArmSet = false;
};
