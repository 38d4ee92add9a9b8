// The card base: the status block every plug-in card carries inside its own
// element, the settings that leave nothing behind, and CARD.
#include <gtest/gtest.h>

#include <string>

#include "card/Card.h"
#include "cmd/CmdLUT.h"
#include "geometry/GeometryTestSupport.h"
#include "platform/Log.h"

using namespace geometry_test;

namespace
{
// What the frame's card entity is to the card base: every status setter
// logged, the getters answering a record.
class CardStatusRecorder : public CardSetStatusIF, public CardGetStatusIF
{
public:
    // The recording getters answer from status, every recording setter returns result, and calls
    // logs each setter as name(arg) in the order it was called.
    CardStatus status;
    eSysErrors result = eERR_OK;
    std::vector<std::string> calls;

private:
    // Every recording setter goes through Note, so calls captures both which setters
    // ProcessXMLSettings invoked and their order.
    eSysErrors Note(const char* setter, const std::string& arg)
    {
        calls.push_back(std::string(setter) + "(" + arg + ")");
        return result;
    }
    ENTITY_RECORDING_STATUS(CARD_STATUS_FIELDS)
};

// These give the settings and command parameters non-null targets without adding any behaviour.
struct NoCardSettings : CardSetIF, CardGetIF
{
};
struct NoCardCommands : CardCmdIF
{
};

// This is what a fresh CardStatus writes: every field 0 except CodeState 2, in this element order.
const std::string kNewStatus = "<Card Num=\"0\">\n<CardState>0</CardState>\n<RearCardState>0</RearCardState>\n"
                               "<CodeState>2</CodeState>\n<HWCardID>0</HWCardID>\n<HWFab>0</HWFab>\n"
                               "<HWAssem>0</HWAssem>\n<HWRearID>0</HWRearID>\n</Card>\n";

// Lists the seven getter values in a fixed order: state, rear state, code state, ID, fab,
// assembly, rear ID. The tables compare the result as one string.
std::string AllValues(CardGetStatusIF& s)
{
    return std::to_string(s.GetCardState()) + " " + std::to_string(s.GetRearCardState()) + " " +
           std::to_string(s.GetCodeState()) + " " + std::to_string(s.GetHWCardID()) + " " +
           std::to_string(s.GetHWCardFab()) + " " + std::to_string(s.GetHWCardAssembly()) + " " +
           std::to_string(s.GetHWRearCardID());
}
} // namespace

TEST(Card, StatusWritesOnlyForStatusQueriesAndSettingsNeverLeaveAnElement)
{
    struct Row
    {
        eXMLQueryType type;
        bool unset;
        std::string xml;
    };
    // Status writes its element only for STATUS and ALL queries, and a status with everything
    // unset writes nothing. CardSettings is written before and after status and adds no text in
    // any row.
    const Row rows[] = {
        {XML_QUERY_STATUS, false, kNewStatus}, {XML_QUERY_ALL, false, kNewStatus},
        {XML_QUERY_SETTINGS, false, ""},       {XML_QUERY_NONE, false, ""},
        {XML_QUERY_ALL, true, ""},
    };
    for (const Row& row : rows)
    {
        CardSettings settings;
        CardStatus status;
        EXPECT_TRUE(status.AnythingSet());
        if (row.unset)
            status.UnSetAll();
        EmptyDoc out;
        EXPECT_EQ(settings.ToXML(out.doc, row.type, true), eERR_OK);
        EXPECT_EQ(status.ToXML(out.doc, row.type, false), eERR_OK);
        EXPECT_EQ(settings.ToXML(out.doc, row.type, true), eERR_OK); // an element with values stays whole
        EXPECT_EQ(out.Text(), row.xml) << row.type << " " << row.unset;
    }

    CardSettings settings;
    settings.SetAll();
    // CardSettings has nothing of its own to set, so even after SetAll it reports nothing set.
    EXPECT_FALSE(settings.AnythingSet());
    CardStatus status;
    status.UnSetAll();
    EXPECT_FALSE(status.AnythingSet());
    // After UnSetAll, only fields set afterwards are written; here that is HWFab alone.
    status.SetHWCardFab(9);
    EmptyDoc out;
    status.ToXML(out.doc, XML_QUERY_STATUS, true);
    EXPECT_EQ(out.Text(), "<Card Num=\"0\">\n<HWFab>9</HWFab>\n</Card>\n");
}

