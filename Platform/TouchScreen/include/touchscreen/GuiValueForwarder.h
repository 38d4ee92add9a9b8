// Hands the values the stores and the frame link send for the menu
// (IFrameValueSink) to the touch-screen GUI of the moment, a text as a text
// and an integer as an integer. The
// process registers one as the value sink until the menu's control interface
// takes that place; with no GUI the values go nowhere.
#pragma once

#include "Interface/FrameValueSink.h"

class GuiValueForwarder : public IFrameValueSink
{
public:
    void FrameValueChanged(const std::string& item, const std::string& property, const std::string& value) override;
    void FrameValueChanged(const std::string& item, const std::string& property, int value) override;
};
