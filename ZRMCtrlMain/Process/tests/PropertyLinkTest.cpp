// The menu's writes against a frame that does not answer and against the
// mirror being written by another thread.
#include <QVariant>

#include <atomic>
#include <chrono>
#include <thread>

#include "PropertyTestSupport.h"
#include "ctrlmain/FrameCommBuilders.h"
#include "ctrlprocess/FactorySetup.h"
#include "frameobj/Frame.h"

namespace
{
using Clock = std::chrono::steady_clock;

double SecondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}
} // namespace

// "RST_TQ2" sends ten commands on the main link. A frame that takes them and
// never answers holds the write for one response time-out, not ten: the
// time-out closes the link, and the write's later commands find it closed.
TEST_F(PropertyTest, AFrameThatDoesNotAnswerHoldsAWriteForOneResponseTimeOut)
{
    OpenLinks();
    frame.SetDefaultAnswer(LoopbackFrame::kMain, LoopbackFrame::Silence());
    const double seconds = SecondsOf([&] { Write("", "RST_TQ2", 0); });
    ExpectWriteOver();
    const double timeout = kCommandTimeoutMS / 1000.0;
    EXPECT_GE(seconds, timeout * 0.9);
    // Ten time-outs would be ten times this; the margin is for a loaded machine.
    EXPECT_LT(seconds, timeout * 2.5) << "more than one response time-out";
    EXPECT_FALSE(links.main.IsSocketOpen());
    // The frame is lost now: the same write answers at once.
    EXPECT_LT(SecondsOf([&] { Write("", "RST_TQ2", 0); }), 1.0);
    ExpectWriteOver();
}

// The mirror is written by the links' threads while the menu's writes read
// it: every read of a write holds the model lock (ThreadSanitizer checks).
TEST_F(PropertyTest, WritesReadTheMirrorUnderTheModelLockWhileDocumentsAreApplied)
{
    Frame* pFrame = GetFrame();
    ASSERT_NE(pFrame, nullptr);
    std::atomic<bool> bStop{false};
    std::thread applier([&] {
        for (int i = 0; !bStop.load(); ++i)
        {
            pFrame->StartChunk();
            FrameSettings& settings = *pFrame->GetFrameSettings();
            settings.m_MECardSettings.m_AUXSettings[0].m_AuxMixerSettings.SetMixerType(
                i % 2 ? eAuxMixer_Mixer : eAuxMixer_Pgm_Prw);
            settings.m_UOCardSettings[1].m_UOChannelSettings[0].m_AuxMixerSettings.SetMixerType(
                i % 2 ? eAuxMixer_Mixer : eAuxMixer_Standard);
            pFrame->GetFrameStatus()->SetFrameState(i % 3 ? Frame_Ready : Frame_Init);
            pFrame->GetWidescreen(0)->SetScreenAssigned(UINT8(i % 6), i % 2 == 0);
            pFrame->FinishChunk();
        }
    });
    // The links are closed: every write reads the mirror, sends nothing and
    // ends at once.
    TessaroSetup setup(&links.main, pFrame);
    for (int i = 0; i < 200; ++i)
    {
        Write("", "RST_TQ2", 0);
        setup.IsValidTessaroSetup();
        setup.AddWSAuxScreensToATRN_CUT(SlotNum_11, 0, eCutTrans, nullptr);
        setup.SetupMVRPIP(0, Crosspoint_Mixer_Module, SlotNum_8, 0, true);
    }
    bStop = true;
    applier.join();
    ExpectWriteOver();
    auto model = pFrame->ModelGuard();
    pFrame->GetFrameStatus()->SetFrameState(Frame_Init);
    for (UINT8 screen = 0; screen < 6; ++screen)
        pFrame->GetWidescreen(0)->SetScreenAssigned(screen, false);
}
