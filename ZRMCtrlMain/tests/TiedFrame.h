// The process-wide frame object tied to the links for a test's life, and the
// events its observers saw. Kept apart from the frame object's header, which
// cannot share a translation unit with the link's.
#pragma once

#include <string>

#include "frameobj/FrameListenerEvent.h"

class FrameSettings;
class FrameStatus;

class TiedFrame
{
public:
    // Starts the frame object if needed, ties it to the links and forgets
    // the events seen so far.
    TiedFrame();
    ~TiedFrame();
    TiedFrame(const TiedFrame&) = delete;
    TiedFrame& operator=(const TiedFrame&) = delete;

    FrameSettings& Settings();
    FrameStatus& Status();
    // Whether the frame's observers (or the controller-side handler's) saw
    // this event with this text.
    bool Saw(eFrameListenerEvent eEvent, const std::string& text);
};
