// The system card: its own status bytes, the two power supplies, the routing
// of documents and text commands to Enet, tally, video reference and GPIO.
#include <gtest/gtest.h>

#include <string>

#include "card/SystemCard.h"
#include "cmd/CmdLUT.h"
#include "card/SystemCardTestSupport.h"

using namespace geometry_test;
using namespace syscard_test;

namespace
{
// The twelve own status values in writing order, with their defaults; CodeState alone defaults to
// 2.
const std::string kOwnValues = "<CardState>0</CardState>\n<RearCardState>0</RearCardState>\n<CodeState>2</CodeState>\n"
                               "<HWCardID>0</HWCardID>\n<HWFab>0</HWFab>\n<HWAssem>0</HWAssem>\n<HWRearID>0</HWRearID>\n"
                               "<PowerState>0</PowerState>\n<FanAlert>0</FanAlert>\n<FanTrayPresent>0</FanTrayPresent>\n"
                               "<CFPresent>0</CFPresent>\n<DDRPresent>0</DDRPresent>\n";
// The children of a default status: Tally, VidRef and GPIO write their values, while Enet's status
// writes nothing while unset.
const std::string kStatusChildren =
    "<Tally Num=\"0\">\n<State>0</State>\n</Tally>\n"
    "<VidRef Num=\"0\">\n<FrameFormat>34</FrameFormat>\n<SyncStatus>0</SyncStatus>\n<Locked>0</Locked>\n</VidRef>\n"
    "<GPIO Num=\"0\">\n<GPOState>0</GPOState>\n<GPIState>0</GPIState>\n</GPIO>\n";
// A default power supply element for index n, as a recursive status query writes it.
std::string Supply(int n)
{
    return "<PowerSupply Num=\"" + std::to_string(n) +
           "\">\n<DCState>0</DCState>\n<ACStae>0</ACStae>\n<Present>0</Present>\n<FanFail>0</FanFail>\n"
           "<OverTemp>0</OverTemp>\n</PowerSupply>\n";
}
// The children of default settings: only Enet and VidRef, since tally and GPIO settings write
// nothing.
const std::string kSettingsChildren =
    "<Enet Num=\"0\">\n<StaticIP>192.168.0.4</StaticIP>\n<StaticMask>255.255.255.0</StaticMask>\n"
    "<StaticGateway>192.168.0.200</StaticGateway>\n<Mode>0</Mode>\n</Enet>\n"
    "<VidRef Num=\"0\">\n<RefHOffset>0</RefHOffset>\n<RefVOffset>0</RefVOffset>\n<RefType>1</RefType>\n"
    "<Mode>1</Mode>\n<VLockMode>0</VLockMode>\n<HOffset>0</HOffset>\n<VOffset>0</VOffset>\n</VidRef>\n";

// An empty inside gives an empty string, for cases where the node writes nothing at all.
std::string Card(const std::string& inside)
{
    return inside.empty() ? "" : "<SystemCard Num=\"0\">\n" + inside + "</SystemCard>\n";
}

// The twelve own values of a status, in field order.
std::string OwnValues(SystemCardGetStatusIF& s)
{
    // The order of the getters here matches the order of the rows' own columns and of kOwnValues.
    const int v[] = {s.GetCardState(),    s.GetRearCardState(), s.GetCodeState(),         s.GetHWCardID(),
                     s.GetHWCardFab(),    s.GetHWCardAssembly(), s.GetHWRearCardID(),     s.GetPowerState(),
                     s.GetFanAlert(),     s.GetFanTrayPresent(), s.GetCompactFlashPresent(), s.GetDDRMemoryPresent()};
    std::string out;
    for (int x : v)
        out += std::to_string(x) + " ";
    return out;
}
} // namespace

