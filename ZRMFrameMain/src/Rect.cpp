/*
 * Wraps an input's crop rectangle and reports it on the NIC rect event when it changed within the
 * chunk and the crop broadcasts.
 */
#include "frameobj/Rect.h"

Crop::Crop(INT32 cardInstance, CropSel sel, UINT8 num, eConnectorType conn, CropSettings* settings, bool broadcast)
    : m_iCardInstance(cardInstance), m_sel(sel), m_num(num), m_eConn(conn), m_bBroadcast(broadcast),
      m_pSettings(settings)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", "ZRMFrameMain/Crop");
    // The inner rect is always built broadcasting, so only the Crop's own flag gates the event.
    m_pRect = std::make_unique<Rect>(cardInstance, RectSel_Crop, num, conn, &settings->m_RectSettings, true);
}

INT32 Crop::StartChunk()
{
    m_pRect->StartChunk();
    return 0;
}

INT32 Crop::FinishChunk()
{
    RectSettings* pRect = m_pRect->GetSettings();
    if (pRect == nullptr || !pRect->AnythingSet() || !m_bBroadcast)
        return 0;
    // The event numbers are 1-based, so card 0 with input 0 gives "0 1 1 c ..." where c is the
    // connector.
    UpdateObserversF(FRAME_INPUT_NIC_RECT, "%d %d %d %d %d %d %d %d", 0, m_iCardInstance + 1, m_num + 1, m_eConn,
                     pRect->GetHPos(), pRect->GetVPos(), static_cast<INT32>(pRect->GetHSize()),
                     static_cast<INT32>(pRect->GetVSize()));
    return 0;
}
