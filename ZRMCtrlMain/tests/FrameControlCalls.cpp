/*
 * Runs control operations on the process's frame object from StartFrameMgr, so a test can call
 * them without including the frame's header. Each sample is a closure that captures the frame
 * pointer and the source by value and takes its fixed arguments. The fill pair sets key iKey of
 * the first M/E through the frame and reads it back from the frame settings.
 */
#include "FrameControlCalls.h"

#include "frameobj/Frame.h"
#include "mixer/MECard.h"

std::vector<FrameControlCall> FrameForwarderSamples()
{
    Frame* pFrame = StartFrameMgr();
    sFrameInputStruct source;
    source.eSrcType = SrcType_XPTInput;
    source.eInputNum = XPTInput_SLOT3_IN5;
    return {
        {"SetKeyMix", [=] { return pFrame->SetKeyMix(MIXER_PANEL, 1, 0); }},
        {"SetProgramSource", [=] { return pFrame->SetProgramSource(MIXER_PANEL, 0, source); }},
        {"SetKeyClip", [=] { return pFrame->SetKeyClip(HALF_MIXER_PANEL, 0, 0, 42.5f); }},
        {"SetMETransTime", [=] { return pFrame->SetMETransTime(MIXER_PANEL, 1, 45); }},
        {"SetMEWipeEdgeColor", [=] { return pFrame->SetMEWipeEdgeColor("M/E 2", 16, 128, 240); }},
        {"SetFreezeSource", [=] { return pFrame->SetFreezeSource(XPTInput_SLOT3_IN5, true, true); }},
    };
}

eSysErrors FrameSetME1KeyFill(int iKey, int iFill)
{
    return StartFrameMgr()->SetKeyFill(MIXER_PANEL, 0, iKey, static_cast<KeyFillType>(iFill));
}

int FrameME1KeyFill(int iKey)
{
    Frame* pFrame = StartFrameMgr();
    // The guard stays held until the function returns, which covers the settings read.
    auto guard = pFrame->ModelGuard();
    return pFrame->GetFrameSettings()->m_MECardSettings.m_FMESettings[0].m_KeySettings[iKey].GetFillType();
}
