// The multiviewer's tally colours and titles: the colour rule against the
// panel's lamps, its exclusions, no colour sent twice, one document for all
// windows, retitling that keeps the user's own titles, and the events.
#include <gtest/gtest.h>

#include <functional>

#include "MVRSetupSupport.h"
#include "frameobj/Frame.h"
#include "frameobj/MVCard.h"
#include "source/SrcBucketNumbering.h"

namespace
{
using mvrtest::MVRFixture;

using MVRSetupTest = MVRFixture;

TEST(MVRSetupLamps, LampValuesToColourBuckets)
{
    const std::pair<eLEDValue, eColorType> rows[] = {
        {BUTTON_OFF, eColorType_Invalid},   {BUTTON_DIM, eColorType_Invalid},
        {BUTTON_ON, eColorType_Bucket9},    {BUTTON_OWN_PGM, eColorType_Bucket10},
        {BUTTON_RED, eColorType_Bucket8},   {BUTTON_DIM_RED, eColorType_Bucket8},
        {static_cast<eLEDValue>(42), eColorType_Invalid},
    };
    for (const auto& [eLamp, eColor] : rows)
    {
        eColorType eType = eColorType_Local;
        EXPECT_EQ(TranslateLEDValueToColorBucket(eLamp, &eType), eColor != eColorType_Invalid) << eLamp;
        EXPECT_EQ(eType, eColor) << eLamp;
    }
}

// One row of the colour rule: window 3 shows crosspoint input 12; the row
// puts buses on it and sets lamps; the colour the window is given ("" for
// none). The user's colour is 2, the shown one 0.
struct ColourCase
{
    const char* szWhat;
    std::function<void(FrameSettings&, mvrtest::LampCore&)> arrange;
    std::string expected;
};

TEST_F(MVRSetupTest, TheColourRuleTestsTheBusesInItsOrder)
{
    using S = FrameSettings;
    using L = mvrtest::LampCore;
    auto& ToXPT = MVRFixture::ToXPT;
    auto hme = [](S& s) -> HMESettings& { return s.m_MECardSettings.m_HMESettings; };
    auto fme = [](S& s, int b) -> FMESettings& { return s.m_MECardSettings.m_FMESettings[size_t(b)]; };
    const ColourCase cases[] = {
        {"on no bus: the user's colour", [](S&, L&) {}, "colour 3 2 own"},
        {"half programme", [&](S& s, L& l) { ToXPT(hme(s).m_BGSettings.m_PGMSrcSettings, 12); l.Set("HME PGM", 0, 0, BUTTON_RED); },
         "colour 3 8 own"},
        {"half programme before bank 0 preview",
         [&](S& s, L& l) {
             ToXPT(hme(s).m_BGSettings.m_PGMSrcSettings, 12);
             ToXPT(fme(s, 0).m_BGSettings.m_PSTSrcSettings, 12);
             l.Set("HME PGM", 0, 0, BUTTON_DIM_RED);
             l.Set("ME PVW", 0, 0, BUTTON_ON);
         },
         "colour 3 8 own"},
        {"half preview red first",
         [&](S& s, L& l) {
             ToXPT(hme(s).m_BGSettings.m_PSTSrcSettings, 12);
             ToXPT(fme(s, 1).m_BGSettings.m_PGMSrcSettings, 12);
             l.Set("HME PVW", 0, 0, BUTTON_RED);
             l.Set("ME PGM", 1, 0, BUTTON_ON);
         },
         "colour 3 8 own"},
        {"half preview on: the full banks first",
         [&](S& s, L& l) {
             ToXPT(hme(s).m_BGSettings.m_PSTSrcSettings, 12);
             ToXPT(fme(s, 1).m_BGSettings.m_PSTSrcSettings, 12);
             l.Set("HME PVW", 0, 0, BUTTON_ON);
             l.Set("ME PVW", 1, 0, BUTTON_OWN_PGM);
         },
         "colour 3 10 own"},
        {"half preview on, alone", [&](S& s, L& l) { ToXPT(hme(s).m_BGSettings.m_PSTSrcSettings, 12); l.Set("HME PVW", 0, 0, BUTTON_ON); },
         "colour 3 9 own"},
        {"half key red",
         [&](S& s, L& l) {
             ToXPT(hme(s).m_DSKSettings.m_KeySettings.m_FillSrcSettings, 12);
             ToXPT(fme(s, 0).m_BGSettings.m_PGMSrcSettings, 12);
             l.Set("HME KEY", 0, 0, BUTTON_RED);
             l.Set("ME PGM", 0, 0, BUTTON_ON);
         },
         "colour 3 8 own"},
        {"half key not red and off air: the user's colour",
         [&](S& s, L& l) { ToXPT(hme(s).m_DSKSettings.m_KeySettings.m_AlphaSrcSettings, 12); l.Set("HME KEY", 0, 0, BUTTON_ON); },
         "colour 3 2 own"},
        {"half key on preview, after every preview",
         [&](S& s, L& l) {
             ToXPT(hme(s).m_DSKSettings.m_KeySettings.m_AlphaSrcSettings, 12);
             hme(s).m_DSKSettings.m_KeySettings.SetPSTMode(1);
             l.Set("HME KEY", 0, 0, BUTTON_ON);
         },
         "colour 3 9 own"},
        {"bank 1 programme",
         [&](S& s, L& l) { ToXPT(fme(s, 1).m_BGSettings.m_PGMSrcSettings, 12); l.Set("ME PGM", 1, 0, BUTTON_RED); },
         "colour 3 8 own"},
        {"a key on its own programme before any preview",
         [&](S& s, L& l) {
             ToXPT(fme(s, 0).m_KeySettings[1].m_FillSrcSettings, 12);
             ToXPT(fme(s, 0).m_BGSettings.m_PSTSrcSettings, 12);
             l.Set("KEY", 0, 1, BUTTON_OWN_PGM);
             l.Set("ME PVW", 0, 0, BUTTON_ON);
         },
         "colour 3 10 own"},
        {"a key only on preview, after the previews",
         [&](S& s, L& l) {
             ToXPT(fme(s, 1).m_KeySettings[0].m_AlphaSrcSettings, 12);
             fme(s, 1).m_KeySettings[0].SetPSTMode(1);
             ToXPT(hme(s).m_BGSettings.m_PSTSrcSettings, 12);
             l.Set("KEY", 1, 0, BUTTON_RED);
             l.Set("HME PVW", 0, 0, BUTTON_ON);
         },
         "colour 3 9 own"},
        {"a key off air: the user's colour",
         [&](S& s, L& l) { ToXPT(fme(s, 1).m_KeySettings[1].m_AlphaSrcSettings, 12); l.Set("KEY", 1, 1, BUTTON_RED); },
         "colour 3 2 own"},
        {"a lamp without a colour leaves the shown colour",
         [&](S& s, L& l) { ToXPT(hme(s).m_BGSettings.m_PGMSrcSettings, 12); l.Set("HME PGM", 0, 0, BUTTON_DIM); }, ""},
        {"the colour already shown is not sent again",
         [&](S& s, L& l) {
             ToXPT(hme(s).m_BGSettings.m_PGMSrcSettings, 12);
             s.m_MVCardSettings.m_MVPIPSettings[3].m_UMDColorSettings.SetType(eColorType_Bucket8);
             l.Set("HME PGM", 0, 0, BUTTON_RED);
         },
         ""},
    };
    for (const ColourCase& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        lamps.Clear();
        Edit([&](FrameSettings& s) {
            for (SrcSettings* p : Buses(s))
                ToXPT(*p, 66);
            s.m_MECardSettings.m_HMESettings.m_DSKSettings.m_KeySettings.SetPSTMode(0);
            for (auto& bank : s.m_MECardSettings.m_FMESettings)
                for (auto& key : bank.m_KeySettings)
                    key.SetPSTMode(0);
            MVPIPSettings& w = Window(s, 3);
            ToXPT(w.m_PIPSrcSettings, 12);
            w.m_UMDColorSettings.SetType(eColorType_Bucket0);
            c.arrange(s, lamps);
        });
        setup.CheckMVRPIPColor(3, Settings(), nullptr);
        const std::vector<std::string> calls = links.Take();
        EXPECT_EQ(calls, c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected});
    }
}

