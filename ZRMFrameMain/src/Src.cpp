/*
 * Keeps a source's settings record and reports it to observers at the end of a chunk: setters
 * store into the record through StoreAndSignal, SignalChange raises the chunk group picked by the
 * panel type, and FinishChunk sends one text built from the record. Src sends fifteen fields and
 * follows its chunk-process type. SrcBucket and StillCaptureSrc share the nine record fields from
 * NineFields, and the bucket puts its number in front. TakeChange clears the flag it reads, so
 * each change is reported once.
 */
#include "frameobj/Src.h"

#include "base/DecimalList.h"
#include "source/SrcBuckets.h"

eSysErrors SrcBase::SetSrcBucket(UINT8 value)
{
    // A number of kNumSrcBuckets or more is stored as 0, not as the last bucket; the tests store
    // 80 as 0 and keep 74.
    if (value >= kNumSrcBuckets)
        value = 0;
    return StoreAndSignal(Record().SetSrcBucket(value));
}

// Each in decimal, one space between: 9 * 11 + 8 characters at most, well
// inside the buffer. A whole frame's reply changes every bucket, and each
// writes its fields whether anyone observes it or not.
void SrcBase::NineFields(char (&text)[kNineFieldsSize])
{
    SrcSettings& s = Record();
    // The order is type, input, Y, Cb, Cr, pattern, matte source, bucket, then locked as 0 or 1.
    // Widening to int keeps a 16-bit 65535 positive and a matte source of -1 negative.
    DecimalList({static_cast<int>(s.GetSrcType()), static_cast<int>(s.GetXPTInput()),
                 static_cast<int>(s.GetMatteY()), static_cast<int>(s.GetMatteCb()), static_cast<int>(s.GetMatteCr()),
                 static_cast<int>(s.GetTestPattern()), static_cast<int>(s.GetMatteSrc()),
                 static_cast<int>(s.GetSrcBucket()), s.GetLocked() ? 1 : 0})
        .CopyTo(text, sizeof text);
}

Src::Src(ePanelType eType, eDataLabel eSrcDataType, UINT8 OptNum0, UINT8 OptNum1, UINT8 OptNum2,
         SrcSettings* pSettings, SrcStatus* pStatus, eChunkProcessType ePostChange, bool bIsPVW)
    : SrcBase(pSettings, pStatus), m_eType(eType), m_eDataType(eSrcDataType), m_OptNum0(OptNum0),
      m_OptNum1(OptNum1), m_OptNum2(OptNum2), m_bIsPVW(bIsPVW), m_ePostChange(ePostChange)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", "ZRMFrameMain/Src");
    frameobj::RequirePointer(m_pStatus, "m_pStatus", "ZRMFrameMain/Src");
}

void Src::SignalChange()
{
    switch (m_eType)
    {
    // A DVE source raises the DVE card's group and also the post check, so the tests see
    // CHUNK_DVE_CARD and then CHUNK_UNSPECIFIED.
    case DVE_PANEL:
        frameobj::Signal(m_bSettingChange, CHUNK_DVE_CARD);
        SetPostCheck(true, CHUNK_UNSPECIFIED);
        break;
    case MVR_PANEL: frameobj::Signal(m_bSettingChange, CHUNK_MVR_CARD); break;
    default: frameobj::Signal(m_bSettingChange, CHUNK_UNSPECIFIED); break;
    }
}

INT32 Src::FinishChunk()
{
    // External clears the flag and reports nothing; immediate leaves the flag set, so AnythingSet
    // stays true after this call.
    switch (m_ePostChange)
    {
    case eCHUNK_PROCESS_EXTERNAL: m_bSettingChange = false; break;
    case eCHUNK_PROCESS_FINISH_CHUNK:
        if (frameobj::TakeChange(m_bSettingChange))
        {
            SrcSettings& s = Record();
            // OptNum2 sits between the matte source and the bucket, and the PVW flag comes last; a
            // UOC preview source with bucket 13 and locked ends "0 13 1 1".
            UpdateObserversF(SOURCE_ALL, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", m_eType, m_OptNum0,
                             m_OptNum1, m_eDataType, s.GetSrcType(), s.GetXPTInput(), s.GetMatteY(), s.GetMatteCb(),
                             s.GetMatteCr(), s.GetTestPattern(), s.GetMatteSrc(), m_OptNum2, s.GetSrcBucket(),
                             s.GetLocked() ? 1 : 0, m_bIsPVW ? 1 : 0);
        }
        break;
    case eCHUNK_PROCESS_IMMEDIATE: break;
    }
    return 0;
}

INT32 SrcBucket::FinishChunk()
{
    if (frameobj::TakeChange(m_bSettingChange))
    {
        char text[kNineFieldsSize];
        NineFields(text);
        UpdateObserversF(SOURCE_BUCKET_ALL, "%d %s", m_num, text);
    }
    return 0;
}

INT32 StillCaptureSrc::FinishChunk()
{
    if (frameobj::TakeChange(m_bSettingChange))
    {
        char text[kNineFieldsSize];
        NineFields(text);
        UpdateObserversF(SOURCE_STILL_CAPTURE, "%s", text);
    }
    return 0;
}
