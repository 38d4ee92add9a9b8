// The input builders and the translations that address an input: which card,
// channel and connector a crosspoint or a slot names, every builder form
// against its bytes on the wire, the refusals that send nothing, and the
// two-document sequences.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "CommandGolden.h"
#include "FakeFrameModel.h"
#include "LinkTestSupport.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/TranslateSlots.h"
#include "platform/TimeDelay.h"
#include "video/VideoFormatSettings.h"

namespace
{

using namespace golden;

// Slot 1 native, slot 2 universal (connectors HD15 and DVI), slot 3 as the
// test says, slot 5 universal (SDI on its first channel; its second unknown).
struct Fitted
{
    explicit Fitted(ModuleType slot3 = Native_Input_Module)
    {
        // Slot 6 is fitted too but has no connector entries, so its inputs have an unknown
        // connector. The golden row for XPTInput_SLOT6_IN6 therefore writes no connector section.
        model.slots = {{1, Native_Input_Module}, {2, Universal_Input_Module}, {3, slot3}, {5, Universal_Input_Module},
                       {6, Universal_Input_Module}};
        // Each connector key is a universal card index and a channel. Card 0 is slot 2 and card 3
        // is slot 5, as the section rows below map them.
        model.connectors = {{{0, 0}, eCONN_HD15}, {{0, 1}, eCONN_DVI}, {{3, 0}, eCONN_SDI}};
    }
    FakeFrameModel model;
};

// Builds the sections of a native-input card and one of its channels, each numbered from 0. The
// body goes inside the channel section.
std::string NIC(int card, int chnl, const std::string& body) { return Sec("NICard", card, Sec("NativeInput", chnl, body)); }
// Builds the same pair of sections for a universal card and one of its channels.
std::string UIC(int card, int chnl, const std::string& body) { return Sec("UICard", card, Sec("UIChannel", chnl, body)); }
// Builds what sits under a universal channel: the connector section, then its universal input and
// input sections, each numbered 0.
std::string UInput(const std::string& conn, const std::string& body)
{
    return Sec(conn, 0, Sec("UniversalInput", 0, Sec("Input", 0, body)));
}

// Each row gives a crosspoint, the module in slot 3, and what the translation returns and writes.
// Slot and input come back numbered from 1: XPTInput_SLOT1_IN7 gives slot 1, input 8. Slot 2 holds
// a universal card, so XPTInput_SLOT2_IN6 gives input 2 there.
TEST(InputTranslations, CrosspointToSlotAndInput)
{
    const struct
    {
        XPTInput eXPT;
        ModuleType eSlot3;
        eSysErrors expected;
        int slot;  // -1: not written
        int input;
    } rows[] = {
        {XPTInput_SLOT1_IN0, Universal_Input_Module, eERR_OK, 1, 1},
        {XPTInput_SLOT1_IN7, Native_Input_Module, eERR_OK, 1, 8},
        {XPTInput_SLOT2_IN3, Native_Input_Module, eERR_OK, 2, 4},
        {XPTInput_SLOT2_IN5, Native_Input_Module, eERR_OK, 2, 6},
        {XPTInput_SLOT2_IN6, Native_Input_Module, eERR_OK, 2, 2}, // slot 2 holds a universal card
        {XPTInput_SLOT3_IN0, Native_Input_Module, eERR_OK, 3, 1},
        {XPTInput_SLOT3_IN0, Universal_Input_Module, eERR_FAILED, -1, -1},
        {XPTInput_SLOT3_IN4, Universal_Input_Module, eERR_OK, 3, 1},
        {XPTInput_SLOT3_IN6, Native_Input_Module, eERR_OK, 3, 7},
        {XPTInput_SLOT3_IN5, Universal_Input_Module, eERR_FAILED, 3, 1},
        {XPTInput_SLOT3_IN7, Native_Input_Module, eERR_OK, 3, 8},
        {XPTInput_SLOT5_IN5, Native_Input_Module, eERR_OK, 5, 1},
        {XPTInput_SLOT7_IN7, Native_Input_Module, eERR_OK, 7, 2},
        {XPTInput_SLOT9_IN6, Native_Input_Module, eERR_OUT_OF_RANGE, 0, 1},
        {XPTInput_HME_PGM_RTN, Native_Input_Module, eERR_OUT_OF_RANGE, 0, 1},
        {XPTInput(200), Native_Input_Module, eERR_OUT_OF_RANGE, 0, 1},
    };
    // A new Fitted is built for each row, so each row sees its own slot 3 module. No model is left
    // once the loop ends.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.eXPT) + " / slot 3 module " + std::to_string(row.eSlot3));
        Fitted fitted(row.eSlot3);
        // 99 marks an output the call has not written. A row with -1 expects that output to stay
        // 99.
        UINT8 slot = 99;
        UINT8 input = 99;
        EXPECT_EQ(TranslateXPTToSlotInput(row.eXPT, &slot, &input), row.expected);
        EXPECT_EQ(slot, row.slot < 0 ? 99 : row.slot);
        EXPECT_EQ(input, row.input < 0 ? 99 : row.input);
    }
    // No Fitted lives here, and slot starts at 99 again. The refused call must leave it unwritten.
    UINT8 slot = 99;
    EXPECT_EQ(TranslateXPTToSlotInput(XPTInput_SLOT1_IN0, &slot, nullptr), eERR_POINTER_INVALID); // no mirror
    EXPECT_EQ(slot, 99);
}

