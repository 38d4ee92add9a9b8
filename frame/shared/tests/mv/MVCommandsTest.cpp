// The multiviewer card's console commands, routed by the card to its own
// options, the layout, the clock, a window or an output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mv/MVFakes.h"

namespace
{

// What the commands may change, in one line.
std::string Summary(MVCardBench& b)
{
    // Builds one line holding every value the command table may change, then appends the calls
    // recorded by the bench's command interface, in order.
    MVCardSettings& s = b.settings;
    MVPIPGetIF* pip = s.GetMVPIPGetIF(3);
    MVClockGetIF* clock = s.GetMVClockGetIF();
    std::string out = "fmt" + Num(s.GetOutputFormat()) + " pol" + Num(s.GetDVISyncPolarity()) + " brdrY" +
                      Num(s.GetBorderColorGetIF()->GetY()) + " mkrY" +
                      Num(s.GetWidescreenMarkerColorGetIF()->GetY()) + " layout" +
                      Num(s.GetMVLayoutGetIF()->GetMVLayoutType()) + "," +
                      Num(s.GetMVLayoutGetIF()->GetBGColorGetIF()->GetType()) + " clk" +
                      Num(clock->GetClockEnable()) + "," + Num(clock->GetClockPosition()) + "," +
                      Num(clock->GetClock24HourMode()) + "," + Num(clock->GetClockLTCMode()) + ",Y" +
                      Num(clock->GetClockBGColorGetIF()->GetY()) + " pip3:" + Num(pip->GetPIPEnable()) + "," +
                      pip->GetUMDTitle() + ",usrY" + Num(pip->GetUserUMDColorGetIF()->GetY()) + ",x" +
                      Num(pip->GetPIPSrcGetIF()->GetXPTInput()) + " out1tp" +
                      Num(s.GetMVOutputGetIF(1)->GetTestPatternGetIF()->GetTestPattern());
    for (const std::string& call : b.cmd.log.calls)
        out += " " + call;
    return out;
}

TEST(MVCardCommands, Table)
{
    struct Case
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        std::string changed; // the summary after the line; empty: unchanged
    };
    const std::string fresh = "fmt1 pol0 brdrY4096 mkrY24144 layout0,-1 clk0,0,0,0,Y4096 pip3:1,M/E1 PGM,usrY4096,x53 out1tp0";
    // Console range checks differ from the XML ones: format 14 and clock position 20, both
    // accepted from a settings document, are refused here. An unreadable value, as in "--format
    // x", is skipped while the rest of the line still applies. Option names are case-sensitive, so
    // --ltcmode fails where --LTCmode works. After a colour option, the following options belong
    // to the colour, so the clock stays off. A window command without --pip, or with window 16, is
    // refused.
    const Case cases[] = {
        {eCMD_MVCARD_MVCARD, "MVCARD --format 3", eERR_OK,
         "fmt3 pol0 brdrY4096 mkrY24144 layout0,-1 clk0,0,0,0,Y4096 pip3:1,M/E1 PGM,usrY4096,x53 out1tp0"},
        {eCMD_MVCARD_MVCARD, "MVCARD --format 14", eERR_CMD_NOT_FOUND, ""},
        {eCMD_MVCARD_MVCARD, "MVCARD --dvisyncpol 3 --format x", eERR_OK,
         "fmt1 pol3 brdrY4096 mkrY24144 layout0,-1 clk0,0,0,0,Y4096 pip3:1,M/E1 PGM,usrY4096,x53 out1tp0"},
        {eCMD_MVCARD_MVCARD, "MVCARD --dvisyncpol 4", eERR_CMD_NOT_FOUND, ""},
        {eCMD_MVCARD_MVCARD, "MVCARD", eERR_CMD_NOT_FOUND, ""},
        // The format is set, then the colour answers the line.
        {eCMD_MVCARD_MVCARD, "MVCARD --format 3 --bordercolor -y 5000", eERR_OK,
         "fmt3 pol0 brdrY5000 mkrY24144 layout0,-1 clk0,0,0,0,Y4096 pip3:1,M/E1 PGM,usrY4096,x53 out1tp0"},
        {eCMD_MVCARD_MVCARD, "MVCARD --markercolor -y 7", eERR_OK,
         "fmt1 pol0 brdrY4096 mkrY7 layout0,-1 clk0,0,0,0,Y4096 pip3:1,M/E1 PGM,usrY4096,x53 out1tp0"},

        {eCMD_MVCARD_MVLAYOUT, "MVLAYOUT --type 21", eERR_OK,
         "fmt1 pol0 brdrY4096 mkrY24144 layout21,-1 clk0,0,0,0,Y4096 pip3:1,M/E1 PGM,usrY4096,x53 out1tp0"},
        {eCMD_MVCARD_MVLAYOUT, "MVLAYOUT --type 22", eERR_CMD_NOT_FOUND, ""},
        {eCMD_MVCARD_MVLAYOUT, "MVLAYOUT --type 5 --reset 5", eERR_FAILED,
         "fmt1 pol0 brdrY4096 mkrY24144 layout5,-1 clk0,0,0,0,Y4096 pip3:1,M/E1 PGM,usrY4096,x53 out1tp0 "
         "layout.Reset(5)"},
        // The colour takes the whole line: its "type" is the colour's.
        {eCMD_MVCARD_MVLAYOUT, "MVLAYOUT --bgcolor --type 5", eERR_OK,
         "fmt1 pol0 brdrY4096 mkrY24144 layout0,5 clk0,0,0,0,Y4096 pip3:1,M/E1 PGM,usrY4096,x53 out1tp0"},

        {eCMD_MVCARD_MVCLOCK, "MVCLOCK --position 20", eERR_CMD_NOT_FOUND, ""},
        {eCMD_MVCARD_MVCLOCK, "MVCLOCK --enable 1 --position 15 --24hourmode 1 --LTCmode 1", eERR_OK,
         "fmt1 pol0 brdrY4096 mkrY24144 layout0,-1 clk1,15,1,1,Y4096 pip3:1,M/E1 PGM,usrY4096,x53 out1tp0"},
        {eCMD_MVCARD_MVCLOCK, "MVCLOCK --ltcmode 1", eERR_CMD_NOT_FOUND, ""},
        {eCMD_MVCARD_MVCLOCK, "MVCLOCK --hour 24", eERR_CMD_NOT_FOUND, ""},
        {eCMD_MVCARD_MVCLOCK, "MVCLOCK --hour 23 --min 59 --sec 59", eERR_FAILED,
         fresh + " clock.Hour(23) clock.Minute(59) clock.Second(59)"},
        {eCMD_MVCARD_MVCLOCK, "MVCLOCK --color --enable 1 -y 9", eERR_OK,
         "fmt1 pol0 brdrY4096 mkrY24144 layout0,-1 clk0,0,0,0,Y9 pip3:1,M/E1 PGM,usrY4096,x53 out1tp0"},

        {eCMD_MVCARD_MVPIP, "MVPIP --pip 3 --enable 2", eERR_CMD_NOT_FOUND, ""},
        {eCMD_MVCARD_MVPIP, "MVPIP --pip 3 --enable 0", eERR_OK,
         "fmt1 pol0 brdrY4096 mkrY24144 layout0,-1 clk0,0,0,0,Y4096 pip3:0,M/E1 PGM,usrY4096,x53 out1tp0"},
        {eCMD_MVCARD_MVPIP, "MVPIP --pip 3 -t CAM --userumdcolor -y 11", eERR_OK,
         "fmt1 pol0 brdrY4096 mkrY24144 layout0,-1 clk0,0,0,0,Y4096 pip3:1,CAM,usrY11,x53 out1tp0"},
        {eCMD_MVCARD_MVPIP, "MVPIP --enable 0", eERR_CMD_NOT_FOUND, ""},
        {eCMD_MVCARD_MVPIP, "MVPIP --pip 16 --enable 0", eERR_CMD_NOT_FOUND, ""},
        {eCMD_FRAME_SRC, "SRC --pip 3 -x 19", eERR_OK,
         "fmt1 pol0 brdrY4096 mkrY24144 layout0,-1 clk0,0,0,0,Y4096 pip3:1,M/E1 PGM,usrY4096,x19 out1tp0"},

        {eCMD_FRAME_TP, "TP --output 1 -t 3", eERR_OK,
         "fmt1 pol0 brdrY4096 mkrY24144 layout0,-1 clk0,0,0,0,Y4096 pip3:1,M/E1 PGM,usrY4096,x53 out1tp3"},
        {eCMD_FRAME_TP, "TP --output 2 -t 3", eERR_CMD_NOT_FOUND, ""},
        {eCMD_FRAME_RASTERCOL, "RASTERCOL --output 0 -y 5", eERR_CMD_NOT_FOUND, ""},
        {eCMD_MVCARD_MVOUTPUT, "MVOUTPUT --output 1", eERR_CMD_NOT_FOUND, ""},
        {eCMD_MVCARD_MVOUTPUT, "MVOUTPUT --output 2 --qsettings", eERR_CMD_NOT_FOUND, ""},
        {eCMD_FRAME_CARD, "CARD", eERR_CMD_NOT_FOUND, ""},
        {eCMD_FRAME_OUTPUT, "OUTPUT --output 0", eERR_CMD_NOT_FOUND, ""},
    };
    // Each case gets a fresh bench, so every row starts from the fresh summary.
    for (const Case& c : cases)
    {
        MVCardBench b;
        ASSERT_EQ(Summary(b), fresh);
        // The layout reset and the clock's second call are set to fail, so those lines answer
        // eERR_FAILED while the values and calls made before the failure remain.
        b.cmd.log.results = {{"layout.Reset", eERR_FAILED}, {"clock.Second", eERR_FAILED}};
        EXPECT_EQ(b.Run(c.line, c.number), c.result) << c.line;
        EXPECT_EQ(Summary(b), c.changed.empty() ? fresh : c.changed) << c.line;
        // The command name is the line's first word, or the whole line when it has no blank, as
        // for MVCARD or CARD.
        const std::string name(c.line, std::string(c.line).find_first_of(" ") == std::string::npos
                                           ? std::string(c.line).size()
                                           : std::string(c.line).find(' '));
        char code[16];
        // %+05d writes the result with its sign, zero-padded to five characters, so eERR_OK
        // becomes +0000, as in the query replies below.
        std::snprintf(code, sizeof code, "%+05d", static_cast<int>(c.result));
        // Every line, whether accepted or refused, leaves one reply made of the name, -e and the
        // code.
        EXPECT_EQ(b.console.Take(), name + " -e " + code) << c.line;
    }
}