TEST(SystemCard, WritingTheNodesRecursiveOrNot)
{
    struct Row
    {
        bool status;
        eXMLQueryType type;
        bool recurse;
        std::string xml;
    };
    // Status writes its own values without recursion, and adds its children and both supplies with
    // recursion under XML_QUERY_ALL. Settings have no own values, so they write something only
    // when recursive, and only for the settings or all query. Each node writes nothing for the
    // other side's query type.
    const Row rows[] = {
        {true, XML_QUERY_STATUS, false, Card(kOwnValues)},
        {true, XML_QUERY_ALL, true, Card(kOwnValues + kStatusChildren + Supply(0) + Supply(1))},
        {true, XML_QUERY_SETTINGS, true, ""},
        {false, XML_QUERY_SETTINGS, false, ""},
        {false, XML_QUERY_SETTINGS, true, Card(kSettingsChildren)},
        {false, XML_QUERY_ALL, true, Card(kSettingsChildren)},
        {false, XML_QUERY_STATUS, true, ""},
    };
    for (const Row& row : rows)
    {
        SystemCardSettings settings;
        SystemCardStatus status;
        EmptyDoc out;
        // The cast gives both branches of the conditional the common type XMLIF&.
        XMLIF& node = row.status ? static_cast<XMLIF&>(status) : settings;
        EXPECT_EQ(node.ToXML(out.doc, row.type, row.recurse), eERR_OK);
        EXPECT_EQ(out.Text(), row.xml) << row.status << " " << row.type << " " << row.recurse;
    }

    // A power supply writes its set values whatever it is asked.
    PowerSupplyStatus supply;
    supply.Init(1, ePowerSupply);
    supply.UnSetAll();
    supply.SetACState(3);
    EmptyDoc out;
    EXPECT_EQ(supply.ToXML(out.doc, XML_QUERY_SETTINGS, false), eERR_OK);
    EXPECT_EQ(out.Text(), "<PowerSupply Num=\"1\">\n<ACStae>3</ACStae>\n</PowerSupply>\n");
}

// The two supplies are reached by index. Any index past 1 lands on supply 0, and the get side
// returns the very same pointer for 255 as for 0.
TEST(SystemCard, PowerSuppliesByIndexAndTheSetMarks)
{
    SystemCardStatus status;
    status.GetPowerSupplySetStatusIF(1)->SetOverTemp(1);
    status.GetPowerSupplySetStatusIF(2)->SetFanFail(7); // past the end: supply 0
    EXPECT_EQ(status.GetPowerSupplyGetStatusIF(0)->GetFanFail(), 7);
    EXPECT_EQ(status.GetPowerSupplyGetStatusIF(255), status.GetPowerSupplyGetStatusIF(0));
    EXPECT_EQ(status.GetPowerSupplyGetStatusIF(1)->GetOverTemp(), 1);
    EXPECT_EQ(status.GetPowerSupplyGetStatusIF(1)->GetFanFail(), 0);

    EXPECT_TRUE(status.AnythingSet());
    status.UnSetAll();
    EXPECT_FALSE(status.AnythingSet());
    EmptyDoc out;
    // Once nothing is set, even a recursive XML_QUERY_ALL writes nothing.
    EXPECT_EQ(status.ToXML(out.doc, XML_QUERY_ALL, true), eERR_OK);
    EXPECT_EQ(out.Text(), "");
    status.m_PowerSupplyStatus[1].SetPresent(1);
    EXPECT_TRUE(status.AnythingSet());
    // With one supply field set, the card writes only that supply element, and none of its own
    // unset values.
    EXPECT_EQ(status.ToXML(out.doc, XML_QUERY_STATUS, true), eERR_OK);
    EXPECT_EQ(out.Text(), Card("<PowerSupply Num=\"1\">\n<Present>1</Present>\n</PowerSupply>\n"));
}