// Only SetCardState and SetRearCardState log a trace line. The other setters change values
// silently, and AllValues confirms that every value still landed.
TEST(Card, OnlyTheTwoStateSettersTrace)
{
    CardStatus status;
    status.DebugMode(1, "C", false);
    LogCapture log;
    status.SetCardState(Card_Ready);
    status.SetRearCardState(RearCard_Mismatch);
    status.SetCodeState(Code_Match);
    status.SetHWCardID(1), status.SetHWCardFab(2), status.SetHWCardAssembly(3), status.SetHWRearCardID(4);
    EXPECT_EQ(log.All(), "[C]CardStatus::SetCardState(2)\n[C]CardStatus::SetRearCardState(2)\n");
    EXPECT_EQ(AllValues(status), "2 2 0 1 2 3 4");
}

// Every value is read as a byte without range check; only what is present is
// applied, and the setters' results are not looked at.
TEST(Card, StatusDocumentAppliesWhatIsPresentAsBytes)
{
    struct Row
    {
        const char* card; // inside "MECard"
        const char* calls;
        const char* values; // the recorder's status starts new: 0 0 2 0 0 0 0
    };
    // Values are cut to a byte, so HWCardID 260 is applied as 4 and HWFab -1 as 255. Setters are
    // called in a fixed field order whatever the element order. A Card with Num 1, or no Card at
    // all, applies nothing.
    const Row rows[] = {
        {"<Card Num=\"0\"><CardState>7</CardState><HWCardID>260</HWCardID></Card>",
         "SetCardState(7) SetHWCardID(4) ", "7 0 2 4 0 0 0"},
        {"<Card Num=\"0\"><CodeState>0</CodeState></Card>", "SetCodeState(0) ", "0 0 0 0 0 0 0"},
        {"<Card Num=\"0\"><HWRearID>255</HWRearID><HWAssem>3</HWAssem><HWFab>-1</HWFab><RearCardState>1"
         "</RearCardState></Card>",
         "SetRearCardState(1) SetHWCardFab(255) SetHWCardAssembly(3) SetHWRearCardID(255) ", "0 1 2 0 255 3 255"},
        {"<Card Num=\"1\"><CardState>2</CardState></Card>", "", "0 0 2 0 0 0 0"},
        {"", "", "0 0 2 0 0 0 0"},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\"><MECard Num=\"0\">") + row.card + "</MECard></Frame>",
                       eFrameSettings, 0);
        ASSERT_EQ(in.doc.SelectSection(eMECard, 0), eERR_OK);
        CardStatusRecorder target;
        // Every setter reports failure, yet ProcessXMLSettings still returns eERR_OK.
        target.result = eERR_FAILED;
        NoCardSettings settings;
        CardHandler handler;
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &settings, &target), eERR_OK) << row.card;
        std::string calls;
        for (const std::string& c : target.calls)
            calls += c + " ";
        EXPECT_EQ(calls, row.calls) << row.card;
        EXPECT_EQ(AllValues(target), row.values) << row.card;
        // The rear ID flag reads as set in every row, including rows that never send HWRearID.
        EXPECT_TRUE(target.status.m_HWRearCardIDIsSet);
        // The cursor is back on the owner's element.
        EXPECT_EQ(in.doc.UnSelectSection(eMECard, 0), eERR_OK) << row.card;
    }

    ReceivedDoc in("<Frame Num=\"0\"><Card Num=\"0\"><CardState>2</CardState></Card></Frame>", eFrameSettings, 0);
    CardHandler handler;
    NoCardSettings settings;
    // With neither target the call is refused with eERR_NO_IMPLEMENTOR, but either one alone is
    // enough. A real CardStatus then takes CardState 2, which is Card_Ready.
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &settings, nullptr), eERR_OK);
    CardStatus status;
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, &status), eERR_OK);
    EXPECT_EQ(status.GetCardState(), Card_Ready);
}