// Output buses, the system card's returns and black never take a tally
// colour, whatever the buses select.
TEST_F(MVRSetupTest, OutputBusesReturnsAndBlackKeepTheUsersColour)
{
    CtrlBusElement black;
    black.InitToBlack();
    const std::function<void(SrcSettings&)> sources[] = {
        [](SrcSettings& s) { ToBucket(s, 0); },
        [](SrcSettings& s) { ToBucket(s, 35); },
        [](SrcSettings& s) { ToXPT(s, XPTInput_SLOT14_IN4); },
        [](SrcSettings& s) { ToXPT(s, XPTInput_SLOT14_IN5); },
        [](SrcSettings& s) { ToXPT(s, XPTInput_SLOT14_IN6); },
        [&](SrcSettings& s) {
            s.SetSrcType(SrcType_Matte);
            s.SetMatteSrc(black.sFrameInputInfo.eMatteSrc);
            s.SetMatteY(black.sFrameInputInfo.m_MatteY);
            s.SetMatteCb(black.sFrameInputInfo.m_MatteCb);
            s.SetMatteCr(black.sFrameInputInfo.m_MatteCr);
        },
    };
    lamps.Set("HME PGM", 0, 0, BUTTON_RED);
    for (size_t i = 0; i < std::size(sources); ++i)
    {
        SCOPED_TRACE(i);
        Edit([&](FrameSettings& s) {
            sources[i](Window(s, 5).m_PIPSrcSettings);
            sources[i](s.m_MECardSettings.m_HMESettings.m_BGSettings.m_PGMSrcSettings);
            Window(s, 5).m_UMDColorSettings.SetType(eColorType_Bucket8);
        });
        ASSERT_EQ(CtrlBusElement(Window(*Settings(), 5).m_PIPSrcSettings),
                  CtrlBusElement(Settings()->m_MECardSettings.m_HMESettings.m_BGSettings.m_PGMSrcSettings));
        setup.CheckMVRPIPColor(5, Settings(), nullptr);
        EXPECT_EQ(links.Take(), std::vector<std::string>{"colour 5 2 own"});
    }
    // The exclusions do not hold for the override question: an output bus
    // that a bus selects is held by tally.
    Edit([&](FrameSettings& s) {
        ToBucket(Window(s, 5).m_PIPSrcSettings, 5);
        ToBucket(s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PSTSrcSettings, 5);
    });
    EXPECT_TRUE(setup.NeedToOverrideUMDTextColor(5, Settings()));
    EXPECT_FALSE(setup.NeedToOverrideUMDTextColor(6, Settings()));
    EXPECT_FALSE(setup.NeedToOverrideUMDTextColor(16, Settings()));
    EXPECT_FALSE(setup.NeedToOverrideUMDTextColor(5, nullptr));
}

