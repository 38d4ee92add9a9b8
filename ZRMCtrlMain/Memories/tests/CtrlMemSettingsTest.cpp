// The controller part of a memory: what its file holds for each choice of
// kinds, with and without live capture; what a file makes of it, buttons
// out of range included; the two ends of a recall; and the start-up file.
#include <gtest/gtest.h>

#include "MemoryTestSupport.h"
#include "memories/MemoryStartup.h"

using namespace memtest;

namespace
{
// Builds on MemoryFixture, whose Bus(), tally, ops, log and Maps() are used below. Each helper
// starts from a part with every kind cleared, so a case writes or recalls only what it marks
// itself.
class CtrlMemFixture : public MemoryFixture
{
protected:
    // Returns a controller part tied to the fixture's bus translator and tally store, with all
    // kinds unmarked, so only the kinds a test marks afterwards reach the text.
    std::unique_ptr<CtrlMemSettings> Fresh()
    {
        auto p = std::make_unique<CtrlMemSettings>(&Bus(), &tally);
        p->UnSetAll();
        return p;
    }
    // bLive true takes values from the controller core set up through ops; false writes what the
    // part already holds. A failed write is only recorded by EXPECT_EQ, so the partial text still
    // comes back.
    static std::string Text(CtrlMemSettings& s, bool bLive)
    {
        std::string text;
        EXPECT_EQ(s.ToXMLText(text, bLive), eERR_OK);
        return text;
    }
    // A controller part read from the elements inside "CtrlMEM" Num 0.
    std::unique_ptr<CtrlMemSettings> Read(const std::string& inner)
    {
        auto p = Fresh();
        eSysErrors e = eERR_OK;
        // The elements must sit inside a CtrlMEM element to be read. A document with another root
        // leaves the part as it was, as the reading test below checks.
        FrameXMLData doc(("<CtrlMEM Num=\"0\">" + inner + "</CtrlMEM>").c_str(), &e);
        EXPECT_EQ(e, eERR_OK);
        EXPECT_EQ(p->FromXML(&doc, true), eERR_OK);
        return p;
    }
};

TEST_F(CtrlMemFixture, OnlyTheMarkedKindsAreWrittenWithTheirLiveValues)
{
    // Live answers from the controller core: M/E 2's key 1 fill and cut (index 1), the half
    // mixer's preview, and aux 4's source and rate (index 3). Each case shows which of these end
    // up in the text.
    ops.Set("GetKeyFillLastBtn", MIXER_PANEL, 1, 0, 12);
    ops.Set("GetKeyCutLastBtn", MIXER_PANEL, 1, 0, 13);
    ops.Set("GetPVWLastBtn", HALF_MIXER_PANEL, 0, 0, 4);
    ops.Set("GetAUXLastBtn", AUX_PANEL, 3, 0, 9);
    ops.Set("GetAUXTransTime", AUX_PANEL, 3, 0, 45);
    // FlattenText turns each element into Name#Num(Child=value ...). Every expected text carries
    // Lock, KeyAssign and an empty BusTranslator.
    const struct
    {
        const char* name;
        void (*mark)(CtrlMemSettings&);
        const char* expected;
    } cases[] = {
        {"M/E 2 key 1 only",
         [](CtrlMemSettings& s) {
             // Marking key 1's cut and fill on M/E 2 writes Key1F=12 and Key1A=13, the fill and
             // cut buttons fetched above.
             s.SetFMESettings(FME_MEM_KEY1_CUT_SRC_SETTING, 1, true);
             s.SetFMESettings(FME_MEM_KEY1_FILL_SRC_SETTING, 1, true);
         },
         "CtrlMEM#0(Lock=0 KeyAssign=0 ME#1(Key1F=12 Key1A=13) BusTranslator#0())"},
        {"aux 4 rate only: the source is fetched, not written",
         [](CtrlMemSettings& s) { s.SetAUXSettings(AUX_MEM_RATE_SETTING, 3, true); },
         "CtrlMEM#0(Lock=0 KeyAssign=0 MemAUX#0(MemAUXSub#3(TransTime=45)) BusTranslator#0())"},
        {"a description of blanks is left out; lock and key assignment always",
         [](CtrlMemSettings& s) {
             // The blank description is dropped. KeyAssign -4 is written as given, and only the
             // half mixer's preview (4) is fetched.
             s.setDescription("   ");
             s.setLock(true);
             s.setKeyAssign(-4);
             s.SetHMESettings(HME_MEM_PVW_SRC_SETTING, true);
         },
         "CtrlMEM#0(Lock=1 KeyAssign=-4 HME#0(PSTSrc=4) BusTranslator#0())"},
        {"the tally snapshot and the user lists, written by the live stores",
         [](CtrlMemSettings& s) {
             // The description loses its leading blanks, so "  Show open" becomes "Show open". The
             // tally snapshot and the user lists come from the fixture's stores, giving
             // TallyInfo=0 and MemNum=7.
             s.GetTallyMgr()->SetAll();
             s.userDefinedEnabled = true;
             s.setDescription("  Show open");
         },
         "CtrlMEM#0(Lock=0 Desc=Show open KeyAssign=0 BusTranslator#0() Tally#0(TallyInfo=0) "
         "UserDefinedLists#0(MemNum=7))"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto s = Fresh();
        c.mark(*s);
        log.Clear();
        const std::string text = Text(*s, true);
        EXPECT_EQ(FlattenText(text), c.expected);
        // rfind from position 0 is a prefix test: it returns 0 only when the text starts with the
        // XML declaration and then the CtrlMEM element on its own line.
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<CtrlMEM Num=\"0\">\n<Lock>", 0), 0u) << text;
    }
    // The aux rate is the only kind marked, yet the live write still stores the fetched source 9
    // in the part along with rate 45.
    auto aux = Fresh();
    aux->SetAUXSettings(AUX_MEM_RATE_SETTING, 3, true);
    Text(*aux, true);
    EXPECT_EQ(aux->GetAUXSettings()->GetSrcLastButton(3), 9);
    EXPECT_EQ(aux->GetAUXSettings()->GetRate(3), 45);
}

