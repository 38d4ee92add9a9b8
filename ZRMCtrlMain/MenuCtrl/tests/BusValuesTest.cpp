// The bus map, the aux outputs' map, names and mixers, the colour
// backgrounds and the downstream key's external mode in the menu.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "ctrlmain/CtrlHandler.h"
#include "mixer/AuxMixer.h"
#include "root/FrameStatus.h"
#include "xml/FrameXMLData.h"

namespace
{
using bustest::AuxTarget;
using bustest::Crosspoint;
using menutest::EventCase;
using menutest::MenuFixture;

// Adds helpers that build the bus-map value the menu is expected to send and read a crosspoint's
// current label.
class BusValues : public MenuFixture
{
protected:
    // The bus-map value of an element at a button, as the menu reads it.
    std::string MapValue(int iButton, const CtrlBusElement& e, const std::string& label)
    {
        const sFrameInputStruct& s = e.sFrameInputInfo;
        // Button, then nine integer fields in a fixed order joined by bars: input type, matte
        // source, source type, input number, test pattern, matte Y, Cb, Cr and module type. The
        // label comes last.
        std::string text = std::to_string(iButton);
        for (int field : {int(e.eInputType), int(s.eMatteSrc), int(s.eSrcType), int(s.eInputNum), int(s.eTestPatt),
                          int(s.m_MatteY), int(s.m_MatteCb), int(s.m_MatteCr), int(s.eModuleType)})
            text += "|" + std::to_string(field);
        return text + "|" + label;
    }
    std::string XPTLabel(XPTInput eXPT)
    {
        std::string label;
        m_pBus->GetXPTLabel(eXPT, label);
        return label;
    }
};

TEST_F(BusValues, BothTablesOfBothMapsLeftOnesPassedOn)
{
    const CtrlBusElement cam = Crosspoint(static_cast<XPTInput>(12), Native_Input_Module);
    const CtrlBusElement pattern = menutest::Pattern(TestPattern_75PColorBars);
    // Each element is stored twice, once with the last argument true and once with it false, so
    // both tables of the map hold it.
    ASSERT_EQ(m_pBus->SetInputInfo(5, cam, false, true), eERR_OK);
    ASSERT_EQ(m_pBus->SetInputInfo(5, cam, false, false), eERR_OK);
    ASSERT_EQ(m_pBus->SetLinearKeyFillInputInfo(6, pattern, false, true), eERR_OK);
    ASSERT_EQ(m_pBus->SetLinearKeyFillInputInfo(6, pattern, false, false), eERR_OK);
    const std::string camValue = MapValue(5, cam, XPTLabel(static_cast<XPTInput>(12)));
    const std::string tpValue = MapValue(6, pattern, menutest::PatternLabel(TestPattern_75PColorBars));
    // As expected here, events 406 and 407 send under item "1" and are forwarded, while 408 and
    // 409 send under item "0" and are not forwarded.
    const EventCase cases[] = {
        {406, "5", {"1|BusMap|s:" + camValue, "fwd 406 5"}},
        {408, "5", {"0|BusMap|s:" + camValue}},
        {407, "6", {"1|BusLinearKeyCut|s:" + tpValue, "fwd 407 6"}},
        {409, "6", {"0|BusLinearKeyCut|s:" + tpValue}},
    };
    ExpectEvents(cases);
}

TEST_F(BusValues, AButtonOutsideTheMapIsRefusedAndStillPassedOn)
{
    // Buttons 74 and -1 and the non-number "x" are all refused. Only the refused 406 and 407 still
    // appear as forwarded.
    EXPECT_EQ(Raise(406, "74"), eERR_OUT_OF_RANGE);
    EXPECT_EQ(Raise(408, "-1"), eERR_OUT_OF_RANGE);
    EXPECT_EQ(Raise(407, "x"), eERR_OUT_OF_RANGE);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"fwd 406 74", "fwd 407 x"}));
}

