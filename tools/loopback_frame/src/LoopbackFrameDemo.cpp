/*
 * Acts as an operator at another panel. Each Step makes one change through the frame's Change,
 * which the frame pushes on its asynchronous link, and returns a line naming the change. Steps
 * cycle through M/E 1 programme, M/E 1 preview and aux 1, each taking one of the five slot 1
 * inputs.
 */
#include "LoopbackFrameDemo.h"

#include <cstdio>
#include <string>

#include "LoopbackFrame.h"
#include "root/FrameSettings.h"

namespace
{
// The inputs of the native input card in slot 1, in the order of its
// connectors (named 1 to 5 for a person).
constexpr XPTInput kSlot1Inputs[] = {XPTInput_SLOT1_IN0, XPTInput_SLOT1_IN1, XPTInput_SLOT1_IN2,
                                     XPTInput_SLOT1_IN3, XPTInput_SLOT1_IN4};
constexpr unsigned kInputCount = sizeof kSlot1Inputs / sizeof kSlot1Inputs[0];

// input is an index from 0 to 4 into the slot 1 inputs.
void Take(SrcSettings& src, unsigned input)
{
    src.SetSrcType(SrcType_XPTInput);
    src.SetXPTInput(kSlot1Inputs[input]);
}
} // namespace

std::string LoopbackFrameDemo::SourceName(XPTInput eInput)
{
    for (unsigned i = 0; i < kInputCount; ++i)
        if (kSlot1Inputs[i] == eInput)
            return "slot 1 input " + std::to_string(i + 1);
    // Any other input is named by its enum value.
    return "crosspoint input " + std::to_string(static_cast<int>(eInput));
}

std::string LoopbackFrameDemo::Step()
{
    const unsigned step = m_uiStep++;
    // Each round of three steps moves every source on by one input. Programme, preview and aux
    // take offsets 0, 1 and 2, so within a round they hold different inputs. E.g. step 4 is round
    // 1, preview, input (1 + 1) % 5 = 2, reported as input 3.
    const unsigned round = step / 3;
    char what[96];
    switch (step % 3)
    {
    case 0:
    {
        const unsigned input = round % kInputCount;
        m_lastDocument = m_frame.Change(
            [&](FrameSettings& s) { Take(s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings, input); });
        std::snprintf(what, sizeof what, "M/E 1 programme takes slot 1 input %u", input + 1);
        break;
    }
    case 1:
    {
        const unsigned input = (round + 1) % kInputCount;
        m_lastDocument = m_frame.Change(
            [&](FrameSettings& s) { Take(s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PSTSrcSettings, input); });
        std::snprintf(what, sizeof what, "M/E 1 preview takes slot 1 input %u", input + 1);
        break;
    }
    default:
    {
        const unsigned input = (round + 2) % kInputCount;
        m_lastDocument = m_frame.Change(
            [&](FrameSettings& s) { Take(s.m_MECardSettings.m_AUXSettings[0].m_AuxSrcSettings, input); });
        std::snprintf(what, sizeof what, "aux 1 takes slot 1 input %u", input + 1);
        break;
    }
    }
    return what;
}
