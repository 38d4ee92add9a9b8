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

namespace frameobj
{
// What a rectangle and a picture-in-picture mask share: they report nothing
// themselves. Their setters store (marking the value set in the record) and
// raise the change group: RectSet_None (a DVE key frame's window) the DVE
// group, every other selector the unspecified one; nothing when not
// broadcasting. StartChunk clears the record's is-set flags, so that at the
// end of the chunk they tell what this chunk wrote.
template <class Settings>
class WindowPart
{
public:
    WindowPart(RectSel sel, bool broadcast, Settings* settings)
        : m_sel(sel), m_bBroadcast(broadcast), m_pSettings(settings)
    {
    }

    void SignalChange()
    {
        if (m_bBroadcast)
            SetPostCheck(true, m_sel == RectSet_None ? CHUNK_DVE_CARD : CHUNK_UNSPECIFIED);
    }
    void StartChunk() { m_pSettings->UnSetAll(); }
    void EndChunk() {}
    Settings* GetSettings() { return m_pSettings; }
    void Init(RectSel sel) { m_sel = sel; }

protected:
    Settings& Record() { return *m_pSettings; }
    eSysErrors StoreAndSignal(eSysErrors result) { return Defer(*this, result); }

private:
    RectSel m_sel;
    bool m_bBroadcast;
    Settings* m_pSettings;
};
} // namespace frameobj

class Rect : public RectSetIF,
             public RectCmdIF,
             public RectSetStatusIF,
             public FrameSubjectInterface,
             public frameobj::WindowPart<RectSettings>
{
public:
    Rect(INT32 cardInstance, RectSel sel, UINT8 num, eConnectorType conn, RectSettings* settings, bool broadcast)
        : WindowPart(sel, broadcast, settings), m_iCardInstance(cardInstance), m_num(num), m_eConn(conn)
    {
    }

    RECT_SETTINGS_FIELDS(FRAME_DEFERRED_SETTER)

private:
    [[maybe_unused]] INT32 m_iCardInstance;
    [[maybe_unused]] UINT8 m_num;
    [[maybe_unused]] eConnectorType m_eConn;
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
