// The half-mixer manager over a real half mixer, the recording link (main
// and fast) and the recording panel: events of another instance and under
// the programme lock-out are dropped with 0, routes refuse another instance,
// the key route goes to the downstream key, refreshes and lock-outs darken,
// and the queries' answers for another instance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BankTestSupport.h"
#include "ctrlpanel/HalfMixerMgr.h"

namespace
{
using namespace banktest;

// Each test gets a new manager wired to the recording link, with the programme lock-out cleared.
// The lock-out found at SetUp is put back at TearDown, so the shared system variables leave the
// fixture as they came in.
class HalfMixerMgrFixture : public BankFixtureBase
{
protected:
    void SetUp() override
    {
        BankFixtureBase::SetUp();
        // The recording link is installed before the manager is made. The log and panel are then
        // emptied, so a test's expectations see only what the test itself caused.
        GetFrameServices().SetFastFrameComm(&link);
        // Saved before being cleared, because the lock-out lives in the shared system variables,
        // not in the fixture.
        m_bLocked = GetSystemVars()->GetPGMLockedOut();
        GetSystemVars()->SetPGMLockedOut(false);
        mgr = std::make_unique<HalfMixerMgr>();
        log.Clear();
        panel.Take();
    }
    void TearDown() override
    {
        // The manager goes first, before the lock-out is restored and before the base fixture
        // tears down the bank the manager works over.
        mgr.reset();
        GetSystemVars()->SetPGMLockedOut(m_bLocked);
        BankFixtureBase::TearDown();
    }
    // SetKey also catches SetKeyAlphaSource, which the key-route test reads from this list.
    Lines Commands() { return Calls({"SetProgramSource", "SetPreviewSource", "SetKey", "SetTBAR"}); }