TEST_F(MVRSetupTest, AllWindowsGoInOneDocumentSentOnceAndOnlyWithAChange)
{
    lamps.Set("HME PGM", 0, 0, BUTTON_RED);
    Edit([&](FrameSettings& s) {
        ToXPT(s.m_MECardSettings.m_HMESettings.m_BGSettings.m_PGMSrcSettings, 12);
        ToXPT(Window(s, 1).m_PIPSrcSettings, 12);
        ToXPT(Window(s, 14).m_PIPSrcSettings, 12);
        ToXPT(Window(s, 9).m_PIPSrcSettings, 12);
        Window(s, 9).m_UMDColorSettings.SetType(eColorType_Bucket8);
    });
    setup.CheckAllMVRPIPColor(Settings(), nullptr);
    std::vector<std::string> calls = links.Take();
    ASSERT_EQ(calls.size(), 3U);
    EXPECT_EQ(calls[0], "colour 1 8 doc");
    EXPECT_EQ(calls[1], "colour 14 8 doc");
    ASSERT_EQ(calls[2].rfind("send 1 11000 ", 0), 0U) << calls[2];
    EXPECT_NE(calls[2].find("<MVPIP Num=\"1\"><UMDClr Num=\"0\"><Type>8</Type>"), std::string::npos) << calls[2];
    EXPECT_NE(calls[2].find("<MVPIP Num=\"14\"><UMDClr Num=\"0\"><Type>8</Type>"), std::string::npos) << calls[2];
    EXPECT_EQ(calls[2].find("MVPIP Num=\"9\""), std::string::npos);

    // Applied: nothing more to send.
    Edit([&](FrameSettings& s) {
        Window(s, 1).m_UMDColorSettings.SetType(eColorType_Bucket8);
        Window(s, 14).m_UMDColorSettings.SetType(eColorType_Bucket8);
    });
    setup.CheckAllMVRPIPColor(Settings(), nullptr);
    EXPECT_TRUE(links.Take().empty());

    // A caller's document is only added to.
    lamps.Set("HME PGM", 0, 0, BUTTON_ON);
    eSysErrors eError = eERR_OK;
    FrameXMLData doc(nullptr, &eError);
    setup.CheckAllMVRPIPColor(Settings(), &doc);
    EXPECT_EQ(links.Take(), (std::vector<std::string>{"colour 1 9 doc", "colour 9 9 doc", "colour 14 9 doc"}));
    setup.CheckAllMVRPIPColor(nullptr, nullptr);
    setup.CheckAll(Settings(), nullptr);
    EXPECT_TRUE(links.Take().empty());
}

