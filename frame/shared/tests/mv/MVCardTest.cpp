// The multiviewer card: its records' XML, reading settings, status and
// command documents, query answers, the console commands and the table of
// output formats each native format allows.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "mv/MVFakes.h"
#include "platform/Log.h"

namespace
{

using Names = std::vector<std::string>;

// The child elements of the document's top element, as "Name" or "Name#Num".
Names ChildNames(const std::string& xml)
{
    // A parse failure leaves the document empty, so the null first child yields no children and
    // the list comes back empty.
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    Names out;
    for (pugi::xml_node n : doc.first_child().children())
    {
        pugi::xml_attribute num = n.attribute("Num");
        // A missing Num attribute tests false, which gives the bare element name.
        out.push_back(num ? std::string(n.name()) + "#" + num.value() : n.name());
    }
    return out;
}

std::string Frame(const std::string& card, int cmdType = 2)
{
    // Wraps the card body in Frame 0 and MVCard 0; settings documents use CmdType 2, and Command
    // below uses 1.
    return "<Frame Num=\"0\" CmdType=\"" + std::to_string(cmdType) + "\"><MVCard Num=\"0\">" + card +
           "</MVCard></Frame>";
}

// Applies a settings document inside its "Frame" to both records.
eSysErrors Apply(MVCardBench& b, const std::string& card, bool settings = true, bool status = true)
{
    // The Frame section must be selected before the handler reads the document. A null settings
    // pointer makes a status-only read, and a null status pointer makes a settings-only one.
    auto doc = Doc(Frame(card).c_str());
    doc->SelectSection(eFrameSettings, 0);
    return b.handler.ProcessXMLSettings(*doc, settings ? &b.settings : nullptr, status ? &b.status : nullptr);
}

// A command document, its "Frame" selected.
std::unique_ptr<FrameXMLData> Command(const std::string& card)
{
    auto doc = Doc(Frame(card, 1).c_str());
    doc->SelectSection(eFrameSettings, 0);
    return doc;
}

TEST(MVCard, FreshSettingsXML)
{
    MVCardSettings settings;
    const std::string xml = ToText(settings, XML_QUERY_SETTINGS);
    // Settings children come in this order: the format and polarity, then the layout, the clock,
    // the 16 windows, both outputs and the two colours.
    Names expected = {"VideoFormat", "DVIPol", "MVLayout#0", "MVClock#0"};
    for (int k = 0; k < 16; ++k)
        expected.push_back("MVPIP#" + std::to_string(k));
    expected.insert(expected.end(), {"MVOutput#0", "MVOutput#1", "BrdrClr#0", "MkrClr#0"}); // no empty "Card"
    EXPECT_EQ(ChildNames(xml), expected);

    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    pugi::xml_node card = doc.child("MVCard");
    EXPECT_STREQ(card.child_value("VideoFormat"), "1");
    EXPECT_STREQ(card.child_value("DVIPol"), "0");
    EXPECT_STREQ(card.child("BrdrClr").child_value("Y"), "4096"); // black
    EXPECT_STREQ(card.child("MVLayout").child_value("Type"), "0");

    // Each window's default title and source.
    struct Window
    {
        const char* title;
        const char* srcType;
        const char* xpt; // crosspoint input, or the bucket for type 3
    };
    // The defaults are listed by window number. Type 0 windows name a crosspoint input and type 3
    // windows name a bucket, so the check below reads Bkt or XPTInput by type.
    const Window windows[16] = {
        {"PREVIEW", "0", "7"}, {"PROGRAM", "0", "5"}, {"M/E1 PVW", "0", "57"}, {"M/E1 PGM", "0", "53"},
        {"AUX 1", "3", "0"},   {"AUX 2", "3", "1"},   {"AUX 3", "3", "2"},     {"AUX 4", "3", "3"},
        {"AUX 5", "3", "4"},   {"N1-1", "0", "19"},   {"N1-2", "0", "47"},     {"N1-3", "0", "27"},
        {"N1-4", "0", "49"},   {"N1-5", "0", "43"},   {"N1-6", "0", "63"},     {"N1-7", "0", "59"},
    };
    // k counts the windows as they are read, and the check after the loop confirms that exactly 16
    // were written.
    int k = 0;
    for (pugi::xml_node pip : card.children("MVPIP"))
    {
        const Window& w = windows[k];
        pugi::xml_node src = pip.child("PIPSrc");
        EXPECT_STREQ(pip.child_value("Mode"), "1") << k;
        EXPECT_STREQ(pip.child_value("UMDCustom"), "0") << k;
        EXPECT_STREQ(pip.child_value("Title"), w.title) << k;
        EXPECT_STREQ(src.child_value("SrcType"), w.srcType) << k;
        EXPECT_STREQ(src.child_value(std::string(w.srcType) == "3" ? "Bkt" : "XPTInput"), w.xpt) << k;
        EXPECT_STREQ(pip.child("UsrUMDClr").child_value("Type"), "4") << k;
        EXPECT_STREQ(pip.child("UMDClr").child_value("Type"), "4") << k;
        ++k;
    }
    EXPECT_EQ(k, 16);

    // Settings asked for status, and a status asked without recursion, leave nothing.
    EXPECT_EQ(ToText(settings, XML_QUERY_STATUS), "");
    // Status records write only with recursion, and then only the clock and the card base, Card#0.
    MVCardStatus status;
    EXPECT_EQ(ToText(status, XML_QUERY_ALL, false), "");
    EXPECT_EQ(ChildNames(ToText(status, XML_QUERY_STATUS)), (Names{"MVClock#0", "Card#0"}));
}

TEST(MVCard, OutOfRangeValuesAreReplaced)
{
    struct Case
    {
        std::string card;
        std::string expected; // the values that changed, as Summary shows them
        bool reported;
    };
    // Reads back the values an out-of-range element may touch: the format, the polarity, the
    // layout type, window 3 and the clock.
    auto summary = [](MVCardBench& b) {
        MVPIPGetIF* pip = b.settings.GetMVPIPGetIF(3);
        MVClockGetIF* clock = b.settings.GetMVClockGetIF();
        return "fmt" + Num(b.settings.GetOutputFormat()) + " pol" + Num(b.settings.GetDVISyncPolarity()) +
               " type" + Num(b.settings.GetMVLayoutGetIF()->GetMVLayoutType()) + " pip3:" +
               Num(pip->GetPIPEnable()) + "," + Num(pip->GetUMDTextCustom()) + "," + pip->GetUMDTitle() +
               " clk" + Num(clock->GetClockEnable()) + "," + Num(clock->GetClockPosition()) + "," +
               Num(clock->GetClock24HourMode()) + "," + Num(clock->GetClockLTCMode());
    };
    const std::string fresh = "fmt1 pol0 type0 pip3:1,0,M/E1 PGM clk0,0,0,0";
    // Format values past the range end at 14, while polarity 4, window mode 2 and the 24-hour
    // value 5 end at 0, and each of these is logged. Layout type 22 keeps the fresh 0, and an
    // empty Title is accepted but still logged. Window 16 is past the table and is skipped without
    // a report, while window 3 in the same document still changes.
    const Case cases[] = {
        {"<VideoFormat>14</VideoFormat>", "fmt14 pol0 type0 pip3:1,0,M/E1 PGM clk0,0,0,0", false},
        {"<VideoFormat>15</VideoFormat>", "fmt14 pol0 type0 pip3:1,0,M/E1 PGM clk0,0,0,0", true},
        {"<VideoFormat>-1</VideoFormat><DVIPol>3</DVIPol>", "fmt14 pol3 type0 pip3:1,0,M/E1 PGM clk0,0,0,0", true},
        {"<VideoFormat>3</VideoFormat><DVIPol>4</DVIPol>", "fmt3 pol0 type0 pip3:1,0,M/E1 PGM clk0,0,0,0", true},
        {"<MVLayout Num=\"0\"><Type>21</Type></MVLayout>", "fmt1 pol0 type21 pip3:1,0,M/E1 PGM clk0,0,0,0", false},
        {"<MVLayout Num=\"0\"><Type>22</Type></MVLayout>", fresh, true},
        {"<MVPIP Num=\"3\"><Mode>2</Mode><UMDCustom>1</UMDCustom><Title>CAM</Title></MVPIP>",
         "fmt1 pol0 type0 pip3:0,1,CAM clk0,0,0,0", true},
        {"<MVPIP Num=\"3\"><Title/></MVPIP>", "fmt1 pol0 type0 pip3:1,0, clk0,0,0,0", true},
        {"<MVPIP Num=\"3\"><Mode>0</Mode></MVPIP><MVPIP Num=\"16\"><Mode>0</Mode></MVPIP>",
         "fmt1 pol0 type0 pip3:0,0,M/E1 PGM clk0,0,0,0", false},
        {"<MVClock Num=\"0\"><ClckEn>1</ClckEn><ClckPos>20</ClckPos><Clck24>5</Clck24><ClckLTC>1</ClckLTC></MVClock>",
         "fmt1 pol0 type0 pip3:1,0,M/E1 PGM clk1,20,0,1", true},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh bench, so each row is measured against the defaults alone.
        MVCardBench b;
        ASSERT_EQ(summary(b), fresh);
        LogCapture log;
        EXPECT_EQ(Apply(b, c.card), eERR_OK) << c.card;
        EXPECT_EQ(summary(b), c.expected) << c.card;
        // Any log line counts as a report, and the log text is shown on failure.
        EXPECT_EQ(!log.All().empty(), c.reported) << c.card << log.All();

        // A status document reads none of the settings values.
        MVCardBench statusOnly;
        // With the settings pointer null, the same document leaves every settings value fresh.
        EXPECT_EQ(Apply(statusOnly, c.card, false, true), eERR_OK);
        EXPECT_EQ(summary(statusOnly), fresh) << c.card;
    }
}

TEST(MVCard, StatusDocumentReachesEveryChild)
{
    MVCardBench b;
    // In this status-only document the format element is ignored, while the clock's LTCDetect and
    // ClkSet and the card state reach the status record.
    EXPECT_EQ(Apply(b,
                    "<VideoFormat>3</VideoFormat><MVClock Num=\"0\"><LTCDetect>1</LTCDetect><ClkSet>300</ClkSet>"
                    "</MVClock><Card Num=\"0\"><CardState>2</CardState></Card>",
                    false, true),
              eERR_OK);
    EXPECT_EQ(b.settings.GetOutputFormat(), eMVFormat_1280x720p_5994);
    EXPECT_EQ(b.status.GetMVClockGetStatusIF()->GetLTCDetected(), 1);
    // ClkSet is narrowed to UINT8, so 300 is stored as 44 and compared through the same cast.
    EXPECT_EQ(b.status.GetMVClockGetStatusIF()->GetClockIsSet(), static_cast<UINT8>(300));
    // CardState 2 reads back as Card_Ready.
    EXPECT_EQ(b.status.GetCardGetStatusIF()->GetCardState(), Card_Ready);

    // Settings of output 1 only; an output or window past the tables is not read. An output without
    // its raster box answers the raster box's eERR_NOT_FOUND, which the card passes on.
    EXPECT_EQ(Apply(b, "<MVOutput Num=\"1\"><TestPattern Num=\"0\"><TestPattern>3</TestPattern></TestPattern>"
                       "</MVOutput><MVOutput Num=\"2\"><TestPattern Num=\"0\"><TestPattern>4</TestPattern>"
                       "</TestPattern></MVOutput>"),
              eERR_NOT_FOUND);
    // Output 0 had no element and keeps its pattern off; output 1 takes pattern 3 even though the
    // call as a whole answers eERR_NOT_FOUND.
    EXPECT_EQ(b.settings.GetMVOutputGetIF(0)->GetTestPatternGetIF()->GetTestPattern(), TestPattern_Off);
    EXPECT_EQ(b.settings.GetMVOutputGetIF(1)->GetTestPatternGetIF()->GetTestPattern(), 3);
    // Only outputs 0 and 1 and windows 0 to 15 exist; past them, the getters return nullptr.
    EXPECT_EQ(b.settings.GetMVOutputGetIF(2), nullptr);
    EXPECT_EQ(b.settings.GetMVPIPGetIF(16), nullptr);

    // With neither record to write into, the handler answers eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(b.handler.ProcessXMLSettings(*Doc(Frame("").c_str()), nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    // A document for MVCard 1 is accepted with eERR_OK but changes nothing here, so the format
    // keeps its fresh value.
    auto none = Doc("<Frame Num=\"0\" CmdType=\"2\"><MVCard Num=\"1\"><VideoFormat>3</VideoFormat></MVCard></Frame>");
    none->SelectSection(eFrameSettings, 0);
    EXPECT_EQ(b.handler.ProcessXMLSettings(*none, &b.settings, &b.status), eERR_OK);
    EXPECT_EQ(b.settings.GetOutputFormat(), eMVFormat_1280x720p_5994);
}

TEST(MVCard, QueryAnswersClockBeforeLayout)
{
    MVCardBench b;
    auto request = Doc("<MVCard Num=\"0\"><Query>3</Query><Recursive>1</Recursive></MVCard>");
    auto answer = Doc(nullptr);
    // This is a recursive query of settings and status together. Unlike the settings XML above,
    // the clock comes before the layout, and Card#0 sits between the outputs and the colours.
    EXPECT_EQ(b.handler.ProcessXMLQuery(*request, *answer, &b.settings, &b.status, XML_QUERY_NONE), eERR_OK);
    Names names = ChildNames(Text(*answer));
    // Guards the slices taken of the first and last five names.
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(Names(names.begin(), names.begin() + 5),
              (Names{"VideoFormat", "DVIPol", "MVClock#0", "MVLayout#0", "MVPIP#0"}));
    EXPECT_EQ(Names(names.end() - 5, names.end()),
              (Names{"MVOutput#0", "MVOutput#1", "Card#0", "BrdrClr#0", "MkrClr#0"}));

    // Status only: the clock's and the card base's values.
    auto statusAnswer = Doc(nullptr);
    // With only the status record, the answer holds just the clock and the card base, as in the
    // status XML.
    EXPECT_EQ(b.handler.ProcessXMLQuery(*request, *statusAnswer, nullptr, &b.status, XML_QUERY_STATUS), eERR_OK);
    EXPECT_EQ(ChildNames(Text(*statusAnswer)), (Names{"MVClock#0", "Card#0"}));
    // With no record at all, the query answers eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(b.handler.ProcessXMLQuery(*request, *statusAnswer, nullptr, nullptr, XML_QUERY_ALL),
              eERR_NO_IMPLEMENTOR);
    auto absent = Doc("<MVCard Num=\"1\"><Query>3</Query></MVCard>");
    auto empty = Doc(nullptr);
    // A query for MVCard 1 succeeds with nothing written to the answer.
    EXPECT_EQ(b.handler.ProcessXMLQuery(*absent, *empty, &b.settings, &b.status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*empty), "");
}

