/*
 * Maps a test-pattern selector to its raster event: NAC, MVR and UOC each have their own, and
 * every other selector gets the M/E card's event.
 */
#include "frameobj/RasterBox.h"

eFrameListenerEvent RasterBox::EventOf(eTestPatternSelParent eSel)
{
    switch (eSel)
    {
    case eTestPatternSelParent_NAC: return NAC_CARD_OUTPUT_RASTER;
    case eTestPatternSelParent_MVR: return MVR_CARD_OUTPUT_RASTER;
    case eTestPatternSelParent_UOC: return UOC_CARD_OUTPUT_RASTER;
    default: return ME_CARD_OUTPUT_RASTER;
    }
}