// The fault this mends: a crosspoint name of any length was formatted into a
// 175-character buffer. The value is cut to 174 characters, never inside a
// UTF-8 character, and the cut is logged.
TEST_F(BusValues, ALongNameIsCutNeverOverflowed)
{
    const XPTInput eXPT = static_cast<XPTInput>(12);
    // A 300-byte name, well past the 174-character limit, with a two-byte character placed across
    // the cut.
    std::string name(300, 'n');
    name[150] = '\xc3'; // "é" across the cut below
    name[151] = '\xa9';
    ASSERT_EQ(m_pBus->SetXPTLabel(eXPT, name, false), eERR_OK);
    const CtrlBusElement cam = Crosspoint(eXPT, Native_Input_Module);
    ASSERT_EQ(m_pBus->SetInputInfo(5, cam, false, true), eERR_OK);
    frameobj::testing::CapturedLog captured;
    EXPECT_EQ(Raise(406, "5"), eERR_OK);
    const std::vector<std::string> lines = log.Take();
    ASSERT_EQ(lines.size(), 2U);
    const std::string value = lines[0].substr(std::string("1|BusMap|s:").size());
    EXPECT_LE(value.size(), 174U);
    // The kept value must be a prefix of the full value the menu would otherwise send.
    EXPECT_EQ(value, MapValue(5, cam, XPTLabel(eXPT)).substr(0, value.size()));
    // A round trip through QString leaves the bytes unchanged only when no UTF-8 sequence was
    // split.
    EXPECT_TRUE(QString::fromStdString(value).toUtf8().toStdString() == value) << "whole UTF-8 characters";
    bool bLogged = false;
    for (const std::string& line : captured.Lines())
        bLogged = bLogged || line.find("BusMap value cut") != std::string::npos;
    EXPECT_TRUE(bLogged);
}

// Button 2 targets output 2 of the mixer card; button 7 takes the same
// output's preview side. The output's bucket holds a locked test pattern.
class AuxValues : public BusValues
{
protected:
    void SetUp() override
    {
        BusValues::SetUp();
        // Button 7 is put on the preview side of the same mixer-card output that button 2 targets.
        ASSERT_EQ(m_pBus->SetAuxOutInfo(7, AuxTarget(AUX_SRC_PVW_TYPE_FRAME, SlotNum_8, Crosspoint_Mixer_Module, 2),
                                        false),
                  eERR_OK);
        int iBucket = -1;
        // Button 2's bucket in the shared frame settings is saved here and restored in TearDown,
        // since the test changes its type, pattern and lock.
        m_pSrc = m_pBus->GetSrcBucketSettingPointer(2, m_pFrame->GetFrameSettings(), &iBucket);
        ASSERT_NE(m_pSrc, nullptr);
        m_saved = *m_pSrc;
        m_pSrc->SetSrcType(SrcType_TestPattern);
        m_pSrc->SetTestPattern(TestPattern_75PColorBars);
        m_pSrc->SetLocked(true);
        // The frame state is saved too, because some tests change it.
        m_savedState = Status().GetFrameState();
    }
    void TearDown() override
    {
        if (m_pSrc)
            *m_pSrc = m_saved;
        Status().SetFrameState(m_savedState);
        BusValues::TearDown();
    }
    SrcSettings* m_pSrc = nullptr;
    SrcSettings m_saved;
    FrameState m_savedState = Frame_Init;
};

TEST_F(AuxValues, AnAuxButtonsMapAndTheLockOfTheSourceItsOutputShows)
{
    const std::string label = menutest::PatternLabel(TestPattern_75PColorBars);
    const EventCase cases[] = {
        {410, "2", {"|AUX_OutMap|s:3|1|8|0|2|" + label, "3|AUX_OutStatusChange|i:1", "fwd 410 2"}},
    };
    ExpectEvents(cases);
    // Button 30 is out of range and sends nothing, but it is still forwarded.
    EXPECT_EQ(Raise(410, "30"), eERR_OUT_OF_RANGE);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"fwd 410 30"});
    // Unlocking the bucket turns the status sent by the next event to 0.
    m_pSrc->SetLocked(false);
    EXPECT_EQ(Raise(410, "2"), eERR_OK);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"|AUX_OutMap|s:3|1|8|0|2|" + label, "3|AUX_OutStatusChange|i:0",
                                                    "fwd 410 2"}));
}

TEST_F(AuxValues, TheButtonsOfACardOutputOnEitherSide)
{
    // Output 2 is driven by buttons 2 and 7, listed as "3,8". Output 5 has one button, and a slot
    // with no button gives the empty text.
    EXPECT_EQ(menu.GetAuxOutListMatchingAuxInfo(Crosspoint_Mixer_Module, SlotNum_8, 2), QStringLiteral("3,8"));
    EXPECT_EQ(menu.GetAuxOutListMatchingAuxInfo(Crosspoint_Mixer_Module, SlotNum_8, 5), QStringLiteral("6"));
    EXPECT_EQ(menu.GetAuxOutListMatchingAuxInfo(Crosspoint_Mixer_Module, static_cast<SlotNumber>(9), 2), QString());
    // Events 416 and 419 send under the list of matching buttons. A slot with no button sends
    // under the empty item, and text with only three fields sends nothing.
    const EventCase cases[] = {
        {416, "0 0 2 120", {"3,8|AUX_OutTransRate|s:120"}},
        {419, "0 0 2 1", {"3,8|AUX_OutTransAuto|s:1"}},
        {416, "0 0 9 30", {"|AUX_OutTransRate|s:30"}},
        {416, "0 0 2", {}},
    };
    ExpectEvents(cases);
}

