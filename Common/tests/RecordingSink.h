// Records what the stores send to the touch-screen menu, and registers itself
// as the menu for as long as it lives.
#pragma once

#include <string>
#include <vector>

#include "Interface/FrameValueSink.h"

class RecordingSink : public IFrameValueSink
{
public:
    struct Sent
    {
        std::string item, property, value;
        bool operator==(const Sent&) const = default;
    };

    RecordingSink() { SetFrameValueSink(this); }
    ~RecordingSink() override { SetFrameValueSink(nullptr); }

    void FrameValueChanged(const std::string& item, const std::string& property, const std::string& value) override
    {
        m_sent.push_back({item, property, value});
    }

    std::vector<Sent> m_sent;
};
