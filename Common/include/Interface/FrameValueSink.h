// Where the stores send values for the touch-screen menu: an item, a property
// and a value, all text. The menu's control interface registers itself at
// start-up; while none is registered, nothing is sent.
#pragma once

#include <string>

class IFrameValueSink
{
public:
    virtual ~IFrameValueSink() = default;
    virtual void FrameValueChanged(const std::string& item, const std::string& property,
                                   const std::string& value) = 0;
};

// The registered sink, or null. Registering null removes it.
IFrameValueSink* GetFrameValueSink();
void SetFrameValueSink(IFrameValueSink* pSink);