// Rows map a crosspoint to its card and channel sections, card index, zero-based input index and
// connector. With a native card in slot 3, XPTInput_SLOT3_IN4 is NICard 2, input 4. With a
// universal card there, it is UICard 1, channel 0, with connector 0, because the model lists no
// connector for that card.
TEST(InputTranslations, CrosspointAndSlotToSections)
{
    const struct
    {
        XPTInput eXPT;
        ModuleType eSlot3;
        eSysErrors expected;
        eDataLabel card;
        eDataLabel channel;
        int cardIndex;
        int inputIndex;
        int connector;
    } rows[] = {
        {XPTInput_SLOT1_IN3, Native_Input_Module, eERR_OK, eNICard, eNativeInput, 0, 3, eCONN_SDI},
        {XPTInput_SLOT3_IN4, Native_Input_Module, eERR_OK, eNICard, eNativeInput, 2, 4, eCONN_SDI},
        {XPTInput_SLOT3_IN4, Universal_Input_Module, eERR_OK, eUICard, eUIChannel, 1, 0, 0},
        {XPTInput_SLOT2_IN4, Native_Input_Module, eERR_OK, eUICard, eUIChannel, 0, 0, eCONN_HD15},
        {XPTInput_SLOT2_IN6, Native_Input_Module, eERR_OK, eUICard, eUIChannel, 0, 1, eCONN_DVI},
        {XPTInput_SLOT5_IN4, Native_Input_Module, eERR_OK, eUICard, eUIChannel, 3, 0, eCONN_SDI},
        {XPTInput_SLOT10_IN4, Native_Input_Module, eERR_OUT_OF_RANGE, eFrameSettings, eFrameSettings, 99, 99, 0},
    };
    // For example, XPTInput_SLOT2_IN6 lands on UICard 0, channel 1. The model lists that channel's
    // connector, {0, 1}, as DVI.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.eXPT) + " / slot 3 module " + std::to_string(row.eSlot3));
        Fitted fitted(row.eSlot3);
        // These presets are what an out-of-range crosspoint must leave untouched, as the slot 10
        // row expects.
        eDataLabel card = eFrameSettings;
        eDataLabel channel = eFrameSettings;
        UINT8 cardIndex = 99;
        int inputIndex = 99;
        tag_eConnectorType conn = tag_eConnectorType(0);
        EXPECT_EQ(ChangeXptInputToInputValues(row.eXPT, &card, &channel, &cardIndex, &inputIndex, &conn), row.expected);
        EXPECT_EQ(card, row.card);
        EXPECT_EQ(channel, row.channel);
        EXPECT_EQ(cardIndex, row.cardIndex);
        EXPECT_EQ(inputIndex, row.inputIndex);
        EXPECT_EQ(conn, row.connector);
    }

    // Maps a module, a slot and an input (numbered from 1) to the same sections. A native card in
    // slot 4, input 8, is NICard 3, index 7. A universal card in slot 7, input 2, is UICard 5,
    // index 1. The mixer in slot 8 is MECard 0, index 0.
    const struct
    {
        ModuleType eModule;
        int slot;
        int input;
        int conn;
        eSysErrors expected;
        eDataLabel card;
        int cardIndex;
        int inputIndex;
        // This is the section of the given connector, for example eDVIInput for eCONN_DVI.
        eDataLabel connSection;
    } slots[] = {
        {Native_Input_Module, 4, 8, eCONN_SDI, eERR_OK, eNICard, 3, 7, eSDIInput},
        {Universal_Input_Module, 7, 2, eCONN_DVI, eERR_OK, eUICard, 5, 1, eDVIInput},
        {Universal_Input_Module, 2, 1, eCONN_HD15, eERR_OK, eUICard, 0, 0, eHD15Input},
        {Crosspoint_Mixer_Module, 8, 1, eCONN_SDI, eERR_OK, eMECard, 0, 0, eSDIInput},
        {Universal_Input_Module, 2, 1, 0, eERR_OUT_OF_RANGE, eUICard, 0, 0, eSDIInput},
        {Universal_Input_Module, 2, 1, 9, eERR_OUT_OF_RANGE, eUICard, 0, 0, eSDIInput},
        {Multiviewer_Module, 11, 1, eCONN_SDI, eERR_OUT_OF_RANGE, eFrameSettings, 99, 99, eSDIInput},
    };
    // Each row states every checked output after the call, the refused rows included.
    for (const auto& row : slots)
    {
        SCOPED_TRACE("module " + std::to_string(row.eModule) + " connector " + std::to_string(row.conn));
        eDataLabel card = eFrameSettings;
        eDataLabel channel = eFrameSettings;
        UINT8 cardIndex = 99;
        int inputIndex = 99;
        eDataLabel section = eFrameSettings;
        EXPECT_EQ(ChangeSlotInputToInputValues(row.eModule, row.slot, row.input, tag_eConnectorType(row.conn), &card,
                                               &channel, &cardIndex, &inputIndex, &section),
                  row.expected);
        EXPECT_EQ(card, row.card);
        EXPECT_EQ(cardIndex, row.cardIndex);
        EXPECT_EQ(inputIndex, row.inputIndex);
        EXPECT_EQ(section, row.connSection);
    }
}

