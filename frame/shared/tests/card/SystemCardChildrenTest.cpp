// The system card's children on their own: Enet, tally, video reference and
// GPIO, their documents and their text commands.
#include <gtest/gtest.h>

#include <string>

#include "card/SystemCardTestSupport.h"
#include "cmd/CmdLUT.h"
#include "entity/EntityFields.h"

using namespace geometry_test;
using namespace syscard_test;

namespace
{
// Records each setter call it receives as text in calls, and keeps the resulting field values in
// values, so a test can check both which fields a handler wrote and what they hold afterwards.
class EnetRecorder : public entity::Recording<EnetSettings>
{
public:
    EnetRecorder() : Recording(0, eEnetTag) {}
    ENTITY_RECORDING_SETTINGS(ENET_SETTINGS_FIELDS)
};
class VidRefRecorder : public entity::Recording<VidRefSettings>
{
public:
    VidRefRecorder() : Recording(0, eVidRefTag) {}
    ENTITY_RECORDING_SETTINGS(VIDREF_SETTINGS_FIELDS)
};

// Wraps an element's contents in Frame and SystemCard parents, each with Num 0. For example,
// In("Enet", "<Mode>1</Mode>") gives <Frame Num="0"><SystemCard Num="0"><Enet
// Num="0"><Mode>1</Mode></Enet></SystemCard></Frame>, which a child handler reads once
// SelectSection(eSystemCard, 0) has placed the cursor.
std::string In(const char* label, const std::string& inside)
{
    return std::string("<Frame Num=\"0\"><SystemCard Num=\"0\"><") + label + " Num=\"0\">" + inside + "</" + label +
           "></SystemCard></Frame>";
}
} // namespace

TEST(Enet, WritingAndReading)
{
    EnetSettings settings(3, eEnetTag); // the number plays no part
    EnetStatus status(0, eEnetTag);
    // In each of the three passes the status adds nothing, and the settings write all four
    // defaults whatever the query type, so the expected text is the same every time.
    for (eXMLQueryType type : {XML_QUERY_STATUS, XML_QUERY_SETTINGS, XML_QUERY_ALL})
    {
        EmptyDoc out;
        EXPECT_EQ(status.ToXML(out.doc, type, true), eERR_OK);
        EXPECT_EQ(settings.ToXML(out.doc, type, false), eERR_OK);
        EXPECT_EQ(out.Text(), "<Enet Num=\"0\">\n<StaticIP>192.168.0.4</StaticIP>\n<StaticMask>255.255.255.0</StaticMask>\n"
                              "<StaticGateway>192.168.0.200</StaticGateway>\n<Mode>0</Mode>\n</Enet>\n");
    }

    // The calls follow the field order IP, mask, gateway, mode, not the order in the document; the
    // third row gives Mode first and still ends with SetDHCPMode. A missing or empty field makes
    // no call and turns the result into eERR_NOT_FOUND, while the other fields are still applied.
    // A Mode of 5 is recorded as SetDHCPMode(0).
    struct Row
    {
        const char* inside;
        eSysErrors result;
        std::string calls;
    };
    const Row rows[] = {
        {"<StaticIP>abc</StaticIP><StaticMask>1</StaticMask><StaticGateway>2</StaticGateway><Mode>5</Mode>", eERR_OK,
         "SetIPAddress(abc) SetNetMask(1) SetGateway(2) SetDHCPMode(0) "},
        {"<Mode>1</Mode>", eERR_NOT_FOUND, "SetDHCPMode(1) "},
        {"<StaticIP></StaticIP><Mode>1</Mode><StaticMask>1</StaticMask><StaticGateway>2</StaticGateway>",
         eERR_NOT_FOUND, "SetNetMask(1) SetGateway(2) SetDHCPMode(1) "},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(In("Enet", row.inside), eFrameSettings, 0);
        ASSERT_EQ(in.doc.SelectSection(eSystemCard, 0), eERR_OK);
        EnetRecorder target;
        EnetHandler handler(0, eEnetTag);
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &target, nullptr), row.result) << row.inside;
        EXPECT_EQ(Joined(target.calls), row.calls) << row.inside;
        // The recorded IP changes only in rows where SetIPAddress(abc) was called; otherwise the
        // default stays.
        EXPECT_EQ(target.values.GetIPAddress(), row.calls.find("abc") != std::string::npos ? "abc" : "192.168.0.4");
    }

    // Set but empty: kept, set, and not written; after UnSetAll nothing at all.
    settings.SetIPAddress("");
    settings.SetGateway("abc");
    EmptyDoc out;
    // The empty IP is left out of the written text, while the mask keeps its default and the
    // gateway shows the new value.
    settings.ToXML(out.doc, XML_QUERY_SETTINGS, false);
    EXPECT_EQ(out.Text(), "<Enet Num=\"0\">\n<StaticMask>255.255.255.0</StaticMask>\n<StaticGateway>abc</StaticGateway>\n"
                          "<Mode>0</Mode>\n</Enet>\n");
    EXPECT_TRUE(settings.m_IPAddressIsSet);
    settings.UnSetAll();
    EXPECT_FALSE(settings.AnythingSet());
    EmptyDoc none;
    settings.ToXML(none.doc, XML_QUERY_SETTINGS, false);
    EXPECT_EQ(none.Text(), "");
}