TEST_F(CtrlMemFixture, WithoutTheControllerCoreNoBankValueAndNoAuxPartIsWritten)
{
    // With no controller core, the marked half-mixer program gives an empty HME element, and the
    // marked aux source leaves no MemAUX at all.
    SetCtrlMainOps(nullptr);
    auto s = Fresh();
    s->SetHMESettings(HME_MEM_PGM_SRC_SETTING, true);
    s->SetAUXSettings(AUX_MEM_SRC_SETTING, 0, true);
    EXPECT_EQ(FlattenText(Text(*s, true)), "CtrlMEM#0(Lock=0 KeyAssign=0 HME#0() BusTranslator#0())");
}

TEST_F(CtrlMemFixture, ACustomListWithoutButtonsIsNotWrittenAndTheSelectionIsTheLiveOne)
{
    // The custom row holds its default buttons; the lists hold none.
    tag_sAllTransData live;
    // The live all-trans state has aux index 2 checked. It must come back unchanged from a write
    // without live capture.
    ResetAllTransVars(&live);
    live.bAuxChecked[2] = true;
    GetAllTransVars()->SetCurrent(live);
    auto s = Fresh();
    s->SetCustSettings(CUST_ENABLE_ALLTRANS, true);
    s->SetCustSettings(CUST_ENABLE_CUSTOM_ROW_BTNS, true);
    s->SetCustSettings(CUST_ENABLE_CUSTOM_LISTS, true);
    const std::string flat = FlattenText(Text(*s, false));
    // The custom row is written with its bus entries. The lists hold no buttons, so no entry such
    // as CustomMapBus#3 appears.
    EXPECT_NE(flat.find("MemCUST#0(AllTrans#0("), std::string::npos) << flat;
    EXPECT_NE(flat.find("CustomMap#0(CustomMapBus#0("), std::string::npos) << flat;
    EXPECT_EQ(flat.find("CustomMapBus#3"), std::string::npos) << flat;
    EXPECT_TRUE(s->GetCustSettings()->GetAllTransData() == live);

    // Read back, the list that was not written stays unmarked.
    eSysErrors e = eERR_OK;
    FrameXMLData doc(Text(*s, false).c_str(), &e);
    auto back = Fresh();
    back->FromXML(&doc, true);
    // Reading marks only what the text holds: the row and all-trans come back marked, and the
    // lists, never written, do not.
    EXPECT_TRUE(back->AnythingSetCust(CUST_ENABLE_CUSTOM_ROW_BTNS));
    EXPECT_TRUE(back->AnythingSetCust(CUST_ENABLE_ALLTRANS));
    EXPECT_FALSE(back->AnythingSetCust(CUST_ENABLE_CUSTOM_LISTS));
}