TEST(InputCommands, EveryBuilderFormOnTheWire)
{
    Fitted fitted;
    eSysErrors err = eERR_OK;
    // This is the format the applied-format row sends. FormatBody gives the section text expected
    // for it.
    const VideoFormatSettings format(eVidFNumber_720x480p, &err);
    // Each row gives a name, the builder call, the one document expected on the wire, and whether
    // it is also expected applied. Msg's first number follows the document type: 1 for commands, 2
    // for settings. The picture-processing row keeps the low 16 bits, so 70000 - 65536 = 4464. The
    // gamma 2.2 is printed with six decimals.
    CheckGolden({
        {"freeze as a command, not applied",
         [](FrameComm& l) { return l.SetInputSettingINT32(XML_COMMAND, eFreezeModeTag, XPTInput_SLOT1_IN3, 1, false); },
         Msg(1, NIC(0, 3, Sec("Input", 0, Val("FreezeMode", "1")))), false},
        {"error reporting of a universal input on its connector",
         [](FrameComm& l) { return l.SetInputSettingINT32(XML_SETTING, eErrorReportingModeTag, XPTInput_SLOT2_IN4, 0, true); },
         Msg(2, UIC(0, 0, UInput("HD15Conn", Val("ErrRprt", "0")))), true},
        {"sync refresh of an input whose connector is unknown",
         [](FrameComm& l) { return l.SetInputSettingVOID(XML_COMMAND, eLockTag, XPTInput_SLOT6_IN6, false); },
         Msg(1, UIC(4, 1, Sec("UniversalInput", 0, Sec("Input", 0, Flag("Lock"))))), false},
        {"input text", [](FrameComm& l) { return l.SetInputSettingString(eNameTag, XPTInput_SLOT1_IN0, "Cam1", true); },
         Msg(2, NIC(0, 0, Sec("Input", 0, Val("Name", "Cam1")))), true},
        {"card channel value",
         [](FrameComm& l) { return l.SetInputCardSettingINT32(XML_SETTING, eFreezeTypeTag, XPTInput_SLOT3_IN4, 2, true); },
         Msg(2, NIC(2, 4, Val("FreezeType", "2"))), true},
        {"universal channel value on its connector",
         [](FrameComm& l) {
             // The module is given as universal, so slot 3 maps to universal card 1, just as slot
             // 2 maps to card 0. Input 2 is channel 1, which gives UIC(1, 1) under the DVI
             // connector.
             return l.SetUICSettingINT32(XML_COMMAND, eSampleModeTag, Universal_Input_Module, 3, 2, eCONN_DVI, 1);
         },
         Msg(1, UIC(1, 1, Sec("DVIConn", 0, Val("SampleMode", "1")))), true},
        {"native channel value",
         [](FrameComm& l) {
             // With a native module and SDI, slot 2, input 5 is NIC(1, 4), and no connector
             // section is written.
             return l.SetUICSettingINT32(XML_SETTING, eSamplePhaseTag, Native_Input_Module, 2, 5, eCONN_SDI, -4);
         },
         Msg(2, NIC(1, 4, Val("SamplePhs", "-4"))), true},
        {"universal channel text",
         [](FrameComm& l) {
             // The text of a universal channel goes in a Name value under the SDI connector of
             // UIC(0, 0), which is slot 2, input 1.
             return l.SetUICSettingString(XML_SETTING, eVideoFormatName, Universal_Input_Module, 2, 1, eCONN_SDI, "EDID 7");
         },
         Msg(2, UIC(0, 0, Sec("SDIConn", 0, Val("Name", "EDID 7")))), true},
        {"picture processing, low 16 bits of a wide value",
         [](FrameComm& l) { return l.SetUniversalInputSetting(eSharpness, 1, 0, eHD15Input, 70000); },
         Msg(2, UIC(1, 0, Sec("HD15Conn", 0, Sec("UniversalInput", 0, Val("Sharp", "4464"))))), true},
        {"picture processing, negative",
         [](FrameComm& l) { return l.SetUniversalInputSetting(eUICAutoAcquireData, 5, 1, eDVIInput, -1); },
         Msg(2, UIC(5, 1, Sec("DVIConn", 0, Sec("UniversalInput", 0, Val("AutoAcq", "-1"))))), true},
        {"level-B support", [](FrameComm& l) { return l.SetNICCardLevelBSupport(SlotNum_3, true); },
         Msg(2, Sec("NICard", 2, Val("LevelB", "1"))), true},
        {"active connector", [](FrameComm& l) { return l.SetActiveConnector(Universal_Input_Module, 5, 2, eCONN_HD15); },
         Msg(2, UIC(3, 1, Val("ActiveConn", "2"))), true},
        {"universal input colour",
         [](FrameComm& l) { return l.SetInputVideoColor(eBrightness, Universal_Input_Module, 2, 1, eCONN_SDI, 5); },
         Msg(2, UIC(0, 0, UInput("SDIConn", Sec("VideoColor", 0, Val("Bright", "5"))))), true},
        {"native input colour",
         [](FrameComm& l) { return l.SetInputVideoColor(eHue, Native_Input_Module, 1, 2, eCONN_SDI, -7); },
         Msg(2, NIC(0, 1, Sec("Input", 0, Sec("VideoColor", 0, Val("Hue", "-7"))))), true},
        {"mixer input colour",
         [](FrameComm& l) { return l.SetInputVideoColor(eColorSpace, Crosspoint_Mixer_Module, 8, 1, eCONN_SDI, 1); },
         Msg(2, Sec("MECard", 0, Sec("HME", 0, Sec("DSK", 0, Sec("VideoColor", 0, Val("ColorSpace", "1")))))), true},
        {"gamma", [](FrameComm& l) { return l.SetVideoGamma(eGamma, Native_Input_Module, 1, 8, eCONN_SDI, 2.2); },
         Msg(2, NIC(0, 7, Sec("Input", 0, Sec("VideoColor", 0, Val("Gamma", "2.200000"))))), true},
        {"format without reset, applied",
         [&](FrameComm& l) { return l.SetUICFormat(2, 0, eDVIInput, format, false); },
         Msg(2, UIC(2, 0, Sec("DVIConn", 0, Sec("UniversalInput", 0, FormatBody(format))))), true},
        {"save of a universal input",
         [](FrameComm& l) { return l.SetInputConfig(eSAVE, Universal_Input_Module, 2, 2, eCONN_DVI); },
         Msg(1, UIC(0, 1, Sec("DVIConn", 0, Flag("Save")))), false},
        {"recall of a native input",
         [](FrameComm& l) { return l.SetInputConfig(eRESTORE, Native_Input_Module, 4, 3, eCONN_SDI); },
         Msg(1, NIC(3, 2, Flag("Recall"))), false},
        {"recall of the mixer's input",
         [](FrameComm& l) { return l.SetInputConfig(eRESTORE, Crosspoint_Mixer_Module, 8, 1, eCONN_SDI); },
         Msg(1, Sec("MECard", 0, Sec("HME", 0, Sec("DSK", 0, Flag("Recall"))))), false},
    });
}

