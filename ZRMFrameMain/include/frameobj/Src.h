// Source entities: the common part (the nine setters and the change flag)
// and the three kinds of source, which differ in their change group and
// report: a source owned by another entity (reported by itself at its finish
// or by its owner), a source bucket, and the still store's capture source.
#pragma once

#include "frameobj/FrameEntity.h"
#include "frameobj/FrameTypes.h"
#include "source/Src.h"
#include "xml/DataLabels.h"

class SrcBase : public SrcSetIF, public SrcCmdIF, public SrcSetStatusIF, public FrameSubjectInterface, public Debug
{
public:
    SrcBase() = default;
    SrcBase(SrcSettings* pSettings, SrcStatus* pStatus) : m_pSettings(pSettings), m_pStatus(pStatus) {}

    void StartChunk() override {}
    SRC_TYPE_FIELD(FRAME_DEFERRED_SETTER)
    // A bucket number past the last bucket is stored as bucket 0.
    eSysErrors SetSrcBucket(UINT8 value) override;
    FRAME_SETTER(Deferred, SetXPTInput, XPTInput)
    SRC_MATTE_FIELDS(FRAME_DEFERRED_SETTER)

    virtual INT32 FinishChunk() = 0;
    bool AnythingSet() const { return m_bSettingChange; }
    virtual void SignalChange() = 0;

protected:
    SrcSettings& Record() { return *m_pSettings; }
    eSysErrors StoreAndSignal(eSysErrors result) { return frameobj::Defer(*this, result); }

    // The nine values as the still-capture and bucket events give them.
    static constexpr std::size_t kNineFieldsSize = 128;
    void NineFields(char (&text)[kNineFieldsSize]);

    SrcSettings* m_pSettings = nullptr;
    SrcStatus* m_pStatus = nullptr;
    bool m_bSettingChange = false;
};

class Src : public SrcBase
{
public:
    Src(ePanelType eType, eDataLabel eSrcDataType, UINT8 OptNum0, UINT8 OptNum1, UINT8 OptNum2,
        SrcSettings* pSettings, SrcStatus* pStatus, eChunkProcessType ePostChange, bool bIsPVW);

    // By the process type: SOURCE_ALL, or only the flag cleared for an owner
    // that reports the source itself.
    INT32 FinishChunk() override;
    // A DVE source raises the DVE group and the unspecified one.
    void SignalChange() override;

private:
    ePanelType m_eType;
    eDataLabel m_eDataType;
    UINT8 m_OptNum0;
    UINT8 m_OptNum1;
    UINT8 m_OptNum2;
    bool m_bIsPVW;
    eChunkProcessType m_ePostChange;
};

class SrcBucket : public SrcBase
{
public:
    SrcBucket() = default;
    SrcBucket(SrcSettings& settings, SrcStatus& status, UINT8 num) : SrcBase(&settings, &status), m_num(num) {}

    void CtrlStartChunk() {}
    // SOURCE_BUCKET_ALL when changed.
    void CtrlEndChunk() { FinishChunk(); }
    INT32 FinishChunk() override;
    void SignalChange() override { frameobj::Signal(m_bSettingChange, CHUNK_BUCKETS); }

private:
    UINT8 m_num = 0;
};

class StillCaptureSrc : public SrcBase
{
public:
    StillCaptureSrc(SrcSettings& settings, SrcStatus& status) : SrcBase(&settings, &status) {}

    // SOURCE_STILL_CAPTURE when changed.
    INT32 FinishChunk() override;
    void SignalChange() override { frameobj::Signal(m_bSettingChange, CHUNK_STILLS); }
};
