// The factory set-up of the aux-mixer variant: the aux mixer types and
// buttons it puts back, the check of whether it still holds, the widescreen
// walls' share of aux commands and the order of a wall's screens.
#include <QStringList>

#include "Interface/FrameValueSink.h"
#include "NonVolatileStorage/AllTransVars.h"
#include "PropertyTestSupport.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlprocess/FactorySetup.h"
#include "ctrlprocess/PropertyStartup.h"
#include "elements/CtrlElements.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/ProductSettings.h"
#include "source/SrcBucketNumbering.h"

namespace
{
// Builds the aux-mixer set-up on the main link and installs a BusTranslator as the process-wide
// one. The frame mirror is reset on entry and exit, and the translator is cleared only after the
// final reset.
class FactorySetupTest : public PropertyTest
{
protected:
    FactorySetupTest() : setup(&links.main)
    {
        bus.Initialize(0, false);
        SetBusTranslator(&bus);
        OpenLinks();
        ResetMirror();
    }
    ~FactorySetupTest() override
    {
        ResetMirror();
        SetBusTranslator(nullptr);
    }

    // The process's mirror outlives a test: every aux mixer standard, no
    // wall, the frame initialising.
    static void ResetMirror()
    {
        Frame* pFrame = GetFrame();
        // The guard lives to the end of the function, so every change below is made under it.
        auto model = pFrame->ModelGuard();
        FrameSettings& settings = *pFrame->GetFrameSettings();
        // Six ME aux outputs, then three universal-output cards of two channels each, all go back
        // to the standard mixer type.
        for (int i = 0; i < 6; ++i)
            settings.m_MECardSettings.m_AUXSettings[i].m_AuxMixerSettings.SetMixerType(eAuxMixer_Standard);
        for (int card = 0; card < 3; ++card)
            for (int channel = 0; channel < 2; ++channel)
                settings.m_UOCardSettings[card].m_UOChannelSettings[channel].m_AuxMixerSettings.SetMixerType(
                    eAuxMixer_Standard);
        for (unsigned wall = 0; wall < Frame::kWidescreens; ++wall)
            for (UINT8 screen = 0; screen < 6; ++screen)
                pFrame->GetWidescreen(wall)->SetScreenAssigned(screen, false);
        // Frame_Init matters because the set-up check answers true while the frame initialises.
        pFrame->GetFrameStatus()->SetFrameState(Frame_Init);
    }

    // Reads the six ME aux mixer types through the set-up, as integers, so tests compare them as
    // plain numbers.
    std::vector<int> MEAuxTypes()
    {
        std::vector<int> types;
        for (int i = 0; i < 6; ++i)
            types.push_back(setup.GetMEAuxMixerType(i));
        return types;
    }
    // Formats button i as "module slot index kind", e.g. "0 8 3 pgm". Any output type other than
    // the two frame types prints "none".
    std::string Button(int i)
    {
        CtrlAuxOutElement e;
        bus.GetAuxOutInfo(i, &e);
        return std::to_string(e.eModuleType) + " " + std::to_string(e.eSlotNum) + " " + std::to_string(e.uiIndex) +
               (e.eOutType == AUX_SRC_PVW_TYPE_FRAME ? " pvw" : e.eOutType == AUX_SRC_TYPE_FRAME ? " pgm" : " none");
    }
    void SetFrameState(FrameState eState)
    {
        Frame* pFrame = GetFrame();
        auto model = pFrame->ModelGuard();
        pFrame->GetFrameStatus()->SetFrameState(eState);
    }
    // Only assigns screens; ResetMirror unassigns them again.
    void AssignWall(int iWall, std::initializer_list<int> screens)
    {
        Frame* pFrame = GetFrame();
        auto model = pFrame->ModelGuard();
        for (int s : screens)
            pFrame->GetWidescreen(unsigned(iWall))->SetScreenAssigned(UINT8(s), true);
    }

    BusTranslator bus;
    TessaroSetup setup;
};
} // namespace

// Over buttons 0 to 11, button i becomes slot 8, index i/2, with even buttons programme and odd
// ones preview. Button 5 gives "0 8 2 pvw".
TEST_F(FactorySetupTest, TheMixerCardsAuxOutputsGetTheirTypesAndButtons)
{
    setup.ProcessResetToTessaroSetupMEAUX(eAuxMixer_Mixer, 0, 11);
    EXPECT_EQ(MEAuxTypes(), (std::vector<int>{1, 3, 1, 3, 1, 3}));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Button(i), "0 8 " + std::to_string(i / 2) + (i % 2 ? " pvw" : " pgm")) << i;
    setup.ProcessResetToTessaroSetupMEAUX(eAuxMixer_Pgm_Prw, 0, 11);
    EXPECT_EQ(MEAuxTypes(), (std::vector<int>{3, 3, 3, 3, 3, 3}));
    ExpectWriteOver();
}