// Each row starts from fresh defaults, so the values column shows the whole effect of one line. -?
// appends the current values to the reply, and -d takes 5 as it is, unlike the document path. An
// address that does not parse rejects the whole line with -8999: nothing changes and --reset is
// not called. A bare ENET succeeds and changes nothing.
TEST(Enet, Commands)
{
    struct Row
    {
        const char* line;
        eSysErrors result;
        std::string reply;
        std::string values; // ip mask gateway mode after the line
        std::string calls;
    };
    const std::string kDefaults = "192.168.0.4 255.255.255.0 192.168.0.200 0";
    const Row rows[] = {
        {"ENET -?", eERR_OK, "ENET -e +0000ENET -i 192.168.0.4 -n 255.255.255.0 -g 192.168.0.200 -d 0\n -e 0\n",
         kDefaults, ""},
        {"ENET -d 5", eERR_OK, "ENET -e +0000", "192.168.0.4 255.255.255.0 192.168.0.200 5", ""},
        {"ENET -i 10.1.2.3 -n 255.0.0.0 -g 10.0.0.1 --reset", eERR_OK, "ENET -e +0000",
         "10.1.2.3 255.0.0.0 10.0.0.1 0", "Reset() "},
        // One address that is not one refuses the whole line.
        {"ENET -i 10.1.2.3 -n 255.0.0.256 -d 1 --reset", eERR_CMD_PARAM_ERROR, "ENET -e -8999", kDefaults, ""},
        {"ENET -g abc", eERR_CMD_PARAM_ERROR, "ENET -e -8999", kDefaults, ""},
        {"ENET -i 1.2.3.4x", eERR_CMD_PARAM_ERROR, "ENET -e -8999", kDefaults, ""},
        {"ENET", eERR_OK, "ENET -e +0000", kDefaults, ""},
    };
    for (const Row& row : rows)
    {
        EnetSettings settings(0, eEnetTag);
        CallLog log;
        EnetCommands commands(log);
        EnetHandler handler(0, eEnetTag);
        Line line(eCMD_SYSTEMCARD_ENET, row.line);
        // The same settings object serves as both the set and the get interface, so the values
        // read back are the ones the line wrote.
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &settings, &settings, &commands), row.result) << row.line;
        EXPECT_EQ(line.Reply(), row.reply) << row.line;
        EXPECT_EQ(std::string(settings.GetIPAddress()) + " " + settings.GetNetMask() + " " + settings.GetGateway() +
                      " " + std::to_string(settings.GetDHCPMode()),
                  row.values)
            << row.line;
        EXPECT_EQ(Joined(log), row.calls) << row.line;
    }

    // In documents, <Reset/> calls Reset. An element Enet does not know, such as <Set>, gives
    // eERR_OK with no call, and a card with no Enet element gives eERR_NOT_FOUND. The shared log
    // therefore holds a single Reset.
    CallLog log;
    EnetCommands commands(log);
    EnetHandler handler(0, eEnetTag);
    ReceivedDoc reset(In("Enet", "<Reset/>"), eFrameSettings, 0);
    ASSERT_EQ(reset.doc.SelectSection(eSystemCard, 0), eERR_OK);
    EXPECT_EQ(handler.ProcessXMLCommand(reset.doc, &commands), eERR_OK);
    ReceivedDoc nothing(In("Enet", "<Set>1</Set>"), eFrameSettings, 0);
    ASSERT_EQ(nothing.doc.SelectSection(eSystemCard, 0), eERR_OK);
    EXPECT_EQ(handler.ProcessXMLCommand(nothing.doc, &commands), eERR_OK);
    ReceivedDoc absent("<Frame Num=\"0\"><SystemCard Num=\"0\"/></Frame>", eFrameSettings, 0);
    EXPECT_EQ(handler.ProcessXMLCommand(absent.doc, &commands), eERR_NOT_FOUND);
    EXPECT_EQ(Joined(log), "Reset() ");
}

