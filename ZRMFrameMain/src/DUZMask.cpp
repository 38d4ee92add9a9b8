#include "frameobj/DUZMask.h"

DUZMask::DUZMask(INT32 cardInstance, RectSel sel, UINT8 num, tag_eConnectorType conn, MaskSettings* settings,
                 bool broadcast)
    : m_iCardInstance(cardInstance), m_sel(sel), m_num(num), m_eConn(conn), m_bBroadcast(broadcast),
      m_pSettings(settings)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", "ZRMFrameMain/DUZMask");
}

void DUZMask::SignalChange()
{
    if (!m_bBroadcast)
        return;
    SetPostCheck(true, m_sel == RectSet_None ? CHUNK_DVE_CARD : CHUNK_UNSPECIFIED);
}
