// The AUTO TRANS button of the remote aux panels runs the frame object's aux
// transition. The process's frame object, once made, stays for the rest of
// the process and colours every source button from its empty mirror; these
// tests therefore run in a binary of their own.
#include <gtest/gtest.h>

#include "AuxRemotePanelFixture.h"
#include "frameobj/Frame.h"

namespace
{
using namespace auxpaneltest;

TEST_F(AuxRemotePanelTest, AutoTransShowsAndRunsOnlyOnAnAuxMixer)
{
    Frame* pFrame = StartFrameMgr();
    const auto previous = pFrame->ProcessAuxTrans;
    Lines transitions;
    pFrame->ProcessAuxTrans = [&](const std::string& outputs) {
        transitions.push_back(outputs);
        return eERR_OK;
    };
    core.mixers = {1};
    panel->handleAuxAssigment(kStd2, 1);
    EXPECT_EQ(Take().back(), "label 127.0.0.4 12 " + kAutoTrans + " red");
    panel->handleAuxAssigment(kStd, 0);
    EXPECT_EQ(Take().back(), "label 127.0.0.2 12  off");
    panel->doButtonPress(kStd, 12);
    panel->doButtonPress(kStd2, 12);
    EXPECT_EQ(transitions, Lines{"2"}) << "numbered from 1";
    EXPECT_TRUE(core.routes.empty());

    // The mixer card's output 1 is aux output 1's target.
    EXPECT_EQ(Event(AUX_OUT_MIXER_TYPE, "0 5 1 0"), eERR_OK);
    EXPECT_EQ(Take(), Lines{"label 127.0.0.4 12 " + kAutoTrans + " red"});
    core.mixers.clear();
    EXPECT_EQ(Event(AUX_OUT_MIXER_TYPE, "0 0 1 0"), eERR_OK);
    EXPECT_EQ(Take(), Lines{"label 127.0.0.4 12  off"});
    for (const char* szOther : {"0 0 4 0", "4 2 0 0", "3 2147483647 0 0", "0 0 -1 0"})
        EXPECT_EQ(Event(AUX_OUT_MIXER_TYPE, szOther), eERR_OK) << szOther;
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Event(AUX_OUT_MIXER_TYPE, "0 0"), eERR_FAILED);
    pFrame->ProcessAuxTrans = previous;
}

} // namespace