TEST_F(CtrlMemFixture, StoredButtonsOutsideTheBusMapAreRefusedAndLogged)
{
    // Values from -1 to 73 are taken. Anything outside that range, including the int minimum, is
    // refused.
    const struct
    {
        const char* value;
        bool bTaken;
    } cases[] = {{"-1", true}, {"0", true}, {"73", true}, {"-2", false}, {"74", false}, {"100000", false},
                 {"-2147483648", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        CapturedLog captured;
        const std::string v = c.value;
        // The same value goes into four fields: M/E 1's program and key 2 fill, the half mixer's
        // Key1A, and aux 30's source (Num 29).
        auto s = Read("<ME Num=\"0\"><PGMSrc>" + v + "</PGMSrc><Key2F>" + v + "</Key2F></ME><HME Num=\"0\"><Key1A>" +
                      v + "</Key1A></HME><MemAUX Num=\"0\"><MemAUXSub Num=\"29\"><AuxSource>" + v +
                      "</AuxSource></MemAUXSub></MemAUX>");
        EXPECT_EQ(s->AnythingSetFME(FME_MEM_PGM_SRC_SETTING, 0), c.bTaken);
        EXPECT_EQ(s->AnythingSetFME(FME_MEM_KEY2_FILL_SRC_SETTING, 0), c.bTaken);
        // The half mixer's Key1A element marks the DSK cut source kind.
        EXPECT_EQ(s->AnythingSetHME(HME_MEM_DSK_CUT_SRC_SETTING), c.bTaken);
        EXPECT_EQ(s->AnythingSetAUX(AUX_MEM_SRC_SETTING, 29), c.bTaken);
        // For example, "73" reads as 73 and "74" as BUTTON_UNKNOWN. Each refused value logs one
        // line per field, four in all.
        const int iExpected = c.bTaken ? std::stoi(v) : BUTTON_UNKNOWN;
        EXPECT_EQ(s->GetFMESettings(0)->GetPGMLastButton(), iExpected);
        EXPECT_EQ(s->GetAUXSettings()->GetSrcLastButton(29), iExpected);
        EXPECT_EQ(captured.Lines().size(), c.bTaken ? 0u : 4u);
    }
}

TEST_F(CtrlMemFixture, ReadingTakesPresentValuesAndClearsAbsentOnes)
{
    auto s = Fresh();
    // Every kind starts marked, so the checks below show which marks a read clears and which it
    // keeps.
    s->SetAll();
    s->setDescription("kept");
    eSysErrors e = eERR_OK;
    FrameXMLData doc(
        "<CtrlMEM Num=\"0\"><Lock>2</Lock><KeyAssign>-7</KeyAssign><ME Num=\"0\"><PSTSrc>5</PSTSrc>"
        "<BGARM>3</BGARM></ME><MemAUX Num=\"0\"><MemAUXSub Num=\"1\"><TransTime>700</TransTime></MemAUXSub>"
        "</MemAUX><UserDefinedLists Num=\"0\"/></CtrlMEM>",
        &e);
    // A UserDefinedLists element in the file turns this flag back on.
    s->userDefinedEnabled = false;
    ASSERT_EQ(s->FromXML(&doc, true), eERR_OK);
    // Lock 2 reads as true. A BGARM of 3 likewise gives a true background mode.
    EXPECT_TRUE(s->getLock());
    EXPECT_EQ(s->getKeyAssign(), -7);
    EXPECT_EQ(s->getDescription(), "kept");
    EXPECT_TRUE(s->AnythingSetFME(FME_MEM_PVW_SRC_SETTING, 0));
    EXPECT_TRUE(s->GetFMESettings(0)->GetBGMode());
    // M/E 1's program was not in the file: its recall leaves the bus alone.
    EXPECT_FALSE(s->AnythingSetFME(FME_MEM_PGM_SRC_SETTING, 0));
    // Sections missing from the file keep their kinds; so do aux outputs.
    EXPECT_TRUE(s->AnythingSetFME(FME_MEM_PGM_SRC_SETTING, 1));
    EXPECT_TRUE(s->AnythingSetHME(HME_MEM_BG_ARM_SETTING));
    // Aux 2's sub element is present without AuxSource, so its source is cleared while its rate
    // becomes 700. Aux 3 has no sub element and keeps its marks.
    EXPECT_FALSE(s->AnythingSetAUX(AUX_MEM_SRC_SETTING, 1));
    EXPECT_TRUE(s->AnythingSetAUX(AUX_MEM_RATE_SETTING, 1));
    EXPECT_EQ(s->GetAUXSettings()->GetRate(1), 700);
    EXPECT_TRUE(s->AnythingSetAUX(AUX_MEM_SRC_SETTING, 2));
    EXPECT_TRUE(s->userDefinedEnabled);

    // A document whose root is not CtrlMEM changes neither the description nor any mark.
    FrameXMLData other("<Frame Num=\"0\"/>", &e);
    auto untouched = Fresh();
    untouched->setDescription("same");
    EXPECT_EQ(untouched->FromXML(&other, true), eERR_OK);
    EXPECT_EQ(untouched->getDescription(), "same");
    EXPECT_FALSE(untouched->AnythingSet());
}

TEST_F(CtrlMemFixture, AFileWrittenWithoutLiveCaptureReadsBackToTheSameBytes)
{
    // The edge buttons -1 and 73 and the aux output Num 29 are all kept through both reads.
    const std::string written =
        "<?xml version=\"1.0\"?>\n<CtrlMEM Num=\"0\"><Lock>1</Lock><Desc>Open</Desc><KeyAssign>3</KeyAssign>"
        "<HME Num=\"0\"><BGARM>1</BGARM><PSTSrc>2</PSTSrc><PGMSrc>3</PGMSrc><Key1F>4</Key1F><Key1A>5</Key1A>"
        "<Key1FX>0</Key1FX></HME><ME Num=\"1\"><PGMSrc>-1</PGMSrc><Key2F>72</Key2F><Key2A>73</Key2A>"
        "<Key2FX>1</Key2FX></ME><MemAUX Num=\"0\"><MemAUXSub Num=\"0\"><AuxSource>7</AuxSource>"
        "<TransTime>30</TransTime></MemAUXSub><MemAUXSub Num=\"29\"><AuxSource>0</AuxSource></MemAUXSub></MemAUX>"
        "<BusTranslator Num=\"0\"/><Tally Num=\"0\"><TallyInfo>42</TallyInfo></Tally></CtrlMEM>\n";
    eSysErrors e = eERR_OK;
    FrameXMLData first(written.c_str(), &e);
    auto s = Fresh();
    ASSERT_EQ(s->FromXML(&first, true), eERR_OK);
    log.Clear();
    const std::string stored = Text(*s, false);
    // Flattening ignores layout, so the first comparison checks content. The second write must
    // then match the first byte for byte.
    EXPECT_EQ(FlattenText(stored), FlattenText(written));
    FrameXMLData doc(stored.c_str(), &e);
    auto again = Fresh();
    ASSERT_EQ(again->FromXML(&doc, true), eERR_OK);
    EXPECT_EQ(Text(*again, false), stored);
    // Each stored write only snapshots the tally, twice in all. No Get call shows up, so nothing
    // is fetched live.
    EXPECT_EQ(Calls({"Get", "Tally"}), (Strings{"Tally SaveData snapshot", "Tally SaveData snapshot"}))
        << "nothing is fetched live";
}

TEST_F(CtrlMemFixture, TheInputMapIsResolvedThroughTheSnapshotOnlyWhenTheMemoryHoldsIt)
{
    auto s = Fresh();
    bool bUpdated = true;
    // While the memory's own translator lacks the input-map enable, the fixture's bus translator
    // is used and bUpdated is set false.
    EXPECT_EQ(s->GetUsedInputMapBusTranslator(&bUpdated), &Bus());
    EXPECT_FALSE(bUpdated);
    s->GetBusTranslator()->SetEnables(BusTranslator::BUS_INPUT_MAP_ENABLE);
    EXPECT_EQ(s->GetUsedInputMapBusTranslator(&bUpdated), s->GetBusTranslator());
    EXPECT_TRUE(bUpdated);
    // Only the input map was enabled, so the aux-out map still comes from the fixture's
    // translator.
    EXPECT_EQ(s->GetUsedAuxOutMapBusTranslator(&bUpdated), &Bus());
    EXPECT_FALSE(bUpdated);
}

TEST_F(CtrlMemFixture, TheEndsOfARecallTellThePanelsAndMakeTheSnapshotsLive)
{
    // Panel 5's button 1 is mapped to memory 12, and the panel is named Show, before the memory is
    // stored.
    Maps().setCustomButtonData(5, 1, ecmt_Memory, 12);
    Maps().setCustomMapName(5, "Show");
    auto stored = Fresh();
    stored->SetCustSettings(CUST_ENABLE_CUSTOM_ROW_BTNS, true);
    stored->SetCustSettings(CUST_ENABLE_CUSTOM_LISTS, true);
    std::string text = Text(*stored, true);
    // A memory holding every part that a recall makes live.
    const std::string withRest = text.substr(0, text.find("<BusTranslator")) +
                                 "<HME Num=\"0\"><BGARM>1</BGARM></HME><ME Num=\"1\"><BGARM>0</BGARM></ME>"
                                 "<Tally Num=\"0\"><TallyInfo>42</TallyInfo></Tally><UserDefinedLists Num=\"0\"/>"
                                 "<BusTranslator Num=\"0\"><BusNameType Num=\"19\"><BusName>Cam</BusName>"
                                 "</BusNameType></BusTranslator></CtrlMEM>\n";
    eSysErrors e = eERR_OK;
    FrameXMLData doc(withRest.c_str(), &e);
    auto s = Fresh();
    ASSERT_EQ(s->FromXML(&doc, true), eERR_OK);

    log.Clear();
    s->PreRecallEMEM();
    // Before a recall, each stored background arm is sent as BGARMNoUpdate, one message per mixer,
    // the half mixer first.
    EXPECT_EQ(Calls({"ProcessXML"}),
              (Strings{"ProcessXML <ZRMCtrl Num=\"0\"><HME Num=\"0\"><BGARMNoUpdate>1</BGARMNoUpdate></HME></ZRMCtrl>",
                       "ProcessXML <ZRMCtrl Num=\"0\"><ME Num=\"1\"><BGARMNoUpdate>0</BGARMNoUpdate></ME></ZRMCtrl>"}));
    // Panel changes made after storing, which the end of the recall must undo.
    Maps().clearCustomButtonData(5, 1);
    Maps().clearCustomButtonData(0, 7);
    Maps().setCustomMapName(5, "Renamed");
    log.Clear();
    s->PostRecallEMEM();
    EXPECT_EQ(Maps().getButtonCustomMapType(5, 1), ecmt_Memory);
    EXPECT_EQ(Maps().getButtonValue(5, 1), 12);
    EXPECT_EQ(Maps().getCustomMapName(5), "Show");
    EXPECT_EQ(Maps().getButtonCustomMapType(0, 7), ecmt_System) << "the custom row recalled too";
    std::string name;
    // Bus name type 19 from the memory becomes the label of XPTInput_SLOT1_IN0.
    Bus().GetXPTLabel(XPTInput_SLOT1_IN0, name);
    EXPECT_EQ(name, "Cam");
    // The recall's end runs in this order: tally copy, tally pin update, user lists, then a
    // CustomBtnNum -1 message for panel 0 and then panel 5.
    EXPECT_EQ(Calls({"Tally", "Update", "UserLists", "ProcessXML <ZRMCtrl Num=\"0\"><Custom"}),
              (Strings{"Tally CopyData 42", "UpdateAllTallyPins 1", "UserLists LoadFromPreloaded",
                       "ProcessXML <ZRMCtrl Num=\"0\"><CustomPanelTag Num=\"0\"><CustomBtnNum>-1</CustomBtnNum>"
                       "</CustomPanelTag></ZRMCtrl>",
                       "ProcessXML <ZRMCtrl Num=\"0\"><CustomPanelTag Num=\"5\"><CustomBtnNum>-1</CustomBtnNum>"
                       "</CustomPanelTag></ZRMCtrl>"}));
}

TEST_F(CtrlMemFixture, TheSaveOfEverythingWritesTheLivePreviewsAsTheStartupMemory)
{
    ops.Set("GetPVWLastBtn", MIXER_PANEL, 0, 0, 5);
    ops.Set("GetPVWLastBtn", HALF_MIXER_PANEL, 0, 0, 60);
    // The memory services are installed only around DoSysSaveAll, so the save writes the start-up
    // file.
    InstallMemoryServices();
    const eSysErrors eSaved = m_pFrame->DoSysSaveAll();
    RemoveMemoryServices();
    ASSERT_EQ(eSaved, eERR_OK);
    // Only previews are written. M/E 2 gets no answer from ops and is written as 0.
    EXPECT_EQ(FlattenFile(PathOf("CtrlMemStartup.txt")),
              "CtrlMEM#0(Lock=0 KeyAssign=0 HME#0(PSTSrc=60) ME#0(PSTSrc=5) ME#1(PSTSrc=0) BusTranslator#0())");
    auto back = Fresh();
    eSysErrors e = eERR_OK;
    FrameXMLData doc(PathOf("CtrlMemStartup.txt").string(), &e);
    back->FromXML(&doc, true);
    // Reading the start-up file back gives the previews 5 and 60 that were live at the save.
    EXPECT_EQ(back->GetFMESettings(0)->GetPVWLastButton(), 5);
    EXPECT_EQ(back->GetHMESettings()->GetPVWLastButton(), 60);
}
} // namespace