TEST(SystemCard, StatusDocumentChangesExactlyWhatItCarries)
{
    struct Row
    {
        const char* inside;
        eSysErrors result; // with both interfaces
        std::string own;
    };
    // Only the fields a document carries change; CodeState keeps its 2. The values are stored as
    // bytes, so CFPresent 300 reads back as 44 (300 - 256) and DDRPresent -1 as 255. Tally and
    // GPIO status values alone are enough for eERR_OK.
    const Row rows[] = {
        {"<HWCardID>3</HWCardID><FanAlert>1</FanAlert>", eERR_OK, "0 0 2 3 0 0 0 0 1 0 0 0 "},
        {"<CFPresent>300</CFPresent><CardState>9</CardState>", eERR_OK, "9 0 2 0 0 0 0 0 0 0 44 0 "},
        {"<DDRPresent>-1</DDRPresent><PowerState>2</PowerState><FanTrayPresent>1</FanTrayPresent>"
         "<HWRearID>4</HWRearID>",
         eERR_OK, "0 0 2 0 0 0 4 2 0 1 0 255 "},
        // Enet with only its status values: the settings side misses its own.
        {"<Enet Num=\"0\"><IP>10.0.0.2</IP><MACAddress>m</MACAddress><Mask>x</Mask><Gateway>g</Gateway></Enet>",
         eERR_NOT_FOUND, "0 0 2 0 0 0 0 0 0 0 0 0 "},
        {"<Tally Num=\"0\"><State>4096</State></Tally><GPIO Num=\"0\"><GPIState>3</GPIState></GPIO>", eERR_OK,
         "0 0 2 0 0 0 0 0 0 0 0 0 "},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\"><SystemCard Num=\"0\">") + row.inside + "</SystemCard></Frame>",
                       eFrameSettings, 0);
        SystemCardSettings settings;
        SystemCardStatus status;
        SystemCardHandler handler;
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &settings, &status), row.result) << row.inside;
        EXPECT_EQ(OwnValues(status), row.own) << row.inside;
        // The cursor is back on the frame's element.
        EXPECT_EQ(in.doc.UnSelectSection(eFrameSettings, 0), eERR_OK) << row.inside;
    }

    ReceivedDoc in("<Frame Num=\"0\"><SystemCard Num=\"0\"><Enet Num=\"0\"><IP>10.0.0.2</IP></Enet>"
                   "<Tally Num=\"0\"><State>4096</State></Tally><GPIO Num=\"0\"><GPIState>3</GPIState></GPIO>"
                   "<HWFab>5</HWFab></SystemCard></Frame>",
                   eFrameSettings, 0);
    SystemCardStatus status;
    SystemCardHandler handler;
    // Status only: Enet misses three of its four status values.
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, &status), eERR_NOT_FOUND);
    EXPECT_EQ(status.GetEnetGetStatusIF()->GetIPAddress(), "10.0.0.2");
    EXPECT_EQ(status.GetTallyGetStatusIF()->GetState(), 4096u);
    EXPECT_EQ(status.GetGPIOGetStatusIF()->GetGPIState(), 3u);
    EXPECT_EQ(status.GetHWCardFab(), 5);
    // With neither interface, the answer is eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);

    // A frame without a SystemCard element gives eERR_OK and leaves the earlier status untouched.
    ReceivedDoc none("<Frame Num=\"0\"><Enet Num=\"0\"><IP>1.2.3.4</IP></Enet></Frame>", eFrameSettings, 0);
    SystemCardSettings settings;
    EXPECT_EQ(handler.ProcessXMLSettings(none.doc, &settings, &status), eERR_OK);
    EXPECT_EQ(status.GetEnetGetStatusIF()->GetIPAddress(), "10.0.0.2");
}

TEST(SystemCard, QueriesThroughTheHandlerNeverListPowerSupplies)
{
    struct Row
    {
        const char* request;
        eXMLQueryType given;
        std::string answer;
    };
    // With XML_QUERY_NONE given, the request's Query element chooses the side: 1 gives status and
    // 2 gives settings. Otherwise the given type is used. With neither, the answer is empty but
    // still eERR_OK. Unlike a recursive XML_QUERY_ALL on the status itself, no row lists
    // PowerSupply elements.
    const Row rows[] = {
        {"<SystemCard Num=\"0\"><Query>1</Query><Recursive>1</Recursive></SystemCard>", XML_QUERY_NONE,
         Card(kOwnValues + kStatusChildren)},
        {"", XML_QUERY_STATUS, Card(kOwnValues + kStatusChildren)},
        {"", XML_QUERY_SETTINGS, Card(kSettingsChildren)},
        {"<SystemCard Num=\"0\"><Query>2</Query><Recursive>1</Recursive></SystemCard>", XML_QUERY_NONE,
         Card(kSettingsChildren)},
        {"", XML_QUERY_NONE, ""},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.request + "</Frame>", eFrameSettings, 0);
        EmptyDoc out;
        SystemCardSettings settings;
        SystemCardStatus status;
        SystemCardHandler handler;
        EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, &settings, &status, row.given), eERR_OK) << row.request;
        EXPECT_EQ(out.Text(), row.answer) << row.request;
        EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, nullptr, nullptr, row.given), eERR_NO_IMPLEMENTOR);
    }
}

