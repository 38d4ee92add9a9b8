/*
 * Stores a video colour's identity and works out its slot from the parent and the card.
 */
#include "frameobj/VideoColor.h"

namespace
{
INT32 SlotOf(eInputTypeParent sel, INT32 cardInstance)
{
    // A DSK input is always slot 7 and number 1. DVE card 1 gives slot 9, UOC card 1 gives 11, and
    // any other parent gives the card itself.
    switch (sel)
    {
    case eInputTypeParent_DSK_Input: return 7;
    case eInputTypeParent_DVE: return cardInstance + 8;
    case eInputTypeParent_UOC: return cardInstance + 10;
    default: return cardInstance;
    }
}
} // namespace

VideoColor::VideoColor(INT32 cardInstance, eInputTypeParent sel, UINT8 num, UINT8 optNum1, bool broadcast,
                       VideoColorSettings* settings)
    : m_num(sel == eInputTypeParent_DSK_Input ? 1 : num), m_sel(sel), m_CardInstance(cardInstance),
      m_Slot(SlotOf(sel, cardInstance)), m_uiOptNum1(optNum1), m_bBroadcast(broadcast), m_pSettings(settings)
{
}
