// Colour entities: a colour owned by another entity (reported when its owner
// finishes the chunk) and a colour bucket (reported when the bucket
// collection ends the chunk). Both defer every value.
#pragma once

#include "color/Color.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/FrameTypes.h"

class Color : public ColorSetIF, public ColorCmdIF, public ColorSetStatusIF, public FrameSubjectInterface
{
public:
    Color(eColorParent sel, ColorSettings* pSettings, ColorStatus* pStatus, eColorClassCaller eCaller,
          INT32 iOptIndex1, INT32 iOptIndex2, INT32 iOptIndex3, bool bBroadcast);

    COLOR_SETTINGS_FIELDS(FRAME_DEFERRED_SETTER)

    void CtrlStartChunk() {}
    // COLOR_YCBCR when changed, broadcasting and serving a card that listens.
    void CtrlFinishChunk();
    // Silent for CALLER_UNKNOWN and for a colour that does not broadcast.
    void SignalChange();
    bool AnythingSet() const { return m_bSettingChange; }
    void UnSetAll() { m_bSettingChange = false; }
    UINT16 GetY() { return m_pSettings->GetY(); }
    UINT16 GetCr() { return m_pSettings->GetCr(); }
    UINT16 GetCb() { return m_pSettings->GetCb(); }

private:
    ColorSettings& Record() { return *m_pSettings; }
    eSysErrors StoreAndSignal(eSysErrors result) { return frameobj::Defer(*this, result); }

    ColorSettings* m_pSettings;
    ColorStatus* m_pStatus;
    [[maybe_unused]] UINT8 m_num = 0;
    bool m_bSettingChange = false;
    eColorParent m_ColorSel;
    eColorClassCaller m_eCaller;
    INT32 m_iOptIndex1;
    INT32 m_iOptIndex2;
    INT32 m_iOptIndex3;
    bool m_bBroadcast;
};

class ColorBucket : public ColorSetIF,
                    public ColorCmdIF,
                    public ColorSetStatusIF,
                    public Debug,
                    public FrameSubjectInterface
{
public:
    ColorBucket() = default; // no model: only a place holder
    ColorBucket(ColorSettings& settings, ColorStatus& status, UINT8 num);

    COLOR_SETTINGS_FIELDS(FRAME_DEFERRED_SETTER)

    void CtrlStartChunk() {}
    // COLOR_BUCKET_YCBCR when changed.
    void CtrlEndChunk();
    void SignalChange() { frameobj::Signal(m_bSettingChange, CHUNK_BUCKETS); }

private:
    ColorSettings& Record() { return *m_pSettings; }
    eSysErrors StoreAndSignal(eSysErrors result) { return frameobj::Defer(*this, result); }

    UINT8 m_num = 0;
    bool m_bSettingChange = false;
    ColorSettings* m_pSettings = nullptr;
    [[maybe_unused]] ColorStatus* m_pStatus = nullptr;
};