TEST(InputCommands, BlankTextSendsTheSectionsAlone)
{
    Fitted fitted;
    // An empty text and a text of only spaces and a tab are both treated as blank. The call still
    // succeeds and writes one document with no Name, whose Input section is empty.
    for (const char* text : {"", "  \t"})
    {
        SCOPED_TRACE(std::string("text '") + text + "'");
        const Sent s = RunBuilder([&](FrameComm& l) { return l.SetInputSettingString(eNameTag, XPTInput_SLOT1_IN0, text, true); });
        EXPECT_EQ(s.result, eERR_OK);
        ASSERT_EQ(s.writes.size(), 1u);
        EXPECT_EQ(s.writes[0], Msg(2, NIC(0, 0, "<Input Num=\"0\" />\n")));
    }
}

// Each row's call must return its error before writing anything, so the wire gets no document and
// the mirror takes none.
TEST(InputCommands, RefusalsSendNothing)
{
    const struct
    {
        const char* name;
        bool bMirror;
        std::function<eSysErrors(FrameComm&)> call;
        eSysErrors expected;
    } rows[] = {
        {"crosspoint without a mirror", false,
         [](FrameComm& l) { return l.SetInputSettingINT32(XML_SETTING, eErrorReportingModeTag, XPTInput_SLOT1_IN0, 1, true); },
         eERR_POINTER_INVALID},
        {"crosspoint of a DVE card", true,
         [](FrameComm& l) { return l.SetInputSettingVOID(XML_COMMAND, eLockTag, XPTInput_SLOT9_IN6, false); },
         eERR_OUT_OF_RANGE},
        {"crosspoint of a mix-effect return", true,
         [](FrameComm& l) { return l.SetInputCardSettingINT32(XML_SETTING, eFreezeTypeTag, XPTInput_HME_PGM_RTN, 1, true); },
         eERR_OUT_OF_RANGE},
        {"connector 0 for the active connector", true,
         [](FrameComm& l) { return l.SetActiveConnector(Universal_Input_Module, 2, 1, tag_eConnectorType(0)); },
         eERR_OUT_OF_RANGE},
        {"refused connector of a channel value", true,
         [](FrameComm& l) {
             // Connector 0 is refused for a universal channel value.
             return l.SetUICSettingINT32(XML_SETTING, eSamplePhaseTag, Universal_Input_Module, 2, 1, tag_eConnectorType(0), 3);
         },
         eERR_OUT_OF_RANGE},
        {"refused connector of a channel text", true,
         [](FrameComm& l) {
             // Connector 7 is refused in the same way for a channel text.
             return l.SetUICSettingString(XML_SETTING, eVideoFormatName, Universal_Input_Module, 2, 1, tag_eConnectorType(7),
                                          "x");
         },
         eERR_OUT_OF_RANGE},
        {"channel value of a module without inputs", true,
         [](FrameComm& l) { return l.SetUICSettingINT32(XML_SETTING, eSamplePhaseTag, Aux_Output_Module, 12, 1, eCONN_SDI, 3); },
         eERR_OUT_OF_RANGE},
        {"colour of a module without inputs", true,
         [](FrameComm& l) { return l.SetInputVideoColor(eHue, Multiviewer_Module, 11, 1, eCONN_SDI, 3); }, eERR_OUT_OF_RANGE},
        {"gamma with a refused connector", true,
         [](FrameComm& l) { return l.SetVideoGamma(eGamma, Native_Input_Module, 1, 1, tag_eConnectorType(5), 1.0); },
         eERR_OUT_OF_RANGE},
        {"configuration action not known", true,
         [](FrameComm& l) { return l.SetInputConfig(SaveRestoreEnum(3), Native_Input_Module, 1, 1, eCONN_SDI); },
         eERR_OUT_OF_RANGE},
        {"configuration with a refused connector", true,
         [](FrameComm& l) { return l.SetInputConfig(eSAVE, Universal_Input_Module, 2, 1, tag_eConnectorType(0)); },
         eERR_OUT_OF_RANGE},
        {"configuration of a module without inputs", true,
         [](FrameComm& l) { return l.SetInputConfig(eRESTORE_DEFAULTS, System_Module, 14, 1, eCONN_SDI); }, eERR_OUT_OF_RANGE},
        {"level-B support of no slot", true, [](FrameComm& l) { return l.SetNICCardLevelBSupport(SlotNum_Invalid, true); },
         eERR_OUT_OF_RANGE},
        {"channel text without a text", true,
         [](FrameComm& l) {
             // A null text is refused with eERR_POINTER_INVALID. Blank texts, by contrast, still
             // send their sections.
             return l.SetUICSettingString(XML_SETTING, eVideoFormatName, Universal_Input_Module, 2, 1, eCONN_SDI, nullptr);
         },
         eERR_POINTER_INVALID},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Rows without bMirror run with no fitted model, which the first row expects to be refused
        // with eERR_POINTER_INVALID.
        std::unique_ptr<Fitted> fitted;
        if (row.bMirror)
            fitted = std::make_unique<Fitted>();
        // A mirror is made fresh for each row, so any document a row applied would show up in that
        // row alone.
        RecordingMirror mirror;
        FakeLink f(eFrameLinkRole::Main);
        // Two acknowledgements are queued, so a call that did send would not fail for want of an
        // answer. Only the empty writes and the empty mirror show that nothing was sent.
        f.Script({"OK", "OK"});
        EXPECT_EQ(row.call(f.link), row.expected);
        EXPECT_TRUE(f.Writes().empty());
        EXPECT_TRUE(mirror.Docs().empty());
    }
}

