// The raster box of an output: its mode reports at once, with the owner's
// panel kind, card index, picture selector and output index.
#pragma once

#include "base/Debug.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/FrameTypes.h"
#include "output/RasterBox.h"

class RasterBox : public RasterBoxSetIF,
                  public RasterBoxCmdIF,
                  public RasterBoxSetStatusIF,
                  public Debug,
                  public FrameSubjectInterface
{
public:
    RasterBox(RasterBoxSettings* pSettings, RasterBoxStatus* pStatus, UINT8 num, UINT8 uiOutIndex, ePanelType eType,
              eTestPatternSelParent eSel)
        : m_num(num), m_uiOutIndex(uiOutIndex), m_eType(eType), m_eTPSel(eSel), m_pSettings(pSettings),
          m_pStatus(pStatus)
    {
    }

    FRAME_IMMEDIATE_SETTER(SetRasterBoxMode, Mode, EventOf(m_eTPSel))

    // The event of the picture's kind of card.
    static eFrameListenerEvent EventOf(eTestPatternSelParent eSel);

private:
    // Without settings the store counts as done.
    template <class Store>
    eSysErrors Immediate(eFrameListenerEvent eEvent, Mode value, Store&& store)
    {
        const eSysErrors result = m_pSettings != nullptr ? store(*m_pSettings) : eERR_OK;
        if (result < 0)
            return result;
        UpdateObserversF(eEvent, "%d %d %d %d %d", m_eType, m_num, m_eTPSel, static_cast<int>(value), m_uiOutIndex);
        return result;
    }

    UINT8 m_num;
    UINT8 m_uiOutIndex;
    ePanelType m_eType;
    eTestPatternSelParent m_eTPSel;
    RasterBoxSettings* m_pSettings;
    [[maybe_unused]] RasterBoxStatus* m_pStatus;
};
