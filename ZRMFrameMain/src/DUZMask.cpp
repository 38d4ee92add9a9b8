/*
 * Builds a mask window part with its card instance, number and connector, and requires a non-null
 * mask settings pointer.
 */
#include "frameobj/DUZMask.h"

DUZMask::DUZMask(INT32 cardInstance, RectSel sel, UINT8 num, tag_eConnectorType conn, MaskSettings* settings,
                 bool broadcast)
    : WindowPart(sel, broadcast, frameobj::Required(settings, "m_pSettings", "ZRMFrameMain/DUZMask")),
      m_iCardInstance(cardInstance), m_num(num), m_eConn(conn)
{
}