TEST(InputCommands, SectionPairsLeaveTheDocumentAtItsTop)
{
    // In each row, the open call builds the sections and the close call must bring the document
    // back to its top. The expected message shows that PairValue's text lands inside the opened
    // sections.
    Fitted fitted;
    FakeLink f(eFrameLinkRole::Main);
    const std::string value = PairValue();
    CheckSectionPairs(f.link, {
        {"crosspoint of a universal input",
         [](FrameComm& l, FrameXMLData* d) { return l.OpenInputSetting(XML_SETTING, XPTInput_SLOT2_IN6, d); },
         [](FrameComm& l, FrameXMLData* d) { return l.CloseInputSetting(XPTInput_SLOT2_IN6, d); },
         Msg(2, UIC(0, 1, UInput("DVIConn", value)))},
        {"mixer by module",
         [](FrameComm& l, FrameXMLData* d) {
             // The mixer by module, slot 8, input 1, opens MECard 0, HME 0 and Input 0 in a
             // command document.
             return l.OpenInputSetting(XML_COMMAND, Crosspoint_Mixer_Module, 8, 1, eCONN_SDI, d);
         },
         [](FrameComm& l, FrameXMLData* d) { return l.CloseInputSetting(Crosspoint_Mixer_Module, 8, 1, eCONN_SDI, d); },
         Msg(1, Sec("MECard", 0, Sec("HME", 0, Sec("Input", 0, value))))},
        {"native input by module",
         [](FrameComm& l, FrameXMLData* d) { return l.OpenInputSetting(XML_SETTING, Native_Input_Module, 2, 3, eCONN_SDI, d); },
         [](FrameComm& l, FrameXMLData* d) { return l.CloseInputSetting(Native_Input_Module, 2, 3, eCONN_SDI, d); },
         Msg(2, NIC(1, 2, Sec("Input", 0, value)))},
        {"universal input by card and channel",
         [](FrameComm& l, FrameXMLData* d) { return l.OpenUniversalInputSetting(4, 1, eHD15Input, d, XML_SETTING); },
         [](FrameComm& l, FrameXMLData* d) { return l.CloseUniversalInputSetting(4, 1, eHD15Input, d); },
         Msg(2, UIC(4, 1, Sec("HD15Conn", 0, Sec("UniversalInput", 0, value))))},
    });
    // A refused open with connector 0 must leave nothing open, so the document's current section
    // stays empty.
    eSysErrors err = eERR_OK;
    FrameXMLData doc(nullptr, &err);
    EXPECT_EQ(f.link.OpenInputSetting(XML_SETTING, Universal_Input_Module, 2, 1, tag_eConnectorType(0), &doc),
              eERR_OUT_OF_RANGE);
    EXPECT_TRUE(doc.IsCurrentSectionEmpty());
}

