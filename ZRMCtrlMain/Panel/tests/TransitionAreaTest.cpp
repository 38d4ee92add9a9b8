// The transition areas of an M/E bank and of the half mixer over the frame
// object's recording link and handler tree, the recording panel, a recording
// touch screen and hold timers whose periods end when the test says:
// arm and effect gestures with tap mode and holds, AUTO/CUT/FTB interlocks,
// the FX trigger of keys routed through a DVE channel, the frame events
// (own bank only, short payloads, out-of-range values), lock-out and the
// custom transition buttons; a release that comes just after a hold fired;
// an area destroyed while a hold timer sleeps; presses taken while the
// reports of the area's own commands are still on their way.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ApplyingLink.h"
#include "BankTestSupport.h"
#include "DeliveryGate.h"
#include "Interface/PanelHardware.h"
#include "NonVolatileStorage/AllTransVars.h"
#include "StepHoldClock.h"
#include "card/FrameModelSeam.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/PanelManager.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/BankHelpers.h"
#include "ctrlpanel/HalfMixerTBarPanel.h"
#include "ctrlpanel/MixEffectTBarPanel.h"
#include "elements/Translations.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "frameobj/DVECard.h"
#include "frameobj/DVEChannel.h"
#include "frameobj/DVEEffect.h"
#include "frameobj/FrameListenerEvent.h"
#include "frameobj/MECard.h"
#include "memories/CustomMap.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using namespace banktest;
using A = TransitionArea;
using memtest::CallLog;
using paneltest::ApplyingLink;
using paneltest::MirrorBG;
using paneltest::MirrorME;

class SliderLamps : public PanelLampsIF
{
public:
    explicit SliderLamps(CallLog& log) : m_log(log) {}
    int UpdateTBarSliderLEDs(ePanelType ePanel, int iInstance, int iPosition, eTBARDirection eDirection,
                             bool bClear) override
    {
        m_log.Add("Slider " + std::to_string(ePanel) + " " + std::to_string(iInstance) + " " +
                  std::to_string(iPosition) + " " + std::to_string(eDirection) + " " + std::to_string(bClear));
        return 0;
    }
    bool GetGlobalCodeUpgradeInProgressFlag() const override { return false; }

private:
    CallLog& m_log;
};

// The bank sections' part in a key arm: handed a key arm request, it sets
// the key's preset mode from what the mirror holds, and logs the request
// ("KEYARM key mode").
class KeyArmCarrier : public FrameObserverInterface
{
public:
    explicit KeyArmCarrier(CallLog& log) : m_log(log) {}
    ~KeyArmCarrier() override { WithdrawFromSubjects(); }
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
    {
        if (eEvent != KEY1_ARM_STATE && eEvent != KEY2_ARM_STATE && eEvent != DSK_ARM_STATE)
            return eERR_OK;
        int iBank = -1, iMode = -1;
        if (std::sscanf(szText, "%d %d", &iBank, &iMode) != 2 || iBank != 0)
            return eERR_OK;
        const bool bHalf = eEvent == DSK_ARM_STATE;
        const int iKey = eEvent == KEY2_ARM_STATE ? 1 : 0;
        m_log.Add("KEYARM " + std::to_string(iKey) + " " + std::to_string(iMode));
        bool bOnPGM = false, bOnPVW = false;
        {
            FrameModelLock model;
            KeySettings* pKey =
                GetKeySettingPointer(bHalf ? eHME_Bank : eME1_Bank, static_cast<INT8>(iKey), GetFrame()->GetFrameSettings());
            if (!pKey)
                return eERR_OK;
            bOnPGM = pKey->GetPGMMode() != 0;
            bOnPVW = pKey->GetPSTMode() != 0;
        }
        bool bMode = false;
        if (KeyPSTModeOnArm(iMode != 0, bOnPGM, bOnPVW, bHalf, &bMode))
            GetFrame()->SetKeyPSTMode(bHalf ? HALF_MIXER_PANEL : MIXER_PANEL, 0, iKey, bMode);
        return eERR_OK;
    }

private:
    CallLog& m_log;
};

// The controller core answering the downstream key's alpha bus.
class DSKOps : public RecordingCtrlMainOps
{
public:
    using RecordingCtrlMainOps::RecordingCtrlMainOps;
    CtrlBusElement GetHME_DSKAlphaBusInfo(int) override { return dsk; }
    CtrlBusElement dsk;
};

// An M/E 1 area whose first hold expiry, once the area has handled it,
// waits on the timer's thread until the test lets it return: what the test
// does meanwhile comes after the expiry and before the timer looks whether
// it is done.
class PausingBank : public MixEffectTBarPanel
{
public:
    explicit PausingBank(HoldClock* pClock) : MixEffectTBarPanel(0, TBarTracking::FrameSender(), pClock) {}
    ~PausingBank() override
    {
        // Joined while this object is whole, a paused expiry let go first.
        GoOn();
        StopHoldTimers();
    }
    tag_eSysErrors ButtonHeldEvent(ePanelHoldBtnType eType, unsigned char uiBtnInst) override
    {
        const tag_eSysErrors eRet = MixEffectTBarPanel::ButtonHeldEvent(eType, uiBtnInst);
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_iExpiries;
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return m_bGoOn; });
        return eRet;
    }
    // n expiries handled (and the first one paused), within ten seconds.
    bool WaitForExpiries(int n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return m_iExpiries >= n; });
    }
    // The paused expiry returns to its timer, and no later one pauses.
    void GoOn()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bGoOn = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_iExpiries = 0;
    bool m_bGoOn = false;
};

class AreaFixture : public BankFixtureBase
{
protected:
    void SetUp() override
    {
        BankFixtureBase::SetUp();
        m_pPreviousLamps = GetPanelMgr();
        SetPanelMgr(&slider);
        SystemVars* pVars = GetSystemVars();
        m_bLocks[0] = pVars->GetME1LockedOut();
        m_bLocks[1] = pVars->GetME2LockedOut();
        m_bLocks[2] = pVars->GetPGMLockedOut();
        pVars->SetME1LockedOut(false);
        pVars->SetPGMLockedOut(false);
        const auto arm = [this](int iCard, int iChannel, int iValue)
        {
            log.Add("DVEArm " + std::to_string(iCard) + " " + std::to_string(iChannel) + " " +
                    std::to_string(iValue));
            return eERR_OK;
        };
        GetFrameServices().SetFrameComm(&frameLink);
        me = std::make_unique<MixEffectTBarPanel>(0, TBarTracking::FrameSender(), &clock);
        half = std::make_unique<HalfMixerTBarPanel>(0, TBarTracking::FrameSender(), &clock);
        me->SetDVEArmSender(arm);
        half->SetDVEArmSender(arm);
        me->ObserverUpdate(FRAME_CONNECTED, "127.0.0.1 1");
        half->ObserverUpdate(FRAME_CONNECTED, "127.0.0.1 1");
        log.Clear();
        panel.Take();
    }
    void TearDown() override
    {
        me.reset();
        half.reset();
        SystemVars* pVars = GetSystemVars();
        pVars->SetME1LockedOut(m_bLocks[0]);
        pVars->SetME2LockedOut(m_bLocks[1]);
        pVars->SetPGMLockedOut(m_bLocks[2]);
        SetPanelMgr(m_pPreviousLamps);
        BankFixtureBase::TearDown();
    }