TEST(MVCard, CommandDocuments)
{
    struct Case
    {
        std::string card;
        std::vector<std::string> calls;
    };
    // Each case lists the calls the bench's command interface must record, in document order, and
    // absent elements make no call. Minute 65535 is passed on as is and Reset 30 is sent as 0. A
    // layout Type, or a clock other than number 0, makes no call.
    const Case cases[] = {
        // The controller's time setting, and a part of it.
        {"<MVClock Num=\"0\"><Hour>14</Hour><Minute>3</Minute><Second>5</Second></MVClock>",
         {"clock.Hour(14)", "clock.Minute(3)", "clock.Second(5)"}},
        {"<MVClock Num=\"0\"><Hour>14</Hour><Second>5</Second></MVClock>", {"clock.Hour(14)", "clock.Second(5)"}},
        {"<MVClock Num=\"0\"><Minute>65535</Minute></MVClock>", {"clock.Minute(65535)"}},
        {"<MVLayout Num=\"0\"><Reset>3</Reset></MVLayout>", {"layout.Reset(3)"}},
        {"<MVLayout Num=\"0\"><Reset>30</Reset></MVLayout>", {"layout.Reset(0)"}},
        {"<MVLayout Num=\"0\"><Type>5</Type></MVLayout><MVClock Num=\"1\"><Hour>1</Hour></MVClock>", {}},
    };
    for (const Case& c : cases)
    {
        MVCardBench b;
        LogCapture quiet;
        EXPECT_EQ(b.handler.ProcessXMLCommand(*Command(c.card), &b.cmd), eERR_OK) << c.card;
        EXPECT_EQ(b.cmd.log.calls, c.calls) << c.card;
        // Commands never write the settings record, so the layout type stays at its fresh value
        // even when the document carries Type 5.
        EXPECT_EQ(b.settings.GetMVLayoutGetIF()->GetMVLayoutType(), eMVLayoutType_Single_16_2L_14S);
    }
    MVCardBench b;
    // Only the hour call fails; the handler returns that failure after still making the minute and
    // second calls.
    b.cmd.log.results["clock.Hour"] = eERR_FAILED;
    EXPECT_EQ(b.handler.ProcessXMLCommand(*Command(cases[0].card), &b.cmd), eERR_FAILED);
    EXPECT_EQ(b.cmd.log.calls.size(), 3u); // a failure stops nothing
    // Without a command interface, the handler answers eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(b.handler.ProcessXMLCommand(*Command(cases[0].card), nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(MVCard, OutputFormatsOfEachNativeFormat)
{
    // Each string has one character per output format, 0 to 14, with '1' where the native format
    // allows that output. The last column, eMVFormat_Unknown, is always 0.
    const std::string k5994 = "010101000001010";
    const std::string k50 = "101010000010100";
    const std::string kProgressive = "111100111111110";
    const std::string kNone = "000000000000000";
    // By eFrameFormat, 0 to 34.
    const std::string table[] = {
        k5994,        k50,          k5994, kNone,        kProgressive, kNone,        k50,          kProgressive,
        kProgressive, kProgressive, kProgressive, kNone, kProgressive, kNone,        kNone,        kNone,
        kNone,        kNone,        k5994, kNone,        k50,          kProgressive, kNone,        kProgressive,
        kProgressive, kProgressive, k5994, k50,          k5994,        kNone,        k50,          k5994,
        kNone,        k50,          kNone,
    };
    // Walks native formats 0 to 34, eFrameFormat_Unknown included, and builds each row from
    // IsOutputFormatSupported.
    for (int native = 0; native <= eFrameFormat_Unknown; ++native)
    {
        std::string row;
        for (int out = 0; out <= eMVFormat_Unknown; ++out)
            row += IsOutputFormatSupported(static_cast<eFrameFormat>(native), static_cast<eMVFormat>(out)) ? '1' : '0';
        EXPECT_EQ(row, table[native]) << "native format " << native;
        // Output formats 15 and -1 lie outside the enum's range and are refused for every native
        // format, as is native format 99.
        EXPECT_FALSE(IsOutputFormatSupported(static_cast<eFrameFormat>(native), static_cast<eMVFormat>(15)));
        EXPECT_FALSE(IsOutputFormatSupported(static_cast<eFrameFormat>(native), static_cast<eMVFormat>(-1)));
    }
    EXPECT_FALSE(IsOutputFormatSupported(static_cast<eFrameFormat>(99), eMVFormat_1280x720p_50));
}

} // namespace