TEST(SystemCard, CommandDocuments)
{
    struct Row
    {
        const char* inside; // of "SystemCard"
        eSysErrors clearResult;
        eSysErrors result;
        std::string calls;
    };
    // The calls come in the order clear, Enet, tally, GPIO. A failed clear does not stop the
    // children, and eERR_FAILED outranks the eERR_NOT_FOUND of empty sections. <Clear> calls
    // ClearDebugLog whatever text it holds.
    const Row rows[] = {
        // Enet, Tally and GPIO answer their absent sections with not-found.
        {"<Clear/>", eERR_OK, eERR_NOT_FOUND, "ClearDebugLog() "},
        {"<Clear/><Enet Num=\"0\"><Reset/></Enet><Tally Num=\"0\"><Set>5</Set><Clear>2</Clear></Tally>"
         "<GPIO Num=\"0\"><Set>5</Set><Clear>1</Clear></GPIO>",
         eERR_OK, eERR_OK, "ClearDebugLog() Reset() Set(5) Clear(2) SetGPO(5) ClearGPO(1) "},
        {"<Clear>ignored</Clear><Enet Num=\"0\"/><Tally Num=\"0\"><Set>1</Set><Clear>1</Clear></Tally>"
         "<GPIO Num=\"0\"/>",
         eERR_FAILED, eERR_FAILED, "ClearDebugLog() Set(1) Clear(1) "},
        {"<Enet Num=\"0\"/><Tally Num=\"0\"><Set>1</Set></Tally>", eERR_OK, eERR_NOT_FOUND, "Set(1) "},
        {"<Tally Num=\"0\"><Clear>1</Clear></Tally><Enet Num=\"0\"/>", eERR_OK, eERR_NOT_FOUND, "Clear(1) "},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\"><SystemCard Num=\"0\">") + row.inside + "</SystemCard></Frame>",
                       eFrameSettings, 0);
        SystemCardCommands commands;
        commands.clearResult = row.clearResult;
        SystemCardHandler handler;
        EXPECT_EQ(handler.ProcessXMLCommand(in.doc, &commands), row.result) << row.inside;
        EXPECT_EQ(Joined(commands.log), row.calls) << row.inside;
    }

    // Without a SystemCard element nothing is called and the result is eERR_OK. A null command
    // interface still gives eERR_NO_IMPLEMENTOR.
    ReceivedDoc none("<Frame Num=\"0\"><Clear/></Frame>", eFrameSettings, 0);
    SystemCardCommands commands;
    SystemCardHandler handler;
    EXPECT_EQ(handler.ProcessXMLCommand(none.doc, &commands), eERR_OK);
    EXPECT_EQ(Joined(commands.log), "");
    EXPECT_EQ(handler.ProcessXMLCommand(none.doc, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(SystemCard, TextCommandsAreRoutedByNumber)
{
    struct Row
    {
        INT32 number;
        const char* line;
        eSysErrors clearResult;
        eSysErrors result;
        std::string reply;
        std::string calls;
    };
    // A number the card does not serve gives eERR_CMD_NOT_FOUND with code -9000, even though a
    // reply is written. SYSCARD with no option is a parameter error. The result of ClearDebugLog
    // becomes the reply code, and the child numbers reach their own handlers. Text queries answer
    // with indented XML appended after the code.
    const Row rows[] = {
        {eCMD_SYSTEMCARD_SYNCGEN, "SYNCGEN", eERR_OK, eERR_CMD_NOT_FOUND, "SYNCGEN -e -9000", ""},
        {eCMD_FRAME_CARD, "CARD --qstatus", eERR_OK, eERR_CMD_NOT_FOUND, "CARD -e -9000", ""},
        {eCMD_SYSTEMCARD_SYSCARD, "SYSCARD", eERR_OK, eERR_CMD_PARAM_ERROR, "SYSCARD -e -8999", ""},
        {eCMD_SYSTEMCARD_SYSCARD, "SYSCARD --clearlog", eERR_OK, eERR_OK, "SYSCARD -e +0000", "ClearDebugLog() "},
        {eCMD_SYSTEMCARD_SYSCARD, "SYSCARD --clearlog", eERR_FAILED, eERR_FAILED, "SYSCARD -e -9999",
         "ClearDebugLog() "},
        {eCMD_SYSTEMCARD_SYSCARD, "SYSCARD --qstatus --norecurse", eERR_OK, eERR_OK,
         "SYSCARD -e +0000<SystemCard Num=\"0\">\n  <CardState>0</CardState>\n  <RearCardState>0</RearCardState>\n"
         "  <CodeState>2</CodeState>\n  <HWCardID>0</HWCardID>\n  <HWFab>0</HWFab>\n  <HWAssem>0</HWAssem>\n"
         "  <HWRearID>0</HWRearID>\n  <PowerState>0</PowerState>\n  <FanAlert>0</FanAlert>\n"
         "  <FanTrayPresent>0</FanTrayPresent>\n  <CFPresent>0</CFPresent>\n  <DDRPresent>0</DDRPresent>\n"
         "</SystemCard>\n",
         ""},
        {eCMD_SYSTEMCARD_GPIO, "GPIO -s ff -c 3", eERR_OK, eERR_OK, "GPIO -e +0000", "SetGPO(255) ClearGPO(3) "},
        {eCMD_SYSTEMCARD_TALLY, "TALLY -s 1F", eERR_OK, eERR_OK, "TALLY -e +0000", "Set(31) "},
        {eCMD_SYSTEMCARD_ENET, "ENET --reset", eERR_OK, eERR_OK, "ENET -e +0000", "Reset() "},
        {eCMD_SYSTEMCARD_VIDREF, "VIDREF --qsettings --norecurse", eERR_OK, eERR_OK,
         "VIDREF -e +0000<VidRef Num=\"0\">\n  <RefHOffset>0</RefHOffset>\n  <RefVOffset>0</RefVOffset>\n"
         "  <RefType>1</RefType>\n  <Mode>1</Mode>\n  <VLockMode>0</VLockMode>\n  <HOffset>0</HOffset>\n"
         "  <VOffset>0</VOffset>\n</VidRef>\n",
         ""},
    };
    for (const Row& row : rows)
    {
        SystemCardSettings settings;
        SystemCardStatus status;
        SystemCardCommands commands;
        commands.clearResult = row.clearResult;
        SystemCardHandler handler;
        Line line(row.number, row.line);
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &commands, &settings, &settings, &settings, &status, &status,
                                     &status),
                  row.result)
            << row.line;
        EXPECT_EQ(line.Reply(), row.reply) << row.line;
        EXPECT_EQ(Joined(commands.log), row.calls) << row.line;
    }
}