TEST_F(MVRSetupTest, EventsRefreshColours)
{
    lamps.Set("ME PGM", 0, 0, BUTTON_RED);
    Edit([&](FrameSettings& s) {
        ToXPT(s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings, 12);
        ToXPT(Window(s, 2).m_PIPSrcSettings, 12);
    });
    const std::pair<int, const char*> refreshing[] = {
        {SOURCE_ALL, "1 0 0 0 0 0 0 0 0 0 0 0"}, {SOURCE_ALL, "0 0"}, {KEY_SOURCE_ALL, ""},
        {SOURCE_BUCKET_ALL, "3"},               {KEY_ON_PVW_PGM, "1 0 0"},  {MIXER_AUTO_TRANS_PROGRESS, "1 0 50"},
        {MIXER_TRANS_PROGRESS, "1 0 50"},       {MVR_SOURCE_ALL, "2 0 12 0 0 0 0 0 0"},
    };
    for (const auto& [iEvent, szText] : refreshing)
    {
        SCOPED_TRACE(iEvent);
        EXPECT_EQ(setup.ObserverUpdate(static_cast<eFrameListenerEvent>(iEvent), szText), eERR_OK);
        const std::vector<std::string> calls = links.Take();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0], iEvent == MVR_SOURCE_ALL ? "colour 2 8 own" : "colour 2 8 doc");
    }
    const std::pair<int, const char*> ignored[] = {
        {SOURCE_ALL, "2 0 0"}, {SOURCE_ALL, "0 1"}, {SOURCE_ALL, "1"}, {MVR_SOURCE_ALL, "18 0 12"},
        {MVR_SOURCE_ALL, "x"}, {MIXER_BG_ARM_STATE, "1 0 1"},
    };
    for (const auto& [iEvent, szText] : ignored)
    {
        EXPECT_EQ(setup.ObserverUpdate(static_cast<eFrameListenerEvent>(iEvent), szText), eERR_OK);
        EXPECT_TRUE(links.Take().empty()) << iEvent << " " << szText;
    }
    // The window of a source event is taken modulo 256; a text without a
    // number names no window.
    Edit([&](FrameSettings& s) { ToXPT(Window(s, 0).m_PIPSrcSettings, 12); });
    EXPECT_EQ(setup.ObserverUpdate(MVR_SOURCE_ALL, "x 0 12"), eERR_OK);
    EXPECT_TRUE(links.Take().empty());
    EXPECT_EQ(setup.ObserverUpdate(MVR_SOURCE_ALL, "256 0 12"), eERR_OK);
    EXPECT_EQ(links.Take(), std::vector<std::string>{"colour 0 8 own"});
    // A set-up that stopped listening answers nothing.
    setup.SetListening(false);
    EXPECT_EQ(setup.ObserverUpdate(MIXER_TRANS_PROGRESS, "1 0 50"), eERR_OK);
    EXPECT_TRUE(links.Take().empty());
}