// 415: the value always, the buttons on a preview side follow a standard
// mixer only once the frame is past its first state.
TEST_F(AuxValues, AMixerTypeFollowsTheFrameStateBeforeSyncingButtons)
{
    Status().SetFrameState(Frame_Init);
    EXPECT_EQ(Raise(415, "0 0 2 0"), eERR_OK);
    // While the frame is in Frame_Init, the value is still sent, under item "module slot
    // output+1", and forwarded, but no buttons change.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"0 8 3|AUX_OutMixerType|s:0", "fwd 415 0 0 2 0"}));
    CtrlAuxOutElement button;
    ASSERT_EQ(m_pBus->GetAuxOutInfo(7, &button), eERR_OK);
    EXPECT_TRUE(button.IsAssigned()) << "no sync while the frame is initialising";
    Status().SetFrameState(Frame_Ready);
    EXPECT_EQ(Raise(415, "0 0 2 0"), eERR_OK);
    log.Take();
    ASSERT_EQ(m_pBus->GetAuxOutInfo(7, &button), eERR_OK);
    // Once the frame is ready, a standard mixer type (0) clears the preview-side button 7 and
    // keeps button 2.
    EXPECT_FALSE(button.IsAssigned()) << "the preview-side button of a standard output is cleared";
    ASSERT_EQ(m_pBus->GetAuxOutInfo(2, &button), eERR_OK);
    EXPECT_TRUE(button.IsAssigned());
    // The fault this mends: the cleared button keeps its old target and was
    // still listed as driving the output.
    EXPECT_EQ(menu.GetAuxOutListMatchingAuxInfo(Crosspoint_Mixer_Module, SlotNum_8, 2), QStringLiteral("3"));
    // With other cards, the item is built the same way. Text with two fields sends nothing but is
    // still forwarded.
    const EventCase cases[] = {
        {415, "4 1 3 1", {"4 12 4|AUX_OutMixerType|s:1", "fwd 415 4 1 3 1"}},
        {415, "3 2 0 2", {"3 13 1|AUX_OutMixerType|s:2", "fwd 415 3 2 0 2"}},
        {415, "6 9 0 2", {"6 9 1|AUX_OutMixerType|s:2", "fwd 415 6 9 0 2"}},
        {415, "4 1", {"fwd 415 4 1"}},
    };
    ExpectEvents(cases);
}

TEST_F(BusValues, ClearsColoursNamesAndTheExternalKey)
{
    unsigned short y = 0, cb = 0, cr = 0;
    // The expected text for bucket 2 is its stored colour as "Y Cb Cr".
    ASSERT_EQ(m_pBus->GetColorBGInfo(2, &y, &cb, &cr), eERR_OK);
    const std::string colour = std::to_string(y) + " " + std::to_string(cb) + " " + std::to_string(cr);
    // Event 411 needs five fields. Buckets 7 and 258 send "0 0 0". For 414, a trailing 0 selects
    // the preview name, and text without the name field sends nothing. Event 420 sends nothing,
    // and 423 sets the external key.
    const EventCase cases[] = {
        {411, "3 1 11 4 5", {"|AUX_ClearAll|s:1|11|4|5"}},
        {411, "3 1 11 4", {}},
        {412, "2", {"2|ColorBucket|s:" + colour}},
        {412, "7", {"7|ColorBucket|s:0 0 0"}},
        {412, "258", {"258|ColorBucket|s:0 0 0"}},
        {414, "4|12|7|Studio", {"4 12 8|AUX_OutCardName|s:Studio"}},
        {414, "4|12|7|Studio|1", {"4 12 8|AUX_OutCardName|s:Studio"}},
        {414, "4|12|7|Studio|0", {"4 12 8|AUX_OutCardPvwName|s:Studio"}},
        {414, "0|8|0|", {"0 8 1|AUX_OutCardName|s:"}},
        {414, "4|12|7", {}},
        {420, "1 2 3", {}},
        {423, "1", {"|KY_ExtDSK|s:1"}},
    };
    ExpectEvents(cases);
}

