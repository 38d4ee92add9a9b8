// The frame object's control operations against recording fakes of the main
// and fast links, the bus translator, the controller core and the
// controller-side handler tree.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CtrlServiceFakes.h"
#include "FrameTestSupport.h"
#include "frameobj/Frame.h"
#include "input/NativeInput.h"
#include "mixer/MECard.h"
#include "xml/FrameXMLData.h"

using frameobj::testing::CallLog;
using frameobj::testing::CallText;
using frameobj::testing::CapturedLog;
using frameobj::testing::Describe;
using frameobj::testing::InstalledServices;
using frameobj::testing::RecordingCtrlTree;
using frameobj::testing::RecordingLink;
using frameobj::testing::ServiceChoice;
using Calls = std::vector<std::string>;

namespace
{
// The controller core: a key input may stand for a DVE channel's source.
class FakeCore : public CtrlCoreIF
{
public:
    // Lets a test make one key source stand for a DVE channel: when the pointer asked about is the
    // one stored in pThroughDVE, the answer is dveSource; any other pointer comes back unchanged,
    // so keys not routed through a DVE keep their own source.
    SrcSettings* GetActualKeySourcePointerForPreset(SrcSettings* pSrc, UINT8, FrameSettings*) override
    {
        return pSrc == pThroughDVE ? &dveSource : pSrc;
    }
    // Reports a key as assigned to a DVE only when bank, key and cut-or-fill all equal the
    // configured values. dveKey and dveCutOrFill start at -1, so until a test sets them, no key
    // numbered from zero up is found. The mode is reported as Mode_Off on a miss, whatever dveMode
    // holds.
    void IsKeyAssignedToDVE(BankEnum eBank, signed char cKey, signed char cCutOrFill, FrameSettings*, bool* pbFound,
                            signed char* pcCard, signed char* pcChannel, Mode* peDVEMode, bool) override
    {
        *pbFound = eBank == dveBank && cKey == dveKey && cCutOrFill == dveCutOrFill;
        *peDVEMode = *pbFound ? dveMode : Mode_Off;
        // Card and channel are written only on a match (card 1, channel 0); on a miss the caller's
        // variables keep whatever they held.
        if (*pbFound)
        {
            *pcCard = 1;
            *pcChannel = 0;
        }
    }
    // Stands in for copying M/E 1 onto M/E 2: it records the call, writes a frame-settings section
    // with the ME lock tag into the caller's document, and returns syncResult. Because the
    // document gets content here, the send that follows in the lock test has something to carry.
    eSysErrors SyncME1ToME2Settings(FrameSettings* pSettings, FrameXMLData* pXMLData) override
    {
        // One entry per call, true when settings were passed; the lock test expects exactly one
        // true entry after turning the lock on.
        syncCalls.push_back(pSettings != nullptr);
        pXMLData->CreateAndSelectSection(eFrameSettings, 0, true);
        pXMLData->AddUINT32(eMELockTag, 1, false);
        return syncResult;
    }
    // Null means no key source goes through a DVE channel, so GetActualKeySourcePointerForPreset
    // returns every pointer as given.
    SrcSettings* pThroughDVE = nullptr;
    SrcSettings dveSource;
    BankEnum dveBank = eME1_Bank;
    int dveKey = -1;
    int dveCutOrFill = -1;
    // Left at Mode_On so that a matching key counts as going through its DVE; a case sets Mode_Off
    // to make the frame fall back to the key input itself.
    Mode dveMode = Mode_On;
    std::vector<bool> syncCalls;
    eSysErrors syncResult = eERR_OK;
};

// Builds a crosspoint-input source; every field other than type and input keeps its default value.
sFrameInputStruct Xpt(XPTInput eInput)
{
    sFrameInputStruct s;
    s.eSrcType = SrcType_XPTInput;
    s.eInputNum = eInput;
    return s;
}

// Installs the fake services named by the choice, then points the frame services at this fixture's
// fast link, controller tree and core. fastLog and ctrlLog are declared before the fakes that hold
// references to them, so the logs exist first.
struct FrameControl : ::testing::Test
{
    explicit FrameControl(ServiceChoice choice = {}) : services(choice)
    {
        GetFrameServices().SetFastFrameComm(&fast);
        GetFrameServices().SetCtrl(&ctrl);
        GetFrameServices().SetCtrlCore(&core);
    }
    // The reference belongs to the current frame; a test that replaces frame must call Mixer()
    // again instead of keeping an older reference.
    MECardSettings& Mixer() { return frame->GetFrameSettings()->m_MECardSettings; }
    // The shared call log of the installed services, where the main link's builder calls are
    // recorded as "Name arg arg ...".
    Calls Sent() { return services.log.Calls(); }
    // The documents the controller handlers were given, as text.
    Calls Docs()
    {
        // Each handler call is recorded as its name, a space and the document text; dropping
        // everything up to the first space leaves the document. A call with no space has find
        // return npos, and npos + 1 wraps to 0, so the whole text is kept.
        Calls docs;
        for (const std::string& call : ctrlLog.Calls())
            docs.push_back(call.substr(call.find(' ') + 1));
        return docs;
    }