// Tally settings write nothing even for a recursive XML_QUERY_ALL, while the status writes its
// State even when asked only for settings.
TEST(Tally, DocumentsAndCommands)
{
    TallySettings settings(4, eTallyTag);
    TallyStatus status(0, eTallyTag);
    EmptyDoc out;
    settings.ToXML(out.doc, XML_QUERY_ALL, true);
    EXPECT_EQ(out.Text(), "");
    status.ToXML(out.doc, XML_QUERY_SETTINGS, false);
    EXPECT_EQ(out.Text(), "<Tally Num=\"0\">\n<State>0</State>\n</Tally>\n");

    TallyHandler handler(0, eTallyTag);
    ReceivedDoc state(In("Tally", "<State>4096</State>"), eFrameSettings, 0);
    ASSERT_EQ(state.doc.SelectSection(eSystemCard, 0), eERR_OK);
    EXPECT_EQ(handler.ProcessXMLSettings(state.doc, &settings, &status), eERR_OK);
    // The settings document reaches the status interface: State 4096 is stored there.
    EXPECT_EQ(status.GetState(), 4096u);

    struct Row
    {
        const char* inside;
        eSysErrors result;
        std::string calls;
    };
    // A document returns eERR_OK only when it carries both Set and Clear. Either one alone is
    // still applied but gives eERR_NOT_FOUND. The largest UINT32 value passes through unchanged.
    const Row rows[] = {
        {"<Set>5</Set><Clear>2</Clear>", eERR_OK, "Set(5) Clear(2) "},
        {"<Set>5</Set>", eERR_NOT_FOUND, "Set(5) "},
        {"<Clear>4294967295</Clear>", eERR_NOT_FOUND, "Clear(4294967295) "},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(In("Tally", row.inside), eFrameSettings, 0);
        ASSERT_EQ(in.doc.SelectSection(eSystemCard, 0), eERR_OK);
        CallLog log;
        TallyCommands commands(log);
        commands.result = eERR_FAILED; // not looked at
        EXPECT_EQ(handler.ProcessXMLCommand(in.doc, &commands), row.result) << row.inside;
        EXPECT_EQ(Joined(log), row.calls) << row.inside;
    }
    ReceivedDoc absent("<Frame Num=\"0\"><SystemCard Num=\"0\"/></Frame>", eFrameSettings, 0);
    CallLog log;
    TallyCommands commands(log);
    EXPECT_EQ(handler.ProcessXMLCommand(absent.doc, &commands), eERR_NOT_FOUND);
    // Without a command interface the handler answers eERR_NO_IMPLEMENTOR instead of
    // eERR_NOT_FOUND.
    EXPECT_EQ(handler.ProcessXMLCommand(absent.doc, nullptr), eERR_NO_IMPLEMENTOR);

    // Values are read as hex, so 1F becomes Set(31). zz does not parse, so no Clear call is made,
    // and the line still succeeds.
    Line set(eCMD_SYSTEMCARD_TALLY, "TALLY -s 1F -c zz");
    EXPECT_EQ(handler.ProcessCmd(set.cmd.get(), &settings, &settings, &commands), eERR_OK);
    EXPECT_EQ(set.Reply(), "TALLY -e +0000");
    EXPECT_EQ(Joined(log), "Set(31) ");
    // In text commands the command interface's result is passed on: eERR_FAILED gives the reply
    // code -9999.
    commands.result = eERR_FAILED;
    Line fails(eCMD_SYSTEMCARD_TALLY, "TALLY -c 1");
    EXPECT_EQ(handler.ProcessCmd(fails.cmd.get(), &settings, &settings, &commands), eERR_FAILED);
    EXPECT_EQ(fails.Reply(), "TALLY -e -9999");
    // A line numbered for GPIO is refused by the tally handler with eERR_CMD_NOT_FOUND and leaves
    // the reply empty.
    Line other(eCMD_SYSTEMCARD_GPIO, "GPIO -s 1");
    EXPECT_EQ(handler.ProcessCmd(other.cmd.get(), &settings, &settings, &commands), eERR_CMD_NOT_FOUND);
    EXPECT_EQ(other.Reply(), "");
}

