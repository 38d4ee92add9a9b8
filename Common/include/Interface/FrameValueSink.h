// Where the stores send values for the touch-screen menu: an item, a property
// and a value, the value as the caller gives it, a text or an integer (the
// menu reads "3" and 3 differently). The menu's control interface registers
// itself at start-up; while none is registered, nothing is sent.
#pragma once

#include <string>

class IFrameValueSink
{
public:
    virtual ~IFrameValueSink() = default;
    virtual void FrameValueChanged(const std::string& item, const std::string& property,
                                   const std::string& value) = 0;
    // An integer value; a sink that carries only texts gets its decimal text.
    virtual void FrameValueChanged(const std::string& item, const std::string& property, int value)
    {
        FrameValueChanged(item, property, std::to_string(value));
    }
};

// The registered sink, or null. Registering null removes it.
IFrameValueSink* GetFrameValueSink();
void SetFrameValueSink(IFrameValueSink* pSink);