// The sleeps of the process while a test runs, taken without waiting.
std::mutex g_sleepLock;
// RecordSleep fills this under g_sleepLock. Each FakeClock clears it as it starts, so it holds
// only the sleeps of the clock currently installed.
std::vector<int> g_sleeps;
void RecordSleep(UINT16 msec)
{
    std::lock_guard<std::mutex> lock(g_sleepLock);
    g_sleeps.push_back(msec);
}

struct FakeClock
{
    // Clears the record first, then installs RecordSleep and keeps the hook it replaces. The
    // destructor puts that hook back.
    FakeClock()
    {
        g_sleeps.clear();
        previous = SetTimeDelayHook(&RecordSleep);
    }
    ~FakeClock() { SetTimeDelayHook(previous); }
    std::vector<int> Sleeps()
    {
        std::lock_guard<std::mutex> lock(g_sleepLock);
        return g_sleeps;
    }
    TimeDelayHook previous;
};

// This is the frame's scripted answer to the query that follows a reset: a frame document of
// command type 2, ended by CR LF.
const std::string kQueryAnswer = FrameDoc(Val("CmdType", "2")) + "\r\n";

TEST(InputCommands, FactoryResetIsFollowedByAQueryASecondLater)
{
    Fitted fitted;
    // The query after a reset marks each enclosing section with Query 0 and the reset section
    // itself with Query 3, both recursive. In the native row, the top level and NICard 2 get the
    // marks, and NativeInput 0 gets all.
    const std::string marks = Val("Query", "0") + Val("Recursive", "1");
    const std::string all = Val("Query", "3") + Val("Recursive", "1");
    const struct
    {
        const char* name;
        SaveRestoreEnum eAction;
        ModuleType eModule;
        int slot;
        int input;
        std::vector<std::string> writes;
    } rows[] = {
        {"universal", eRESTORE_DEFAULTS, Universal_Input_Module, 2, 2,
         {Msg(1, UIC(0, 1, Sec("SDIConn", 0, Flag("Reset")))),
          Msg(3, marks + Sec("UICard", 0, marks + Sec("UIChannel", 1, marks + Sec("SDIConn", 0, all))))}},
        {"native", eRESTORE_DEFAULTS, Native_Input_Module, 3, 1,
         {Msg(1, NIC(2, 0, Flag("Reset"))), Msg(3, marks + Sec("NICard", 2, marks + Sec("NativeInput", 0, all)))}},
        {"mixer", eRESTORE_DEFAULTS, Crosspoint_Mixer_Module, 8, 1,
         {Msg(1, Sec("MECard", 0, Sec("HME", 0, Sec("DSK", 0, Flag("Reset"))))),
          Msg(3, marks + Sec("MECard", 0, marks + Sec("HME", 0, marks + Sec("DSK", 0, all))))}},
        {"save alone", eSAVE, Native_Input_Module, 3, 1, {Msg(1, NIC(2, 0, Flag("Save")))}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh clock, mirror and link, so one row's sleeps and writes never reach
        // the next.
        FakeClock clock;
        RecordingMirror mirror;
        FakeLink f(eFrameLinkRole::Main);
        // The acknowledgement of the command, then the frame's answer to the query.
        f.Script({"OK", kQueryAnswer});
        EXPECT_EQ(f.link.SetInputConfig(row.eAction, row.eModule, row.slot, row.input, eCONN_SDI), eERR_OK);
        EXPECT_EQ(f.Writes(), row.writes);
        // There is one sleep of 1000 ms exactly when a query follows the command. The save row
        // writes once and does not sleep.
        EXPECT_EQ(clock.Sleeps(), row.writes.size() == 2 ? std::vector<int>{1000} : std::vector<int>{});
    }
    {
        SCOPED_TRACE("a refused reset asks nothing and waits for nothing");
        FakeClock clock;
        RecordingMirror mirror;
        FakeLink f(eFrameLinkRole::Main);
        // The first write closes the wire, so the reset is never acknowledged. The call fails, its
        // one write is the reset, and neither the wait nor the query follows.
        f.wire->closeOnWrite = true;
        EXPECT_LT(f.link.SetInputConfig(eRESTORE_DEFAULTS, Native_Input_Module, 1, 1, eCONN_SDI), 0);
        EXPECT_EQ(f.Writes().size(), 1u);
        EXPECT_TRUE(clock.Sleeps().empty());
    }
}

TEST(InputCommands, FormatWithItsResetIsNotApplied)
{
    eSysErrors err = eERR_OK;
    const VideoFormatSettings format(eVidFNumber_720x480p, &err);
    // With the reset flag set, the format goes out first as a setting. Then the VideoFormat
    // section's Reset follows as a command.
    const Sent s = RunBuilder([&](FrameComm& l) { return l.SetUICFormat(1, 1, eSDIInput, format, true); }, 3);
    EXPECT_EQ(s.result, eERR_OK);
    ASSERT_EQ(s.writes.size(), 2u);
    EXPECT_EQ(s.writes[0], Msg(2, UIC(1, 1, Sec("SDIConn", 0, Sec("UniversalInput", 0, FormatBody(format))))));
    EXPECT_EQ(s.writes[1], Msg(1, UIC(1, 1, Sec("SDIConn", 0, Sec("UniversalInput", 0, Sec("VideoFormat", 0, Flag("Reset")))))));
    // Neither document is applied, whereas the golden row for the same format without its reset
    // expects it applied.
    EXPECT_TRUE(s.applied.empty());
}

} // namespace