TEST_F(MVRSetupTest, NamesRetitleWindowsWithoutTitlesOfTheirOwn)
{
    const int iProgram = TranslateModuleSlotOutIndexToSrcBucket(Aux_Output_Module, SlotNum_12, 3, false);
    const int iPreview = TranslateModuleSlotOutIndexToSrcBucket(Aux_Output_Module, SlotNum_12, 3, true);
    ASSERT_GE(iProgram, 0);
    ASSERT_GE(iPreview, 0);
    Edit([&](FrameSettings& s) {
        ToXPT(Window(s, 2).m_PIPSrcSettings, 12);
        ToXPT(Window(s, 5).m_PIPSrcSettings, 12);
        Window(s, 5).SetUMDTextCustom(Mode_On);
        ToBucket(Window(s, 7).m_PIPSrcSettings, iProgram);
        ToBucket(Window(s, 8).m_PIPSrcSettings, iPreview);
        ToBucket(Window(s, 11).m_PIPSrcSettings, 12);
    });
    EXPECT_EQ(setup.ObserverUpdate(BUS_XPT_INPUT_NAME, "12|Camera"), eERR_OK);
    std::vector<std::string> calls = links.Take();
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0], "title 2 Camera doc") << "not the custom title of window 5, not a bucket";
    EXPECT_NE(calls[1].find("<MVPIP Num=\"2\"><UMDCustom>0</UMDCustom><Title>Camera</Title>"), std::string::npos)
        << calls[1];

    const std::pair<const char*, std::vector<std::string>> names[] = {
        {"4|12|3|Studio", {"title 7 Studio doc"}},
        {"4|12|3|Studio|1", {"title 7 Studio doc"}},
        {"4|12|3|Desk|0", {"title 8 Desk doc"}},
        {"4|12|3|De|sk|0", {"title 8 De|sk doc"}},
        {"4|13|3|Studio", {}},
        {"4|12|3", {}},
    };
    for (const auto& [szText, expected] : names)
    {
        EXPECT_EQ(setup.ObserverUpdate(BUS_AUX_OUT_NAME, szText), eERR_OK);
        calls = links.Take();
        if (!calls.empty())
            calls.pop_back(); // the document sent
        EXPECT_EQ(calls, expected) << szText;
    }
}

// On a frame of its own: nothing before the frame, each subject once.
TEST(MVRSetupRegistration, RegistersWithItsSubjectsOnce)
{
    MVRSetup setup;
    Frame frame;
    {
        menutest::FrameSwap noFrame;
        setup.RegisterObservers();
    }
    EXPECT_EQ(frame.GetMVCard()->GetMVPIP(0)->ObserverCount(), 0);
    FrameSubjectInterface ctrl, bus, other;
    const CtrlHandlerSubjects saved = GetCtrlHandlerSubjects();
    SetCtrlHandlerSubjects(CtrlHandlerSubjects{&ctrl, &bus, &other});
    menutest::FrameSwap ours(&frame);
    setup.RegisterObservers();
    setup.RegisterObservers();
    SetCtrlHandlerSubjects(saved);
    FrameSubjectInterface* subjects[] = {frame.GetMVCard()->GetMVPIP(0),
                                         frame.GetMVCard()->GetMVPIP(15),
                                         &frame.GetBuckets()->GetSrcBuckets().Bucket(0),
                                         &frame.GetBuckets()->GetSrcBuckets().Bucket(74),
                                         frame.GetMECard()->GetHME()->GetDSK()->GetKey(),
                                         frame.GetMECard()->GetHME()->GetBG()->GetPGMSrc(),
                                         frame.GetMECard()->GetFME(1)->GetKey(1),
                                         frame.GetMECard()->GetFME(0)->GetME(),
                                         &ctrl,
                                         &bus};
    for (FrameSubjectInterface* p : subjects)
        EXPECT_EQ(p->ObserverCount(), 1);
    EXPECT_EQ(other.ObserverCount(), 0) << "only the controller-side and bus handlers";
    EXPECT_EQ(frame.GetMECard()->ObserverCount(), 0);
}

} // namespace