// Buttons 12 to 19 pair up per channel over slots 12 and 13. Only cards 1 and 2 are checked for
// the mixer type; card 0 is not.
TEST_F(FactorySetupTest, TheUniversalOutputsBecomeMixersOnButtonsTwelveToNineteen)
{
    setup.ProcessResetToTessaroSetupUOC(12);
    const char* expected[] = {"3 12 0 pgm", "3 12 0 pvw", "3 12 1 pgm", "3 12 1 pvw",
                              "3 13 0 pgm", "3 13 0 pvw", "3 13 1 pgm", "3 13 1 pvw"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Button(12 + i), expected[i]) << 12 + i;
    FrameSettings* pSettings = GetFrame()->GetFrameSettings();
    // The settings are read under the guard.
    auto model = GetFrame()->ModelGuard();
    for (int card : {1, 2})
        for (int channel : {0, 1})
            EXPECT_EQ(pSettings->m_UOCardSettings[size_t(card)].m_UOChannelSettings[size_t(channel)]
                          .m_AuxMixerSettings.GetMixerType(),
                      eAuxMixer_Mixer);
}

// Button 25 is pre-set to a mixer output before the reset. One document is sent, checked only for
// the text "18". In the all-transition group only aux entries 0 to 19 of 30 end up checked.
TEST_F(FactorySetupTest, TheStandardTypeOnlySetsTheFormatResetsTheButtonsAndRewritesTheAllTransitionGroup)
{
    CtrlAuxOutElement element;
    element.InitUsingModuleSlotOutIndex(Crosspoint_Mixer_Module, SlotNum_8, 3, AUX_SRC_TYPE_FRAME);
    bus.SetAuxOutInfo(25, element, false);
    setup.ProcessResetToTessaroSetupAll(eAuxMixer_Standard);
    const std::vector<std::string> docs = NewDocs(LoopbackFrame::kMain);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_NE(docs[0].find("18"), std::string::npos) << docs[0];
    EXPECT_EQ(MEAuxTypes(), (std::vector<int>{0, 0, 0, 0, 0, 0})) << "the mixer types were left alone";
    AllTransVars* pAllTrans = GetAllTransVars();
    ASSERT_NE(pAllTrans, nullptr);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(pAllTrans->GetAuxChecked(i), i < 20) << i;
    EXPECT_FALSE(pAllTrans->GetFMEChecked(0));
    EXPECT_EQ(pAllTrans->GetSlot(0).bHMEChecked, pAllTrans->GetCurrent().bHMEChecked);
}

// True during initialisation, false once ready with nothing set up. The set-up makes it true
// again, until one button is set to an aux output module output.
TEST_F(FactorySetupTest, TheWholeArrangementHoldsUntilAButtonSelectsAForeignOutput)
{
    EXPECT_TRUE(setup.IsValidTessaroSetup()) << "true while the frame initialises, even with nothing set up";
    SetFrameState(Frame_Ready);
    EXPECT_FALSE(setup.IsValidTessaroSetup());
    setup.ProcessResetToTessaroSetupAll(eAuxMixer_Mixer);
    const std::vector<std::string> docs = NewDocs(LoopbackFrame::kMain);
    EXPECT_EQ(CountHolding(docs, "<PIPSrc"), 16) << "every multiviewer window got its source";
    EXPECT_TRUE(setup.IsValidTessaroSetup());
    CtrlAuxOutElement element;
    element.InitUsingModuleSlotOutIndex(Aux_Output_Module, SlotNum_11, 2, AUX_SRC_TYPE_FRAME);
    // A non-negative result means the translator accepted the button.
    ASSERT_GE(bus.SetAuxOutInfo(5, element, false), 0);
    ASSERT_EQ(Button(5), "4 11 2 pgm");
    EXPECT_FALSE(setup.IsValidTessaroSetup());
    ExpectWriteOver();
}

// Neither window's source translates, so no document is sent and the failure is logged, with its
// trailing "\r\n".
TEST_F(FactorySetupTest, AWindowWhoseOutputHasNoSourceIsLeftAlone)
{
    CapturedLog log;
    setup.SetupMVRPIP(3, Crosspoint_Mixer_Module, SlotNum_8, 9, true);
    setup.SetupMVRPIP(3, Native_Input_Module, SlotNum_2, 0, true);
    EXPECT_TRUE(NewDocs(LoopbackFrame::kMain).empty());
    EXPECT_TRUE(log.Contains("Failed to translate MVR Source to Output Src\r\n"));
}