    InstalledServices services;
    CallLog fastLog;
    RecordingLink fast{fastLog};
    CallLog ctrlLog;
    RecordingCtrlTree ctrl{ctrlLog};
    FakeCore core;
    // Declared last and replaced by several tests; the services above stay installed across those
    // replacements.
    std::unique_ptr<Frame> frame = std::make_unique<Frame>();
};

// One forwarder: the call and the builder call it must make.
struct Forward
{
    // Runs one forwarder on the given frame and returns what it returned.
    std::function<eSysErrors(Frame&)> call;
    // The single call the builder must record, in the log's text form; its first word is also the
    // key for the link's result map.
    std::string expected;
};

// pDoc is captured by value as a pointer, so the document must outlive every use of the returned
// rows. Rows that pass nullptr instead expect the word "null" in the recorded call.
std::vector<Forward> ForwarderTable(FrameXMLData* pDoc)
{
    // Static so that the capture-less lambdas can refer to them and so their addresses stay fixed;
    // the expected text describes these addresses, not their zeroed contents.
    static const bool gpo[kGPOOutputs] = {};
    static const eTallyMatchAction tally[kTallyOutputs] = {};
    const sFrameInputStruct a = Xpt(XPTInput_SLOT9_IN4);
    sFrameInputStruct b;
    b.eSrcType = SrcType_Matte;
    b.m_MatteY = 700;
    b.m_MatteCb = 12;
    b.m_MatteCr = 13;
    // Described once; each row that passes pDoc expects this same text at the end of its builder
    // call.
    const std::string d = Describe(pDoc);
    // Enum arguments appear as numbers: MIXER_PANEL as 1 and HALF_MIXER_PANEL as 0. Some calls
    // reach a differently named builder: SetFreezeSource picks the input or DSK builder by its
    // third argument, and SetMEWipeEdgeColor maps "M/E 1" to "1 0", "M/E 2" to "1 1" and "PGM" to
    // "0 0", passing 70000 on as 4464, that is 70000 - 65536.
    return {
        {[=](Frame& f) { return f.SetKeyFillLastBtn(MIXER_PANEL, 1, 1, 17, pDoc); }, "SetKeyFillLastBtn 1 1 1 17 " + d},
        {[=](Frame& f) { return f.SetKeyAlphaLastBtn(HALF_MIXER_PANEL, 0, 0, 3, nullptr); },
         "SetKeyAlphaLastBtn 0 0 0 3 null"},
        {[=](Frame& f) { return f.SetPGMLastBtn(MIXER_PANEL, 0, 9, pDoc); }, "SetPGMLastBtn 1 0 9 " + d},
        {[=](Frame& f) { return f.SetPVWLastBtn(MIXER_PANEL, 1, 4, nullptr); }, "SetPVWLastBtn 1 1 4 null"},
        {[=](Frame& f) { return f.SendXMLData(pDoc, false, 500); }, "SendXMLData " + d + " 0 500"},
        {[=](Frame& f) { return f.SetMVR_UMD_ActualBGColorSetting(XML_SETTING, 5, 3, pDoc); },
         "SetMVR_UMD_ActualBGColorSetting 2 5 3 " + d},
        {[=](Frame& f) { return f.SetMVR_UMDTextSetting(XML_SETTING, 14, "CAM 4", Mode_Off, pDoc); },
         "SetMVR_UMDTextSetting 2 14 'CAM 4' 0 " + d},
        {[=](Frame& f) { return f.SetMVR_PIPSrcSetting(XML_SETTING, 15, b, nullptr); },
         "SetMVR_PIPSrcSetting 2 15 " + Describe(b) + " null"},
        {[=](Frame& f) { return f.SetDVESource(1, 0, b, -1); }, "SetDVESource 1 0 " + Describe(b) + " -1"},
        {[](Frame& f) { return f.SetFrameNetmask("255.255.0.0"); }, "SetFrameNetmask '255.255.0.0'"},
        {[](Frame& f) { return f.SetFrameStaticIP("127.0.0.9"); }, "SetFrameStaticIP '127.0.0.9'"},
        {[=](Frame& f) { return f.SetMVRCardOutputRaster(1, true, false, pDoc); },
         "SetMVRCardOutputRaster 1 1 0 " + d},
        {[=](Frame& f) { return f.SetMVRCardOutputTestPattern(0, 11, true, nullptr); },
         "SetMVRCardOutputTestPattern 0 11 1 null"},
        {[=](Frame& f) { return f.SetUOCardOutputRaster(2, 1, false, true, nullptr); },
         "SetUOCardOutputRaster 2 1 0 1 null"},
        {[=](Frame& f) { return f.SetUOCardOutputTestPattern(1, 0, 7, false, pDoc); },
         "SetUOCardOutputTestPattern 1 0 7 0 " + d},
        {[=](Frame& f) { return f.SetNACardOutputRaster(0, 7, true, false, nullptr); },
         "SetNACardOutputRaster 0 7 1 0 null"},
        {[=](Frame& f) { return f.SetNACardOutputTestPattern(2, 6, 3, false, nullptr); },
         "SetNACardOutputTestPattern 2 6 3 0 null"},
        {[=](Frame& f) { return f.SetMECardOutputRaster(eFME1_CLN, true, false, nullptr); },
         "SetMECardOutputRaster 8 1 0 null"},
        {[=](Frame& f) { return f.SetMECardOutputTestPattern(eAUX2, 4, true, pDoc); },
         "SetMECardOutputTestPatterns 11 4 1 " + d},
        {[](Frame& f) { return f.SetKeyMix(MIXER_PANEL, 0, 1); }, "SetKeyMix 1 0 1"},
        {[](Frame& f) { return f.SetKeyCut(HALF_MIXER_PANEL, 0, 0); }, "SetKeyCut 0 0 0"},
        {[](Frame& f) { return f.SetFTBTransCurve(HALF_MIXER_PANEL, 0, static_cast<TransCurve>(2)); },
         "SetFTBTransCurve 0 0 2"},
        {[](Frame& f) { return f.SetFTBTransTime(HALF_MIXER_PANEL, 0, 90); }, "SetFTBTransTime 0 0 90"},
        {[](Frame& f) { return f.SetFTBATRN(HALF_MIXER_PANEL, 0); }, "SetFTBATRN 0 0"},
        {[](Frame& f) { return f.SetGPO(gpo); }, "SetGPO " + Describe(static_cast<const void*>(gpo))},
        {[](Frame& f) { return f.SetTally(tally); }, "SetTally " + Describe(static_cast<const void*>(tally))},
        {[](Frame& f) { return f.SetMECleanFeedOutput(MIXER_PANEL, 1, static_cast<eCLNOut>(1)); },
         "SetMECleanFeedOutput 1 1 1"},
        {[](Frame& f) { return f.SetMEWipeSettingINT(eWipeType, MIXER_PANEL, 0, -4); },
         CallText("SetMEWipeSettingINT", eWipeType) + " 1 0 -4"},
        {[](Frame& f) { return f.SetMEWipeSettingUINT(eWipeType, HALF_MIXER_PANEL, 0, 65535); },
         CallText("SetMEWipeSettingUINT", eWipeType) + " 0 0 65535"},
        {[](Frame& f) { return f.SetMETransCurve(MIXER_PANEL, 1, static_cast<TransCurve>(1)); },
         "SetMETransCurve 1 1 1"},
        {[](Frame& f) { return f.SetMETransTime(MIXER_PANEL, 0, 30); }, "SetMETransTime 1 0 30"},
        {[](Frame& f) { return f.SetTransType(MIXER_PANEL, 1, static_cast<TransType>(1)); }, "SetTransType 1 1 1"},
        {[](Frame& f) { return f.SetATRN(MIXER_PANEL, 1); }, "SetATRN 1 1"},
        {[](Frame& f) { return f.SetCUT(HALF_MIXER_PANEL, 0); }, "SetCUT 0 0"},
        {[](Frame& f) { return f.SetNICCardLevelBSupport(static_cast<SlotNumber>(3), true); },
         "SetNICCardLevelBSupport 3 1"},
        {[=](Frame& f) { return f.SetAuxATRN_CUT(12, eCutTrans, pDoc); }, CallText("SetAuxATRN_CUT", 12, eCutTrans) + " " + d},
        {[=](Frame& f) { return f.SetAUXLastBtn(29, 5, nullptr); }, "SetAUXLastBtn 29 5 null"},
        {[=](Frame& f) { return f.SetAUXSource(Aux_Output_Module, static_cast<SlotNumber>(12), 6, a); },
         "SetAUXSource 4 12 6 " + Describe(a)},
        {[](Frame& f) { return f.SetExtDSKMode(2); }, "SetExtDSKMode 2"},
        {[](Frame& f) { return f.SetKeyChromaCursorPos(MIXER_PANEL, 0, 1, 100, 200); },
         "SetKeyChromaCursorPos 1 0 1 100 200"},
        {[](Frame& f) { return f.SetKeyChromaColor(MIXER_PANEL, 1, 0); }, "SetKeyChromaColor 1 1 0"},
        {[](Frame& f) { return f.SetKeyChromaSat(MIXER_PANEL, 0, 0, 12.5f); }, "SetKeyChromaSat 1 0 0 12.5"},
        {[](Frame& f) { return f.SetKeyClip(HALF_MIXER_PANEL, 0, 0, 49.5f); }, "SetKeyClip 0 0 0 49.5"},
        {[](Frame& f) { return f.SetKeySpillSuppression(MIXER_PANEL, 1, 1, 3.25f); },
         "SetKeySpillSuppression 1 1 1 3.25"},
        {[](Frame& f) { return f.SetKeyChromaHue(MIXER_PANEL, 1, 0, 359); }, "SetKeyChromaHue 1 1 0 359"},
        {[](Frame& f) { return f.SetKeyChromaAutoHueMode(MIXER_PANEL, 0, 1, 1); }, "SetKeyChromaAutoHueMode 1 0 1 1"},
        {[](Frame& f) { return f.SetKeyPSTMode(MIXER_PANEL, 0, 1, true); }, "SetKeyPSTMode 1 0 1 1 null"},
        {[=](Frame& f) { return f.SetKeyAlphaAndFillSource(MIXER_PANEL, 1, 0, a, b); },
         "SetKeyAlphaAndFillSource 1 1 0 " + Describe(a) + " " + Describe(b)},
        {[=](Frame& f) { return f.SetKeyFillSource(HALF_MIXER_PANEL, 0, 0, b); },
         "SetKeyFillSource 0 0 0 " + Describe(b)},
        {[=](Frame& f) { return f.SetKeyAlphaSource(MIXER_PANEL, 0, 1, a); }, "SetKeyAlphaSource 1 0 1 " + Describe(a)},
        {[=](Frame& f) { return f.SetProgramSource(MIXER_PANEL, 1, a); }, "SetProgramSource 1 1 " + Describe(a)},
        {[=](Frame& f) { return f.SetPreviewSource(HALF_MIXER_PANEL, 0, b, true); },
         "SetPreviewSource 0 0 " + Describe(b) + " 1"},
        {[](Frame& f) { return f.SetDSKInputSetting(eGain, XPTInput_SLOT9_IN6, 7); },
         CallText("SetDSKInputSettingINT32", XML_SETTING, eGain, XPTInput_SLOT9_IN6, 7, true)},
        {[](Frame& f) { return f.SetInputSetting(eGain, XPTInput_SLOT3_IN5, -3); },
         CallText("SetInputSettingINT32", XML_SETTING, eGain, XPTInput_SLOT3_IN5, -3, true)},
        {[](Frame& f) { return f.SetFreezeSource(XPTInput_SLOT3_IN5, true, false); },
         CallText("SetInputSettingINT32", XML_COMMAND, eFreezeModeTag, XPTInput_SLOT3_IN5, 1, false)},
        {[](Frame& f) { return f.SetFreezeSource(XPTInput_SLOT9_IN6, false, true); },
         CallText("SetDSKInputSettingINT32", XML_COMMAND, eFreezeModeTag, XPTInput_SLOT9_IN6, 0, false)},
        {[](Frame& f) { return f.SetFreezeType(XPTInput_SLOT3_IN5, static_cast<eFreezeType>(1), false); },
         CallText("SetInputCardSettingINT32", XML_SETTING, eFreezeTypeTag, XPTInput_SLOT3_IN5, 1, true)},
        {[](Frame& f) { return f.SetFreezeType(XPTInput_SLOT9_IN6, static_cast<eFreezeType>(2), true); },
         CallText("SetDSKInputSettingINT32", XML_SETTING, eFreezeTypeTag, XPTInput_SLOT9_IN6, 2, true)},
        {[](Frame& f) { return f.SetRefreshSync(XPTInput_SLOT3_IN5, false); },
         CallText("SetInputSettingVOID", XML_COMMAND, eLockTag, XPTInput_SLOT3_IN5, false)},
        {[](Frame& f) { return f.SetRefreshSync(XPTInput_SLOT9_IN6, true); },
         CallText("SetDSKInputSettingVOID", XML_COMMAND, eLockTag, XPTInput_SLOT9_IN6, false)},
        {[](Frame& f) { return f.SetMEWipeEdgeColor("M/E 1", 16, 128, 240); }, "SetMEWipeEdgeColor 1 0 16 128 240"},
        {[](Frame& f) { return f.SetMEWipeEdgeColor("M/E 2", 1, 2, 3); }, "SetMEWipeEdgeColor 1 1 1 2 3"},
        {[](Frame& f) { return f.SetMEWipeEdgeColor("PGM", 70000, 2, 3); }, "SetMEWipeEdgeColor 0 0 4464 2 3"},
    };
}

// The builder name is the text before the first space, e.g. "SetKeyFill 1 1 0 2" gives
// "SetKeyFill", which keys the fake link's result map.
std::string Name(const std::string& call) { return call.substr(0, call.find(' ')); }

// Each row runs twice: first with its builder answering eERR_TIMEOUT, which proves the forwarder
// passes the builder's result on rather than its own, then with eERR_OK.
TEST_F(FrameControl, EachForwarderCallsItsBuilderWithTheSameArgumentsAndReturnsItsResult)
{
    eSysErrors e = eERR_OK;
    FrameXMLData doc(nullptr, &e);
    for (const Forward& row : ForwarderTable(&doc))
    {
        // Cleared only before the first run, so the second run's call is appended and goes
        // unchecked.
        services.log.Clear();
        services.link.results[Name(row.expected)] = eERR_TIMEOUT;
        EXPECT_EQ(row.call(*frame), eERR_TIMEOUT) << row.expected;
        // Exactly one builder call per forwarder, with the arguments it was given.
        EXPECT_EQ(Sent(), Calls{row.expected});
        // Restored so that rows later in the table sharing this builder start from a builder that
        // answers OK.
        services.link.results[Name(row.expected)] = eERR_OK;
        EXPECT_EQ(row.call(*frame), eERR_OK) << row.expected;
    }
    // The handler tree's log stays empty across all rows.
    EXPECT_TRUE(Docs().empty()) << "no forwarder tells the controller handlers";
}

// Fixture whose service choice clears the first flag; tests under it expect every main-link call
// to fail with eERR_POINTER_INVALID and nothing to be sent.
struct FrameControlNoLink : FrameControl
{
    FrameControlNoLink() : FrameControl(ServiceChoice{false, true, true, true}) {}
};

// Of all the forwarders, only SetProgramSource writes a "FrameComm NULL" line when the link is
// missing, so exactly one such line is expected.
TEST_F(FrameControlNoLink, EachForwarderAnswersPointerInvalidAndOnlyTheProgramSourceLogs)
{
    // Collects log lines for as long as it lives, so it must be created before the calls it
    // checks.
    CapturedLog log;
    eSysErrors e = eERR_OK;
    FrameXMLData doc(nullptr, &e);
    for (const Forward& row : ForwarderTable(&doc))
        EXPECT_EQ(row.call(*frame), eERR_POINTER_INVALID) << row.expected;
    EXPECT_TRUE(Sent().empty());
    int logged = 0;
    for (const std::string& line : log.Lines())
        logged += line.find("FrameComm NULL") != std::string::npos;
    EXPECT_EQ(logged, 1);
    EXPECT_TRUE(log.Contains("SetProgramSource FrameComm NULL"));
}

// The T-bar goes only to the fast link: its call appears in fastLog and none on the main link.
// With the fast link cleared it fails with eERR_POINTER_INVALID even though the main link is still
// installed.
TEST_F(FrameControl, TBarGoesOverTheFastLinkOnly)
{
    EXPECT_EQ(frame->SetTBAR(MIXER_PANEL, 1, 4096), eERR_OK);
    EXPECT_EQ(fastLog.Calls(), Calls{"SetTBAR 1 1 4096"});
    EXPECT_TRUE(Sent().empty());
    // Left cleared for the rest of this test; the fixture sets it again for the next one.
    GetFrameServices().SetFastFrameComm(nullptr);
    EXPECT_EQ(frame->SetTBAR(MIXER_PANEL, 1, 0), eERR_POINTER_INVALID);
}

// Device names must match exactly: a third M/E, lower case, an empty name and a trailing space are
// all refused before anything is sent.
TEST_F(FrameControl, UnknownWipeEdgeDeviceIsOutOfRangeAndSendsNothing)
{
    for (const char* device : {"M/E 3", "m/e 1", "", "PGM "})
    {
        EXPECT_EQ(frame->SetMEWipeEdgeColor(device, 1, 2, 3), eERR_OUT_OF_RANGE) << device;
    }
    EXPECT_TRUE(Sent().empty());
}

// With the last argument false, the preview source goes only to the controller handlers as a
// ZRMCtrl document, an ME element for the full bank and HME for the half bank, and the handlers'
// result is returned while the main link stays unused.
TEST_F(FrameControl, PreviewShownOnlyLocallyTellsTheHandlersTheSourceAndSendsNothing)
{
    sFrameInputStruct matte;
    matte.eSrcType = SrcType_Matte;
    matte.eMatteSrc = Color_UseBucket2;
    matte.m_MatteY = 100;
    matte.m_MatteCb = 200;
    matte.m_MatteCr = 300;
    sFrameInputStruct bucket;
    bucket.eSrcType = SrcType_Bucket;
    bucket.eTestPatt = TestPattern_White;
    struct Case
    {
        ePanelType ePanel;
        int iInstance;
        sFrameInputStruct source;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {MIXER_PANEL, 1, Xpt(XPTInput_FME1_PGM_RTN),
         "<ZRMCtrl Num=\"0\"><ME Num=\"1\"><BGSrcType>0</BGSrcType><BGSrcXPT>29</BGSrcXPT></ME></ZRMCtrl>"},
        {HALF_MIXER_PANEL, 0, matte,
         "<ZRMCtrl Num=\"0\"><HME Num=\"0\"><BGSrcType>1</BGSrcType><MatteSrc>2</MatteSrc><BGSrcMatteY>100</BGSrcMatteY>"
         "<BGSrcMatteCb>200</BGSrcMatteCb><BGSrcMatteCr>300</BGSrcMatteCr></HME></ZRMCtrl>"},
        {MIXER_PANEL, 0, bucket,
         "<ZRMCtrl Num=\"0\"><ME Num=\"0\"><BGSrcType>3</BGSrcType><BGSrcTP>12</BGSrcTP></ME></ZRMCtrl>"},
    };
    for (const Case& c : cases)
    {
        ctrlLog.Clear();
        // The handlers answer eERR_NOT_FOUND, and SetPreviewSource must return exactly that error.
        ctrl.result = eERR_NOT_FOUND;
        EXPECT_EQ(frame->SetPreviewSource(c.ePanel, c.iInstance, c.source, false), eERR_NOT_FOUND);
        EXPECT_EQ(Docs(), Calls{c.expected});
    }
    EXPECT_TRUE(Sent().empty());
}
// Builds the document the handlers should receive for one key, e.g. KeyDoc("ME", 0, 1,
// "<FillType>2</FillType>") gives <ZRMCtrl Num="0"><ME Num="0"><Key
// Num="1"><FillType>2</FillType></Key></ME></ZRMCtrl>.
std::string KeyDoc(const char* bank, int instance, int key, const std::string& value)
{
    return "<ZRMCtrl Num=\"0\"><" + std::string(bank) + " Num=\"" + std::to_string(instance) + "\"><Key Num=\"" +
           std::to_string(key) + "\">" + value + "</Key></" + bank + "></ZRMCtrl>";
}

// The link always gets one SetKeyFill call. When it accepts, the handlers see a forced-fill
// document first, but only for a luma key whose stored fill is matte, then the new fill type. A
// link refusal shows nothing and returns the link's error; a handler failure returns the handlers'
// error.
TEST_F(FrameControl, KeyFillIsSentFirstAndShownOnlyWhenTheFrameTookIt)
{
    const std::string forced = "<KeyForceFill>1</KeyForceFill>";
    struct Case
    {
        const char* what;
        ePanelType ePanel;
        int iKey;
        KeyType eType;
        KeyFillType eStored;
        KeyFillType eNew;
        eSysErrors eLink;
        eSysErrors eCtrl;
        eSysErrors eResult;
        Calls docs;
    };
    const std::vector<Case> cases = {
        {"luma key, matte to split: forced first", MIXER_PANEL, 1, KeyType_Luma, KeyFillType_Matte, KeyFillType_Split,
         eERR_OK, eERR_OK, eERR_OK,
         {KeyDoc("ME", 0, 1, forced), KeyDoc("ME", 0, 1, "<FillType>2</FillType>")}},
        {"linear key: no force", MIXER_PANEL, 1, KeyType_Linear, KeyFillType_Matte, KeyFillType_Split, eERR_OK,
         eERR_OK, eERR_OK, {KeyDoc("ME", 0, 1, "<FillType>2</FillType>")}},
        {"self to split: no force", MIXER_PANEL, 0, KeyType_Luma, KeyFillType_Self, KeyFillType_Split, eERR_OK,
         eERR_OK, eERR_OK, {KeyDoc("ME", 0, 0, "<FillType>2</FillType>")}},
        {"refused by the frame: nothing shown", MIXER_PANEL, 1, KeyType_Luma, KeyFillType_Matte, KeyFillType_Split,
         eERR_TIMEOUT, eERR_OK, eERR_TIMEOUT, {}},
        {"handlers fail: their error", MIXER_PANEL, 0, KeyType_Luma, KeyFillType_Self, KeyFillType_Matte, eERR_OK,
         eERR_NOT_FOUND, eERR_NOT_FOUND, {KeyDoc("ME", 0, 0, "<FillType>3</FillType>")}},
        {"half bank: the downstream key decides, the key number is kept", HALF_MIXER_PANEL, 1, KeyType_Luma,
         KeyFillType_Matte, KeyFillType_Split, eERR_OK, eERR_OK, eERR_OK,
         {KeyDoc("HME", 0, 1, forced), KeyDoc("HME", 0, 1, "<FillType>2</FillType>")}},
    };
    for (const Case& c : cases)
    {
        // A fresh frame per case keeps one case's stored key type and fill type from reaching the
        // next.
        frame = std::make_unique<Frame>();
        // On the half bank the DSK's key settings are used whatever iKey holds, yet the document
        // keeps iKey as the key number.
        KeySettings& key = c.ePanel == HALF_MIXER_PANEL ? Mixer().m_HMESettings.m_DSKSettings.m_KeySettings
                                                        : Mixer().m_FMESettings[0].m_KeySettings[c.iKey];
        key.SetType(c.eType);
        key.SetFillType(c.eStored);
        services.log.Clear();
        ctrlLog.Clear();
        services.link.results["SetKeyFill"] = c.eLink;
        ctrl.result = c.eCtrl;
        EXPECT_EQ(frame->SetKeyFill(c.ePanel, 0, c.iKey, c.eNew), c.eResult) << c.what;
        EXPECT_EQ(Sent(), Calls{CallText("SetKeyFill", c.ePanel, 0, c.iKey, c.eNew)}) << c.what;
        EXPECT_EQ(Docs(), c.docs) << c.what;
    }
}

// Each call is tried with the link accepting and with it reporting a disconnect: the result is
// always the link's, and the handlers get their document only on eERR_OK.
TEST_F(FrameControl, KeyTypeAndBackgroundArmAreShownOnlyAfterTheFrameTookThem)
{
    struct Case
    {
        const char* what;
        std::function<eSysErrors(Frame&)> call;
        std::string builder;
        std::string sent;
        std::string doc;
    };
    const std::vector<Case> cases = {
        {"key type", [](Frame& f) { return f.SetKeyType(MIXER_PANEL, 1, 0, eKT_Chroma); }, "SetKeyType",
         "SetKeyType 1 1 0 2", KeyDoc("ME", 1, 0, "<Type>2</Type>")},
        {"key type, half bank", [](Frame& f) { return f.SetKeyType(HALF_MIXER_PANEL, 0, 0, eKT_Linear); },
         "SetKeyType", "SetKeyType 0 0 0 1", KeyDoc("HME", 0, 0, "<Type>1</Type>")},
        {"background arm", [](Frame& f) { return f.BGArmMode(MIXER_PANEL, 1, Mode_On); }, "BGArmMode",
         "BGArmMode 1 1 1 null", "<ZRMCtrl Num=\"0\"><ME Num=\"1\"><BGARM>1</BGARM></ME></ZRMCtrl>"},
        {"background arm, half bank", [](Frame& f) { return f.BGArmMode(HALF_MIXER_PANEL, 0, Mode_Off); },
         "BGArmMode", "BGArmMode 0 0 0 null", "<ZRMCtrl Num=\"0\"><HME Num=\"0\"><BGARM>0</BGARM></HME></ZRMCtrl>"},
    };
    for (const Case& c : cases)
    {
        for (const eSysErrors eLink : {eERR_OK, eERR_UI_DETECT_DISCONNECT})
        {
            services.log.Clear();
            ctrlLog.Clear();
            services.link.results[c.builder] = eLink;
            EXPECT_EQ(c.call(*frame), eLink) << c.what;
            EXPECT_EQ(Sent(), Calls{c.sent}) << c.what;
            EXPECT_EQ(Docs(), eLink == eERR_OK ? Calls{c.doc} : Calls{}) << c.what;
        }
    }
}

// Pointing a controller tree at the services' own log puts link calls and handler documents into
// one list, which shows each frame command recorded before its handler documents.
TEST_F(FrameControl, TheFrameHearsFirstAndTheHandlersAfter)
{
    RecordingCtrlTree shared{services.log};
    GetFrameServices().SetCtrl(&shared);
    // A stored matte fill on M/E 2's first key makes the forced-fill document appear ahead of the
    // fill-type document.
    Mixer().m_FMESettings[1].m_KeySettings[0].SetFillType(KeyFillType_Matte);
    EXPECT_EQ(frame->SetKeyFill(MIXER_PANEL, 1, 0, KeyFillType_Split), eERR_OK);
    EXPECT_EQ(frame->BGArmMode(HALF_MIXER_PANEL, 0, Mode_On), eERR_OK);
    const Calls expected = {
        "SetKeyFill 1 1 0 2",
        "ProcessXML " + KeyDoc("ME", 1, 0, "<KeyForceFill>1</KeyForceFill>"),
        "ProcessXML " + KeyDoc("ME", 1, 0, "<FillType>2</FillType>"),
        "BGArmMode 0 0 1 null",
        "ProcessXML <ZRMCtrl Num=\"0\"><HME Num=\"0\"><BGARM>1</BGARM></HME></ZRMCtrl>",
    };
    EXPECT_EQ(Sent(), expected);
}

// With no handler tree, all three commands still return the link's eERR_OK and reach the link.
TEST_F(FrameControl, WithoutHandlersTheTakenCommandStillSucceeds)
{
    GetFrameServices().SetCtrl(nullptr);
    EXPECT_EQ(frame->SetKeyFill(MIXER_PANEL, 0, 0, KeyFillType_Split), eERR_OK);
    EXPECT_EQ(frame->SetKeyType(MIXER_PANEL, 0, 0, eKT_Luma), eERR_OK);
    EXPECT_EQ(frame->BGArmMode(MIXER_PANEL, 0, Mode_On), eERR_OK);
    EXPECT_EQ(Sent().size(), 3u);
    EXPECT_TRUE(Docs().empty());
}

// Without a main link, none of the three commands reaches the handlers either.
TEST_F(FrameControlNoLink, KeyFillTypeAndArmShowNothingWithoutALink)
{
    EXPECT_EQ(frame->SetKeyFill(MIXER_PANEL, 0, 0, KeyFillType_Split), eERR_POINTER_INVALID);
    EXPECT_EQ(frame->SetKeyType(MIXER_PANEL, 0, 0, eKT_Luma), eERR_POINTER_INVALID);
    EXPECT_EQ(frame->BGArmMode(MIXER_PANEL, 0, Mode_On), eERR_POINTER_INVALID);
    EXPECT_TRUE(Docs().empty());
}

// Fourteen defaults are sent in a fixed order, e.g. clip 50 and chroma luma 37.5.
TEST_F(FrameControl, KeyPropertiesResetSendsEveryDefaultAndReturnsTheFirstFailure)
{
    const Calls expected = {
        "SetKeyGain 1 1 0 1",           "SetKeyClip 1 1 0 50",          "SetKeyOpacity 1 1 0 100",
        "SetKeyChromaClip 1 1 0 10",    "SetKeyChromaOpacity 1 1 0 100", "SetKeyChromaRamp 1 1 0 90",
        "SetKeyChromaHue 1 1 0 0",      "SetKeyChromaLuma 1 1 0 37.5",   "SetKeyChromaSat 1 1 0 100",
        "SetKeyHighlightSuppression 1 1 0 0", "SetKeySatClip 1 1 0 5",  "SetKeySatGain 1 1 0 5",
        "SetKeyShadowSuppression 1 1 0 0", "SetKeySpillSuppression 1 1 0 0",
    };
    EXPECT_EQ(frame->SetKeyPropertiesReset(MIXER_PANEL, 1, 0), eERR_OK);
    EXPECT_EQ(Sent(), expected);

    services.log.Clear();
    // Two failures: opacity comes before spill suppression in the order, so its eERR_TIMEOUT is
    // the result, not the later disconnect.
    services.link.results["SetKeyOpacity"] = eERR_TIMEOUT;
    services.link.results["SetKeySpillSuppression"] = eERR_UI_DETECT_DISCONNECT;
    EXPECT_EQ(frame->SetKeyPropertiesReset(MIXER_PANEL, 1, 0), eERR_TIMEOUT);
    EXPECT_EQ(Sent(), expected) << "a failure stops none of the others";
}

// The fake translator reports a bucket for aux 4 and places that aux on output 1 of a universal
// output module in slot 12, with preview set. The frame's widescreen hook is replaced to record
// what it is given.
TEST_F(FrameControl, AuxSourceHonoursTheBucketLockAndFeedsTheWidescreenGroup)
{
    struct WSCall
    {
        SlotNumber eSlot;
        int iOutput;
        bool bPreview;
    };
    std::vector<WSCall> wsCalls;
    const sFrameInputStruct source = Xpt(XPTInput_SLOT3_IN5);
    SrcSettings bucket;
    services.translator.auxWithBucket = 4;
    services.translator.pBucket = &bucket;
    services.translator.eModule = Universal_Output_Module;
    services.translator.eSlot = static_cast<SlotNumber>(12);
    services.translator.iOutput = 1;
    services.translator.bPreview = true;
    frame->AddWSAuxScreensToSRCBCKT = [&](SlotNumber eSlot, int iOutput, bool bPreview, const sFrameInputStruct&,
                                          bool, bool, FrameXMLData*)
    {
        wsCalls.push_back({eSlot, iOutput, bPreview});
        return eERR_OK;
    };
    // The only call expected on the main link once the bucket is unlocked.
    const std::string sent = "SetAUXSource 4 " + Describe(source) + " 1 1 0 null";

    // The model lock is a leaf: the translator's lookup, which takes the
    // translator's own mutex, runs without it. Another thread must be able
    // to take the model lock while the lookup runs.
    std::thread prober;
    // Set by the prober thread once it holds the model lock.
    std::atomic<bool> bModelTaken{false};
    bool bModelFreeDuringLookup = false;
    // Starts the prober during the translator's lookup and polls up to 200 times at 5 ms, one
    // second in all; if SetAUXSource held the model lock here, the prober could not take it and
    // the flag would stay false.
    services.translator.onLookup = [&] {
        prober = std::thread([&] {
            auto guard = frame->ModelGuard();
            bModelTaken = true;
        });
        for (int i = 0; i < 200 && !bModelTaken; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        bModelFreeDuringLookup = bModelTaken;
    };
    // A locked bucket: the call still returns eERR_OK, but nothing is sent and the widescreen
    // group is left alone.
    bucket.SetLocked(true);
    EXPECT_EQ(frame->SetAUXSource(4, source, true, true, false, nullptr), eERR_OK);
    // The prober blocks on the lock at worst until SetAUXSource returns, so this join always ends.
    prober.join();
    // Without this, the next lookup would assign a second thread to prober, and a joinable
    // std::thread that is never joined terminates the process when destroyed.
    services.translator.onLookup = nullptr;
    EXPECT_TRUE(bModelFreeDuringLookup);
    EXPECT_TRUE(Sent().empty()) << "a locked bucket sends nothing";
    EXPECT_TRUE(wsCalls.empty());

    bucket.SetLocked(false);
    // Unlocked: one link call, then one widescreen call with the translator's slot, output and
    // preview flag.
    EXPECT_EQ(frame->SetAUXSource(4, source, true, true, false, nullptr), eERR_OK);
    EXPECT_EQ(Sent(), Calls{sent});
    ASSERT_EQ(wsCalls.size(), 1u);
    EXPECT_EQ(wsCalls[0].eSlot, 12);
    EXPECT_EQ(wsCalls[0].iOutput, 1);
    EXPECT_TRUE(wsCalls[0].bPreview);

    services.log.Clear();
    // The link refuses the route: its error is returned and the widescreen group gets no further
    // call.
    services.link.results["SetAUXSource"] = eERR_TIMEOUT;
    EXPECT_EQ(frame->SetAUXSource(4, source, true, true, false, nullptr), eERR_TIMEOUT);
    EXPECT_EQ(wsCalls.size(), 1u) << "a refused route leaves the group alone";

    // An aux output module has no widescreen group, so an accepted route adds no call.
    services.translator.eModule = Aux_Output_Module;
    services.link.results["SetAUXSource"] = eERR_OK;
    EXPECT_EQ(frame->SetAUXSource(4, source, true, true, false, nullptr), eERR_OK);
    EXPECT_EQ(wsCalls.size(), 1u) << "only a universal output has a widescreen group";
}

// Turning the lock off sends only the lock state. Turning it on also asks the core for an M/E 1 to
// M/E 2 copy and sends that document, and the send's error becomes the result.
TEST_F(FrameControl, LockOnSendsTheLockThenMixEffectOneAsMixEffectTwo)
{
    EXPECT_EQ(frame->SetMELockModeState(Mode_Off), eERR_OK);
    EXPECT_EQ(Sent(), Calls{"SetMELockModeState 0"});
    EXPECT_TRUE(core.syncCalls.empty());

    services.log.Clear();
    services.link.results["SendXMLData"] = eERR_TIMEOUT;
    EXPECT_EQ(frame->SetMELockModeState(Mode_On), eERR_TIMEOUT);
    const Calls sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "SetMELockModeState 1");
    // The document appears by its description, so only the prefix and the trailing arguments " 1
    // 11000" are compared.
    EXPECT_EQ(sent[1].rfind("SendXMLData p", 0), 0u) << sent[1];
    EXPECT_EQ(sent[1].substr(sent[1].size() - 8), " 1 11000");
    EXPECT_EQ(core.syncCalls, std::vector<bool>{true});

    services.log.Clear();
    // When the lock state itself is refused, the copy is neither built nor sent.
    services.link.results["SetMELockModeState"] = eERR_TIMEOUT;
    EXPECT_EQ(frame->SetMELockModeState(Mode_On), eERR_TIMEOUT);
    EXPECT_EQ(Sent(), Calls{"SetMELockModeState 1"}) << "no copy when the frame refused the lock";
}

// Before sending the order, any source on the bank that would now take the other bank's programme
// return is routed to black through its own setter. Each case starts from a fresh frame and core.
TEST_F(FrameControl, OrderModeReroutesTheOtherBanksReturnToBlackBeforeSendingTheOrder)
{
    // Computed once; every rerouted source is expected to be sent as this source.
    const std::string black = Describe(Frame::BlackSource());
    // Points a source at one crosspoint input, enough for the frame to see it as that bank's
    // return.
    auto route = [&](SrcSettings& src, XPTInput eInput)
    {
        src.SetSrcType(SrcType_XPTInput);
        src.SetXPTInput(eInput);
    };
    struct Case
    {
        const char* what;
        std::function<void(FrameControl&)> arrange;
        eMEOrderType eOrder;
        Calls sent;
        size_t docs;
    };
    const std::vector<Case> cases = {
        {"programme of M/E 1 on M/E 2's return",
         [&](FrameControl& t) { route(t.Mixer().m_FMESettings[0].m_BGSettings.m_PGMSrcSettings, XPTInput_FME1_PGM_RTN); },
         eOrderME1ToME2, {"SetProgramSource 1 0 " + black, "SetMEOrderMode 0"}, 0},
        {"preview with the arm off is also shown locally",
         [&](FrameControl& t)
         {
             route(t.Mixer().m_FMESettings[1].m_BGSettings.m_PSTSrcSettings, XPTInput_FME0_PGM_RTN);
             // Arm off: the preview change is also shown to the handlers, one document; with the
             // arm on it is only sent.
             t.Mixer().m_FMESettings[1].m_BGSettings.SetArmMode(Mode_Off);
         },
         eOrderME2ToME1, {"SetPreviewSource 1 1 " + black + " 1", "SetMEOrderMode 1"}, 1},
        {"preview with the arm on is only sent",
         [&](FrameControl& t)
         {
             route(t.Mixer().m_FMESettings[1].m_BGSettings.m_PSTSrcSettings, XPTInput_FME0_PGM_RTN);
             t.Mixer().m_FMESettings[1].m_BGSettings.SetArmMode(Mode_On);
         },
         eOrderME2ToME1, {"SetPreviewSource 1 1 " + black + " 1", "SetMEOrderMode 1"}, 0},
        {"the first bank's own return is left alone",
         [&](FrameControl& t) { route(t.Mixer().m_FMESettings[0].m_BGSettings.m_PGMSrcSettings, XPTInput_FME0_PGM_RTN); },
         eOrderME1ToME2, {"SetMEOrderMode 0"}, 0},
        {"key alpha and fill of key 2",
         [&](FrameControl& t)
         {
             route(t.Mixer().m_FMESettings[0].m_KeySettings[1].m_AlphaSrcSettings, XPTInput_FME1_PGM_RTN);
             route(t.Mixer().m_FMESettings[0].m_KeySettings[1].m_FillSrcSettings, XPTInput_FME1_PGM_RTN);
         },
         eOrderME1ToME2,
         {"SetKeyAlphaSource 1 0 1 " + black, "SetKeyFillSource 1 0 1 " + black, "SetMEOrderMode 0"}, 0},
        {"key 1 fill through a DVE channel whose source is the return",
         [&](FrameControl& t)
         {
             route(t.Mixer().m_FMESettings[0].m_KeySettings[0].m_FillSrcSettings, XPTInput_SLOT9_IN4);
             // The fill goes through DVE card 1, channel 0, whose source is the return, so the DVE
             // source is rerouted rather than the key fill.
             t.core.pThroughDVE = &t.Mixer().m_FMESettings[0].m_KeySettings[0].m_FillSrcSettings;
             route(t.core.dveSource, XPTInput_FME1_PGM_RTN);
             t.core.dveKey = 0;
             t.core.dveCutOrFill = 1;
         },
         eOrderME1ToME2, {"SetDVESource 1 0 " + black + " 0", "SetMEOrderMode 0"}, 0},
        {"DVE mode off: the key input itself",
         [&](FrameControl& t)
         {
             route(t.Mixer().m_FMESettings[0].m_KeySettings[0].m_FillSrcSettings, XPTInput_FME1_PGM_RTN);
             t.core.dveKey = 0;
             t.core.dveCutOrFill = 1;
             // DVE mode off: the key input itself is checked and rerouted as the key's fill.
             t.core.dveMode = Mode_Off;
         },
         eOrderME1ToME2, {"SetKeyFillSource 1 0 0 " + black, "SetMEOrderMode 0"}, 0},
        {"an unknown order re-routes nothing",
         [&](FrameControl& t) { route(t.Mixer().m_FMESettings[0].m_BGSettings.m_PGMSrcSettings, XPTInput_FME1_PGM_RTN); },
         static_cast<eMEOrderType>(5), {"SetMEOrderMode 1"}, 0},
    };
    for (const Case& c : cases)
    {
        frame = std::make_unique<Frame>();
        // The core is reset so that DVE settings from the previous case do not carry over; arrange
        // then gets the fixture to reach the new frame and core.
        core = FakeCore{};
        c.arrange(*this);
        services.log.Clear();
        ctrlLog.Clear();
        EXPECT_EQ(frame->SetMEOrderMode(c.eOrder), eERR_OK) << c.what;
        EXPECT_EQ(Sent(), c.sent) << c.what;
        // Only the case with the arm off expects a handler document.
        EXPECT_EQ(Docs().size(), c.docs) << c.what;
    }
}

// Without a main link, the reroute is still attempted and logs its missing link; the order fails
// with eERR_POINTER_INVALID, and turning the lock on never asks the core for a copy.
TEST_F(FrameControlNoLink, OrderModeWithoutALinkStillTriesTheReroutesAndFails)
{
    Mixer().m_FMESettings[0].m_BGSettings.m_PGMSrcSettings.SetSrcType(SrcType_XPTInput);
    Mixer().m_FMESettings[0].m_BGSettings.m_PGMSrcSettings.SetXPTInput(XPTInput_FME1_PGM_RTN);
    CapturedLog log;
    EXPECT_EQ(frame->SetMEOrderMode(eOrderME1ToME2), eERR_POINTER_INVALID);
    EXPECT_TRUE(log.Contains("SetProgramSource FrameComm NULL"));
    EXPECT_EQ(frame->SetMELockModeState(Mode_On), eERR_POINTER_INVALID);
    EXPECT_TRUE(core.syncCalls.empty());
}
} // namespace
