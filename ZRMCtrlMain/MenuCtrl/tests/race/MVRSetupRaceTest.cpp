// The multiviewer set-up is asked whether tally holds a window's colour on
// the touch screen's thread while transition events refresh every window on
// another and a third changes the mirror: each answer is one whole state of
// the mirror, and the set-up's lock and the model lock keep their order.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "MVRSetupSupport.h"

namespace
{
using mvrtest::MVRFixture;

using MVRSetupRace = MVRFixture;

TEST_F(MVRSetupRace, AnswersAndRefreshesWhileTheMirrorChanges)
{
    lamps.Set("HME PGM", 0, 0, BUTTON_RED);
    // Window 6 and the half programme move together between input 12 and
    // input 13: always held by tally.
    auto select = [this](int iXPT) {
        Edit([iXPT](FrameSettings& s) {
            ToXPT(s.m_MVCardSettings.m_MVPIPSettings[6].m_PIPSrcSettings, iXPT);
            ToXPT(s.m_MECardSettings.m_HMESettings.m_BGSettings.m_PGMSrcSettings, iXPT);
        });
    };
    select(12);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int n = 0; !done.load(); ++n)
            select(n % 2 ? 12 : 13);
    });
    std::thread events([&] {
        while (!done.load())
            setup.ObserverUpdate(MIXER_TRANS_PROGRESS, "1 0 50");
    });
    int iHeld = 0;
    for (int i = 0; i < 300; ++i)
        iHeld += setup.NeedToOverrideUMDTextColor(6, Settings()) ? 1 : 0;
    done = true;
    writer.join();
    events.join();
    EXPECT_EQ(iHeld, 300);
    links.Take();
}

} // namespace
