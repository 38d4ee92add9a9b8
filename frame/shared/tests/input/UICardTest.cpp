// The universal input channel (UICHAN) and card (UICARD): the active
// connector, "conn", "ch" and "channel" routing, saved connectors that no
// command reaches, and calls that bring only a status side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/CmdLUT.h"
#include "cmd/MemoryConsole.h"
#include "input/UIFakes.h"

namespace
{

using Calls = std::vector<std::string>;

// Serializes a record through its XMLIF into a fresh empty document and returns that document's
// text, so an empty string means the record wrote no section at all.
std::string ToText(XMLIF& rec, eXMLQueryType type, bool recurse)
{
    auto doc = Doc(nullptr);
    rec.ToXML(*doc, type, recurse);
    return Text(*doc);
}

// Holds one card's records, recording commands and a memory console; each test case builds its own
// fixture, so logs, replies and active connectors never carry over between cases.
struct CardFixture
{
    // Init(2) numbers the card 2, matching UICardHandler(2) in Run and the <UICard Num="2">
    // section the card query writes; the channels inside are numbered by their index.
    CardFixture()
    {
        settings.Init(2);
        status.Init(2);
    }
    // Parses the text into a CmdLine tied to the console's UI and hands it to a card handler
    // numbered 2, with the settings record as all three settings-side interfaces and the status
    // record as all three status-side ones; the reply lands in the console and is read back with
    // Take.
    eSysErrors Run(const char* text, INT32 number)
    {
        CmdLine line(text, number, console.ui.get());
        return UICardHandler(2).ProcessCmd(line.cmd.get(), &cmds, &settings, &settings, &settings, &status, &status,
                                           &status);
    }
    // Tests use only channels 0 and 1; n is not checked here.
    UIChannelSettings& Channel(int n) { return settings.m_UIChannelSettings[n]; }
    UICardSettings settings;
    UICardStatus status;
    RecordingUICardCommands cmds;
    MemoryConsole console;
};

TEST(UIChannel, ActiveConnectorFromDocuments)
{
    struct Case
    {
        const char* value;
        tag_eConnectorType active;
    };
    // "1" gives SDI, "2" HD15 and "3" DVI; "0" and "4" lie outside 1..3 and also end as SDI,
    // rather than leaving the HD15 the channel started with.
    const Case cases[] = {{"0", eCONN_SDI}, {"4", eCONN_SDI}, {"2", eCONN_HD15}, {"3", eCONN_DVI}, {"1", eCONN_SDI}};
    for (const Case& c : cases)
    {
        UIChannelSettings ch;
        ch.Init(1);
        // Starting from HD15 shows that every document other than "2" really overwrote the
        // connector.
        ch.SetActiveConnector(eCONN_HD15);
        const std::string xml = std::string("<UIChannel Num=\"1\"><ActiveConn>") + c.value + "</ActiveConn></UIChannel>";
        EXPECT_EQ(UIChannelHandler(1).ProcessXMLSettings(*Doc(xml.c_str()), &ch, nullptr), eERR_OK) << c.value;
        EXPECT_EQ(ch.GetActiveConnector(), c.active) << c.value;
    }
    // Without Init, a default-constructed channel already has DVI active and counts it as set.
    UIChannelSettings fresh;
    EXPECT_EQ(fresh.GetActiveConnector(), eCONN_DVI);
    EXPECT_TRUE(fresh.m_ActiveConnectorIsSet);
}

TEST(UIChannel, QueryWritesLiveThenSavedConnectors)
{
    UIChannelSettings ch;
    ch.Init(1);
    // After Init(1) the active connector is DVI, which the query writes as 3.
    const std::string text = ToText(ch, XML_QUERY_SETTINGS, true);
    std::vector<std::size_t> at;
    // Each section is searched with its indentation, so only the channel's direct children match:
    // the active connector right after the channel tag, then the live DVI, SDI and HD15
    // connectors, then the saved DVI, SDI and HD15 ones.
    for (const char* section : {"<UIChannel Num=\"1\">\n  <ActiveConn>3</ActiveConn>", "  <DVIConn Num=\"0\">",
                                "  <SDIConn Num=\"0\">", "  <HD15Conn Num=\"0\">", "  <SvdDVIIn Num=\"0\">",
                                "  <SvdSDIIn Num=\"0\">", "  <SvdHD15In Num=\"0\">"})
        at.push_back(text.find(section));
    // Every section must be found and must start after the one before it; an absent section fails
    // the first check, which makes the order comparison meaningless for it.
    for (std::size_t i = 0; i < at.size(); ++i)
    {
        EXPECT_NE(at[i], std::string::npos) << i;
        if (i > 0)
        {
            EXPECT_LT(at[i - 1], at[i]) << i;
        }
    }
    // Copies carry the saved connectors.
    ch.m_SavedHD15InputSettings.SetSamplePhase(9);
    UIChannelSettings copy;
    // The copy is made by assignment onto a default-constructed channel; both the saved HD15 phase
    // and the whole recursive query text must come across.
    copy = ch;
    EXPECT_EQ(copy.m_SavedHD15InputSettings.GetSamplePhase(), 9);
    EXPECT_EQ(ToText(copy, XML_QUERY_SETTINGS, true), ToText(ch, XML_QUERY_SETTINGS, true));

    // Settings documents reach the saved copies too.
    auto doc = Doc("<UIChannel Num=\"1\"><SvdDVIIn Num=\"0\"><CblEq>9</CblEq></SvdDVIIn></UIChannel>");
    // The document names only the saved DVI connector, so its cable equalization becomes 9 while
    // the live DVI connector keeps its default 2, showing the two are separate records.
    EXPECT_EQ(UIChannelHandler(1).ProcessXMLSettings(*doc, &ch, nullptr), eERR_OK);
    EXPECT_EQ(ch.m_SavedDVIInputSettings.GetCableEqualization(), 9);
    EXPECT_EQ(ch.m_DVIInputSettings.GetCableEqualization(), 2);
}

TEST(UIChannel, CommandsNeverReachSavedConnectors)
{
    struct Case
    {
        const char* body;
        Calls calls;
    };
    // Saved-connector sections yield no calls at all; live sections yield calls in DVI, SDI, HD15
    // order even though the document lists HD15 first.
    const Case cases[] = {
        {"<SvdHD15In Num=\"0\"><Save/></SvdHD15In><SvdDVIIn Num=\"0\"><Reset/></SvdDVIIn>"
         "<SvdSDIIn Num=\"0\"><Recall/></SvdSDIIn>",
         {}},
        {"<HD15Conn Num=\"0\"><Save/></HD15Conn><DVIConn Num=\"0\"><Reset/></DVIConn>"
         "<SDIConn Num=\"0\"><Recall/></SDIConn>",
         {"ch1.dvi.Reset", "ch1.sdi.Recall", "ch1.hd15.Save"}},
    };
    for (const Case& c : cases)
    {
        // Wrapping the body in card 2 and channel 1 makes every recorded path start with "ch1".
        const std::string xml = std::string("<UICard Num=\"2\"><UIChannel Num=\"1\">") + c.body + "</UIChannel></UICard>";
        // A fresh recorder per case keeps each case's log to its own calls.
        RecordingUICardCommands cmds;
        EXPECT_EQ(UICardHandler(2).ProcessXMLCommand(*Doc(xml.c_str()), &cmds), eERR_OK) << c.body;
        EXPECT_EQ(cmds.log.calls, c.calls) << c.body;
    }
    // A null command interface gives eERR_NO_IMPLEMENTOR at channel and at card level, even for a
    // document with no command in it.
    auto doc = Doc("<UIChannel Num=\"0\"/>");
    EXPECT_EQ(UIChannelHandler(0).ProcessXMLCommand(*doc, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(UICardHandler(0).ProcessXMLCommand(*doc, nullptr), eERR_NO_IMPLEMENTOR);
}

// "slot" picks the card before it gets here; "ch" picks the channel, else
// "channel"; "conn" picks a live connector for one line.
TEST(UICard, TextCommandRouting)
{
    struct Case
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        Calls calls;
        const char* sent;
    };
    // Without "conn" a line goes to the active connector, DVI here; "conn" 1, 2 and 3 pick SDI,
    // HD15 and DVI, and 4 lands on DVI. "ch" wins over "channel" in either order, but an
    // out-of-range "ch 2" or a non-numeric "ch x" gives way to the channel option. A line with no
    // channel or channel 5 is refused, as are UICHAN and UICARD with only a channel; other cards'
    // commands and CARD are not found.
    const Case cases[] = {
        {eCMD_UICARD_UICON, "UICON --ch 1 --save", eERR_OK, {"ch1.dvi.Save"}, "UICON -e +0000"},
        {eCMD_UICARD_UICON, "UICON --ch 1 --conn 2 --save", eERR_OK, {"ch1.hd15.Save"}, "UICON -e +0000"},
        {eCMD_UICARD_UICON, "UICON --ch 0 --conn 1 --reset", eERR_OK, {"ch0.sdi.Reset"}, "UICON -e +0000"},
        {eCMD_UICARD_UICON, "UICON --ch 0 --conn 4 --reset", eERR_OK, {"ch0.dvi.Reset"}, "UICON -e +0000"},
        {eCMD_UICARD_UICON, "UICON --channel 0 --recall", eERR_OK, {"ch0.dvi.Recall"}, "UICON -e +0000"},
        {eCMD_UICARD_UICON, "UICON --ch 2 --channel 1 --recall", eERR_OK, {"ch1.dvi.Recall"}, "UICON -e +0000"},
        {eCMD_UICARD_UICON, "UICON --ch 0 --channel 1 --recall", eERR_OK, {"ch0.dvi.Recall"}, "UICON -e +0000"},
        {eCMD_UICARD_UICON, "UICON --ch x --chan 1 --recall", eERR_OK, {"ch1.dvi.Recall"}, "UICON -e +0000"},
        {eCMD_UICARD_UICON, "UICON --channel 1 --ch 0 --recall", eERR_OK, {"ch0.dvi.Recall"}, "UICON -e +0000"},
        {eCMD_UICARD_UINPUT, "UINPUT --sharp 4", eERR_CMD_PARAM_ERROR, {}, "UINPUT -e -8999"},
        {eCMD_UICARD_UINPUT, "UINPUT --ch 5 --sharp 4", eERR_CMD_PARAM_ERROR, {}, "UINPUT -e -8999"},
        {eCMD_FRAME_INPUT, "INPUT --ch 1 --conn 1 --freezemode 1", eERR_OK, {"ch1.sdi.ui.in.Freeze(1)"},
         "INPUT -e +0000"},
        {eCMD_FRAME_VFS, "VFS --ch 0 --conn 3 --new 1920x1080i @60", eERR_OK,
         {"ch0.dvi.ui.vf.SetFormatByName(1920x1080i)"}, "VFS -e +0000"},
        {eCMD_UICARD_UICHAN, "UICHAN --ch 0", eERR_CMD_PARAM_ERROR, {}, "UICHAN -e -8999"},
        {eCMD_UICARD_UICARD, "UICARD --ch 0", eERR_CMD_PARAM_ERROR, {}, "UICARD -e -8999"},
        {eCMD_NICARD_NINPUT, "NINPUT --ch 0", eERR_CMD_NOT_FOUND, {}, "NINPUT -e -9000"},
        {eCMD_FRAME_CARD, "CARD", eERR_CMD_NOT_FOUND, {}, "CARD -e -9000"},
    };
    // Each case gets its own fixture, so its log and reply hold only that line's effects.
    for (const Case& c : cases)
    {
        CardFixture f;
        EXPECT_EQ(f.Run(c.line, c.number), c.result) << c.line;
        EXPECT_EQ(f.cmds.log.calls, c.calls) << c.line;
        EXPECT_EQ(f.console.Take(), c.sent) << c.line;
        // Routing never changes the active connector.
        EXPECT_EQ(f.Channel(0).GetActiveConnector(), eCONN_DVI) << c.line;
        EXPECT_EQ(f.Channel(1).GetActiveConnector(), eCONN_DVI) << c.line;
        // Channel 0's live DVI sharpness stays 0, so the refused UINPUT lines applied nothing.
        EXPECT_EQ(f.Channel(0).m_DVIInputSettings.m_UniversalInputSettings.GetSharpness(), 0) << c.line;
    }

    // UICHAN sets the active connector; the next line without "conn" goes there.
    CardFixture f;
    // UICHAN with "conn 2" stores HD15 as channel 1's active connector.
    EXPECT_EQ(f.Run("UICHAN --ch 1 --conn 2", eCMD_UICARD_UICHAN), eERR_OK);
    EXPECT_EQ(f.Channel(1).GetActiveConnector(), eCONN_HD15);
    // This UINPUT has no "conn", so it lands on the live HD15 connector; the live DVI and the
    // saved HD15 records keep sharpness 0.
    EXPECT_EQ(f.Run("UINPUT --ch 1 --sharp -3", eCMD_UICARD_UINPUT), eERR_OK);
    EXPECT_EQ(f.Channel(1).m_HD15InputSettings.m_UniversalInputSettings.GetSharpness(), -3);
    EXPECT_EQ(f.Channel(1).m_DVIInputSettings.m_UniversalInputSettings.GetSharpness(), 0);
    EXPECT_EQ(f.Channel(1).m_SavedHD15InputSettings.m_UniversalInputSettings.GetSharpness(), 0);
    // An active connector outside 1..3 (a replay may store one) fails.
    f.console.Take();
    // eCONN_NUM_CONNECTOR_TYPES counts the connector kinds and names none of them; a line routed
    // by it fails with eERR_FAILED.
    f.Channel(0).SetActiveConnector(eCONN_NUM_CONNECTOR_TYPES);
    EXPECT_EQ(f.Run("UICON --ch 0 --save", eCMD_UICARD_UICON), eERR_FAILED);
    EXPECT_EQ(f.console.Take(), "UICON -e -9999");
}

TEST(UICard, Queries)
{
    CardFixture f;
    // The reply is the header followed directly by the card's full recursive settings text, which
    // holds the card's Num="2" section and channel 1.
    EXPECT_EQ(f.Run("UICARD --qsettings", eCMD_UICARD_UICARD), eERR_OK);
    const std::string answer = f.console.Take();
    EXPECT_EQ(answer, "UICARD -e +0000" + ToText(f.settings, XML_QUERY_SETTINGS, true));
    EXPECT_NE(answer.find("<UICard Num=\"2\">"), std::string::npos);
    EXPECT_NE(answer.find("<UIChannel Num=\"1\">"), std::string::npos);
    // "--norecurse" makes the channel answer only its non-recursive settings text.
    EXPECT_EQ(f.Run("UICHAN --ch 1 --qsettings --norecurse", eCMD_UICARD_UICHAN), eERR_OK);
    EXPECT_EQ(f.console.Take(), "UICHAN -e +0000" + ToText(f.Channel(1), XML_QUERY_SETTINGS, false));

    // Nothing set anywhere: no "UICard" section at all.
    f.settings.UnSetAll();
    EXPECT_FALSE(f.settings.AnythingSet());
    EXPECT_EQ(ToText(f.settings, XML_QUERY_SETTINGS, true), "");
    // SetAll marks every flag again, down to the universal input inside channel 1's saved SDI
    // connector.
    f.settings.SetAll();
    EXPECT_TRUE(f.Channel(1).m_SavedSDIInputSettings.m_UniversalInputSettings.m_DeinterlacerIsSet);
}

// The card and every level below it take each child interface only from an
// interface that was given: a status-only call reads no settings, a query
// with only a status side answers only the status, and no operation
// dereferences what is missing.
TEST(UICard, StatusOnlyCallsAndMissingInterfaces)
{
    // The document mixes settings under channel 0 (active connector, name, cable equalization,
    // sharpness, sample phase, a saved connector's motion) with one status value, the DVI input's
    // Sync.
    const char* xml = "<UICard Num=\"2\"><Card Num=\"0\"/><UIChannel Num=\"0\"><ActiveConn>2</ActiveConn>"
                      "<DVIConn Num=\"0\"><Name>X</Name><CblEq>5</CblEq><UniversalInput Num=\"0\"><Sharp>4</Sharp>"
                      "<Input Num=\"0\"><Sync>1</Sync></Input></UniversalInput></DVIConn>"
                      "<HD15Conn Num=\"0\"><SamplePhs>3</SamplePhs></HD15Conn>"
                      "<SvdSDIIn Num=\"0\"><UniversalInput Num=\"0\"><Motion>1</Motion></UniversalInput></SvdSDIIn>"
                      "</UIChannel></UICard>";
    CardFixture f;
    // Snapshot to show that a call with a null settings side leaves every setting as it was.
    const std::string before = ToText(f.settings, XML_QUERY_SETTINGS, true);
    auto doc = Doc(xml);
    // With settings null the call still succeeds and routes the Sync value down to channel 0's DVI
    // input status.
    EXPECT_EQ(UICardHandler(2).ProcessXMLSettings(*doc, nullptr, &f.status), eERR_OK);
    EXPECT_EQ(ToText(f.settings, XML_QUERY_SETTINGS, true), before);
    EXPECT_EQ(f.status.m_UIChannelStatus[0]
                  .m_DVIInputStatus.m_UniversalInputStatus.m_InputStatus.GetSyncDetected(),
              1);

    // Each level alone, with a status side only.
    auto dviDoc = Doc("<DVIConn Num=\"0\"><CblEq>5</CblEq></DVIConn>");
    DVIInputStatus dviStatus;
    // Connectors alone accept a status-only call as well.
    EXPECT_EQ(DVIInputHandler().ProcessXMLSettings(*dviDoc, nullptr, &dviStatus), eERR_OK);
    auto hdDoc = Doc("<HD15Conn Num=\"0\"><SamplePhs>5</SamplePhs></HD15Conn>");
    HD15InputStatus hdStatus;
    EXPECT_EQ(HD15InputHandler().ProcessXMLSettings(*hdDoc, nullptr, &hdStatus), eERR_OK);
    // With both sides null each handler returns eERR_NO_IMPLEMENTOR, even the channel, card and
    // SDI handlers, for which the document holds no section at all.
    EXPECT_EQ(HD15InputHandler().ProcessXMLSettings(*hdDoc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(UIChannelHandler().ProcessXMLSettings(*hdDoc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(UICardHandler().ProcessXMLSettings(*hdDoc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(SDIInputHandler().ProcessXMLSettings(*hdDoc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);

    // A query with only the status side answers the status only.
    auto request = Doc("<UICard Num=\"2\"><Query>3</Query><Recursive>1</Recursive></UICard>");
    auto answer = Doc(nullptr);
    EXPECT_EQ(UICardHandler(2).ProcessXMLQuery(*request, *answer, nullptr, &f.status, XML_QUERY_NONE), eERR_OK);
    const std::string text = Text(*answer);
    EXPECT_EQ(text.find("<ActiveConn>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<CblEq>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Sync>1</Sync>"), std::string::npos) << text;

    // A text command with any interface missing: no reply, nothing done.
    CmdLine line("UICON --ch 0 --save", eCMD_UICARD_UICON, f.console.ui.get());
    // The first status-side interface is null here.
    EXPECT_EQ(UICardHandler(2).ProcessCmd(line.cmd.get(), &f.cmds, &f.settings, &f.settings, &f.settings, nullptr,
                                          &f.status, &f.status),
              eERR_NO_IMPLEMENTOR);
    UIChannelSettings& ch = f.Channel(0);
    UIChannelStatus& chs = f.status.m_UIChannelStatus[0];
    // At channel level the third settings-side interface is null instead.
    EXPECT_EQ(UIChannelHandler().ProcessCmd(line.cmd.get(), &f.cmds.ch0, &ch, &ch, nullptr, &chs, &chs, &chs),
              eERR_NO_IMPLEMENTOR);
    // Neither refused line recorded a command or wrote any reply.
    EXPECT_TRUE(f.cmds.log.calls.empty());
    EXPECT_EQ(f.console.Take(), "");
}

TEST(UICard, ReplaysAndNumbers)
{
    UICardSettings card;
    // Init(4) numbers the card 4, while the channel inside at index 1 is numbered 1.
    card.Init(4);
    EXPECT_EQ(card.m_UIChannelSettings[1].m_num, 1);
    UICardHandler handler(4);
    // The handler numbers its channel handlers by index in the same way.
    EXPECT_EQ(handler.m_UIChannelHandler[0].m_num, 0);
    EXPECT_EQ(handler.m_UIChannelHandler[1].m_num, 1);
    // The card holds no channel 2, so its set interface is null.
    EXPECT_EQ(card.GetUIChannelSetIF(2), nullptr);

    // After UnSetAll only the two values set next are marked set; the replay must bring both to
    // the target, one from inside a saved connector.
    card.UnSetAll();
    card.m_UIChannelSettings[1].m_SavedHD15InputSettings.SetDecoderType(eDecoderType_ypbpr);
    card.m_UIChannelSettings[0].SetActiveConnector(eCONN_SDI);
    UICardSettings target;
    target.Init(4);
    EXPECT_EQ(card.CallIF(&target), eERR_OK);
    EXPECT_EQ(target.m_UIChannelSettings[1].m_SavedHD15InputSettings.GetDecoderType(), eDecoderType_ypbpr);
    EXPECT_EQ(target.m_UIChannelSettings[0].GetActiveConnector(), eCONN_SDI);
    // Replaying into a null target gives eERR_NO_IMPLEMENTOR, and so does a diff replay whose
    // second interface is null.
    EXPECT_EQ(card.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(card.DiffAndCallIF(&target, nullptr), eERR_NO_IMPLEMENTOR);
}

} // namespace