// An aux output's two names, as the controller's handlers raise them from
// its own document, reach the menu as the programme and the preview name;
// a name may hold the separator.
TEST_F(BusValues, AnAuxOutputsNamesFromTheControllersDocumentReachTheirOwnSides)
{
    CtrlHandler handler;
    // The menu observes the handler's bus handler, so names parsed from the document reach it.
    handler.GetBusHandler()->RegisterObserver(&menu);
    const std::string body = "<ZRMCtrl Num=\"0\"><BusTranslator Num=\"0\"><Slot Num=\"12\"><SlotModuleType Num=\"4\">"
                             "<Output Num=\"7\"><BusName>Studio</BusName><BusPvwName>Desk|2</BusPvwName></Output>"
                             "</SlotModuleType></Slot></BusTranslator></ZRMCtrl>";
    eSysErrors eParse = eERR_OK;
    FrameXMLData doc(body.c_str(), &eParse);
    ASSERT_EQ(eParse, eERR_OK);
    // The log is cleared so that only what ProcessXML raises is checked.
    log.Take();
    EXPECT_EQ(handler.ProcessXML(&doc), eERR_OK);
    // The preview name keeps its bar: "Desk|2" arrives whole.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"4 12 8|AUX_OutCardName|s:Studio",
                                                    "4 12 8|AUX_OutCardPvwName|s:Desk|2"}));
}

TEST_F(BusValues, ACrosspointNameNeedsACardInputAndIsAlwaysPassedOn)
{
    // Input 12 on a native input card in every slot, so it has an address.
    for (int slot = 1; slot <= 7; ++slot)
        Status().SetSlotModuleType(static_cast<SlotNumber>(slot), Native_Input_Module);
    char szAddress[64] = "";
    // The crosspoint's address is the item under which the expected "Name" value is sent.
    ASSERT_GE(TranslateXPTToString(static_cast<XPTInput>(12), szAddress, sizeof szAddress), 0);
    // Input 12 is selected as the downstream key's fill, so renaming it also refreshes that key's
    // fill name.
    core.Select("DSK fill", 0, 0, Crosspoint(static_cast<XPTInput>(12), Native_Input_Module));
    const std::string label = XPTLabel(static_cast<XPTInput>(12));
    const EventCase cases[] = {
        {413, "12|Camera 1", {std::string(szAddress) + "|Name|s:Camera 1", "DSK|KY_NameFill|s:" + label,
                              "fwd 413 12|Camera 1"}},
        {413, "12", {"fwd 413 12"}},
    };
    ExpectEvents(cases);
    // Crosspoint 200 makes the event fail with a negative result, yet the event is still
    // forwarded.
    EXPECT_LT(Raise(413, "200|Nowhere"), 0);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"fwd 413 200|Nowhere"});
}

TEST_F(BusValues, KeyAndAuxNamesOfACrosspointAreSentAgainInTheMenusOrder)
{
    const XPTInput eXPT = static_cast<XPTInput>(12);
    const CtrlBusElement cam = Crosspoint(eXPT, Native_Input_Module);
    core.Select("DSK fill", 0, 0, cam);
    core.Select("AUX", 4, 0, cam);
    core.Select("key alpha", 1, 1, Crosspoint(static_cast<XPTInput>(13), Native_Input_Module));
    core.Select("AUX", 5, 0, menutest::Pattern(TestPattern_75PColorBars));
    // The refresh sends only buses holding crosspoint 12: the downstream key first, then aux
    // button 4 as item "5". The key holding 13 and the aux holding a pattern are not sent.
    menu.RefreshGUIKeyName(eXPT);
    const std::string label = XPTLabel(eXPT);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"DSK|KY_NameFill|s:" + label, "5|AUX_InName|s:" + label}));
    core.Select("key alpha", 1, 0, cam);
    core.Select("key fill", 0, 1, cam);
    menu.RefreshGUIKeyName(eXPT);
    // Full-bank keys follow the downstream key in bank order, whatever order they were selected
    // in, and aux names come last. Bank 0, key 1 is "M/E 1, Key 2".
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"DSK|KY_NameFill|s:" + label, "M/E 1, Key 2|KY_NameFill|s:" + label,
                                                    "M/E 2, Key 1|KY_NameCut|s:" + label,
                                                    "5|AUX_InName|s:" + label}));
}

} // namespace
