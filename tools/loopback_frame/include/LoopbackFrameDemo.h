// The changes the loopback frame makes by itself in a demonstration, as an
// operator at another panel would: M/E 1's programme and preview sources step
// through the inputs of slot 1, and aux output 1 takes another input. Each
// step is a change of the frame's own (LoopbackFrame::Change: its model
// changed and the change queued for the asynchronous link in one step), and
// keeps the document the frame pushes.
#pragma once

#include <string>

#include "source/SrcTypes.h"

class LoopbackFrame;

class LoopbackFrameDemo
{
public:
    // The frame must answer with a model (UseModel) while it steps.
    explicit LoopbackFrameDemo(LoopbackFrame& frame) : m_frame(frame) {}
    // Makes the next change; returns what changed, for a person to read.
    std::string Step();
    // A crosspoint input as the steps name it: "slot 1 input 1" to "slot 1
    // input 5", any other "crosspoint input N".
    static std::string SourceName(XPTInput eInput);
    // The settings document of the last change.
    const std::string& LastDocument() const { return m_lastDocument; }

private:
    LoopbackFrame& m_frame;
    unsigned m_uiStep = 0;
    std::string m_lastDocument;
};