// Wall 1 holds screens 2, 3 and 4. A cut on slot 12 channel 0 must send exactly the documents of
// two direct cuts, so the screen written to is left out and each other screen gets one.
TEST_F(FactorySetupTest, AnAuxCutOnOneScreenOfAWallReachesTheWallsOtherScreensOnce)
{
    AssignWall(1, {2, 3, 4});
    setup.AddWSAuxScreensToATRN_CUT(SlotNum_12, 0, eCutTrans, nullptr);
    const std::vector<std::string> fanned = NewDocs(LoopbackFrame::kMain);
    links.main.SetAuxATRN_CUT(Universal_Output_Module, 1, 1, eCutTrans, true, true, nullptr);
    links.main.SetAuxATRN_CUT(Universal_Output_Module, 2, 0, eCutTrans, true, true, nullptr);
    EXPECT_EQ(fanned, NewDocs(LoopbackFrame::kMain));
    EXPECT_EQ(fanned.size(), 2u);

    // A source follows the same way, into the preview buckets for a preview.
    sFrameInputStruct source;
    source.eInputNum = XPTInput(12);
    // Here the written screen is slot 13 channel 0. Its wall mates, slot 12 channels 0 and 1, get
    // the source in their preview buckets.
    setup.AddWSAuxScreensToSRCBCKT(SlotNum_13, 0, true, source, true, true, nullptr);
    const std::vector<std::string> copied = NewDocs(LoopbackFrame::kMain);
    for (auto [slot, channel] : {std::pair{SlotNum_12, 0u}, std::pair{SlotNum_12, 1u}})
        links.main.SetSourceBucket(
            UINT8(TranslateModuleSlotOutIndexToSrcBucket(Universal_Output_Module, slot, channel, true)), source, true,
            true, nullptr);
    EXPECT_EQ(copied, NewDocs(LoopbackFrame::kMain));
    EXPECT_EQ(copied.size(), 2u);

    // A screen in no wall, a wall of one screen and a channel that is no
    // screen reach nothing.
    AssignWall(2, {0});
    setup.AddWSAuxScreensToATRN_CUT(SlotNum_11, 1, eAutoTrans, nullptr);
    setup.AddWSAuxScreensToATRN_CUT(SlotNum_11, 0, eAutoTrans, nullptr);
    setup.AddWSAuxScreensToATRN_CUT(SlotNum_8, 0, eAutoTrans, nullptr);
    // Checked once, after all three calls, so none of them sent anything.
    EXPECT_TRUE(NewDocs(LoopbackFrame::kMain).empty());
}

// Sorts by numeric value, not text, and keeps each number once. A lone entry stays as it is, even
// "x", but in a longer list a non-number is dropped: {"10","9","x","0"} becomes {"0","9","10"}.
TEST(WidescreenScreenList, IsSortedByNumberWithEachNumberOnce)
{
    const struct
    {
        QStringList in;
        QStringList out;
    } rows[] = {
        {{"5", "2", "4"}, {"2", "4", "5"}},
        {{"3", "3"}, {"3"}},
        {{"4"}, {"4"}},
        {{"x"}, {"x"}},
        {{}, {}},
        {{"10", "9", "x", "0"}, {"0", "9", "10"}},
    };
    for (const auto& row : rows)
    {
        // Copied because the list is sorted in place.
        QStringList list = row.in;
        sortWSSreenList(list);
        EXPECT_EQ(list, row.out) << row.in.join(QLatin1Char(',')).toStdString();
    }
}

namespace
{
// Installs itself as the frame's value sink while it lives. Each change is recorded as "item
// property value".
class RecordingValueSink : public IFrameValueSink
{
public:
    RecordingValueSink() { SetFrameValueSink(this); }
    ~RecordingValueSink() override { SetFrameValueSink(nullptr); }
    void FrameValueChanged(const std::string& item, const std::string& property, const std::string& value) override
    {
        values.push_back(item + " " + property + " " + value);
    }
    std::vector<std::string> values;
};
} // namespace

// While PropertyStartup lives, the frame's properties point at its own and the wall hook is set.
// The link's check reports "TQ2Config" 1 during initialisation and 0 once ready with nothing set
// up. After it ends, properties and hook are gone.
TEST_F(FactorySetupTest, StartUpTiesTheWallsAndTheSetUpCheckToTheLinksUntilItEnds)
{
    ScopedProductSettings product(true, 0);
    RecordingValueSink menu;
    AssignWall(0, {2, 3});
    sFrameInputStruct source;
    source.eInputNum = XPTInput(7);
    {
        FrameProperties::Setup propertySetup;
        propertySetup.pMain = &links.main;
        propertySetup.pFast = &links.fast;
        PropertyStartup startup(GetFrame(), propertySetup);
        EXPECT_EQ(GetFrameProperties(), &startup.Properties());
        links.main.CheckTessaroSetup();
        SetFrameState(Frame_Ready);
        links.main.CheckTessaroSetup();
        ASSERT_TRUE(GetFrame()->AddWSAuxScreensToSRCBCKT);
        // The written screen is slot 12 channel 0 of wall 0, so only the wall's other screen gets
        // the source.
        GetFrame()->AddWSAuxScreensToSRCBCKT(SlotNum_12, 0, false, source, true, true, nullptr);
        EXPECT_EQ(NewDocs(LoopbackFrame::kMain).size(), 1u) << "the wall's other screen got the source";
    }
    // Exactly the two checks made inside the scope reported.
    EXPECT_EQ(menu.values, (std::vector<std::string>{"1 TQ2Config 1", "1 TQ2Config 0"}));
    EXPECT_EQ(GetFrameProperties(), nullptr);
    EXPECT_FALSE(GetFrame()->AddWSAuxScreensToSRCBCKT);
    // This check runs after the startup has ended.
    links.main.CheckTessaroSetup();
    EXPECT_EQ(menu.values.back(), "1 TQ2Config 0") << "without the set-up's check the link reports it broken";
}
