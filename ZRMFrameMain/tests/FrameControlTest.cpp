// The frame object's control operations against recording fakes of the main
// and fast links, the bus translator, the controller core and the
// controller-side handler tree.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
using frameobj::testing::RecordingLink;
using frameobj::testing::ServiceChoice;
using Calls = std::vector<std::string>;

namespace
{
// The controller handlers: every document as text.
class RecordingCtrl : public CtrlTreeIF
{
public:
    eSysErrors ProcessXML(DataStorage* pData) override
    {
        std::string text;
        pData->GetXMLString(text, true, false);
        std::erase(text, '\n');
        docs.push_back(text);
        return result;
    }
    Calls docs;
    eSysErrors result = eERR_OK;
};

// The controller core: a key input may stand for a DVE channel's source.
class FakeCore : public CtrlCoreIF
{
public:
    SrcSettings* GetActualKeySourcePointerForPreset(SrcSettings* pSrc, UINT8, FrameSettings*) override
    {
        return pSrc == pThroughDVE ? &dveSource : pSrc;
    }
    void IsKeyAssignedToDVE(BankEnum eBank, signed char cKey, signed char cCutOrFill, FrameSettings*, bool* pbFound,
                            signed char* pcCard, signed char* pcChannel, Mode* peDVEMode, bool) override
    {
        *pbFound = eBank == dveBank && cKey == dveKey && cCutOrFill == dveCutOrFill;
        *peDVEMode = *pbFound ? dveMode : Mode_Off;
        if (*pbFound)
        {
            *pcCard = 1;
            *pcChannel = 0;
        }
    }
    eSysErrors SyncME1ToME2Settings(FrameSettings* pSettings, FrameXMLData* pXMLData) override
    {
        syncCalls.push_back(pSettings != nullptr);
        pXMLData->CreateAndSelectSection(eFrameSettings, 0, true);
        pXMLData->AddUINT32(eMELockTag, 1, false);
        return syncResult;
    }
    SrcSettings* pThroughDVE = nullptr;
    SrcSettings dveSource;
    BankEnum dveBank = eME1_Bank;
    int dveKey = -1;
    int dveCutOrFill = -1;
    Mode dveMode = Mode_On;
    std::vector<bool> syncCalls;
    eSysErrors syncResult = eERR_OK;
};

sFrameInputStruct Xpt(XPTInput eInput)
{
    sFrameInputStruct s;
    s.eSrcType = SrcType_XPTInput;
    s.eInputNum = eInput;
    return s;
}

struct FrameControl : ::testing::Test
{
    explicit FrameControl(ServiceChoice choice = {}) : services(choice)
    {
        GetFrameServices().SetFastFrameComm(&fast);
        GetFrameServices().SetCtrl(&ctrl);
        GetFrameServices().SetCtrlCore(&core);
    }
    MECardSettings& Mixer() { return frame->GetFrameSettings()->m_MECardSettings; }
    Calls Sent() { return services.log.Calls(); }

    InstalledServices services;
    CallLog fastLog;
    RecordingLink fast{fastLog};
    RecordingCtrl ctrl;
    FakeCore core;
    std::unique_ptr<Frame> frame = std::make_unique<Frame>();
};

// One forwarder: the call and the builder call it must make.
struct Forward
{
    std::function<eSysErrors(Frame&)> call;
    std::string expected;
};

std::vector<Forward> ForwarderTable(FrameXMLData* pDoc)
{
    static const bool gpo[kGPOOutputs] = {};
    static const eTallyMatchAction tally[kTallyOutputs] = {};
    const sFrameInputStruct a = Xpt(XPTInput_SLOT9_IN4);
    sFrameInputStruct b;
    b.eSrcType = SrcType_Matte;
    b.m_MatteY = 700;
    b.m_MatteCb = 12;
    b.m_MatteCr = 13;
    const std::string d = Describe(pDoc);
    return {
        {[=](Frame& f) { return f.SetKeyFillLastBtn(MIXER_PANEL, 1, 1, 17, pDoc); }, "SetKeyFillLastBtn 1 1 1 17 " + d},
        {[=](Frame& f) { return f.SetKeyAlphaLastBtn(HALF_MIXER_PANEL, 0, 0, 3, nullptr); },
         "SetKeyAlphaLastBtn 0 0 0 3 null"},
        {[=](Frame& f) { return f.SetPGMLastBtn(MIXER_PANEL, 0, 9, pDoc); }, "SetPGMLastBtn 1 0 9 " + d},
        {[=](Frame& f) { return f.SetPVWLastBtn(MIXER_PANEL, 1, 4, nullptr); }, "SetPVWLastBtn 1 1 4 null"},
        {[=](Frame& f) { return f.SendXMLData(pDoc, false, 500); }, "SendXMLData " + d + " 0 500"},
        {[=](Frame& f) { return f.SetMVR_UMD_ActualBGColorSetting(XML_SETTING, 5, 3, pDoc); },
         "SetMVR_UMD_ActualBGColorSetting 2 5 3 " + d},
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

std::string Name(const std::string& call) { return call.substr(0, call.find(' ')); }

TEST_F(FrameControl, EachForwarderCallsItsBuilderWithTheSameArgumentsAndReturnsItsResult)
{
    eSysErrors e = eERR_OK;
    FrameXMLData doc(nullptr, &e);
    for (const Forward& row : ForwarderTable(&doc))
    {
        services.log.Clear();
        services.link.results[Name(row.expected)] = eERR_TIMEOUT;
        EXPECT_EQ(row.call(*frame), eERR_TIMEOUT) << row.expected;
        EXPECT_EQ(Sent(), Calls{row.expected});
        services.link.results[Name(row.expected)] = eERR_OK;
        EXPECT_EQ(row.call(*frame), eERR_OK) << row.expected;
    }
    EXPECT_TRUE(ctrl.docs.empty()) << "no forwarder tells the controller handlers";
}

struct FrameControlNoLink : FrameControl
{
    FrameControlNoLink() : FrameControl(ServiceChoice{false, true, true, true}) {}
};

TEST_F(FrameControlNoLink, EachForwarderAnswersPointerInvalidAndOnlyTheProgramSourceLogs)
{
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

TEST_F(FrameControl, TBarGoesOverTheFastLinkOnly)
{
    EXPECT_EQ(frame->SetTBAR(MIXER_PANEL, 1, 4096), eERR_OK);
    EXPECT_EQ(fastLog.Calls(), Calls{"SetTBAR 1 1 4096"});
    EXPECT_TRUE(Sent().empty());
    GetFrameServices().SetFastFrameComm(nullptr);
    EXPECT_EQ(frame->SetTBAR(MIXER_PANEL, 1, 0), eERR_POINTER_INVALID);
}

TEST_F(FrameControl, UnknownWipeEdgeDeviceIsOutOfRangeAndSendsNothing)
{
    for (const char* device : {"M/E 3", "m/e 1", "", "PGM "})
    {
        EXPECT_EQ(frame->SetMEWipeEdgeColor(device, 1, 2, 3), eERR_OUT_OF_RANGE) << device;
    }
    EXPECT_TRUE(Sent().empty());
}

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
        ctrl.docs.clear();
        ctrl.result = eERR_NOT_FOUND;
        EXPECT_EQ(frame->SetPreviewSource(c.ePanel, c.iInstance, c.source, false), eERR_NOT_FOUND);
        EXPECT_EQ(ctrl.docs, Calls{c.expected});
    }
    EXPECT_TRUE(Sent().empty());
}
} // namespace