// Every one of the interfaces is needed, the two XML writers included: a
// missing one is refused without a reply instead of being written through.
TEST(SystemCard, TextCommandWithAMissingInterfaceIsRefused)
{
    SystemCardSettings settings;
    SystemCardStatus status;
    SystemCardCommands commands;
    SystemCardHandler handler;
    for (int missing = 0; missing < 7; ++missing)
    {
        Line line(eCMD_SYSTEMCARD_SYSCARD, "SYSCARD --qall");
        // The generic lambda keeps each argument's own pointer type and swaps in a null pointer
        // only at position missing.
        auto pick = [&](int i, auto* p) { return i == missing ? nullptr : p; };
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), pick(0, static_cast<SystemCardCmdIF*>(&commands)),
                                     pick(1, static_cast<SystemCardSetIF*>(&settings)),
                                     pick(2, static_cast<SystemCardGetIF*>(&settings)),
                                     pick(3, static_cast<SystemCardXMLIF*>(&settings)),
                                     pick(4, static_cast<SystemCardSetStatusIF*>(&status)),
                                     pick(5, static_cast<SystemCardGetStatusIF*>(&status)),
                                     pick(6, static_cast<SystemCardXMLIF*>(&status))),
                  eERR_NO_IMPLEMENTOR)
            << missing;
        EXPECT_EQ(line.Reply(), "") << missing;
    }
    Line line(eCMD_SYSTEMCARD_SYSCARD, "SYSCARD");
    // A null command line is refused the same way, even with every interface present.
    EXPECT_EQ(handler.ProcessCmd(nullptr, &commands, &settings, &settings, &settings, &status, &status, &status),
              eERR_NO_IMPLEMENTOR);
}