// The query reads the frame model's own tally word, not the interfaces it is
// handed; until a frame model exists it answers eERR_POINTER_INVALID.
TEST(Tally, QueryReadsTheFrameModel)
{
    TallySettings settings(0, eTallyTag);
    CallLog log;
    TallyCommands commands(log);
    TallyHandler handler(0, eTallyTag);
    {
        Line line(eCMD_SYSTEMCARD_TALLY, "TALLY -?");
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &settings, &settings, &commands), eERR_POINTER_INVALID);
        EXPECT_EQ(line.Reply(), "TALLY -e -9989");
    }
    SystemCardStatus frame;
    // Installs the frame status as the frame model; from then on the query reads the state set on
    // frame.
    InstalledFrameModel model(&frame, nullptr);
    // The state is printed in decimal, from 0 up to the largest UINT32 value.
    for (UINT32 state : {0u, 4096u, 4294967295u})
    {
        frame.GetTallySetStatusIF()->SetState(state);
        Line line(eCMD_SYSTEMCARD_TALLY, "TALLY -?");
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &settings, &settings, &commands), eERR_OK);
        EXPECT_EQ(line.Reply(), "TALLY -e +0000TALLY -t " + std::to_string(state) + "\n");
    }
    // Neither query calls the command interface.
    EXPECT_EQ(Joined(log), "");
}

