/*
 * Tests how a Frame turns panel and bus events into XML documents for the controller handler tree
 * that is registered through GetFrameServices().SetCtrl. RecordingCtrlTree logs each document it
 * gets, so a test compares the exact text the frame built. Most notifications wrap one section in
 * a top "ZRMCtrl" element with Num 0. Custom M/E modes go to a single M/E handler without that
 * wrapper, and panel lock-outs go to the controller main object. Transition custom buttons are
 * bracketed by StartNewXMLInternal and StopNewXMLInternal on the main link when one is installed,
 * and the tests check how results and exceptions pass through that batch.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CtrlServiceFakes.h"
#include "Interface/ButtonTypes.h"
#include "frameobj/Frame.h"

using frameobj::testing::CallLog;
using frameobj::testing::InstalledServices;
using frameobj::testing::RecordingCtrlMain;
using frameobj::testing::RecordingCtrlTree;
using frameobj::testing::ServiceChoice;

namespace
{
// The frame with recording services and a recording handler tree.
class NotifyFixture : public ::testing::Test
{
protected:
    // Each test starts with the recording tree registered as the handler tree. The tree is
    // declared after services because it logs into services.log.
    void SetUp() override { GetFrameServices().SetCtrl(&tree); }
    std::vector<std::string> Calls() { return services.log.Calls(); }

    std::unique_ptr<Frame> frame = std::make_unique<Frame>();
    InstalledServices services;
    RecordingCtrlTree tree{services.log};
};

// "ZRMCtrl" 0 around the given inner text.
std::string Top(const std::string& inner)
{
    // The exact log line the recording tree writes for a document whose top section holds inner.
    return "ProcessXML <ZRMCtrl Num=\"0\">" + inner + "</ZRMCtrl>";
}

// run calls one notification on the frame, and inner is the text expected inside the top section.
struct NotifyCase
{
    const char* name;
    std::function<eSysErrors(Frame&)> run;
    std::string inner; // what the top section holds
};

// Every field gets a distinct value, so each expected document shows which fields its source type
// uses. An XPT input writes BGSrcXPT 17, a matte writes MatteSrc 2 and the Y, Cb and Cr values
// 940, 512 and 64, and a bucket writes the test pattern 5.
sFrameInputStruct Source(SrcType type)
{
    sFrameInputStruct s;
    s.eSrcType = type;
    s.eInputNum = static_cast<XPTInput>(17);
    s.eTestPatt = static_cast<eTestPattern>(5);
    s.eMatteSrc = static_cast<MatteColorSrc>(2);
    s.m_MatteY = 940;
    s.m_MatteCb = 512;
    s.m_MatteCr = 64;
    return s;
}

TEST_F(NotifyFixture, EachNotificationHandsItsDocumentToTheHandlerTree)
{
    // Slot 12 and the aux output module appear in the documents as Slot 12 and SlotModuleType 4.
    const auto slot12 = static_cast<SlotNumber>(12);
    const auto aux = Aux_Output_Module;
    // Cases to note: M/E index 0 is M/E 1 and any other index (7 here) is M/E 2. Leading blanks
    // are dropped from the misc text and from input names, and an empty value leaves its element
    // out. The bool of BusAuxOutNameChanged picks BusName or BusPvwName. MIXER_PANEL writes to ME
    // and HALF_MIXER_PANEL to HME, while the AUX_PANEL lamp lands in ME 0. A half bank arms only
    // its DSK. Aux map mode and frame connection write straight into the top section.
    const std::vector<NotifyCase> cases = {
        {"memory number", [](Frame& f) { return f.SetMemoryNumSelected(7); },
         "<Memory Num=\"0\"><MemNum>7</MemNum></Memory>"},
        {"ENTER is signed", [](Frame& f) { return f.SetMemoryENTERBtn(-1); },
         "<Memory Num=\"0\"><MemENTER>-1</MemENTER></Memory>"},
        {"memory mode", [](Frame& f) { return f.SetMemoryMode(eRecall); },
         "<Memory Num=\"0\"><MemMode>2</MemMode></Memory>"},
        {"M/E 1 part", [](Frame& f) { return f.SetMemoryFMEModuleEnableMode(FME_ENABLE_PST, 0, false); },
         "<Memory Num=\"0\"><MemME1Sub>1</MemME1Sub><MemME1>0</MemME1></Memory>"},
        {"any other M/E is M/E 2", [](Frame& f) { return f.SetMemoryFMEModuleEnableMode(FME_ENABLE_KEY2, 7, true); },
         "<Memory Num=\"0\"><MemME2Sub>3</MemME2Sub><MemME2>1</MemME2></Memory>"},
        {"half bank part", [](Frame& f) { return f.SetMemoryHMEModuleEnableMode(HME_ENABLE_DSK, 0, true); },
         "<Memory Num=\"0\"><MemPGMSub>2</MemPGMSub><MemPGM>1</MemPGM></Memory>"},
        {"system part, misc without its leading blanks",
         [](Frame& f) { return f.SetMemorySYSModuleEnableMode(SYS_ENABLE_MVR, "  2", true); },
         "<Memory Num=\"0\"><MemSYSSub>4</MemSYSSub><MemSYS>1</MemSYS><MemSYSSubMisc>2</MemSYSSubMisc></Memory>"},
        {"DVE part, empty misc adds nothing",
         [](Frame& f) { return f.SetMemoryDVEModuleEnableMode(DVE_ENABLE_ALL, "", false); },
         "<Memory Num=\"0\"><MemDVESub>4</MemDVESub><MemDVE>0</MemDVE></Memory>"},
        {"still part", [](Frame& f) { return f.SetMemoryStillModuleEnableMode(STILL_ENABLE_BUFFER3, true); },
         "<Memory Num=\"0\"><MemSTILLSub>2</MemSTILLSub><MemSTILL>1</MemSTILL></Memory>"},
        {"custom part", [](Frame& f) { return f.SetMemoryCustModuleEnableMode(CUST_ENABLE_ALL, false); },
         "<Memory Num=\"0\"><MemCUSTSub>5</MemCUSTSub><MemCUST>0</MemCUST></Memory>"},
        {"aux rate", [](Frame& f) { return f.SetMemoryAUXRateModuleEnableMode(255, true); },
         "<Memory Num=\"0\"><MemAUXSub>255</MemAUXSub><MemAUXRate>1</MemAUXRate></Memory>"},
        {"aux source", [](Frame& f) { return f.SetMemoryAUXSrcModuleEnableMode(29, false); },
         "<Memory Num=\"0\"><MemAUXSub>29</MemAUXSub><MemAUX>0</MemAUX></Memory>"},
        {"bus input, right", [](Frame& f) { return f.BusInputChanged(12, false); },
         "<BusTranslator Num=\"0\"><BusXPTInRightIndex>12</BusXPTInRightIndex></BusTranslator>"},
        {"bus input, left", [](Frame& f) { return f.BusInputChanged(73, true); },
         "<BusTranslator Num=\"0\"><BusXPTInIndex>73</BusXPTInIndex></BusTranslator>"},
        {"linear key input, left", [](Frame& f) { return f.BusLinearKeyInputChanged(5, true); },
         "<BusTranslator Num=\"0\"><BusLinearKeyXPTInIndex>5</BusLinearKeyXPTInIndex></BusTranslator>"},
        {"linear key input, right", [](Frame& f) { return f.BusLinearKeyInputChanged(6, false); },
         "<BusTranslator Num=\"0\"><BusLinearKeyXPTInRightIndex>6</BusLinearKeyXPTInRightIndex></BusTranslator>"},
        {"aux output button", [](Frame& f) { return f.BusAuxOutputChanged(9); },
         "<BusTranslator Num=\"0\"><BusAuxOutIndex>9</BusAuxOutIndex></BusTranslator>"},
        {"aux output cleared",
         [=](Frame& f)
         { return f.BusAuxOutputToBeCleared(3, static_cast<eAuxBusOutputType>(2), slot12, aux, 1); },
         "<BusTranslator Num=\"0\"><BusAuxOutClearIndex Num=\"3\"><AUXOutput>2</AUXOutput><Slot>12</Slot>"
         "<SlotModuleType>4</SlotModuleType><Output>1</Output></BusAuxOutClearIndex></BusTranslator>"},
        {"colour background", [](Frame& f) { return f.BusColorBGChanged(4); },
         "<BusTranslator Num=\"0\"><BusColorBGIndex>4</BusColorBGIndex></BusTranslator>"},
        {"input name", [](Frame& f) { return f.BusXPTInputNameChanged(static_cast<XPTInput>(3), " CAM 3"); },
         "<BusTranslator Num=\"0\"><BusNameType>3</BusNameType><BusName>CAM 3</BusName></BusTranslator>"},
        {"empty input name", [](Frame& f) { return f.BusXPTInputNameChanged(static_cast<XPTInput>(3), ""); },
         "<BusTranslator Num=\"0\"><BusNameType>3</BusNameType></BusTranslator>"},
        {"aux output programme name", [=](Frame& f) { return f.BusAuxOutNameChanged(slot12, aux, 7, "PGM A", true); },
         "<BusTranslator Num=\"0\"><Slot Num=\"12\"><SlotModuleType Num=\"4\"><Output Num=\"7\">"
         "<BusName>PGM A</BusName></Output></SlotModuleType></Slot></BusTranslator>"},
        {"aux output preview name by the name call",
         [=](Frame& f) { return f.BusAuxOutNameChanged(slot12, aux, 7, "PVW A", false); },
         "<BusTranslator Num=\"0\"><Slot Num=\"12\"><SlotModuleType Num=\"4\"><Output Num=\"7\">"
         "<BusPvwName>PVW A</BusPvwName></Output></SlotModuleType></Slot></BusTranslator>"},
        {"aux output preview name", [=](Frame& f) { return f.BusAuxOutPvwNameChanged(slot12, aux, 0, "P"); },
         "<BusTranslator Num=\"0\"><Slot Num=\"12\"><SlotModuleType Num=\"4\"><Output Num=\"0\">"
         "<BusPvwName>P</BusPvwName></Output></SlotModuleType></Slot></BusTranslator>"},
        {"bus update", [](Frame& f) { return f.BusStartStopChanges(true); },
         "<BusTranslator Num=\"0\"><BusUpdate>1</BusUpdate></BusTranslator>"},
        {"preview lamp", [](Frame& f) { return f.PVWBusLEDValue(MIXER_PANEL, 0, BUTTON_DIM); },
         "<ME Num=\"0\"><PVWLED>1</PVWLED></ME>"},
        {"half bank key 2 alpha lamp", [](Frame& f) { return f.KeyAlphaBusLEDValue(HALF_MIXER_PANEL, 0, 1, BUTTON_RED); },
         "<HME Num=\"0\"><Key2ALED>4</Key2ALED></HME>"},
        {"M/E 2 key 1 alpha lamp", [](Frame& f) { return f.KeyAlphaBusLEDValue(MIXER_PANEL, 1, 0, BUTTON_ON); },
         "<ME Num=\"1\"><Key1ALED>2</Key1ALED></ME>"},
        {"fill lamp", [](Frame& f) { return f.KeyFillBusLEDValue(MIXER_PANEL, 1, 1, BUTTON_DIM_RED); },
         "<ME Num=\"1\"><Key2FLED>5</Key2FLED></ME>"},
        {"key on-air lamp", [](Frame& f) { return f.KeyPVWPGMLEDValue(AUX_PANEL, 0, 0, true); },
         "<ME Num=\"0\"><Key1PVWPGMLED>1</Key1PVWPGMLED></ME>"},
        {"alpha or fill bus", [](Frame& f) { return f.SetBusShowAlphaFillMode(MIXER_PANEL, 0, 1, true); },
         "<ME Num=\"0\"><Key2BusType>1</Key2BusType></ME>"},
        {"background arm, no update", [](Frame& f) { return f.BGArmModeNoUpdate(HALF_MIXER_PANEL, 0, true); },
         "<HME Num=\"0\"><BGARMNoUpdate>1</BGARMNoUpdate></HME>"},
        {"both keys armed", [](Frame& f) { return f.KeyAllArmMode(MIXER_PANEL, 1, Mode_Off, Mode_On); },
         "<ME Num=\"1\"><Key1ARM>0</Key1ARM><Key2ARM>1</Key2ARM></ME>"},
        {"half bank arms its DSK only", [](Frame& f) { return f.KeyAllArmMode(HALF_MIXER_PANEL, 0, Mode_On, Mode_Off); },
         "<HME Num=\"0\"><DSKARM>1</DSKARM></HME>"},
        {"one key armed", [](Frame& f) { return f.KeyArmMode(1, 1, Mode_On); },
         "<ME Num=\"1\"><Key2ARM>1</Key2ARM></ME>"},
        {"DSK armed", [](Frame& f) { return f.DSKArmMode(0, Mode_On); }, "<HME Num=\"0\"><DSKARM>1</DSKARM></HME>"},
        {"DSK button", [](Frame& f) { return f.DSKButtonEvent(BUTTON_PRESSED); },
         "<HME Num=\"0\"><DSKButton>1</DSKButton></HME>"},
        {"half bank map mode",
         [](Frame& f) { return f.SetHMEMapMode(static_cast<XPTInput>(21), Universal_Input_Module, true); },
         "<HME Num=\"0\"><MapHMEXPT>21</MapHMEXPT><SlotModuleType>2</SlotModuleType>"
         "<MapHMEBusEventType>1</MapHMEBusEventType></HME>"},
        {"preview shows an input", [](Frame& f) { return f.PreviewShownSource(MIXER_PANEL, 1, Source(SrcType_XPTInput)); },
         "<ME Num=\"1\"><BGSrcType>0</BGSrcType><BGSrcXPT>17</BGSrcXPT></ME>"},
        {"preview shows a matte", [](Frame& f) { return f.PreviewShownSource(HALF_MIXER_PANEL, 0, Source(SrcType_Matte)); },
         "<HME Num=\"0\"><BGSrcType>1</BGSrcType><MatteSrc>2</MatteSrc><BGSrcMatteY>940</BGSrcMatteY>"
         "<BGSrcMatteCb>512</BGSrcMatteCb><BGSrcMatteCr>64</BGSrcMatteCr></HME>"},
        {"preview shows a bucket: the test pattern",
         [](Frame& f) { return f.PreviewShownSource(MIXER_PANEL, 0, Source(SrcType_Bucket)); },
         "<ME Num=\"0\"><BGSrcType>3</BGSrcType><BGSrcTP>5</BGSrcTP></ME>"},
        {"aux output map mode",
         [=](Frame& f) { return f.SetAUXOutMapMode(slot12, aux, 6, static_cast<eAuxBusOutputType>(1), true); },
         "<Slot>12</Slot><SlotModuleType>4</SlotModuleType><Output>6</Output><OutputType>1</OutputType>"
         "<MapHMEBusEventType>1</MapHMEBusEventType>"},
        {"frame connected", [](Frame& f) { return f.FrameConnection("127.0.0.1", true); },
         "<FrameConnected>1</FrameConnected><FrameIP>127.0.0.1</FrameIP>"},
        {"no address, no FrameIP", [](Frame& f) { return f.FrameConnection("", false); },
         "<FrameConnected>0</FrameConnected>"},
        {"null address, no FrameIP", [](Frame& f) { return f.FrameConnection(nullptr, true); },
         "<FrameConnected>1</FrameConnected>"},
        {"custom bus refresh", [](Frame& f) { return f.SendCustomPanelRefresh(CustomBusEnum::beME2Key, -1); },
         "<CustomPanelTag Num=\"2\"><CustomBtnNum>-1</CustomBtnNum></CustomPanelTag>"},
        {"custom button", [](Frame& f)
         { return f.SendCustomButton(CustomBusEnum::beCustom10, 4, ecmt_Memory, 12, BUTTON_RELEASED); },
         "<CustomPanelTag Num=\"12\"><CustomBtnNum>4</CustomBtnNum><CustomEventType>2</CustomEventType>"
         "<CustomEventValue>12</CustomEventValue><CustomBtnState>0</CustomBtnState></CustomPanelTag>"},
        {"memory loaded on the half bank", [](Frame& f) { return f.RecallEMEMSection(HALF_MIXER_PANEL, 3, 5); },
         "<HME Num=\"0\"><MemLoad>5</MemLoad></HME>"},
        {"memory loaded on M/E 2", [](Frame& f) { return f.RecallEMEMSection(MIXER_PANEL, 1, -2); },
         "<ME Num=\"1\"><MemLoad>-2</MemLoad></ME>"},
    };
    // Each notification returns eERR_OK and sends exactly one document.
    for (const NotifyCase& c : cases)
    {
        // The fixture's log lives across cases, so it is cleared first to hold only this case's
        // calls.
        services.log.Clear();
        EXPECT_EQ(c.run(*frame), eERR_OK) << c.name;
        EXPECT_EQ(Calls(), std::vector<std::string>{Top(c.inner)}) << c.name;
    }
}

// The CustomMapTypeEnum overload sends one document holding a CustomPanelTag for each bus from 0
// to 12. Each tag has event type 3 and the value 2, and none has a button number.
TEST_F(NotifyFixture, RefreshOfAMapTypeReachesAllThirteenCustomBuses)
{
    ASSERT_EQ(frame->SendCustomPanelRefresh(ecmt_StillStore, 2), eERR_OK);
    std::string inner;
    for (int bus = 0; bus <= 12; ++bus)
        inner += "<CustomPanelTag Num=\"" + std::to_string(bus) +
                 "\"><CustomEventType>3</CustomEventType><CustomEventValue>2</CustomEventValue></CustomPanelTag>";
    EXPECT_EQ(Calls(), std::vector<std::string>{Top(inner)});
}

// An AUX_PANEL memory load finds no section to fill, but the empty self-closing top section is
// still processed.
TEST_F(NotifyFixture, OtherPanelKindsGetAnEmptyTopSectionForAMemoryLoad)
{
    ASSERT_EQ(frame->RecallEMEMSection(AUX_PANEL, 0, 5), eERR_OK);
    EXPECT_EQ(Calls(), std::vector<std::string>{"ProcessXML <ZRMCtrl Num=\"0\" />"});
}

// Half bank instance 1 returns eERR_OK without sending any document.
TEST_F(NotifyFixture, HalfBankInstancesPastTheFirstBuildNothing)
{
    EXPECT_EQ(frame->SetMemoryHMEModuleEnableMode(HME_ENABLE_ALL, 1, true), eERR_OK);
    EXPECT_TRUE(Calls().empty());
}

// Whatever the tree returns is passed back unchanged. With no tree registered, both kinds of call
// return eERR_POINTER_INVALID and log nothing.
TEST_F(NotifyFixture, TheHandlerTreesResultIsReturnedAndAMissingTreeIsAnError)
{
    tree.result = eERR_FAILED;
    EXPECT_EQ(frame->SetMemoryNumSelected(1), eERR_FAILED);
    EXPECT_EQ(frame->MECustomModeChanged(eCustomME1Mode, Mode_On), eERR_FAILED);
    // Setting the handler tree to null makes the frame services hold no tree, which is the
    // missing-tree case.
    GetFrameServices().SetCtrl(nullptr);
    services.log.Clear();
    EXPECT_EQ(frame->BusColorBGChanged(1), eERR_POINTER_INVALID);
    EXPECT_EQ(frame->MECustomModeChanged(eCustomME1Mode, Mode_On), eERR_POINTER_INVALID);
    EXPECT_TRUE(Calls().empty());
}

// Custom M/E modes skip the top wrapper and go to ProcessMEXML with the M/E index: label ME1 gives
// index 0 and label ME2 gives index 1, and the same index is the section's Num.
TEST_F(NotifyFixture, CustomModeGoesToOneMEHandlerWithoutTheTopSection)
{
    const struct
    {
        eDataLabel label;
        Mode value;
        std::string call;
    } cases[] = {
        {eCustomME1Mode, Mode_On, "ProcessMEXML 0 <ME Num=\"0\"><CustomME1Mode>1</CustomME1Mode></ME>"},
        {eCustomME2Mode, Mode_On, "ProcessMEXML 1 <ME Num=\"1\"><CustomME2Mode>1</CustomME2Mode></ME>"},
        {eCustomME2Mode, Mode_Off, "ProcessMEXML 1 <ME Num=\"1\"><CustomME2Mode>0</CustomME2Mode></ME>"},
    };
    for (const auto& c : cases)
    {
        services.log.Clear();
        EXPECT_EQ(frame->MECustomModeChanged(c.label, c.value), eERR_OK);
        EXPECT_EQ(Calls(), std::vector<std::string>{c.call});
    }
}

TEST_F(NotifyFixture, PanelLockOutsReachTheControllerMainObject)
{
    RecordingCtrlMain main{services.log};
    // With no main object registered the result is eERR_FAILED rather than eERR_POINTER_INVALID,
    // and nothing is logged.
    EXPECT_EQ(frame->PanelLockedOut(eME1LockedOut, true), eERR_FAILED) << "no main object";
    EXPECT_TRUE(Calls().empty());
    GetFrameServices().SetCtrlMainMgr(&main);
    // ME1 and ME2 map to SetMELockedOut with index 0 or 1, PGM maps to SetPGMLockedOut, and any
    // other label returns eERR_OK without a call.
    const struct
    {
        eDataLabel label;
        bool locked;
        std::vector<std::string> calls;
    } cases[] = {
        {eME1LockedOut, true, {"SetMELockedOut 0 1"}},
        {eME2LockedOut, false, {"SetMELockedOut 1 0"}},
        {ePGMLockedOut, true, {"SetPGMLockedOut 1"}},
        {eCustomME1Mode, true, {}},
    };
    for (const auto& c : cases)
    {
        services.log.Clear();
        EXPECT_EQ(frame->PanelLockedOut(c.label, c.locked), eERR_OK);
        EXPECT_EQ(Calls(), c.calls);
    }
}

// Only ecmt_Trans presses with eAllTrans, eAllCut, eAuxTrans or eAuxCut are wrapped in an internal
// batch. Another transition value, or one of those values under a different map type, is processed
// on its own.
TEST_F(NotifyFixture, OnlyTheAllAndAuxTransitionCodesRunInsideTheInternalBatch)
{
    const struct
    {
        CustomMapTypeEnum type;
        int value;
        bool batched;
    } cases[] = {
        {ecmt_Trans, eAllTrans, true}, {ecmt_Trans, eAllCut, true},    {ecmt_Trans, eAuxTrans, true},
        {ecmt_Trans, eAuxCut, true},   {ecmt_Trans, eME1Trans, false}, {ecmt_Trans, 10, false},
        {ecmt_Memory, eAllTrans, false}, {ecmt_System, eAuxCut, false},
    };
    for (const auto& c : cases)
    {
        services.log.Clear();
        ASSERT_EQ(frame->SendCustomButton(CustomBusEnum::beCustom, 0, c.type, c.value, BUTTON_PRESSED), eERR_OK);
        // The document carries the type and value as plain integers, the button number 0 and the
        // pressed state 1.
        const std::string processed =
            Top("<CustomPanelTag Num=\"0\"><CustomBtnNum>0</CustomBtnNum><CustomEventType>" +
                std::to_string(c.type) + "</CustomEventType><CustomEventValue>" + std::to_string(c.value) +
                "</CustomEventValue><CustomBtnState>1</CustomBtnState></CustomPanelTag>");
        const std::vector<std::string> expected =
            c.batched ? std::vector<std::string>{"StartNewXMLInternal", processed, "StopNewXMLInternal 0 11000"}
                      : std::vector<std::string>{processed};
        EXPECT_EQ(Calls(), expected) << c.type << " " << c.value;
    }
}

// A batched press reports what became of its batch: the handlers' own
// failure first, else the result of closing the batch (the send's).
TEST_F(NotifyFixture, ABatchedPressReturnsTheResultOfClosingItsBatch)
{
    // When the handlers fail, their error wins (eERR_NOT_FOUND over eERR_TIMEOUT). When they
    // succeed, the result of closing the batch is returned.
    const struct
    {
        eSysErrors handlers;
        eSysErrors closed;
        eSysErrors expected;
    } cases[] = {
        {eERR_OK, eERR_OK, eERR_OK},
        {eERR_OK, eERR_TIMEOUT, eERR_TIMEOUT},
        {eERR_NOT_FOUND, eERR_TIMEOUT, eERR_NOT_FOUND},
    };
    for (const auto& c : cases)
    {
        // The tree and link fakes persist across cases, so both results are set again in every
        // iteration.
        tree.result = c.handlers;
        services.link.stopInternalResult = c.closed;
        EXPECT_EQ(frame->SendCustomButton(CustomBusEnum::beCustom, 0, ecmt_Trans, eAuxCut, BUTTON_PRESSED),
                  c.expected)
            << c.handlers << " " << c.closed;
    }
}

// A handler that throws while a batched press is handled leaves no batch
// open: the batch is closed (what the handlers built so far goes out) before
// the exception leaves the press, so the thread's later commands are not
// written into a batch nobody sends.
TEST_F(NotifyFixture, AHandlersExceptionStillClosesThePresssBatch)
{
    // Every document the tree receives makes it throw, so the exception is raised inside the
    // batch.
    tree.onDocument = [](const std::string&) { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(frame->SendCustomButton(CustomBusEnum::beCustom, 0, ecmt_Trans, eAllTrans, BUTTON_PRESSED),
                 std::runtime_error);
    const std::vector<std::string> calls = Calls();
    // Three calls means start, the document that was handed over, and the stop that ran while the
    // exception left the press.
    ASSERT_EQ(calls.size(), 3u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls.front(), "StartNewXMLInternal");
    EXPECT_EQ(calls.back(), "StopNewXMLInternal 0 11000");
}

// No main link is installed, so this eAllCut press, which is normally batched, is processed
// directly with no Start or Stop calls.
TEST(FrameNotify, WithoutTheMainLinkATransitionButtonIsProcessedWithoutABatch)
{
    Frame frame;
    InstalledServices services(ServiceChoice{.link = false});
    RecordingCtrlTree tree{services.log};
    // This test has no fixture, so it registers its own recording tree after the link-less
    // services are installed.
    GetFrameServices().SetCtrl(&tree);
    ASSERT_EQ(frame.SendCustomButton(CustomBusEnum::beCustom, 1, ecmt_Trans, eAllCut, BUTTON_PRESSED), eERR_OK);
    const std::vector<std::string> calls = services.log.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // An rfind at position 0 equal to 0 checks that the only call starts with "ProcessXML ".
    EXPECT_EQ(calls[0].rfind("ProcessXML ", 0), 0u);
}
} // namespace
