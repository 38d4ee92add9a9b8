// A rectangle of an owner and the crop of a native input. A rectangle
// reports nothing itself: its setters store (which marks the value set in
// the mirrored record) and raise the change group; its owner reports the
// whole rectangle at the end of the chunk when the record says something was
// set. The crop is such an owner.
#pragma once

#include <memory>

#include "frameobj/FrameEntity.h"
#include "frameobj/FrameTypes.h"
#include "geometry/Crop.h"
#include "geometry/Rect.h"
#include "video/VideoFormatDefs.h"

class Rect : public RectSetIF, public RectCmdIF, public RectSetStatusIF, public FrameSubjectInterface
{
public:
    Rect(INT32 cardInstance, RectSel sel, UINT8 num, eConnectorType conn, RectSettings* settings, bool broadcast)
        : m_iCardInstance(cardInstance), m_sel(sel), m_num(num), m_eConn(conn), m_bBroadcast(broadcast),
          m_pSettings(settings)
    {
    }

    RECT_SETTINGS_FIELDS(FRAME_DEFERRED_SETTER)

    // RectSet_None (a DVE key frame's window) raises the DVE group, every
    // other rectangle the unspecified one; silent when not broadcasting.
    void SignalChange();
    // Clears the record's is-set flags: at the end of the chunk they tell
    // what this chunk wrote.
    void StartChunk() { m_pSettings->UnSetAll(); }
    void EndChunk() {}
    RectSettings* GetSettings() { return m_pSettings; }
    void Init(RectSel sel) { m_sel = sel; }

private:
    RectSettings& Record() { return *m_pSettings; }
    eSysErrors StoreAndSignal(eSysErrors result) { return frameobj::Defer(*this, result); }

    [[maybe_unused]] INT32 m_iCardInstance;
    RectSel m_sel;
    [[maybe_unused]] UINT8 m_num;
    [[maybe_unused]] eConnectorType m_eConn;
    bool m_bBroadcast;
    RectSettings* m_pSettings;
};

class Crop : public CropSetIF, public CropCmdIF, public CropSetStatusIF, public FrameSubjectInterface
{
public:
    // The crop's rectangle always broadcasts, also when the crop does not.
    Crop(INT32 cardInstance, CropSel sel, UINT8 num, eConnectorType conn, CropSettings* settings, bool broadcast);
    ~Crop() override = default;
    Crop(const Crop&) = delete;
    Crop& operator=(const Crop&) = delete;

    RectSetIF* GetRectSetIF() override { return m_pRect.get(); }
    RectCmdIF* GetRectCmdIF() override { return m_pRect.get(); }
    RectSetStatusIF* GetRectSetStatusIF() override { return m_pRect.get(); }

    INT32 StartChunk();
    // FRAME_INPUT_NIC_RECT with all four values when the chunk wrote any.
    INT32 FinishChunk();

private:
    INT32 m_iCardInstance;
    [[maybe_unused]] CropSel m_sel;
    UINT8 m_num;
    eConnectorType m_eConn;
    bool m_bBroadcast;
    std::unique_ptr<Rect> m_pRect;
    CropSettings* m_pSettings;
};