TEST(VidRef, WritingAndReading)
{
    // The status defaults are written as FrameFormat 34, SyncStatus 0 and Locked 0.
    VidRefSettings settings(0, eVidRefTag);
    VidRefStatus status(0, eVidRefTag);
    EmptyDoc out;
    EXPECT_EQ(status.ToXML(out.doc, XML_QUERY_SETTINGS, false), eERR_OK);
    EXPECT_EQ(out.Text(), "<VidRef Num=\"0\">\n<FrameFormat>34</FrameFormat>\n<SyncStatus>0</SyncStatus>\n"
                          "<Locked>0</Locked>\n</VidRef>\n");

    // The first two rows hand over only the settings side and the last two only the status side. A
    // RefType of 7 is recorded as SetRefOutType(0). On the status side, FrameFormat 35 leaves the
    // format at 34, while 18 is taken. Locked 256 reads back as 0 and Locked 3 as 1. A missing
    // field gives eERR_NOT_FOUND, but the fields present are still applied.
    struct Row
    {
        const char* inside;
        bool settings, status;
        eSysErrors result;
        std::string calls; // settings
        std::string values; // status: format sync locked
    };
    const Row rows[] = {
        {"<Mode>0</Mode>", true, false, eERR_NOT_FOUND, "SetLockToInRef(0) ", "34 0 0"},
        {"<RefHOffset>5000</RefHOffset><RefVOffset>-7</RefVOffset><RefType>7</RefType><Mode>1</Mode>"
         "<VLockMode>1</VLockMode><HOffset>-5000</HOffset><VOffset>9</VOffset>",
         true, false, eERR_OK,
         "SetRefOutHPhase(5000) SetRefOutVPhase(-7) SetRefOutType(0) SetLockToInRef(1) SetVLockMode(1) "
         "SetOutHPhase(-5000) SetOutVPhase(9) ",
         "34 0 0"},
        {"<Locked>256</Locked><FrameFormat>35</FrameFormat><SyncStatus>2</SyncStatus>", false, true, eERR_OK, "",
         "34 2 0"},
        {"<Locked>3</Locked><FrameFormat>18</FrameFormat>", false, true, eERR_NOT_FOUND, "", "18 0 1"},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(In("VidRef", row.inside), eFrameSettings, 0);
        ASSERT_EQ(in.doc.SelectSection(eSystemCard, 0), eERR_OK);
        VidRefRecorder target;
        VidRefStatus got(0, eVidRefTag);
        VidRefHandler handler(0, eVidRefTag);
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, row.settings ? &target : nullptr, row.status ? &got : nullptr),
                  row.result)
            << row.inside;
        EXPECT_EQ(Joined(target.calls), row.calls) << row.inside;
        EXPECT_EQ(std::to_string(got.GetInRefFormat()) + " " + std::to_string(got.GetInRefStatus()) + " " +
                      std::to_string(got.GetOutSyncLocked()),
                  row.values)
            << row.inside;
    }
    settings.SetRefOutHPhase(5000);
    EmptyDoc written;
    // The settings write every field even for XML_QUERY_STATUS; only RefHOffset differs from the
    // defaults, which include RefType 1 and Mode 1.
    settings.ToXML(written.doc, XML_QUERY_STATUS, false);
    EXPECT_EQ(written.Text(), "<VidRef Num=\"0\">\n<RefHOffset>5000</RefHOffset>\n<RefVOffset>0</RefVOffset>\n"
                              "<RefType>1</RefType>\n<Mode>1</Mode>\n<VLockMode>0</VLockMode>\n<HOffset>0</HOffset>\n"
                              "<VOffset>0</VOffset>\n</VidRef>\n");
}

// The phases are bounded by half the totals of the frame's format: 2200 x
// 1125 gives -1100..1100 and -562..562. Without a frame model nothing is
// changed and the answer is eERR_POINTER_INVALID.
TEST(VidRef, CommandBoundsThePhasesByTheFramesFormat)
{
    // The bounds are inclusive: 2200 / 2 = 1100, and 1125 / 2 = 562 after truncation. A value past
    // its bound is dropped without error, and the line still answers +0000. The calls come in a
    // fixed order (lock, vlock, type, then phases), not in the order of the options. Mode 2 and
    // type -1 make no call.
    struct Row
    {
        const char* line;
        eSysErrors result;
        std::string reply;
        std::string calls;
    };
    const Row rows[] = {
        {"VIDREF --hoffset 1100 --voffset -562", eERR_OK, "VIDREF -e +0000", "SetOutHPhase(1100) SetOutVPhase(-562) "},
        {"VIDREF --hoffset 1101 --voffset 563", eERR_OK, "VIDREF -e +0000", ""},
        {"VIDREF --refhoffset -1100 --refvoffset 562", eERR_OK, "VIDREF -e +0000",
         "SetRefOutHPhase(-1100) SetRefOutVPhase(562) "},
        {"VIDREF --refhoffset -1101 --refvoffset -563 --type 1", eERR_OK, "VIDREF -e +0000", "SetRefOutType(1) "},
        {"VIDREF --voffset 1 --type 0 --vlockmode 1 --mode 0", eERR_OK, "VIDREF -e +0000",
         "SetLockToInRef(0) SetVLockMode(1) SetRefOutType(0) SetOutVPhase(1) "},
        {"VIDREF --mode 2 --type -1", eERR_OK, "VIDREF -e +0000", ""},
    };
    VideoFormatSettings format;
    format.FormatSetHorTotalPixels(2200);
    format.FormatSetVertTotalLines(1125);
    for (const Row& row : rows)
    {
        VidRefRecorder settings;
        VidRefStatus status(0, eVidRefTag);
        NoVidRefCommands commands;
        VidRefHandler handler(0, eVidRefTag);
        {
            // The first pass runs with no frame model installed and must change nothing.
            Line line(eCMD_SYSTEMCARD_VIDREF, row.line);
            EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &commands, &settings, &settings, &settings.values, &status,
                                         &status, &status),
                      eERR_POINTER_INVALID)
                << row.line;
            EXPECT_EQ(line.Reply(), "VIDREF -e -9989") << row.line;
            EXPECT_EQ(Joined(settings.calls), "") << row.line;
        }
        // The model with the 2200 x 1125 format is installed for the rest of the loop body, so the
        // same line is run again with bounds available.
        InstalledFrameModel model(nullptr, &format);
        Line line(eCMD_SYSTEMCARD_VIDREF, row.line);
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &commands, &settings, &settings, &settings.values, &status,
                                     &status, &status),
                  row.result)
            << row.line;
        EXPECT_EQ(line.Reply(), row.reply) << row.line;
        EXPECT_EQ(Joined(settings.calls), row.calls) << row.line;
    }
}