TEST(MVCardCommands, QueriesAndMissingInterfaces)
{
    struct Case
    {
        INT32 number;
        const char* line;
        // Picks the record whose settings XML the reply must carry.
        XMLIF* (*answer)(MVCardSettings&);
    };
    // --qsettings answers with the chosen record's settings XML, and the other options on the same
    // line, such as --format 3 or --enable 1, are not applied.
    const Case cases[] = {
        {eCMD_MVCARD_MVCARD, "MVCARD --qsettings --norecurse --format 3", [](MVCardSettings& s) -> XMLIF* { return &s; }},
        {eCMD_MVCARD_MVLAYOUT, "MVLAYOUT --qsettings", [](MVCardSettings& s) -> XMLIF* { return s.GetMVLayoutXMLIF(); }},
        {eCMD_MVCARD_MVCLOCK, "MVCLOCK --qsettings --enable 1", [](MVCardSettings& s) -> XMLIF* { return s.GetMVClockXMLIF(); }},
        {eCMD_MVCARD_MVPIP, "MVPIP --pip 15 --qsettings", [](MVCardSettings& s) -> XMLIF* { return s.GetMVPIPXMLIF(15); }},
        {eCMD_MVCARD_MVOUTPUT, "MVOUTPUT --output 1 --qsettings", [](MVCardSettings& s) -> XMLIF* { return s.GetMVOutputXMLIF(1); }},
    };
    for (const Case& c : cases)
    {
        MVCardBench b;
        EXPECT_EQ(b.Run(c.line, c.number), eERR_OK) << c.line;
        // --norecurse leaves the children out of the reply, matching the recursion flag of ToText.
        const bool recurse = std::string(c.line).find("norecurse") == std::string::npos;
        // Every line here has a blank, so the name ends at the first one.
        const std::string name(c.line, std::string(c.line).find(' '));
        // The reply is the name, then -e +0000 for eERR_OK, then the XML straight after with no
        // separator.
        EXPECT_EQ(b.console.Take(), name + " -e +0000" + ToText(*c.answer(b.settings), XML_QUERY_SETTINGS, recurse))
            << c.line;
        EXPECT_EQ(b.settings.GetOutputFormat(), eMVFormat_1280x720p_5994);
        EXPECT_EQ(b.settings.GetMVClockGetIF()->GetClockEnable(), Mode_Off);
    }

    MVCardBench b;
    CmdLine line("MVCARD --format 3", eCMD_MVCARD_MVCARD, b.console.ui.get());
    // With the last record pointer null, the card answers eERR_NO_IMPLEMENTOR, and so does a null
    // command; neither call writes to the console or changes the format.
    EXPECT_EQ(b.handler.ProcessCmd(line.cmd.get(), &b.cmd, &b.settings, &b.settings, &b.settings, &b.status,
                                   &b.status, nullptr),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(b.handler.ProcessCmd(nullptr, &b.cmd, &b.settings, &b.settings, &b.settings, &b.status, &b.status,
                                   &b.status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(b.console.Take(), "");
    EXPECT_EQ(b.settings.GetOutputFormat(), eMVFormat_1280x720p_5994);
}

} // namespace
