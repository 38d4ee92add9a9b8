// What the remote aux panels take from the process's frame object: the
// AUTO TRANS button runs its aux transition, and the source buttons' colours
// follow its inputs. The frame object, once made, stays for the rest of the
// process and colours every source button from its mirror; these tests
// therefore run in a binary of their own.
#include <gtest/gtest.h>

#include "AuxRemotePanelFixture.h"
#include "frameobj/Frame.h"
#include "root/FrameSettings.h"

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

// A changed input state recolours the source buttons it shows on: every aux
// panel, standard or user-defined, gets the new colour of each changed
// button, and only of those.
TEST_F(AuxRemotePanelTest, AnInputStateChangeRecoloursTheStandardButtonsOfEveryAuxPanel)
{
    Frame* pFrame = StartFrameMgr();
    FrameSettings& live = *pFrame->GetFrameSettings();
    const auto saved = std::make_unique<FrameSettings>(live);
    const auto reportErrors = [&](Mode eMode) {
        for (auto& card : live.m_NICardSettings)
            for (auto& input : card.m_NativeInputSettings)
                input.m_InputSettings.SetErrorReportingMode(eMode);
    };
    reportErrors(Mode_Off);
    panel->initializeStandardButtons();
    Assign(kStd, 0);
    Assign(kList, 0, 1);
    for (int k = 1; k <= 10; ++k)
        ASSERT_EQ(StdColor(k), "green") << k;
    reportErrors(Mode_On);
    EXPECT_EQ(Event(FRAME_INPUT_SYNC_STATUS, ""), eERR_OK);
    Lines expected;
    for (int k = 1; k <= 10; ++k)
        if (StdColor(k) != "green")
            for (const char* szIp : {"127.0.0.2", "127.0.0.3"})
                expected.push_back("backlight " + std::string(szIp) + " " + std::to_string(k) + " " + StdColor(k));
    EXPECT_FALSE(expected.empty()) << "inputs without sync show red";
    EXPECT_EQ(Take(), expected);
    EXPECT_EQ(Event(SLOT_STATUS_AND_TYPE, ""), eERR_OK);
    EXPECT_TRUE(Take().empty()) << "nothing changed";
    live = *saved;
}
} // namespace
