// The banks' transitions, background, clean feed, wipes, fade to black, the
// entities' colours and the colour buckets.
#include <gtest/gtest.h>

#include <thread>

#include "MenuTestSupport.h"
#include "elements/Translations.h"
#include "mixer/MECard.h"
#include "platform/Log.h"

namespace
{
using menutest::EventCase;
using TransitionValues = menutest::MenuFixture;

TEST_F(TransitionValues, EventTable)
{
    const std::string border = TranslateDVECardToString(2, 1, 2);
    const EventCase cases[] = {
        {152, "30", {"FTB|Trans_Rate|s:30"}},
        {153, "2", {"FTB|Trans_Curve|s:2"}},
        {303, "0 1 0", {"ALL|Trans_Auto|s:0 1 0"}},
        {306, "0 0 1", {"PGM|Trans_Curve|i:1"}},
        {307, "0 0 30", {"PGM|Trans_Rate|i:30"}},
        {307, "1 1 30", {"M/E 2|Trans_Rate|i:30"}},
        {307, "2 1 30", {}},
        {307, "1 1", {}},
        {308, "1 0 1", {"M/E 1|Trans_Type|i:1"}},
        {312, "0 0 1", {"HME|BG_Arm|i:1"}},
        {312, "1 0 1", {"M/E 1|BG_Arm|i:1"}},
        {312, "1 5 0", {"M/E 2|BG_Arm|i:0"}},
        {312, "3 0 1", {}},
        {316, "0 0 3", {"2|CLN_OutputProperty|i:3"}},
        {316, "1 0 3", {"0|CLN_OutputProperty|i:3"}},
        {316, "1 1 6", {"1|CLN_OutputProperty|i:6"}},
        {316, "4 1 6", {}},
        {350, "1 1 12", {"M/E 2|WP_Type|i:12"}},
        {351, "0 0 2", {"PGM|WP_EdgeType|i:2"}},
        {352, "0 0 40", {"PGM|WP_EdgeWidth|i:40"}},
        {353, "0 0 1", {"PGM|WP_Direction|i:1"}},
        {354, "0 0 -100", {"PGM|WP_HPosition|i:-100"}},
        {355, "0 0 100", {"PGM|WP_VPosition|i:100"}},
        {356, "1 0 1778", {"M/E 1|WP_AspectRatioType|i:1778"}},
        {357, "1 0 1.500000", {"M/E 1|WP_CustomAspectRatio|d:1.5"}},
        {357, "1 0", {}},
        // Colours by parent and caller.
        {358, "0 5 235 128 128 0 0 0 0", {"PGM|WP_EdgeColor|s:235 128 128"}},
        {358, "0 1 235 128 128 0 0 0 0", {"M/E 1|WP_EdgeColor|s:235 128 128"}},
        {358, "0 3 235 128 128 0 0 0 0", {"M/E 2|WP_EdgeColor|s:235 128 128"}},
        {358, "0 2 235 128 128 0 0 0 0", {}},
        {358, "10 7 16 128 128 2 1 2 0", {border + "|DVEB_BorderColor|s:16 128 128"}},
        {358, "11 7 16 128 128 2 1 2 0", {border + "|DVEB_ShadowColor|s:16 128 128"}},
        {358, "11 8 16 128 128 2 1 2 0", {}},
        {358, "13 8 1 2 3 0 0 0 0", {"|MVRC_Background|s:1 2 3"}},
        {358, "13 9 1 2 3 4 0 0 9", {"5|MVR_UMDBackground|s:9"}},
        {358, "13 11 1 2 3 0 0 0 0", {"|MVRC_BorderColor|s:1 2 3"}},
        {358, "13 13 1 2 3 0 0 0 0", {"|MVRC_WSMarker|s:1 2 3"}},
        {358, "13 12 1 2 3 0 0 0 0", {"|MVRC_ClockBackground|s:1 2 3"}},
        {358, "13 10 1 2 3 0 0 0 0", {}},
        {358, "13 12 1 2 3 0 0 0", {}},
        {359, "0 16 128 128 0", {"0|ColorBucket|s:16 128 128"}},
        {359, "10 235 128 128", {"10|ColorBucket|s:235 128 128"}},
        {359, "10 235 128", {}},
    };
    ExpectEvents(cases);
}

TEST_F(TransitionValues, ColoursOfOtherParentsAreLoggedAndNotSent)
{
    LogCapture capture;
    EXPECT_EQ(Raise(COLOR_YCBCR, "2 5 235 128 128 0 0 0 0"), eERR_OK);
    EXPECT_EQ(Raise(COLOR_YCBCR, "13 10 1 2 3 0 0 0 0"), eERR_OK);
    EXPECT_TRUE(log.Take().empty());
    const std::vector<std::string> lines = capture.Texts(LogChannel::Debug);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Disable unneeded broadcast Color for 2 5"), 1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Disable unneeded", 0) == 0; }),
              1)
        << "a multiviewer caller without a menu value is not logged";
}

// The background arm notices reach the menu through the process's queue: a
// notice raised while its thread holds the changes it raises (a panel
// section's state lock does) joins the queue when the hold ends, behind the
// notice of the opposite arm another thread gave the same bank meanwhile.
// The touch screen ends on the arm the mirror holds, on each bank.
TEST_F(TransitionValues, TheBackgroundArmShownIsTheMirrorsWhateverOrderItsNoticesArriveIn)
{
    FrameSubjectInterface handler;
    handler.RegisterObserver(&menu);
    MECardSettings& mixer = Settings().m_MECardSettings;
    struct Bank
    {
        int iPanel, iBank;
        const char* szItem;
        BGSettings& bg;
    };
    const Bank banks[] = {{HALF_MIXER_PANEL, 0, "HME", mixer.m_HMESettings.m_BGSettings},
                          {MIXER_PANEL, 0, "M/E 1", mixer.m_FMESettings[0].m_BGSettings},
                          {MIXER_PANEL, 1, "M/E 2", mixer.m_FMESettings[1].m_BGSettings}};
    for (const Bank& bank : banks)
    {
        SCOPED_TRACE(bank.szItem);
        const Mode eSaved = bank.bg.GetArmMode();
        // What the frame link and the bank's notice do for one arm command.
        auto arm = [&](Mode eMode) {
            {
                auto guard = m_pFrame->ModelGuard();
                bank.bg.SetArmMode(eMode);
            }
            handler.UpdateObserversF(MIXER_BG_ARM_STATE, "%d %d %d", bank.iPanel, bank.iBank, static_cast<int>(eMode));
        };
        const std::string kOn = std::string(bank.szItem) + "|BG_Arm|i:1";
        const std::string kOff = std::string(bank.szItem) + "|BG_Arm|i:0";

        // In order, at once: each notice shows its arm.
        arm(Mode_On);
        EXPECT_EQ(log.Take(), std::vector<std::string>{kOn});
        arm(Mode_Off);
        EXPECT_EQ(log.Take(), std::vector<std::string>{kOff});

        // On, held by its thread; meanwhile another thread disarms the bank
        // and its notice is handed over first.
        {
            FrameEventHold hold;
            arm(Mode_On);
            std::thread([&] { arm(Mode_Off); }).join();
            EXPECT_EQ(log.Take(), std::vector<std::string>{kOff});
        }
        EXPECT_EQ(log.Take(), std::vector<std::string>{kOff}) << "the late arm notice shows the disarmed bank";

        auto guard = m_pFrame->ModelGuard();
        bank.bg.SetArmMode(eSaved);
    }
}

} // namespace