    std::unique_ptr<HalfMixerMgr> mgr;

private:
    // Lock-out value found at SetUp.
    bool m_bLocked = false;
};

TEST_F(HalfMixerMgrFixture, EventsOfAnotherInstanceOrUnderTheProgrammeLockOutAreDroppedWithZero)
{
    const std::string x13 = Describe(XPT(X(13)));
    // pressed holds the first commands one press of button 3 should send. bMoved says whether a
    // T-bar move should reach the link as one SetTBAR.
    struct Case
    {
        const char* szName;
        int iInstance;
        bool bLocked;
        Lines pressed;
        bool bMoved;
    } cases[] = {
        {"instance 0", 0, false, {"SetProgramSource 0 0 " + x13}, true},
        {"instance 1", 1, false, {}, false},
        {"programme locked out", 0, true, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // The lock-out is set per case and the log is cleared after it, so only the press's own
        // commands are compared.
        GetSystemVars()->SetPGMLockedOut(c.bLocked);
        log.Clear();
        // A dropped press still answers eERR_OK. The release follows so that no button stays held
        // into the next case.
        EXPECT_EQ(mgr->ButtonEvent(c.iInstance, HME_BUS_PGM_IN_BTN, BUTTON_PRESSED, 3), eERR_OK);
        mgr->ButtonEvent(c.iInstance, HME_BUS_PGM_IN_BTN, BUTTON_RELEASED, 3);
        Lines sent = Commands();
        // Only as many commands as the case lists are compared. For instance 0 that is the first
        // one, the programme route to button 3's crosspoint, whatever follows it.
        sent.resize(std::min(sent.size(), c.pressed.size()));
        EXPECT_EQ(sent, c.pressed);
        log.Clear();
        EXPECT_EQ(mgr->TBarEvent(c.iInstance, 700, false), eERR_OK);
        EXPECT_EQ(Calls({"SetTBAR"}).size(), c.bMoved ? 1U : 0U);
        // The T-bar is brought back to 0 so every case moves it from the same place.
        mgr->TBarEvent(c.iInstance, 0, true);
    }
}

TEST_F(HalfMixerMgrFixture, RoutesRefuseAnotherInstanceAndTheKeyGoesToTheDownstreamKey)
{
    // Only instance 0 is served: 1, -1 and 2 are refused by each route, and nothing reaches the
    // link.
    EXPECT_EQ(mgr->RoutePGM(1, BUTTON_3, true), eERR_OUT_OF_RANGE);
    EXPECT_EQ(mgr->RoutePVW(-1, BUTTON_3, true), eERR_OUT_OF_RANGE);
    EXPECT_EQ(mgr->RouteKey(2, BUTTON_3, true), eERR_OUT_OF_RANGE);
    EXPECT_TRUE(Commands().empty());

    EXPECT_EQ(mgr->RoutePGM(0, BUTTON_3, true), eERR_OK);
    ASSERT_FALSE(Commands().empty());
    EXPECT_EQ(Commands().front(), "SetProgramSource 0 0 " + Describe(XPT(X(13))));
    log.Clear();
    // On this mixer the key route drives the downstream key's alpha (key 0), here with button 2's
    // crosspoint.
    EXPECT_EQ(mgr->RouteKey(0, BUTTON_2, true), eERR_OK);
    const Lines key = Commands();
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(key.front(), "SetKeyAlphaSource 0 0 0 " + Describe(XPT(X(12))));
    EXPECT_EQ(mgr->GetHalfMixer()->GetPreviewBusMode(), HalfMixer::SHOW_PREVIEW_MODE)
        << "the preview row keeps its mode";
}

TEST_F(HalfMixerMgrFixture, TheLockOutDarkensTheHalfMixerAfterEveryRefresh)
{
    // Each expectation compares the manager's lamps with those the half mixer sends by itself. The
    // lock-out must give exactly a switched-off panel, and its end exactly a full refresh.
    HalfMixer& half = *mgr->GetHalfMixer();
    mgr->SetLockedOut(true);
    const Lines dark = panel.Take();
    half.TurnOFFPanel();
    EXPECT_EQ(dark, panel.Take());
    mgr->SetLockedOut(false);
    const Lines redrawn = panel.Take();
    half.SendInitData(eALL_PANEL, HW_UPDATE_ALL);
    EXPECT_EQ(redrawn, panel.Take());
    EXPECT_NE(redrawn, dark);

    // With the programme locked out in the system variables, a manager refresh must equal a
    // half-mixer refresh followed by switching the panel off, so the rows end dark.
    GetSystemVars()->SetPGMLockedOut(true);
    EXPECT_EQ(mgr->SendInitData(eALL_PANEL, HW_UPDATE_ALL), eERR_OK);
    const Lines refresh = panel.Take();
    half.SendInitData(eALL_PANEL, HW_UPDATE_ALL);
    half.TurnOFFPanel();
    EXPECT_EQ(refresh, panel.Take());
}

TEST_F(HalfMixerMgrFixture, QueriesOfAnotherInstanceAnswerTheirDefaults)
{
    CtrlBusElement x14;
    x14.InitToXPTInput("", X(14), Native_Input_Module);
    mgr->SetPVWBusInfo(1, x14, false); // ignored
    // The set for instance 1 did not take, so the preview still differs from x14.
    EXPECT_NE(Describe(mgr->GetPVWBusInfo().sFrameInputInfo), Describe(x14.sFrameInputInfo));
    mgr->SetPVWBusInfo(0, x14, false);
    EXPECT_EQ(Describe(mgr->GetPVWBusInfo(1).sFrameInputInfo), Describe(x14.sFrameInputInfo))
        << "the instance of a bus query is not examined";
    mgr->SetPVWLastBtn(1, BUTTON_4); // the instance is not examined
    EXPECT_EQ(mgr->GetPVWLastBtn(0), BUTTON_4);
    // For any instance but 0, the last-button, T-bar, arm and key queries answer BUTTON_UNKNOWN,
    // TBAR_UNKNOWN or false. Instance 0 reads the half mixer.
    EXPECT_EQ(mgr->GetPVWLastBtn(1), BUTTON_UNKNOWN);
    EXPECT_EQ(mgr->GetPGMLastBtn(1), BUTTON_UNKNOWN);
    EXPECT_EQ(mgr->GetKeyCutLastBtn(1, 0), BUTTON_UNKNOWN);
    EXPECT_EQ(mgr->GetKeyFillLastBtn(-1, 0), BUTTON_UNKNOWN);
    EXPECT_EQ(mgr->GetTBarDirection(1), TBAR_UNKNOWN);
    EXPECT_EQ(mgr->GetTBarDirection(0), mgr->GetHalfMixer()->GetTBarDirection());
    EXPECT_FALSE(mgr->GetBGARMMode(1));
    EXPECT_FALSE(mgr->GetKeyFXArmState(1, 0));
    // The programme bus query, like the preview's, ignores the instance and returns the half
    // mixer's bus.
    EXPECT_EQ(Describe(mgr->GetPGMBusInfo(1).sFrameInputInfo),
              Describe(mgr->GetHalfMixer()->GetPGMBusInfo().sFrameInputInfo));
}
} // namespace
