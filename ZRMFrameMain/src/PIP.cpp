/*
 * Tracks a picture-in-picture's four rectangles (input window, output window, uncropped output
 * window and mask) together with its aspect settings, and reports them as one event when any of
 * them changed in a chunk. RectValues reads a rectangle's position and size, casting the sizes so
 * they print with "%d". StartChunk starts the four rects. FinishChunk clears every changed flag
 * and then reports only if the PIP broadcasts.
 */
#include "frameobj/PIP.h"

namespace
{
// The four numbers of a rectangle in event order (sizes as "%d").
struct RectValues
{
    explicit RectValues(RectSettings& r)
        : hpos(r.GetHPos()), vpos(r.GetVPos()), hsize(static_cast<INT32>(r.GetHSize())),
          vsize(static_cast<INT32>(r.GetVSize()))
    {
    }
    INT32 hpos;
    INT32 vpos;
    INT32 hsize;
    INT32 vsize;
};
} // namespace

PIP::PIP(int card, PIPSelParent sel, UINT8 input, UINT8 keyFrame, tag_eConnectorType conn, PIPSettings* settings,
         bool broadcast)
    : m_iCardInstance(card), m_sel(sel), m_uiInput(input), m_uiKeyFrame(keyFrame), m_eConn(conn),
      m_IWINRect(card, RectSel_IWIN, input, conn,
                 &frameobj::Required(settings, "m_pSettings", "ZRMFrameMain/PIP")->m_IWINRectSettings, broadcast),
      m_OWINRect(card, RectSel_OWIN, input, conn, &settings->m_OWINRectSettings, broadcast),
      m_UncroppedOWINRect(card, RectSel_UncroppedOWIN, input, conn, &settings->m_UncroppedOWINRectSettings, broadcast),
      m_Mask(card, RectSel_IWIN, input, conn, &settings->m_MaskSettings, broadcast), m_pSettings(settings),
      m_bBroadcast(broadcast)
{
    // DVE inputs start every rect with RectSet_None.
    if (m_sel == PIPSelParent_DVE_Input)
    {
        m_IWINRect.Init(RectSet_None);
        m_OWINRect.Init(RectSet_None);
        m_UncroppedOWINRect.Init(RectSet_None);
        m_Mask.Init(RectSet_None);
    }
}

void PIP::SignalChange()
{
    if (!m_bBroadcast)
        return;
    // A post-check is requested only for broadcasting PIPs. DVE inputs target the DVE card chunk,
    // and all others use CHUNK_UNSPECIFIED.
    SetPostCheck(true, m_sel == PIPSelParent_DVE_Input ? CHUNK_DVE_CARD : CHUNK_UNSPECIFIED);
}

INT32 PIP::StartChunk()
{
    m_IWINRect.StartChunk();
    m_OWINRect.StartChunk();
    m_UncroppedOWINRect.StartChunk();
    m_Mask.StartChunk();
    return 0;
}

INT32 PIP::FinishChunk()
{
    RectSettings* pIWIN = m_IWINRect.GetSettings();
    RectSettings* pOWIN = m_OWINRect.GetSettings();
    RectSettings* pUncropped = m_UncroppedOWINRect.GetSettings();
    MaskSettings* pMask = m_Mask.GetSettings();
    // If any record is missing, nothing is cleared or reported.
    if (pIWIN == nullptr || pOWIN == nullptr || pUncropped == nullptr || pMask == nullptr || m_pSettings == nullptr)
        return 0;
    const bool changed = pIWIN->AnythingSet() || pOWIN->AnythingSet() || pUncropped->AnythingSet() ||
                         pMask->AnythingSet() || m_bAspectRatioTypeSet || m_bCustomAspectRatioSet;
    if (!changed)
        return 0;
    // Flags are cleared before the broadcast check, so non-broadcasting PIPs also start the next
    // chunk clean.
    pIWIN->UnSetAll();
    pOWIN->UnSetAll();
    pUncropped->UnSetAll();
    pMask->UnSetAll();
    m_bAspectRatioTypeSet = false;
    m_bCustomAspectRatioSet = false;
    if (!m_bBroadcast)
        return 0;

    const RectValues o(*pOWIN);
    const RectValues i(*pIWIN);
    const RectValues u(*pUncropped);
    const double top = pMask->GetTop();
    const double bottom = pMask->GetBottom();
    const double left = pMask->GetLeft();
    const double right = pMask->GetRight();
    const int aspect = m_pSettings->GetAspectRatioType();
    const double custom = m_pSettings->GetCustomAspectRatio();
    switch (m_sel)
    {
    case PIPSelParent_UIC_Input:
        // UIC events carry 22 fields: a leading 1, the 1-based card and input, the connector, the
        // output, input and uncropped rects, the four mask edges, the aspect type and the custom
        // ratio. For example, card 0 with input 2 starts "1 1 3".
        UpdateObserversF(FRAME_INPUT_UIC_RECT, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %f %f %f %f %d %f", 1,
                         m_iCardInstance + 1, m_uiInput + 1, m_eConn, o.hpos, o.vpos, o.hsize, o.vsize, i.hpos, i.vpos,
                         i.hsize, i.vsize, u.hpos, u.vpos, u.hsize, u.vsize, top, bottom, left, right, aspect, custom);
        break;
    case PIPSelParent_DVE_Input:
    case PIPSelParent_UOC_Input:
        // DVE and UOC events insert the 1-based key frame as the fifth field, for 23 fields in
        // all.
        UpdateObserversF(m_sel == PIPSelParent_DVE_Input ? FRAME_INPUT_DVE_RECT : FRAME_INPUT_UOC_RECT,
                         "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %f %f %f %f %d %f", 1, m_iCardInstance + 1,
                         m_uiInput + 1, m_eConn, m_uiKeyFrame + 1, o.hpos, o.vpos, o.hsize, o.vsize, i.hpos, i.vpos,
                         i.hsize, i.vsize, u.hpos, u.vpos, u.hsize, u.vsize, top, bottom, left, right, aspect, custom);
        break;
    case PIPSelParent_NIC_Input:
    // NIC and MVR inputs clear their flags but send no rect event.
    case PIPSelParent_MVR_Input: break;
    }
    return 0;
}