TEST(Card, QueryAndCommandDocuments)
{
    struct Row
    {
        const char* request;
        eXMLQueryType given;
        std::string answer;
    };
    // A Query element in the request decides the answer: 1 and 3 bring back the status, 2 brings
    // nothing. Without a Card element the given type is used instead, and only XML_QUERY_ALL gives
    // status.
    const Row rows[] = {
        {"<Card Num=\"0\"><Query>1</Query><Recursive>0</Recursive></Card>", XML_QUERY_NONE, kNewStatus},
        {"<Card Num=\"0\"><Query>3</Query><Recursive>1</Recursive></Card>", XML_QUERY_NONE, kNewStatus},
        {"<Card Num=\"0\"><Query>2</Query><Recursive>1</Recursive></Card>", XML_QUERY_NONE, ""},
        {"", XML_QUERY_NONE, ""},
        {"", XML_QUERY_ALL, kNewStatus},
        {"", XML_QUERY_SETTINGS, ""},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.request + "</Frame>", eFrameSettings, 0);
        EmptyDoc out;
        CardSettings settings;
        CardStatus status;
        CardHandler handler;
        EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, &settings, &status, row.given), eERR_OK) << row.request;
        EXPECT_EQ(out.Text(), row.answer) << row.request;
        // Without settings and status the query is refused, even in rows where nothing would be
        // written.
        EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, nullptr, nullptr, row.given), eERR_NO_IMPLEMENTOR);
    }

    ReceivedDoc in("<Frame Num=\"0\"><Card Num=\"0\"><Reset/></Card></Frame>", eFrameSettings, 0);
    CardHandler handler;
    NoCardCommands commands;
    // A missing command target fails with eERR_FAILED rather than eERR_NO_IMPLEMENTOR. With a
    // target the command succeeds, and the Frame section can still be unselected afterwards.
    EXPECT_EQ(handler.ProcessXMLCommand(in.doc, nullptr), eERR_FAILED);
    EXPECT_EQ(handler.ProcessXMLCommand(in.doc, &commands), eERR_OK);
    EXPECT_EQ(in.doc.UnSelectSection(eFrameSettings, 0), eERR_OK);
}

TEST(Card, CardCommandAnswersOnlyQueries)
{
    struct Row
    {
        const char* line;
        eSysErrors result;
        std::string reply;
    };
    // CARD answers only --qsettings and --qstatus. Anything else returns eERR_CMD_NOT_FOUND with
    // the reply code -9000. A qstatus reply appends the status element, indented two spaces, after
    // +0000, while qsettings adds nothing.
    const Row rows[] = {
        {"CARD", eERR_CMD_NOT_FOUND, "CARD -e -9000"},
        {"CARD --state 2", eERR_CMD_NOT_FOUND, "CARD -e -9000"},
        {"CARD ?", eERR_CMD_NOT_FOUND, "CARD -e -9000"},
        {"CARD --qsettings", eERR_OK, "CARD -e +0000"},
        {"CARD --qstatus",
         eERR_OK,
         "CARD -e +0000<Card Num=\"0\">\n  <CardState>2</CardState>\n  <RearCardState>0</RearCardState>\n"
         "  <CodeState>2</CodeState>\n  <HWCardID>0</HWCardID>\n  <HWFab>0</HWFab>\n  <HWAssem>0</HWAssem>\n"
         "  <HWRearID>0</HWRearID>\n</Card>\n"},
    };
    for (const Row& row : rows)
    {
        CardSettings settings;
        CardStatus status;
        status.SetCardState(Card_Ready);
        NoCardCommands commands;
        CardHandler handler;
        Line line(eCMD_FRAME_CARD, row.line);
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &commands, &settings, &settings, &settings, &status, &status,
                                     &status),
                  row.result)
            << row.line;
        EXPECT_EQ(line.Reply(), row.reply) << row.line;
    }

    CardSettings settings;
    CardStatus status;
    CardHandler handler;
    Line line(eCMD_FRAME_CARD, "CARD --qstatus");
    // Without a command target even a status query is refused with eERR_NO_IMPLEMENTOR, and no
    // reply is written at all.
    EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), nullptr, &settings, &settings, &settings, &status, &status, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(line.Reply(), "");
}