    KeySettings& MEKey(int k) { return Live().m_MECardSettings.m_FMESettings[0].m_KeySettings[k]; }
    KeySettings& DSKKey() { return *GetKeySettingPointer(eHME_Bank, 0, &Live()); }
    static void SetKey(KeySettings& key, bool bPST, bool bPGM)
    {
        key.SetPSTMode(bPST ? 1 : 0);
        key.SetPGMMode(bPGM ? 1 : 0);
    }
    // The key's cut side through DVE card 0 channel 0 with this DVE mode,
    // key-frame count and effect arm.
    void RouteCutThroughDVE(BankEnum eBank, KeySettings& key, Mode eDVE, int iKeyFrames, Mode eArm)
    {
        DVEChannelSettings& channel = Live().m_DVECardSettings[0].m_DVEChannelSettings[0];
        channel.SetXPTOutput(TranslateBankKeyInfoToXPTOutput(eBank, 0, 0));
        key.SetDVEMode(eDVE);
        channel.m_DVEEffectSettings.SetNumKeyFrames(static_cast<UINT8>(iKeyFrames));
        channel.m_DVEEffectSettings.SetArmMode(eArm);
    }
    // What went to the frame: link commands, batches, the key arm documents
    // (as "KEYARM key mode") and the other controller documents but for the
    // background arm's echo and the on-air lamp notices; DVE arms.
    Lines Sent()
    {
        Lines out;
        for (std::string line : Calls({"StartNewXMLInternal", "StopNewXMLInternal", "SetTransType", "SetATRN",
                                       "SetCUT", "SetKeyMix", "SetKeyCut", "SetFTBATRN", "BGArmMode", "DVEArm",
                                       "ProcessXML"}))
        {
            if (line.find("<BGARM>") != std::string::npos || line.find("PVWPGMLED") != std::string::npos)
                continue;
            for (int k = 0; k < 2; ++k)
            {
                const std::string tag = "<Key" + std::to_string(k + 1) + "ARM>";
                const size_t at = line.find(tag);
                if (at != std::string::npos)
                    line = KeyArmDoc(k, line[at + tag.size()] - '0');
            }
            if (line.size() > 5 && line.compare(line.size() - 5, 5, " null") == 0)
                line.resize(line.size() - 5);
            out.push_back(line);
        }
        return out;
    }
    Lines Lamps(const char* szKind)
    {
        Lines out;
        for (const std::string& s : panel.Take())
            if (s.rfind(std::string("Colours ") + szKind, 0) == 0)
                out.push_back(s);
        return out;
    }
    tag_eSysErrors PressRelease(eMixerObj eObj, int iInstance = 0)
    {
        const tag_eSysErrors e = me->ButtonEvent(eObj, BUTTON_PRESSED, iInstance);
        me->ButtonEvent(eObj, BUTTON_RELEASED, iInstance);
        return e;
    }
    // The menu opened by a hold expiry (the timer's thread), within 10 s.
    std::optional<RecordingGuiControl::Menu> WaitForMenu()
    {
        for (int i = 0; i < 1000 && !screen.LastMenu(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return screen.LastMenu();
    }
    // BG armed and the type selected in the mirror, and reported: MIX (or
    // WIPE) then shows lit.
    void ArmBackground(A* pArea, const char* szPanel, TransType eType = TransType_Mix)
    {
        const ePanelType ePanel = pArea == half.get() ? HALF_MIXER_PANEL : MIXER_PANEL;
        {
            FrameModelLock model;
            MirrorBG(ePanel, 0).SetArmMode(Mode_On);
            MirrorME(ePanel, 0).SetTransType(eType);
        }
        pArea->ObserverUpdate(MIXER_BG_ARM_STATE, (std::string(szPanel) + " 0 1").c_str());
        pArea->ObserverUpdate(MIXER_TRANS_TYPE, (std::string(szPanel) + " 0 " + std::to_string(eType)).c_str());
    }

    // The controller document that KeyArmMode hands to the handlers.
    static std::string KeyArmDoc(int iKey, int iMode) { return "KEYARM " + std::to_string(iKey) + " " + std::to_string(iMode); }

    ApplyingLink frameLink{log};
    paneltest::StepClock clock;
    TouchScreenGUI gui{std::make_unique<RecordingGuiControl>()};
    RecordingGuiControl& screen = static_cast<RecordingGuiControl&>(*gui.GetControl());
    SliderLamps slider{log};
    std::unique_ptr<MixEffectTBarPanel> me;
    std::unique_ptr<HalfMixerTBarPanel> half;

private:
    PanelLampsIF* m_pPreviousLamps = nullptr;
    bool m_bLocks[3] = {false, false, false};
};

// --- arm gestures -----------------------------------------------------------------------------------

TEST_F(AreaFixture, ArmGesturesDecideOnTheLastRelease)
{
    const std::string batchOpen = "StartNewXMLInternal";
    const std::string batchClose = "StopNewXMLInternal 1 11000";
    const auto keyArm = [](int k, int m) { return KeyArmDoc(k, m); };
    struct Case
    {
        const char* szName;
        bool bKey0Differs; // key 0 takes part in the next transition
        std::vector<std::pair<eMixerObj, int>> presses;
        Lines expected;
    } cases[] = {
        {"BG and KEY1 with nothing transitioning: BG on, keys off", false,
         {{ME_TRANS_BG_BTN, 0}, {ME_TRANS_KEY_BTN, 0}},
         {batchOpen, "BGArmMode 1 0 1", keyArm(0, 0), keyArm(1, 0), batchClose}},
        {"KEY1 alone with nothing transitioning: KEY1 on by the fallback", false,
         {{ME_TRANS_KEY_BTN, 0}},
         {batchOpen, keyArm(0, 1), keyArm(1, 0), "BGArmMode 1 0 0", batchClose}},
        {"KEY2 alone while key 1 transitions: KEY2 on", true,
         {{ME_TRANS_KEY_BTN, 1}},
         {batchOpen, keyArm(1, 1), keyArm(0, 0), "BGArmMode 1 0 0", batchClose}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        SetKey(MEKey(0), c.bKey0Differs, false);
        log.Clear();
        for (const auto& [eObj, iKey] : c.presses)
            EXPECT_EQ(me->ButtonEvent(eObj, BUTTON_PRESSED, iKey), eERR_OK);
        for (const auto& [eObj, iKey] : c.presses)
        {
            // Nothing goes out before the last arm button is let go.
            EXPECT_TRUE(Sent().empty());
            EXPECT_EQ(me->ButtonEvent(eObj, BUTTON_RELEASED, iKey), eERR_OK);
        }
        EXPECT_EQ(Sent(), c.expected);
    }
}

// --- effect gestures, tap mode, holds ---------------------------------------------------------------

TEST_F(AreaFixture, TapModeTogglesBackgroundAtOnceAndTheReleaseSendsNothingElse)
{
    ArmBackground(me.get(), "1");
    ASSERT_EQ(me->GetLampValue(A::kMix), BUTTON_ON);
    log.Clear();
    me->ButtonEvent(ME_TRANS_MIX_BTN, BUTTON_PRESSED, 0);
    me->ButtonEvent(ME_TRANS_BG_BTN, BUTTON_PRESSED, 0);
    EXPECT_EQ(Sent(), (Lines{"BGArmMode 1 0 0"}));
    log.Clear();
    me->ButtonEvent(ME_TRANS_BG_BTN, BUTTON_RELEASED, 0);
    me->ButtonEvent(ME_TRANS_MIX_BTN, BUTTON_RELEASED, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(screen.LastMenu());
}

TEST_F(AreaFixture, HeldMixOpensTheTransitionMenuAndItsReleaseSendsNothing)
{
    ArmBackground(me.get(), "1");
    log.Clear();
    me->ButtonEvent(ME_TRANS_MIX_BTN, BUTTON_PRESSED, 0);
    clock.Elapse(MIX_BUTTON);
    const auto menu = WaitForMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(*menu, (RecordingGuiControl::Menu{"Transition", {}}));
    EXPECT_EQ(clock.Sleeps().front(), std::chrono::milliseconds(750));
    me->ButtonEvent(ME_TRANS_MIX_BTN, BUTTON_RELEASED, 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AreaFixture, AnUnlitWipeSelectsWipeWithoutAHold)
{
    ArmBackground(me.get(), "1");
    ASSERT_EQ(me->GetLampValue(A::kWipe), BUTTON_DIM);
    log.Clear();
    PressRelease(ME_TRANS_WIPE_BTN);
    EXPECT_EQ(Calls({"SetTransType"}), (Lines{"SetTransType 1 0 1"}));
    EXPECT_TRUE(clock.Sleeps().empty()) << "no hold timer for an unlit button";
    // The frame's answer selects WIPE: its lamp lights, MIX's goes out.
    me->ObserverUpdate(MIXER_TRANS_TYPE, "1 0 1");
    EXPECT_EQ(me->GetLampValue(A::kWipe), BUTTON_ON);
    EXPECT_EQ(me->GetLampValue(A::kMix), BUTTON_DIM);
}

TEST_F(AreaFixture, HeldWipeAndHeldKeyOpenTheirMenusWithTheBankNamed)
{
    ArmBackground(me.get(), "1", TransType_Wipe);
    me->ButtonEvent(ME_TRANS_WIPE_BTN, BUTTON_PRESSED, 0);
    clock.Elapse(WIPE_BUTTON);
    ASSERT_TRUE(WaitForMenu());
    EXPECT_EQ(*screen.LastMenu(), (RecordingGuiControl::Menu{"Wipe", {"M/E 1"}}));
    me->ButtonEvent(ME_TRANS_WIPE_BTN, BUTTON_RELEASED, 0);

    // KEY1 armed (it takes part): its hold opens the key menu; the release
    // keeps the arm selection there was at the hold.
    screen.Clear();
    SetKey(MEKey(0), true, false);
    me->ObserverUpdate(KEY_ON_PVW_PGM, "1 0 0 1 0");
    log.Clear();
    me->ButtonEvent(ME_TRANS_KEY_BTN, BUTTON_PRESSED, 0);
    clock.Elapse(KEY_BUTTON);
    ASSERT_TRUE(WaitForMenu());
    EXPECT_EQ(*screen.LastMenu(), (RecordingGuiControl::Menu{"Key", {"M/E 1, Key 1"}}));
    me->ButtonEvent(ME_TRANS_KEY_BTN, BUTTON_RELEASED, 0);
    EXPECT_EQ(Sent(), (Lines{"StartNewXMLInternal", KeyArmDoc(0, 1), "BGArmMode 1 0 1", KeyArmDoc(1, 0),
                             "StopNewXMLInternal 1 11000"}));
}

TEST_F(AreaFixture, AReleaseJustAfterAHoldFiredLetsItsTimerEnd)
{
    me.reset();
    auto bank = std::make_unique<PausingBank>(&clock);
    PausingBank& pausing = *bank;
    me = std::move(bank);
    me->ObserverUpdate(FRAME_CONNECTED, "127.0.0.1 1");
    ArmBackground(me.get(), "1", TransType_Wipe);
    me->ButtonEvent(ME_TRANS_WIPE_BTN, BUTTON_PRESSED, 0);
    clock.Elapse(WIPE_BUTTON);
    ASSERT_TRUE(pausing.WaitForExpiries(1));
    ASSERT_TRUE(screen.LastMenu());
    // Released after the hold fired, before its timer has looked at its
    // done flag: the timer ends all the same.
    me->ButtonEvent(ME_TRANS_WIPE_BTN, BUTTON_RELEASED, 0);
    pausing.GoOn();

    // So the next hold is measured from its own press: one period, not one
    // more after the rest of a period the release would have begun.
    screen.Clear();
    me->ButtonEvent(ME_TRANS_WIPE_BTN, BUTTON_PRESSED, 0);
    clock.Elapse(WIPE_BUTTON);
    const auto menu = WaitForMenu();
    ASSERT_TRUE(menu) << "the second hold fires after its one period";
    EXPECT_EQ(*menu, (RecordingGuiControl::Menu{"Wipe", {"M/E 1"}}));
    EXPECT_EQ(clock.Sleeps(), (std::vector<std::chrono::milliseconds>(2, std::chrono::milliseconds(750))));
    me->ButtonEvent(ME_TRANS_WIPE_BTN, BUTTON_RELEASED, 0);
}

// --- late reports of the area's own commands ---------------------------------------------------------

// The areas hear the frame's subjects and the process's handlers, as at
// start-up; a tap is taken under the hardware mutex, as a board's key
// thread takes it.
class LateReportFixture : public AreaFixture
{
protected:
    void SetUp() override
    {
        AreaFixture::SetUp();
        InstallCtrlHandler();
        // The bank sections come before the areas among the handlers' observers.
        GetCtrlHandler()->GetME(0)->RegisterObserver(&carrier);
        GetCtrlHandler()->GetHME()->RegisterObserver(&carrier);
        // A DVE arm lands in the mirror; the effect reports it.
        const auto arm = [this](int iCard, int iChannel, int iValue)
        {
            log.Add("DVEArm " + std::to_string(iCard) + " " + std::to_string(iChannel) + " " + std::to_string(iValue));
            DVEEffect* pEffect = GetFrame()->GetDVECard(static_cast<unsigned int>(iCard))
                                     ->GetDVEChannel(static_cast<UINT32>(iChannel))
                                     ->GetDVEEffect();
            FrameModelLock model;
            Live().m_DVECardSettings[iCard].m_DVEChannelSettings[iChannel].m_DVEEffectSettings.SetArmMode(
                static_cast<Mode>(iValue));
            pEffect->UpdateObserversF(DVE_ARM_MODE, "%d %d %d", iCard + 1, iChannel + 1, iValue);
            return eERR_OK;
        };
        me->SetDVEArmSender(arm);
        half->SetDVEArmSender(arm);
        me->RegisterObservers();
        half->RegisterObservers();
    }
    void TearDown() override
    {
        me.reset();
        half.reset();
        carrier.WithdrawFromSubjects();
        RemoveCtrlHandler();
        AreaFixture::TearDown();
    }
    void Tap(A::Role eRole, eButtonState eState, bool bHalf)
    {
        GenericMUTEX* pHW = GetHWMutex();
        if (pHW)
            pHW->getMutex();
        if (bHalf)
        {
            const eHalfMixerObj eObj = eRole == A::kBG     ? HME_TRANS_BG_BTN
                                       : eRole == A::kKey0 ? HME_TRANS_DSK_BTN
                                       : eRole == A::kFX   ? HME_TRANS_FX_BTN
                                       : eRole == A::kMix  ? HME_TRANS_MIX_BTN
                                                           : HME_TRANS_WIPE_BTN;
            half->ButtonEvent(eObj, eState, 0);
        }
        else
        {
            const eMixerObj eObj = eRole == A::kBG                         ? ME_TRANS_BG_BTN
                                   : eRole == A::kKey0 || eRole == A::kKey1 ? ME_TRANS_KEY_BTN
                                   : eRole == A::kFX                        ? ME_TRANS_FX_BTN
                                   : eRole == A::kMix                       ? ME_TRANS_MIX_BTN
                                                                            : ME_TRANS_WIPE_BTN;
            me->ButtonEvent(eObj, eState, eRole == A::kKey1 ? 1 : 0);
        }
        if (pHW)
            pHW->releaseMutex();
    }

    KeyArmCarrier carrier{log};
};

// BG tapped twice in tap mode toggles twice, WIPE then MIX selects mix, a
// key tapped twice in tap mode is left as it was, and a key arm gesture
// keeps the FX trigger just armed, however late the reports of the first
// command reach the area: it decides on what it sent (its key arm requests
// until their notices come back) and on what the mirror holds, and a late
// report never brings an earlier state back.
TEST_F(LateReportFixture, TapsActOnWhatWasSentNotOnTheirLateReports)
{
    using Step = std::pair<A::Role, eButtonState>;
    const std::vector<Step> bgTwiceInTapMode = {
        {A::kMix, BUTTON_PRESSED},  {A::kBG, BUTTON_PRESSED}, {A::kBG, BUTTON_RELEASED},
        {A::kBG, BUTTON_PRESSED},   {A::kBG, BUTTON_RELEASED}, {A::kMix, BUTTON_RELEASED}};
    const std::vector<Step> wipeThenMix = {
        {A::kWipe, BUTTON_PRESSED}, {A::kWipe, BUTTON_RELEASED}, {A::kMix, BUTTON_PRESSED},
        {A::kMix, BUTTON_RELEASED}};
    const std::vector<Step> keyTwiceInTapMode = {
        {A::kMix, BUTTON_PRESSED},   {A::kKey0, BUTTON_PRESSED}, {A::kKey0, BUTTON_RELEASED},
        {A::kKey0, BUTTON_PRESSED},  {A::kKey0, BUTTON_RELEASED}, {A::kMix, BUTTON_RELEASED}};
    // FX arms the key's trigger (and disarms the bank), then KEY1 alone.
    const std::vector<Step> fxThenKey = {
        {A::kFX, BUTTON_PRESSED}, {A::kFX, BUTTON_RELEASED}, {A::kKey0, BUTTON_PRESSED}, {A::kKey0, BUTTON_RELEASED}};
    const Lines keyOnThenOff = {"KEYARM 0 1", "KEYARM 0 0"};
    const Lines fxSent = {"DVEArm 0 0 1", "BGArmMode 1 0 0 null", "BGArmMode 1 0 0 null", "DVEArm 0 0 1"};
    const Lines fxKeyArms = {"KEYARM 0 0", "KEYARM 1 0", "KEYARM 0 0", "KEYARM 1 0"};
    // KEY1 alone arms the key (and disarms BG), then FX arms the key's
    // trigger, the key being armed, and disarms the bank.
    const std::vector<Step> keyThenFX = {
        {A::kKey0, BUTTON_PRESSED}, {A::kKey0, BUTTON_RELEASED}, {A::kFX, BUTTON_PRESSED}, {A::kFX, BUTTON_RELEASED}};
    const Lines keyFXSent = {"BGArmMode 1 0 0 null", "DVEArm 0 0 0", "DVEArm 0 0 1", "BGArmMode 1 0 0 null"};
    const Lines keyFXKeyArms = {"KEYARM 0 1", "KEYARM 1 0", "KEYARM 0 0", "KEYARM 1 0"};
    // FX arms the key's trigger; FX pressed again is lit and opens tap mode,
    // in which KEY1 clears the trigger it armed.
    const std::vector<Step> fxThenTapKey = {
        {A::kFX, BUTTON_PRESSED},   {A::kFX, BUTTON_RELEASED},  {A::kFX, BUTTON_PRESSED},
        {A::kKey0, BUTTON_PRESSED}, {A::kKey0, BUTTON_RELEASED}, {A::kFX, BUTTON_RELEASED}};
    const Lines fxTapSent = {"DVEArm 0 0 1", "BGArmMode 1 0 0 null", "DVEArm 0 0 0"};
    const Lines fxTapKeyArms = {"KEYARM 0 0", "KEYARM 1 0"};
    enum Route
    {
        kNoRoute,
        kRoutedTakingPart,   // the first key's cut through a DVE whose effect may run with it; it takes part
        kRoutedNotTakingPart // the same, the key not taking part
    };
    struct Case
    {
        const char* szName;
        bool bHalf;
        bool bLate; // the reports wait until every tap is done
        Route eRoute;
        const std::vector<Step>& taps;
        Lines sent;
        Lines keyArms;   // the key arm requests the bank section carried out
        Mode eArm;       // the mirror's background arm at the end
        int iType;       // the mirror's transition type at the end
        A::Role eLitType; // lit of MIX and WIPE at the end (kRoles: neither)
        bool bKeyPart;   // the first key takes part at the end
        eLEDValue eKeyLamp;
    } cases[] = {
        {"BG twice, reports at once", false, false, kNoRoute, bgTwiceInTapMode,
         {"BGArmMode 1 0 0 null", "BGArmMode 1 0 1 null"}, {}, Mode_On, TransType_Mix, A::kMix, false, BUTTON_DIM},
        {"BG twice, reports late", false, true, kNoRoute, bgTwiceInTapMode,
         {"BGArmMode 1 0 0 null", "BGArmMode 1 0 1 null"}, {}, Mode_On, TransType_Mix, A::kMix, false, BUTTON_DIM},
        {"half mixer BG twice, reports late", true, true, kNoRoute, bgTwiceInTapMode,
         {"BGArmMode 0 0 0 null", "BGArmMode 0 0 1 null"}, {}, Mode_On, TransType_Mix, A::kMix, false, BUTTON_DIM},
        {"WIPE then MIX, reports at once", false, false, kNoRoute, wipeThenMix, {"SetTransType 1 0 1", "SetTransType 1 0 0"},
         {}, Mode_On, TransType_Mix, A::kMix, false, BUTTON_DIM},
        {"WIPE then MIX, reports late", false, true, kNoRoute, wipeThenMix, {"SetTransType 1 0 1", "SetTransType 1 0 0"},
         {}, Mode_On, TransType_Mix, A::kMix, false, BUTTON_DIM},
        {"half mixer WIPE then MIX, reports late", true, true, kNoRoute, wipeThenMix,
         {"SetTransType 0 0 1", "SetTransType 0 0 0"}, {}, Mode_On, TransType_Mix, A::kMix, false, BUTTON_DIM},
        {"KEY1 twice, reports at once", false, false, kNoRoute, keyTwiceInTapMode, {}, keyOnThenOff, Mode_On,
         TransType_Mix, A::kMix, false, BUTTON_DIM},
        {"KEY1 twice, reports late", false, true, kNoRoute, keyTwiceInTapMode, {}, keyOnThenOff, Mode_On, TransType_Mix,
         A::kMix, false, BUTTON_DIM},
        {"half mixer DSK twice, reports late", true, true, kNoRoute, keyTwiceInTapMode, {}, keyOnThenOff, Mode_On,
         TransType_Mix, A::kMix, false, BUTTON_DIM},
        {"FX then KEY1, reports at once", false, false, kRoutedTakingPart, fxThenKey, fxSent, fxKeyArms, Mode_Off, TransType_Mix,
         A::kRoles, false, BUTTON_ON},
        {"FX then KEY1, reports late", false, true, kRoutedTakingPart, fxThenKey, fxSent, fxKeyArms, Mode_Off, TransType_Mix,
         A::kRoles, false, BUTTON_ON},
        {"KEY1 then FX, reports at once", false, false, kRoutedNotTakingPart, keyThenFX, keyFXSent, keyFXKeyArms,
         Mode_Off, TransType_Mix, A::kRoles, false, BUTTON_ON},
        {"KEY1 then FX, reports late", false, true, kRoutedNotTakingPart, keyThenFX, keyFXSent, keyFXKeyArms, Mode_Off,
         TransType_Mix, A::kRoles, false, BUTTON_ON},
        {"FX, then KEY1 in FX tap mode, reports at once", false, false, kRoutedTakingPart, fxThenTapKey, fxTapSent,
         fxTapKeyArms, Mode_Off, TransType_Mix, A::kRoles, false, BUTTON_DIM},
        {"FX, then KEY1 in FX tap mode, reports late", false, true, kRoutedTakingPart, fxThenTapKey, fxTapSent,
         fxTapKeyArms, Mode_Off, TransType_Mix, A::kRoles, false, BUTTON_DIM},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        A* pArea = c.bHalf ? static_cast<A*>(half.get()) : me.get();
        const ePanelType ePanel = c.bHalf ? HALF_MIXER_PANEL : MIXER_PANEL;
        KeySettings& key = c.bHalf ? DSKKey() : MEKey(0);
        ArmBackground(pArea, c.bHalf ? "0" : "1");
        if (c.eRoute != kNoRoute)
        {
            const bool bPart = c.eRoute == kRoutedTakingPart;
            {
                FrameModelLock model;
                RouteCutThroughDVE(eME1_Bank, key, Mode_On, 2, Mode_Off);
                SetKey(key, bPart, false);
            }
            pArea->ObserverUpdate(KEY_ON_PVW_PGM, bPart ? "1 0 0 1 0" : "1 0 0 0 0");
            pArea->ObserverUpdate(DVE_ARM_MODE, "");
        }
        ASSERT_EQ(pArea->GetLampValue(A::kMix), BUTTON_ON);
        log.Clear();
        {
            std::optional<deliverytest::DeliveryGate> gate;
            if (c.bLate)
            {
                gate.emplace();
                ASSERT_TRUE(gate->Closed());
            }
            for (const auto& [eRole, eState] : c.taps)
                Tap(eRole, eState, c.bHalf);
        } // the gate opens: every report is handed over
        EXPECT_EQ(Calls({"BGArmMode", "SetTransType", "DVEArm"}), c.sent);
        EXPECT_EQ(Calls({"KEYARM"}), c.keyArms);
        EXPECT_EQ(MirrorBG(ePanel, 0).GetArmMode(), c.eArm);
        EXPECT_EQ(MirrorME(ePanel, 0).GetTransType(), c.iType);
        EXPECT_EQ(key.GetPSTMode() != key.GetPGMMode(), c.bKeyPart);
        // Once every report is in, the lamps show what the mirror holds.
        EXPECT_EQ(pArea->GetLampValue(A::kBG), c.eArm == Mode_On ? BUTTON_ON : BUTTON_DIM);
        EXPECT_EQ(pArea->GetLampValue(A::kMix), c.eLitType == A::kMix ? BUTTON_ON : BUTTON_DIM);
        EXPECT_EQ(pArea->GetLampValue(A::kWipe), c.eLitType == A::kWipe ? BUTTON_ON : BUTTON_DIM);
        EXPECT_EQ(pArea->GetLampValue(A::kKey0), c.eKeyLamp);
        if (c.eArm != Mode_On)
            continue;
        // The next press decides on the same: BG in tap mode disarms.
        log.Clear();
        Tap(A::kMix, BUTTON_PRESSED, c.bHalf);
        Tap(A::kBG, BUTTON_PRESSED, c.bHalf);
        Tap(A::kBG, BUTTON_RELEASED, c.bHalf);
        Tap(A::kMix, BUTTON_RELEASED, c.bHalf);
        EXPECT_EQ(Calls({"BGArmMode"}), (Lines{std::string("BGArmMode ") + (c.bHalf ? "0" : "1") + " 0 0 null"}));
    }
}

// More key arm requests on their way than any list held before: KEY1
// tapped eleven times in MIX tap mode while the notices are held, their
// delivery stopped with three still to come, then a twelfth tap. Each tap
// decides from the last request on its way, so the requests alternate and
// the key is left as it began.
TEST_F(LateReportFixture, EveryKeyArmRequestOnItsWayCountsHoweverManyThereAre)
{
    // Stops the delivering thread at the ninth key arm notice, before the
    // bank's part and the area have it.
    struct NinthArm : FrameObserverInterface
    {
        ~NinthArm() override
        {
            door.Open();
            WithdrawFromSubjects();
        }
        tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char*) override
        {
            if (eEvent == KEY1_ARM_STATE && ++iSeen == 9)
                door.Wait();
            return eERR_OK;
        }
        int iSeen = 0;
        deliverytest::Door door;
    } ninth;
    FrameSubjectInterface* pHandler = GetCtrlHandler()->GetME(0);
    pHandler->UnregisterObserver(&carrier);
    pHandler->UnregisterObserver(me.get());
    for (FrameObserverInterface* p : {static_cast<FrameObserverInterface*>(&ninth), static_cast<FrameObserverInterface*>(&carrier),
                                      static_cast<FrameObserverInterface*>(me.get())})
        pHandler->RegisterObserver(p);
    ArmBackground(me.get(), "1");
    log.Clear();
    Tap(A::kMix, BUTTON_PRESSED, false);
    {
        deliverytest::DeliveryGate gate;
        ASSERT_TRUE(gate.Closed());
        for (int i = 0; i < 11; ++i)
        {
            Tap(A::kKey0, BUTTON_PRESSED, false);
            Tap(A::kKey0, BUTTON_RELEASED, false);
        }
        // The gate's thread hands the notices over until the ninth arm.
        std::thread opener([&] { gate.Open(); });
        ASSERT_TRUE(ninth.door.WaitReached());
        EXPECT_EQ(Calls({"KEYARM"}).size(), 8U);
        Tap(A::kKey0, BUTTON_PRESSED, false);
        Tap(A::kKey0, BUTTON_RELEASED, false);
        ninth.door.Open();
        opener.join();
    }
    Tap(A::kMix, BUTTON_RELEASED, false);
    Lines alternating;
    for (int i = 0; i < 12; ++i)
        alternating.push_back(KeyArmDoc(0, i % 2 == 0 ? 1 : 0));
    EXPECT_EQ(Calls({"KEYARM"}), alternating);
    EXPECT_EQ(MEKey(0).GetPSTMode(), MEKey(0).GetPGMMode()) << "twelve taps leave the key out of the transition";
}

// BG disarmed elsewhere (the menu) while the report of it is still on its
// way: BG in tap mode, the KEY hold and whether the bank has something to
// transition go by the arm the mirror holds, so the tap arms the bank again
// rather than disarming it once more.
TEST_F(LateReportFixture, BGInTapModeTogglesTheArmTheMirrorHoldsHoweverLateItsReport)
{
    for (bool bLate : {false, true})
    {
        SCOPED_TRACE(bLate ? "report late" : "report at once");
        ArmBackground(me.get(), "1");
        {
            // KEY1 takes part: MIX stays lit without the background.
            FrameModelLock model;
            SetKey(MEKey(0), true, false);
        }
        me->ObserverUpdate(KEY_ON_PVW_PGM, "1 0 0 1 0");
        {
            std::optional<deliverytest::DeliveryGate> gate;
            if (bLate)
            {
                gate.emplace();
                ASSERT_TRUE(gate->Closed());
            }
            {
                FrameModelLock model;
                MirrorBG(MIXER_PANEL, 0).SetArmMode(Mode_Off);
            }
            ASSERT_EQ(GetFrame()->BGArmModeNoUpdate(MIXER_PANEL, 0, false), eERR_OK);
            log.Clear();
            Tap(A::kMix, BUTTON_PRESSED, false);
            Tap(A::kBG, BUTTON_PRESSED, false);
            Tap(A::kBG, BUTTON_RELEASED, false);
            Tap(A::kMix, BUTTON_RELEASED, false);
        }
        EXPECT_EQ(Calls({"BGArmMode"}), (Lines{"BGArmMode 1 0 1 null"}));
        EXPECT_EQ(MirrorBG(MIXER_PANEL, 0).GetArmMode(), Mode_On);
        EXPECT_EQ(me->GetLampValue(A::kBG), BUTTON_ON);
    }
}

// --- AUTO, CUT, KEY MIX/CUT, FTB --------------------------------------------------------------------

TEST_F(AreaFixture, AutoAndCutLockEachOtherOut)
{
    // CUT while AUTO is down: no cut, the press recorded (its release puts the lamp out).
    me->ButtonEvent(ME_TRANS_ATRAN_BTN, BUTTON_PRESSED, 0);
    EXPECT_EQ(Calls({"SetATRN"}), (Lines{"SetATRN 1 0"}));
    log.Clear();
    me->ButtonEvent(ME_TRANS_CUT_BTN, BUTTON_PRESSED, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(me->GetLampValue(A::kCut), BUTTON_DIM);
    me->ButtonEvent(ME_TRANS_ATRAN_BTN, BUTTON_RELEASED, 0);
    me->ButtonEvent(ME_TRANS_CUT_BTN, BUTTON_RELEASED, 0);

    // AUTO while CUT is down: no auto transition, the press not recorded.
    me->ButtonEvent(ME_TRANS_CUT_BTN, BUTTON_PRESSED, 0);
    EXPECT_EQ(Calls({"SetCUT"}), (Lines{"SetCUT 1 0"}));
    EXPECT_EQ(me->GetLampValue(A::kCut), BUTTON_ON);
    log.Clear();
    EXPECT_EQ(me->ButtonEvent(ME_TRANS_ATRAN_BTN, BUTTON_PRESSED, 0), eERR_OK);
    EXPECT_TRUE(Sent().empty());
    me->ButtonEvent(ME_TRANS_CUT_BTN, BUTTON_RELEASED, 0);
    EXPECT_EQ(me->GetLampValue(A::kCut), BUTTON_DIM);
    // The AUTO press was not recorded: pressing it again now transitions.
    me->ButtonEvent(ME_TRANS_ATRAN_BTN, BUTTON_PRESSED, 0);
    EXPECT_EQ(Calls({"SetATRN"}), (Lines{"SetATRN 1 0"}));

    // A refused auto transition is returned and not recorded; a refused
    // cut is returned, recorded, its lamp stays out.
    me->ButtonEvent(ME_TRANS_ATRAN_BTN, BUTTON_RELEASED, 0);
    frameLink.results["SetATRN"] = eERR_FAILED;
    frameLink.results["SetCUT"] = eERR_FAILED;
    EXPECT_EQ(me->ButtonEvent(ME_TRANS_ATRAN_BTN, BUTTON_PRESSED, 0), eERR_FAILED);
    EXPECT_EQ(me->ButtonEvent(ME_TRANS_CUT_BTN, BUTTON_PRESSED, 0), eERR_FAILED);
    EXPECT_EQ(me->GetLampValue(A::kCut), BUTTON_DIM);
}

TEST_F(AreaFixture, KeyCutLightsWhileDownAndKeyMixFollowsTheFrame)
{
    EXPECT_EQ(me->ButtonEvent(ME_TRANS_KEY_CUT_BTN, BUTTON_PRESSED, 1), eERR_OK);
    EXPECT_EQ(me->GetLampValue(A::kKeyCut1), BUTTON_ON);
    me->ButtonEvent(ME_TRANS_KEY_CUT_BTN, BUTTON_RELEASED, 1);
    EXPECT_EQ(me->GetLampValue(A::kKeyCut1), BUTTON_DIM);
    PressRelease(ME_TRANS_KEY_MIX_BTN, 0);
    EXPECT_EQ(Calls({"SetKeyCut", "SetKeyMix"}), (Lines{"SetKeyCut 1 0 1", "SetKeyMix 1 0 0"}));
    EXPECT_EQ(me->GetLampValue(A::kKeyMix0), BUTTON_DIM);
    me->ObserverUpdate(KEY_AUTO_TRANS_PROGRESS, "1 0 0 1");
    EXPECT_EQ(me->GetLampValue(A::kKeyMix0), BUTTON_ON);
    EXPECT_EQ(me->ButtonEvent(ME_TRANS_KEY_MIX_BTN, BUTTON_PRESSED, 2), eERR_OUT_OF_RANGE);
    EXPECT_EQ(me->ButtonEvent(ME_TRANS_TBAR, BUTTON_PRESSED, 0), eERR_OUT_OF_RANGE);
}

// A key's lamps go to its own index on the area's bank: KEY CUT of the
// second key of M/E 1 is bank 0, index 1.
TEST_F(AreaFixture, AKeysTransitionLampsLightItsIndexOnItsBank)
{
    ASSERT_EQ(me->GetInstanceNumber(), 0);
    EXPECT_EQ(me->ButtonEvent(ME_TRANS_KEY_CUT_BTN, BUTTON_PRESSED, 1), eERR_OK);
    const auto lamps = [](const Lines& calls)
    {
        Lines out;
        for (const std::string& call : calls)
        {
            // "Colours <kind> <bank> <object> <index>" without the colour.
            std::istringstream words(call);
            std::string verb, kind, bank, obj, index;
            if (words >> verb >> kind >> bank >> obj >> index && verb == "Colours")
                out.push_back(verb + " " + kind + " " + bank + " " + obj + " " + index);
        }
        return out;
    };
    EXPECT_EQ(lamps(panel.Take()), (Lines{"Colours me 0 " + std::to_string(ME_TRANS_KEY_CUT_BTN) + " 1"}));
    me->ButtonEvent(ME_TRANS_KEY_CUT_BTN, BUTTON_RELEASED, 1);
    EXPECT_EQ(lamps(panel.Take()), (Lines{"Colours me 0 " + std::to_string(ME_TRANS_KEY_CUT_BTN) + " 1"}));
}

TEST_F(AreaFixture, FadeToBlackWaitsForAutoAndCutAndBlinksWhileBlack)
{
    half->ButtonEvent(HME_TRANS_ATRAN_BTN, BUTTON_PRESSED, 0);
    // The half mixer lights AUTO before the frame says anything.
    EXPECT_EQ(half->GetLampValue(A::kAuto), BUTTON_ON);
    log.Clear();
    EXPECT_EQ(half->ButtonEvent(HME_TRANS_FTB_BTN, BUTTON_PRESSED, 0), eERR_OK);
    EXPECT_TRUE(Sent().empty());
    eButtonState eState = BUTTON_PRESSED;
    ASSERT_EQ(half->GetBtnPushState(HME_TRANS_FTB_BTN, &eState, 0), eERR_OK);
    EXPECT_EQ(eState, BUTTON_RELEASED) << "the refused press is not recorded";
    half->ButtonEvent(HME_TRANS_ATRAN_BTN, BUTTON_RELEASED, 0);
    panel.Take();

    EXPECT_EQ(half->ButtonEvent(HME_TRANS_FTB_BTN, BUTTON_PRESSED, 0), eERR_OK);
    EXPECT_EQ(Calls({"SetFTBATRN"}), (Lines{"SetFTBATRN 0 0"}));
    Lines lamps = Lamps("hme");
    ASSERT_EQ(lamps.size(), 1u);
    EXPECT_EQ(lamps[0].rfind("Colours hme 0 6 0 ", 0), 0u);
    EXPECT_EQ(lamps[0].substr(lamps[0].size() - 4), " 500") << lamps[0];
    half->ButtonEvent(HME_TRANS_FTB_BTN, BUTTON_RELEASED, 0);
    half->ObserverUpdate(FTB_BLACK_MODE, "0");
    EXPECT_EQ(half->GetLampValue(A::kFTB), BUTTON_DIM);
    lamps = Lamps("hme");
    ASSERT_EQ(lamps.size(), 1u);
    EXPECT_EQ(lamps[0].substr(lamps[0].size() - 2), " 0") << lamps[0];
    EXPECT_EQ(half->GetBtnPushState(HME_TRANS_TBAR, &eState, 0), eERR_OUT_OF_RANGE);
}

// --- the downstream key -----------------------------------------------------------------------------

TEST_F(AreaFixture, DownstreamKeyArmsAloneAndItsHoldOpensTheKeyMenu)
{
    // Pressed alone and released, no FX trigger: DSK armed, BG disarmed, then the release event.
    EXPECT_EQ(half->ButtonEvent(HME_TRANS_DSK_BTN, BUTTON_PRESSED, 0), eERR_OK);
    EXPECT_EQ(half->ButtonEvent(HME_TRANS_DSK_BTN, BUTTON_RELEASED, 0), eERR_OK);
    Lines sent = Sent();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], "StartNewXMLInternal");
    EXPECT_NE(sent[1].find("DSK"), std::string::npos) << sent[1];
    EXPECT_EQ(sent[2], "BGArmMode 0 0 0");
    EXPECT_EQ(sent[3], "StopNewXMLInternal 1 11000");
    EXPECT_NE(sent[4].find("DSK"), std::string::npos) << sent[4];

    // Armed (it takes part): the hold tells the frame and opens the key menu "DSK".
    SetKey(DSKKey(), true, false);
    half->ObserverUpdate(KEY_ON_PVW_PGM, "0 0 0 1 0");
    EXPECT_EQ(half->GetLampValue(A::kKey0), BUTTON_ON);
    log.Clear();
    half->ButtonEvent(HME_TRANS_DSK_BTN, BUTTON_PRESSED, 0);
    clock.Elapse(DSK_BUTTON);
    ASSERT_TRUE(WaitForMenu());
    EXPECT_EQ(*screen.LastMenu(), (RecordingGuiControl::Menu{"Key", {"DSK"}}));
    const Lines held = Sent();
    ASSERT_EQ(held.size(), 1u);
    log.Clear();
    half->ButtonEvent(HME_TRANS_DSK_BTN, BUTTON_RELEASED, 0);
    sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(sent.back(), held[0]) << "the release event differs from the press event";
    EXPECT_NE(sent.back().find("DSK"), std::string::npos);

    // KEY_ON_PVW_PGM of another key does nothing.
    EXPECT_EQ(half->ObserverUpdate(KEY_ON_PVW_PGM, "0 0 1 0 0"), eERR_OK);
    EXPECT_EQ(half->GetLampValue(A::kKey0), BUTTON_ON);
}

TEST_F(AreaFixture, ExternalDownstreamKeyShowsEXT)
{
    CtrlBusElement element;
    element.InitToXPTInput("", X(13), Native_Input_Module);
    std::string label;
    ASSERT_GE(Bus().GetLogicalButtonLabel(element, label), 0);
    DSKOps dskOps{[](std::string) {}};
    dskOps.dsk = element;
    CtrlMainOpsIF* pPrevious = SetCtrlMainOps(&dskOps);
    half->ObserverUpdate(DSK_EXT_MODE, "0");
    EXPECT_EQ(std::string(half->GetLCD().GetText(labelRowTwo, LCD_COLUMN2)).substr(0, label.size()),
              label.substr(0, 5));
    half->ObserverUpdate(DSK_EXT_MODE, "1");
    EXPECT_EQ(std::string(half->GetLCD().GetText(labelRowTwo, LCD_COLUMN2)), "EXT  ");
    SetCtrlMainOps(pPrevious);
}

// --- FX trigger ---------------------------------------------------------------------------------------

TEST_F(AreaFixture, FXTriggerFollowsTheKeysDVERoute)
{
    struct Case
    {
        const char* szName;
        Mode eDVE;
        int iKeyFrames;
        Mode eArm;
        bool bAllowed;
        bool bArmed;
    } cases[] = {
        {"DVE mode, two key frames, armed", Mode_On, 2, Mode_On, true, true},
        {"DVE mode, two key frames, not armed", Mode_On, 2, Mode_Off, true, false},
        {"one key frame", Mode_On, 1, Mode_On, false, false},
        {"key not in DVE mode", Mode_Off, 2, Mode_On, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        RouteCutThroughDVE(eME1_Bank, MEKey(0), c.eDVE, c.iKeyFrames, c.eArm);
        me->ObserverUpdate(DVE_ARM_MODE, "");
        EXPECT_EQ(me->IsSpecificFXTrigArmed(0), c.bArmed);
        EXPECT_EQ(me->GetLampValue(A::kFX), c.bArmed ? BUTTON_ON : BUTTON_DIM);
        // The label shows the trigger with the key not taking part (" ").
        const std::string shown = me->GetLCD().GetText(labelRowOne, LCD_COLUMN2);
        EXPECT_EQ(shown, c.bArmed ? std::string(" \xD6" "FX ") : std::string("KEY1 "));
        log.Clear();
        // Lamp lit or ignored: the channel is armed as asked; otherwise put off.
        EXPECT_EQ(me->HandleFXTrigIndex(0, Mode_On, BUTTON_DIM, true, true), c.bAllowed);
        EXPECT_EQ(Sent(), (Lines{c.bAllowed ? "DVEArm 0 0 1" : "DVEArm 0 0 0"}));
        log.Clear();
        me->HandleFXTrigIndex(0, Mode_On, BUTTON_DIM, false, true);
        EXPECT_EQ(Sent(), (Lines{"DVEArm 0 0 0"}));
    }
    // Taking part in a Mix transition marks the label "M".
    RouteCutThroughDVE(eME1_Bank, MEKey(0), Mode_On, 2, Mode_On);
    SetKey(MEKey(0), true, false);
    me->ObserverUpdate(KEY_ON_PVW_PGM, "1 0 0 1 0");
    EXPECT_EQ(std::string(me->GetLCD().GetText(labelRowOne, LCD_COLUMN2)), "M\xD6" "FX ");
    // Without a frame link nothing is sent and nothing reported armed.
    GetFrameServices().SetFrameComm(nullptr);
    log.Clear();
    EXPECT_FALSE(me->HandleFXTrigIndex(0, Mode_On, BUTTON_ON, true, true));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AreaFixture, FXReleaseArmsTheTriggerAndDisarmsTheBank)
{
    // Key 1 takes part and its DVE effect may run with the transition; FX
    // alone then arms the effect and leaves nothing else armed.
    RouteCutThroughDVE(eME1_Bank, MEKey(0), Mode_On, 2, Mode_Off);
    SetKey(MEKey(0), true, false);
    me->ObserverUpdate(KEY_ON_PVW_PGM, "1 0 0 1 0");
    log.Clear();
    PressRelease(ME_TRANS_FX_BTN);
    EXPECT_EQ(Sent(), (Lines{"StartNewXMLInternal", "DVEArm 0 0 1", "BGArmMode 1 0 0", KeyArmDoc(0, 0),
                             KeyArmDoc(1, 0), "StopNewXMLInternal 1 11000"}));
}

// --- frame events -------------------------------------------------------------------------------------

TEST_F(AreaFixture, FrameEventsActForTheirOwnBankOnlyAndShortPayloadsAreIgnored)
{
    struct Case
    {
        eFrameListenerEvent eEvent;
        const char* szPayload;
        tag_eSysErrors eResult;
        A::Role eRole;
        eLEDValue eLamp;
    } cases[] = {
        {MIXER_AUTO_TRANS_PROGRESS, "1 1 1", eERR_OK, A::kAuto, BUTTON_DIM}, // M/E 2's
        {MIXER_AUTO_TRANS_PROGRESS, "0 0 1", eERR_OK, A::kAuto, BUTTON_DIM}, // the half mixer's
        {MIXER_AUTO_TRANS_PROGRESS, "1 0", eERR_OK, A::kAuto, BUTTON_DIM},   // too short
        {MIXER_AUTO_TRANS_PROGRESS, "1 0 1", eERR_OK, A::kAuto, BUTTON_ON},
        {MIXER_AUTO_TRANS_PROGRESS, "1 0 0", eERR_OK, A::kAuto, BUTTON_DIM},
        {KEY_AUTO_TRANS_PROGRESS, "1 0 2 1", eERR_OUT_OF_RANGE, A::kKeyMix1, BUTTON_DIM},
        {KEY_AUTO_TRANS_PROGRESS, "1 0 1", eERR_OK, A::kKeyMix1, BUTTON_DIM},
        {KEY_AUTO_TRANS_PROGRESS, "1 0 1 1", eERR_OK, A::kKeyMix1, BUTTON_ON},
        {MIXER_BG_ARM_STATE_NO_UPDATE, "1 0 7", eERR_OUT_OF_RANGE, A::kBG, BUTTON_DIM},
        {MIXER_BG_ARM_STATE_NO_UPDATE, "1 0 1", eERR_OK, A::kBG, BUTTON_ON},
        {MIXER_BG_ARM_STATE, "1 0 -1", eERR_OUT_OF_RANGE, A::kBG, BUTTON_ON},
        {MIXER_TRANS_TYPE, "1 0 9", eERR_OUT_OF_RANGE, A::kMix, BUTTON_ON},
        {MIXER_TRANS_TYPE, "1 0 1", eERR_OK, A::kWipe, BUTTON_ON},
        {KEY_ON_PVW_PGM, "1 0 5 1 0", eERR_OUT_OF_RANGE, A::kKey0, BUTTON_DIM},
    };
    // The reports below tell of a background armed and a wipe selected.
    {
        FrameModelLock model;
        MirrorBG(MIXER_PANEL, 0).SetArmMode(Mode_On);
        MirrorME(MIXER_PANEL, 0).SetTransType(TransType_Wipe);
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.eEvent) + " '" + c.szPayload + "'");
        EXPECT_EQ(me->ObserverUpdate(c.eEvent, c.szPayload), c.eResult);
        EXPECT_EQ(me->GetLampValue(c.eRole), c.eLamp);
    }
    // An out-of-range arm mode changed nothing: a release still sees BG armed.
    EXPECT_EQ(me->GetLampValue(A::kMix), BUTTON_DIM);
    EXPECT_EQ(me->ObserverUpdate(SOURCE_ALL, nullptr), eERR_OK);

    // LCD rows: memory number, transition time; another bank's go nowhere.
    me->ObserverUpdate(MEM_LOAD_NUM, "1 0 42");
    me->ObserverUpdate(MIXER_TRANS_TIME, "1 0 30");
    me->ObserverUpdate(MIXER_TRANS_TIME, "1 1 99");
    EXPECT_EQ(std::string(me->GetLCD().GetText(labelRowTwo, LCD_COLUMN1)), "42   ");
    EXPECT_EQ(std::string(me->GetLCD().GetText(labelRowTwo, LCD_COLUMN4)), "  30 ");
    half->ObserverUpdate(FTB_TRANS_TIME, "15");
    half->ObserverUpdate(MIXER_TRANS_TIME, "0 0 20");
    EXPECT_EQ(std::string(half->GetLCD().GetText(labelRowTwo, LCD_COLUMN4)), "  15 ");
    EXPECT_EQ(std::string(half->GetLCD().GetText(labelRowTwo, LCD_COLUMN3)), "  20 ");

    // Not connected: presses do nothing.
    me->ObserverUpdate(FRAME_CONNECTED, "127.0.0.1 0");
    log.Clear();
    EXPECT_EQ(PressRelease(ME_TRANS_CUT_BTN), eERR_OK);
    EXPECT_TRUE(Sent().empty());
}

// A key on programme is on air; one that takes part is on air while the
// bank transitions, unless it ignores the bank's transitions. The lamp goes
// to the panel on a change only; the M/E bank reports its value every time,
// the half mixer only on a change.
TEST_F(AreaFixture, KeyOnAirLampsFollowTheTransition)
{
    const auto onAir = [this](const char* szTag)
    {
        Lines out;
        for (const std::string& l : Calls({"ProcessXML", "SetLEDState"}))
            if (l == "SetLEDState" || l.find(szTag) != std::string::npos)
                out.push_back(l == "SetLEDState" ? l : l.substr(l.find(szTag), std::string(szTag).size() + 1));
        return out;
    };
    SetKey(MEKey(1), true, false);
    log.Clear();
    panel.Take();
    me->ObserverUpdate(MIXER_TRANS_PROGRESS, "1 0 1");
    EXPECT_EQ(panel.Take(), (Lines{"SetLEDState"})) << "key 2 goes on air";
    EXPECT_EQ(onAir("<Key2PVWPGMLED>"), (Lines{"<Key2PVWPGMLED>1"}));
    log.Clear();
    me->ObserverUpdate(MIXER_TRANS_PROGRESS, "1 0 1");
    EXPECT_TRUE(panel.Take().empty()) << "no change, nothing sent";
    EXPECT_EQ(onAir("<Key2PVWPGMLED>"), (Lines{"<Key2PVWPGMLED>1"})) << "but reported again";
    log.Clear();
    me->ObserverUpdate(KEY_IGNORE_ME_TRANS, "1 0 1 1");
    EXPECT_EQ(panel.Take(), (Lines{"SetLEDState"}));
    EXPECT_EQ(onAir("<Key2PVWPGMLED>"), (Lines{"<Key2PVWPGMLED>0"}));

    SetKey(DSKKey(), true, false);
    half->ObserverUpdate(MIXER_AUTO_TRANS_PROGRESS, "0 0 1");
    log.Clear();
    half->ObserverUpdate(MIXER_AUTO_TRANS_PROGRESS, "0 0 1");
    EXPECT_TRUE(Calls({"ProcessXML"}).empty()) << "the half mixer reports changes only";
}

TEST_F(AreaFixture, LockedOutLampsAreKeptAndPaintedAfterTheUnlock)
{
    GetSystemVars()->SetME1LockedOut(true);
    me->ObserverUpdate(MIXER_AUTO_TRANS_PROGRESS, "1 0 1");
    EXPECT_EQ(me->GetLampValue(A::kAuto), BUTTON_ON);
    EXPECT_TRUE(Lamps("me").empty());
    GetSystemVars()->SetME1LockedOut(false);
    log.Clear();
    EXPECT_EQ(me->SendInitData(HW_UPDATE_ALL), eERR_OK);
    const Lines lamps = Lamps("me");
    ASSERT_EQ(lamps.size(), 12u);
    EXPECT_EQ(lamps[0].rfind("Colours me 0 14 0 ", 0), 0u) << "BG first";
    EXPECT_EQ(lamps[7].rfind("Colours me 0 18 0 ", 0), 0u) << "AUTO eighth";
    EXPECT_NE(lamps[7], lamps[6]) << "AUTO shows lit, CUT unlit";
    EXPECT_EQ(Calls({"Slider"}), (Lines{"Slider 1 0 0 " + std::to_string(me->GetTBarDirection()) + " 0"}));

    // The half mixer under the programme lock-out: no slider lamps.
    GetSystemVars()->SetPGMLockedOut(true);
    log.Clear();
    half->SendInitData(HW_UPDATE_ALL);
    EXPECT_TRUE(Calls({"Slider"}).empty());
    // Switching off sends dark to every lamp, USER excepted, and the slider lamps.
    panel.Take();
    half->TurnOFFButtons();
    EXPECT_EQ(Lamps("hme").size(), 8u);
}

// --- custom buttons -----------------------------------------------------------------------------------

TEST_F(AreaFixture, CustomTransitionButtonsActOnTheirBankOnly)
{
    AllTransVars* pAll = GetAllTransVars();
    ASSERT_NE(pAll, nullptr);
    const bool bWasChecked = pAll->GetFMEChecked(0);
    struct Case
    {
        const char* szName;
        bool bChecked;
        std::string payload;
        Lines expected;
    } cases[] = {
        {"eAllTrans, M/E 1 selected", true, "3 1 1 0 1", {"SetATRN 1 0"}},
        {"eAllTrans, M/E 1 not selected", false, "3 1 1 0 1", {}},
        {"eAllCut, M/E 1 not selected", false, "3 1 1 1 1", {}},
        {"eME1Cut", false, "3 1 1 3 1", {"SetCUT 1 0"}},
        {"eME2Trans on M/E 1", true, "3 1 1 4 1", {}},
        {"eME1CutKey2 press", true, "3 1 1 13 1", {"SetKeyCut 1 0 1"}},
        {"eME1MixKey1 release", true, "3 1 1 10 0", {}},
        {"another map type", true, "3 1 2 2 1", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        pAll->SetFMEChecked(0, c.bChecked);
        log.Clear();
        me->ObserverUpdate(CUSTOM_BUTTON_UPDATE, c.payload.c_str());
        EXPECT_EQ(Sent(), c.expected);
    }
    pAll->SetFMEChecked(0, bWasChecked);

    // The downstream key's FX trigger button acts as FX (through the press
    // path, not while disconnected) and repaints with the FX lamp.
    RouteCutThroughDVE(eHME_Bank, DSKKey(), Mode_On, 2, Mode_Off);
    SetKey(DSKKey(), true, false);
    half->ObserverUpdate(KEY_ON_PVW_PGM, "0 0 0 1 0");
    log.Clear();
    half->ObserverUpdate(CUSTOM_BUTTON_UPDATE, "3 1 0 4 1");
    half->ObserverUpdate(CUSTOM_BUTTON_UPDATE, "3 1 0 4 0");
    EXPECT_EQ(Calls({"DVEArm"}), (Lines{"DVEArm 0 0 1"}));
    log.Clear();
    RouteCutThroughDVE(eHME_Bank, DSKKey(), Mode_On, 2, Mode_On);
    half->ObserverUpdate(DVE_ARM_MODE, "");
    EXPECT_EQ(half->GetDSKFXButtonState(), BUTTON_ON);
    EXPECT_EQ(Calls({"ProcessXML"}).size(), 1u) << "custom buttons told to repaint";
}

TEST_F(AreaFixture, HalfMixerCustomButtonsAndUserButtons)
{
    AllTransVars* pAll = GetAllTransVars();
    ASSERT_NE(pAll, nullptr);
    const bool bWasChecked = pAll->GetHMEChecked();
    struct Case
    {
        const char* szName;
        bool bChecked;
        std::string payload;
        Lines expected;
    } cases[] = {
        {"eAllTrans, half mixer selected", true, "3 1 1 0 1", {"SetATRN 0 0"}},
        {"eAllTrans, half mixer not selected", false, "3 1 1 0 1", {}},
        {"ePGMTrans", false, "3 1 1 6 1", {"SetATRN 0 0"}},
        {"ePGMCut", false, "3 1 1 7 1", {"SetCUT 0 0"}},
        {"ePGMCut release", false, "3 1 1 7 0", {}},
        {"eDSKMix", false, "3 1 1 18 1", {"SetKeyMix 0 0 0"}},
        {"eDSKCut", false, "3 1 1 19 1", {"SetKeyCut 0 0 0"}},
        {"eME1Trans", true, "3 1 1 2 1", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        pAll->SetHMEChecked(c.bChecked);
        log.Clear();
        half->ObserverUpdate(CUSTOM_BUTTON_UPDATE, c.payload.c_str());
        EXPECT_EQ(Sent(), c.expected);
        half->ObserverUpdate(MIXER_AUTO_TRANS_PROGRESS, "0 0 0");
    }
    pAll->SetHMEChecked(bWasChecked);

    // USER 1 and USER 2 are only recorded.
    log.Clear();
    EXPECT_EQ(half->ButtonEvent(HME_TRANS_USER_BTN, BUTTON_PRESSED, 1), eERR_OK);
    eButtonState eUser1 = BUTTON_PRESSED, eUser2 = BUTTON_RELEASED;
    half->GetBtnPushState(HME_TRANS_USER_BTN, &eUser1, 0);
    half->GetBtnPushState(HME_TRANS_USER_BTN, &eUser2, 1);
    EXPECT_EQ(eUser1, BUTTON_RELEASED);
    EXPECT_EQ(eUser2, BUTTON_PRESSED);
    EXPECT_TRUE(Sent().empty());
}

// --- lifetime -----------------------------------------------------------------------------------------

TEST_F(AreaFixture, AnAreaGoesWhileAHoldTimerSleeps)
{
    ArmBackground(me.get(), "1");
    me->ButtonEvent(ME_TRANS_MIX_BTN, BUTTON_PRESSED, 0);
    for (int i = 0; i < 1000 && clock.Sleeps().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(clock.Sleeps().size(), 1u);
    me.reset(); // stops and joins the sleeping timer
    EXPECT_FALSE(screen.LastMenu());
}
} // namespace