TEST(GPIO, DocumentsAndCommands)
{
    // GPIO settings write nothing, while the status writes both states even when asked only for
    // settings.
    GPIOSettings settings;
    GPIOStatus status;
    EmptyDoc out;
    settings.ToXML(out.doc, XML_QUERY_ALL, true);
    EXPECT_EQ(out.Text(), "");
    status.ToXML(out.doc, XML_QUERY_SETTINGS, true);
    settings.ToXML(out.doc, XML_QUERY_ALL, true); // an element with values stays whole
    EXPECT_EQ(out.Text(), "<GPIO Num=\"0\">\n<GPOState>0</GPOState>\n<GPIState>0</GPIState>\n</GPIO>\n");

    GPIOHandler handler;
    ReceivedDoc in(In("GPIO", "<GPIState>3</GPIState>"), eFrameSettings, 0);
    ASSERT_EQ(in.doc.SelectSection(eSystemCard, 0), eERR_OK);
    // GPO is preset to 9 to show that the document changes only the GPIState it carries.
    status.SetGPOState(9);
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &settings, &status), eERR_OK);
    EXPECT_EQ(status.GetGPIState(), 3u);
    EXPECT_EQ(status.GetGPOState(), 9u);
    // With neither interface given, the handler answers eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);

    CallLog log;
    GPIOCommands commands(log);
    commands.result = eERR_FAILED; // not looked at in documents
    ReceivedDoc cmd(In("GPIO", "<Set>5</Set><Clear>1</Clear>"), eFrameSettings, 0);
    ASSERT_EQ(cmd.doc.SelectSection(eSystemCard, 0), eERR_OK);
    EXPECT_EQ(handler.ProcessXMLCommand(cmd.doc, &commands), eERR_OK);
    EXPECT_EQ(Joined(log), "SetGPO(5) ClearGPO(1) ");

    struct Row
    {
        const char* line;
        eSysErrors result;
        std::string reply;
        std::string calls;
    };
    // Values are hex. Set is applied before Clear whatever their order in the line. A line with -?
    // makes no set call and answers only +0000. A value that does not parse, such as xyz, makes no
    // call and still succeeds.
    const Row rows[] = {
        {"GPIO -s ff", eERR_OK, "GPIO -e +0000", "SetGPO(255) "},
        {"GPIO -c FFFFFFFF -s 0", eERR_OK, "GPIO -e +0000", "SetGPO(0) ClearGPO(4294967295) "},
        {"GPIO -? -s 1", eERR_OK, "GPIO -e +0000", ""},
        {"GPIO -s xyz", eERR_OK, "GPIO -e +0000", ""},
    };
    for (const Row& row : rows)
    {
        // The log and the command result are shared across rows, so both are reset before each
        // line.
        log.clear();
        commands.result = eERR_OK;
        Line line(eCMD_SYSTEMCARD_GPIO, row.line);
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &settings, &settings, &commands), row.result) << row.line;
        EXPECT_EQ(line.Reply(), row.reply) << row.line;
        EXPECT_EQ(Joined(log), row.calls) << row.line;
    }
}
