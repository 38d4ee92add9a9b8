// The universal output channels' values: picture processing, timing offsets,
// sync settings and the card's de-interlacer.
#include "MenuDispatch.h"
#include "ctrlmain/TranslateSlots.h"

namespace menuctrl
{
namespace
{

// Any event without a case of its own, which includes the de-interlacer status, falls to
// "UOC_DeintStatus".
const char* GroupOf(eFrameListenerEvent eEvent)
{
    switch (eEvent)
    {
    case UOC_MOTION_THRESHOLD: return "UOC_MotionThreshold";
    case UOC_DEINTERLACER_TYPE: return "UOC_DeInterlace";
    case UOC_H_OFFSET: return "UOC_HOffset";
    case UOC_V_OFFSET: return "UOC_SDIVOffset";
    case UOC_SHARPNESS: return "UOC_Sharpness";
    case UOC_FLICKER: return "UOC_FLicker";
    case UOC_HD15_SYNC_TYPE: return "UOC_HD15SyncType";
    case UOC_HD15_SYNC_POLARITY: return "UOC_HD15SyncPolarity";
    case UOC_DVI_SYNC_POLARITY: return "UOC_DVISyncPolarity";
    default: return "UOC_DeintStatus";
    }
}

tag_eSysErrors SendOutputChannelValue(const MenuEvent& e)
{
    int v[3];
    if (!e.Ints(v, 3))
        return eERR_OK;
    // The item is "3 slot output": field 0 shifted by the slot offset, and field 1 counted from 1.
    // For example, with an offset of 10, the text "2 0 5" gives item "3 12 1" and value 5.
    const int item[] = {3, v[0] + GetUOCSlotOffset(), v[1] + 1};
    e.Send(MenuText().Ints(item, 3, ' ').ToQString(), GroupOf(e.eEvent), QVariant(v[2]));
    return eERR_OK;
}

// One row covers the whole event range, from motion threshold to de-interlacer status.
constexpr MenuRow kRows[] = {
    {UOC_MOTION_THRESHOLD, UOC_DEINTERLACER_STATUS, SendOutputChannelValue},
};

} // namespace

std::span<const MenuRow> OutputChannelValueRows() { return kRows; }

} // namespace menuctrl
