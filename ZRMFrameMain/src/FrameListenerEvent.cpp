/*
 * Maps a listener event number to its name through the event list macro, returning null for
 * unknown numbers.
 */
#include "frameobj/FrameListenerEvent.h"

namespace frameobj
{
const char* FrameListenerEventName(int event)
{
    switch (event)
    {
#define FRAME_DETAIL_EVENT_NAME(name, number)                                                                       \
    case number: return #name;
        FRAME_LISTENER_EVENTS(FRAME_DETAIL_EVENT_NAME)
#undef FRAME_DETAIL_EVENT_NAME
    default: return nullptr;
    }
}
} // namespace frameobj
