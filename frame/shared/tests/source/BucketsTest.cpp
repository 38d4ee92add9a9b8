// The colour-bucket and source-bucket tables and their container: defaults,
// index fallbacks, XML order, the result-combining rule and the SRCBUCKETS and
// CBUCKETS commands.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cmd/MemoryConsole.h"
#include "source/SourceFakes.h"

namespace
{

using Calls = std::vector<std::string>;

// Builds one element line the way the indented text answer prints it, so Line("Y", 5, "  ") gives
// "  <Y>5</Y>\n".
std::string Line(const char* tag, int value, const char* indent)
{
    return std::string(indent) + "<" + tag + ">" + std::to_string(value) + "</" + tag + ">\n";
}

// One "Color" entry at the second level of "Bkts" (indent "    ").
std::string ColorEntry(int num, int y, int cr, int cb, const char* indent = "    ")
{
    // Children sit two spaces deeper than their entry's tag, as Text() indents them. Type is
    // written as -1 ahead of Y, Cr and Cb, and that order must match the table's output exactly.
    const std::string in = std::string(indent) + "  ";
    return std::string(indent) + "<Color Num=\"" + std::to_string(num) + "\">\n" + Line("Type", -1, in.c_str()) +
           Line("Y", y, in.c_str()) + Line("Cr", cr, in.c_str()) + Line("Cb", cb, in.c_str()) + indent +
           "</Color>\n";
}

// One default "Src" entry (a set matte), at the given indent.
std::string SrcEntry(int num, const char* indent, int xpt = 19, int type = 1)
{
    // These are the nine values in the order a source entry writes them. The defaults xpt 19 and
    // type 1 fit the ordinary buckets, and the clean-feed expectations pass their own.
    const std::string in = std::string(indent) + "  ";
    return std::string(indent) + "<Src Num=\"" + std::to_string(num) + "\">\n" + Line("Bkt", 0, in.c_str()) +
           Line("XPTInput", xpt, in.c_str()) + Line("SrcType", type, in.c_str()) +
           Line("TestPattern", 1, in.c_str()) + Line("MatteY", 4096, in.c_str()) +
           Line("MatteCr", 32769, in.c_str()) + Line("MatteCb", 32769, in.c_str()) +
           Line("MatteSrc", -1, in.c_str()) + Line("Lock", 0, in.c_str()) + indent + "</Src>\n";
}

// BT.709 studio range of R = G = B = 12779.
constexpr int kGreyY = 15028;

// Buckets 0 to 3 default to Y 4096 and buckets 4 to 10 to kGreyY, each with Cr and Cb 32768.
std::string DefaultColors(const char* indent)
{
    std::string s;
    for (int i = 0; i < 11; ++i)
        s += ColorEntry(i, i < 4 ? 4096 : kGreyY, 32768, 32768, indent);
    return s;
}

// There are 75 buckets less 36 to 38, which write nothing while unset, so the default answer holds
// 72 entries.
std::string DefaultSrcs(const char* indent)
{
    std::string s;
    for (int i = 0; i < 75; ++i)
        if (i < 36 || i > 38)
            s += SrcEntry(i, indent);
    return s;
}

// Past the last entry (index 11 up to 255) every accessor falls back to entry 0's object rather
// than failing, so a bad index quietly reaches bucket 0.
TEST(ColorBuckets, DefaultsAndIndexFallback)
{
    ColorBucketsSettings table;
    for (int i = 0; i < 11; ++i)
    {
        ColorGetIF* c = table.GetColorGetIF(static_cast<UINT8>(i));
        EXPECT_EQ(c->GetType(), eColorType_Local) << i;
        EXPECT_EQ(c->GetY(), i < 4 ? 4096 : kGreyY) << i;
        EXPECT_EQ(c->GetCr(), 32768) << i;
        EXPECT_EQ(c->GetCb(), 32768) << i;
        // m_num matches the index and becomes the Num attribute that each Color element carries.
        EXPECT_EQ(table.m_vColorSettings[i].m_num, i);
    }
    // In a settings table the defaults count as set, which is why a settings query writes all
    // eleven; a fresh status table reports nothing set.
    EXPECT_TRUE(table.AnythingSet());
    for (int index : {11, 200, 255})
    {
        EXPECT_EQ(table.GetColorSetIF(static_cast<UINT8>(index)), table.GetColorSetIF(0)) << index;
        EXPECT_EQ(table.GetColorGetIF(static_cast<UINT8>(index)), table.GetColorGetIF(0)) << index;
        EXPECT_EQ(table.GetColorXMLIF(static_cast<UINT8>(index)), table.GetColorXMLIF(0)) << index;
    }
    ColorBucketsStatus status;
    EXPECT_EQ(status.GetColorSetStatusIF(11), status.GetColorSetStatusIF(0));
    EXPECT_FALSE(status.AnythingSet());

    auto doc = Doc(nullptr);
    // A recursive settings query wraps the eleven entries in one ClrBkts numbered 0, with the
    // entries one indent level down.
    table.ToXML(*doc, XML_QUERY_SETTINGS, true);
    EXPECT_EQ(Text(*doc), "<ClrBkts Num=\"0\">\n" + DefaultColors("  ") + "</ClrBkts>\n");
}

// Buckets 36 to 38 answer their own inputs and SrcType_XPTInput from the getters yet hold no set
// flag, so they stay out of the XML until SetAll.
TEST(SrcBuckets, DefaultsAndIndexFallback)
{
    SrcBucketsSettings table;
    const std::pair<int, XPTInput> cleanFeeds[] = {
        {36, XPTInput_HME_MIX_RTN}, {37, XPTInput_FME0_BGMIX_RTN}, {38, XPTInput_FME1_BGMIX_RTN}};
    for (const auto& [bucket, input] : cleanFeeds)
    {
        EXPECT_FALSE(table.m_vSrcSettings[bucket].AnythingSet()) << bucket;
        EXPECT_EQ(table.GetSrcGetIF(static_cast<UINT8>(bucket))->GetXPTInput(), input) << bucket;
        EXPECT_EQ(table.GetSrcGetIF(static_cast<UINT8>(bucket))->GetSrcType(), SrcType_XPTInput) << bucket;
    }
    for (int index : {75, 200, 255})
    {
        EXPECT_EQ(table.GetSrcSetIF(static_cast<UINT8>(index)), table.GetSrcSetIF(0)) << index;
        EXPECT_EQ(table.GetSrcGetIF(static_cast<UINT8>(index)), table.GetSrcGetIF(0)) << index;
        EXPECT_EQ(table.GetSrcXMLIF(static_cast<UINT8>(index)), table.GetSrcXMLIF(0)) << index;
    }
    SrcBucketsStatus status;
    EXPECT_EQ(status.GetSrcGetStatusIF(75), status.GetSrcGetStatusIF(0));

    // 0..35 and 39..74 write all nine values, the clean feeds nothing ...
    auto doc = Doc(nullptr);
    table.ToXML(*doc, XML_QUERY_ALL, true);
    EXPECT_EQ(Text(*doc), "<SrcBkt Num=\"0\">\n" + DefaultSrcs("  ") + "</SrcBkt>\n");
    // ... until SetAll.
    table.SetAll();
    std::string all;
    for (int i = 0; i < 75; ++i)
    {
        // After SetAll the three clean feeds write their own inputs and SrcType 0, while every
        // other bucket writes the defaults 19 and 1.
        const int xpt = i == 36 ? 17 : i == 37 ? 61 : i == 38 ? 41 : 19;
        all += SrcEntry(i, "  ", xpt, i >= 36 && i <= 38 ? 0 : 1);
    }
    doc = Doc(nullptr);
    table.ToXML(*doc, XML_QUERY_SETTINGS, true);
    EXPECT_EQ(Text(*doc), "<SrcBkt Num=\"0\">\n" + all + "</SrcBkt>\n");

    // A copy keeps every entry's number and label.
    SrcBucketsSettings copy = table;
    doc = Doc(nullptr);
    copy.ToXML(*doc, XML_QUERY_SETTINGS, true);
    EXPECT_EQ(Text(*doc), "<SrcBkt Num=\"0\">\n" + all + "</SrcBkt>\n");
}

// Every entry of a table takes the table's label followed by the entry
// suffix alone: the entries of one table all trace under one name.
TEST(Buckets, DebugModeLabels)
{
    BucketsSettings settings;
    BucketsStatus status;
    BucketsHandler handler;
    settings.DebugMode(1, "F", false);
    status.DebugMode(2, "S", true);
    handler.DebugMode(3, "H", false);
    struct Row
    {
        const Debug* object;
        const char* label;
        UINT16 level;
        bool showtime;
    };
    // A label joins the container label, then COL for the colour table or SRC for the source
    // table, then the entry suffix (COL in records, CBS: in handlers), so "S" + "SRC" + "COL"
    // gives "SSRCCOL". Level and showtime pass unchanged down to every entry.
    const Row rows[] = {
        {&settings, "F", 1, false},
        {&settings.m_ColorBucketsSettings, "FCOL", 1, false},
        {&settings.m_ColorBucketsSettings.m_vColorSettings[0], "FCOLCOL", 1, false},
        {&settings.m_ColorBucketsSettings.m_vColorSettings[10], "FCOLCOL", 1, false},
        {&settings.m_SrcBucketsSettings, "FSRC", 1, false},
        {&settings.m_SrcBucketsSettings.m_vSrcSettings[74], "FSRCCOL", 1, false},
        {&status.m_ColorBucketsStatus.m_vColorStatus[4], "SCOLCOL", 2, true},
        {&status.m_SrcBucketsStatus.m_vSrcStatus[36], "SSRCCOL", 2, true},
        {&handler.m_ColorBucketsHandler, "HCOL", 3, false},
        {&handler.m_ColorBucketsHandler.m_vColorHandler[10], "HCOLCBS:", 3, false},
        {&handler.m_SrcBucketsHandler.m_vSrcHandler[0], "HSRCCBS:", 3, false},
        {&handler.m_SrcBucketsHandler.m_vSrcHandler[74], "HSRCCBS:", 3, false},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(r.object->GetDebugLabel(), r.label);
        EXPECT_EQ(r.object->GetDebugLevel(), r.level) << r.label;
        EXPECT_EQ(r.object->GetDebugShowTime(), r.showtime) << r.label;
    }
}

TEST(Buckets, ToXMLByQueryTypeAndChildOrder)
{
    BucketsSettings settings;
    BucketsStatus status;
    // The container writes ClrBkts before SrcBkt, with the entries two levels deep at an indent of
    // four spaces.
    const std::string full = "<Bkts Num=\"0\">\n  <ClrBkts Num=\"0\">\n" + DefaultColors("    ") +
                             "  </ClrBkts>\n  <SrcBkt Num=\"0\">\n" + DefaultSrcs("    ") + "  </SrcBkt>\n</Bkts>\n";
    struct Case
    {
        XMLIF* rec;
        eXMLQueryType type;
        bool recurse;
        std::string expected;
    };
    // Only a recursive settings or all query on the settings container writes anything. A
    // non-recursive query, a status query on settings and any query on the status container write
    // nothing, yet each still returns eERR_OK.
    const Case cases[] = {
        {&settings, XML_QUERY_SETTINGS, true, full},
        {&settings, XML_QUERY_ALL, true, full},
        {&settings, XML_QUERY_SETTINGS, false, ""},
        // The colours would write themselves for a status query; the tables do not ask them.
        {&settings, XML_QUERY_STATUS, true, ""},
        {&status, XML_QUERY_ALL, true, ""},
        {&status, XML_QUERY_STATUS, true, ""},
    };
    for (const Case& c : cases)
    {
        auto doc = Doc(nullptr);
        EXPECT_EQ(c.rec->ToXML(*doc, c.type, c.recurse), eERR_OK);
        EXPECT_EQ(Text(*doc), c.expected) << c.type << c.recurse;
    }

    // A query of type all on "Bkts": "ClrBkts" before "SrcBkt" (the request
    // names them the other way round).
    auto request = Doc("<Frame Num=\"0\"><Bkts Num=\"0\"><Query>3</Query><Recursive>0</Recursive>"
                       "<SrcBkt Num=\"0\"><Query>3</Query><Recursive>0</Recursive>"
                       "<Src Num=\"5\"><Query>3</Query><Recursive>0</Recursive></Src></SrcBkt>"
                       "<ClrBkts Num=\"0\"><Query>2</Query><Recursive>1</Recursive></ClrBkts></Bkts></Frame>");
    auto answer = Doc(nullptr);
    // The request must be positioned on Frame 0 before processing and released afterwards.
    ASSERT_EQ(request->SelectSection(eFrameSettings, 0), eERR_OK);
    BucketsHandler handler;
    // XML_QUERY_NONE is the inherited type, so the Query elements inside the request decide.
    // ClrBkts, being recursive, answers all eleven colours, while SrcBkt, not recursive, answers
    // only the Src 5 it names.
    EXPECT_EQ(handler.ProcessXMLQuery(*request, *answer, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*answer), "<Bkts Num=\"0\">\n  <ClrBkts Num=\"0\">\n" + DefaultColors("    ") +
                                 "  </ClrBkts>\n  <SrcBkt Num=\"0\">\n" + SrcEntry(5, "    ") +
                                 "  </SrcBkt>\n</Bkts>\n");
    EXPECT_EQ(request->UnSelectSection(eFrameSettings, 0), eERR_OK);
    // With no records, even a query of type all returns eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(handler.ProcessXMLQuery(*request, *answer, nullptr, nullptr, XML_QUERY_ALL), eERR_NO_IMPLEMENTOR);
}

TEST(Buckets, ProcessXMLSettingsReachesOnlyWhatTheDocumentHolds)
{
    struct Case
    {
        const char* frame; // the content of Frame 0
        Calls calls;
    };
    // Src 75 and Color 11 lie past the tables and are skipped, not sent to entry 0 as the getters
    // would send them. Colours run before sources whatever the document order, each colour
    // bracketed by StartChunk and EndChunk. A SrcBkt outside Bkts, or a Bkts numbered 1, reaches
    // nothing but still returns eERR_OK.
    const Case cases[] = {
        {"<Bkts Num=\"0\"><SrcBkt Num=\"0\"><Src Num=\"5\"><XPTInput>3</XPTInput></Src>"
         "<Src Num=\"75\"><XPTInput>4</XPTInput></Src></SrcBkt></Bkts>",
         {"s5.SetXPTInput(3)"}},
        {"<Bkts Num=\"0\"><SrcBkt Num=\"0\"><Src Num=\"74\"><Bkt>200</Bkt></Src></SrcBkt>"
         "<ClrBkts Num=\"0\"><Color Num=\"10\"><Y>1</Y></Color><Color Num=\"11\"><Y>2</Y></Color></ClrBkts></Bkts>",
         {"c10.StartChunk", "c10.SetY(1)", "c10.EndChunk", "s74.SetSrcBucket(200)"}},
        {"<SrcBkt Num=\"0\"><Src Num=\"5\"><XPTInput>3</XPTInput></Src></SrcBkt>", {}},
        {"<Bkts Num=\"1\"><SrcBkt Num=\"0\"><Src Num=\"5\"><XPTInput>3</XPTInput></Src></SrcBkt></Bkts>", {}},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string("<Frame Num=\"0\">") + c.frame + "</Frame>";
        auto doc = Doc(text.c_str());
        ASSERT_EQ(doc->SelectSection(eFrameSettings, 0), eERR_OK);
        RecordingBuckets impl;
        EXPECT_EQ(BucketsHandler().ProcessXMLSettings(*doc, &impl, &impl), eERR_OK) << c.frame;
        EXPECT_EQ(impl.log.calls, c.calls) << c.frame;
        EXPECT_EQ(doc->UnSelectSection(eFrameSettings, 0), eERR_OK) << c.frame;
    }

    // A settings record as the implementor: only bucket 5 changes.
    auto doc = Doc("<Bkts Num=\"0\"><SrcBkt Num=\"0\"><Src Num=\"5\"><SrcType>3</SrcType><Bkt>44</Bkt></Src>"
                   "</SrcBkt></Bkts>");
    BucketsSettings target;
    // UnSetAll runs first, so the answer shows only what the document set: Bkt 44 and SrcType 3 on
    // bucket 5. They appear in the table's field order rather than the document's, with no ClrBkts
    // at all.
    target.UnSetAll();
    EXPECT_EQ(BucketsHandler().ProcessXMLSettings(*doc, &target, nullptr), eERR_OK);
    auto out = Doc(nullptr);
    target.ToXML(*out, XML_QUERY_SETTINGS, true);
    EXPECT_EQ(Text(*out), "<Bkts Num=\"0\">\n  <SrcBkt Num=\"0\">\n    <Src Num=\"5\">\n      <Bkt>44</Bkt>\n"
                          "      <SrcType>3</SrcType>\n    </Src>\n  </SrcBkt>\n</Bkts>\n");
    // Settings need an implementor, so with both null the call returns eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(BucketsHandler().ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);

    RecordingBuckets impl;
    // A settings document holds no command, so ProcessXMLCommand makes no call, but it still
    // refuses a null implementor.
    EXPECT_EQ(BucketsHandler().ProcessXMLCommand(*doc, &impl), eERR_OK);
    EXPECT_EQ(BucketsHandler().ProcessXMLCommand(*doc, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_TRUE(impl.log.calls.empty());
}

// Where both tables give a code, the source table's failure wins, else the
// colour table's; a failure in one does not stop the other.
TEST(Buckets, ResultCombiningRule)
{
    struct Case
    {
        std::map<std::string, eSysErrors> results;
        eSysErrors result;
    };
    // The source's eERR_FAILED beats the colour's eERR_OUT_OF_RANGE, while a source
    // eERR_VALUE_ALREADY_SET leaves the colour's code standing.
    const Case cases[] = {
        {{}, eERR_OK},
        {{{"c2.SetY", eERR_OUT_OF_RANGE}}, eERR_OUT_OF_RANGE},
        {{{"s40.SetXPTInput", eERR_FAILED}}, eERR_FAILED},
        {{{"c2.SetY", eERR_OUT_OF_RANGE}, {"s40.SetXPTInput", eERR_FAILED}}, eERR_FAILED},
        {{{"c2.SetY", eERR_OUT_OF_RANGE}, {"s40.SetXPTInput", eERR_VALUE_ALREADY_SET}}, eERR_OUT_OF_RANGE},
    };
    for (const Case& c : cases)
    {
        // Through a settings message ...
        auto doc = Doc("<Bkts Num=\"0\"><ClrBkts Num=\"0\"><Color Num=\"2\"><Y>7</Y></Color></ClrBkts>"
                       "<SrcBkt Num=\"0\"><Src Num=\"40\"><XPTInput>8</XPTInput></Src></SrcBkt></Bkts>");
        RecordingBuckets impl;
        impl.log.results = c.results;
        EXPECT_EQ(BucketsHandler().ProcessXMLSettings(*doc, &impl, &impl), c.result);
        // Both setters are reached in every case, whatever the first one returned.
        EXPECT_EQ(impl.log.calls,
                  (Calls{"c2.StartChunk", "c2.SetY(7)", "c2.EndChunk", "s40.SetXPTInput(8)"}));

        // ... and through CallIF of a record holding the same two values.
        BucketsSettings rec;
        // The record is cleared first so that only Y 7 on colour 2 and input 8 on source 40 are
        // set and sent.
        rec.UnSetAll();
        rec.GetColorBucketsSetIF()->GetColorSetIF(2)->SetY(7);
        rec.GetSrcBucketsSetIF()->GetSrcSetIF(40)->SetXPTInput(static_cast<XPTInput>(8));
        RecordingBuckets target;
        target.log.results = c.results;
        EXPECT_EQ(rec.CallIF(&target), c.result);
        RecordingBuckets differing;
        differing.log.results = c.results;
        // DiffAndCallIF gives the same combined code.
        EXPECT_EQ(rec.DiffAndCallIF(&differing, &differing), c.result);
        Calls setters; // every entry brackets its (possibly empty) changes
        for (const std::string& call : differing.log.calls)
            if (call.find("Chunk") == std::string::npos)
                setters.push_back(call);
        EXPECT_EQ(setters, (Calls{"c2.SetY(7)", "s40.SetXPTInput(8)"}));
    }
    BucketsSettings rec;
    RecordingBuckets impl;
    // A missing implementor, as either argument of DiffAndCallIF, gives eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(rec.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(rec.DiffAndCallIF(&impl, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(Buckets, TextCommands)
{
    struct Case
    {
        const char* line;
        INT32 number;
        eSysErrors result;
        Calls calls;
        std::string sent;
    };
    // A query on one bucket answers its Src element alone, unindented and with no SrcBkt around
    // it.
    const std::string bucket3 = "SRCBUCKETS -e +0000<Src Num=\"3\">\n" + [] {
        std::string s = SrcEntry(3, "");
        return s.substr(s.find('\n') + 1);
    }();
    // A bucket past the table (75 or 11), or no --bucket, gives a parameter error with the reply
    // "-e -8999" and no setter call. --red sends its preset Y, Cr and Cb before -y 5 is applied,
    // so the later Y wins. -? answers a command line rebuilding bucket 0's values, and --norecurse
    // leaves only the bare reply. A name this handler does not own gives eERR_CMD_NOT_FOUND with
    // "-e -9000".
    const Case cases[] = {
        {"SRCBUCKETS --bucket 12 -x 21", eCMD_FRAME_SRCBUCKETS, eERR_OK, {"s12.SetXPTInput(21)"},
         "SRCBUCKETS -e +0000"},
        {"SRCBUCKETS --bucket 75 -x 21", eCMD_FRAME_SRCBUCKETS, eERR_CMD_PARAM_ERROR, {}, "SRCBUCKETS -e -8999"},
        {"SRCBUCKETS -x 21", eCMD_FRAME_SRCBUCKETS, eERR_CMD_PARAM_ERROR, {}, "SRCBUCKETS -e -8999"},
        {"SRCBUCKETS --bucket 3 --qall", eCMD_FRAME_SRCBUCKETS, eERR_OK, {}, bucket3},
        {"SRCBUCKETS --qall", eCMD_FRAME_SRCBUCKETS, eERR_OK, {},
         "SRCBUCKETS -e +0000<SrcBkt Num=\"0\">\n" + DefaultSrcs("  ") + "</SrcBkt>\n"},
        {"SRCBUCKETS --qall --norecurse", eCMD_FRAME_SRCBUCKETS, eERR_OK, {}, "SRCBUCKETS -e +0000"},
        {"CBUCKETS --bucket 10 -y 5 --red", eCMD_FRAME_CBUCKETS, eERR_OK,
         {"c10.SetY(10056)", "c10.SetCr(47104)", "c10.SetCb(29483)", "c10.SetY(5)"}, "CBUCKETS -e +0000"},
        {"CBUCKETS --bucket 11 -y 5", eCMD_FRAME_CBUCKETS, eERR_CMD_PARAM_ERROR, {}, "CBUCKETS -e -8999"},
        {"CBUCKETS -y 5", eCMD_FRAME_CBUCKETS, eERR_CMD_PARAM_ERROR, {}, "CBUCKETS -e -8999"},
        // The query options come first and answer for the whole table.
        {"CBUCKETS --bucket 3 --qall -y 5", eCMD_FRAME_CBUCKETS, eERR_OK, {},
         "CBUCKETS -e +0000<ClrBkts Num=\"0\">\n" + DefaultColors("  ") + "</ClrBkts>\n"},
        {"CBUCKETS --bucket 0 -?", eCMD_FRAME_CBUCKETS, eERR_OK, {},
         "CBUCKETS -e +0000CBUCKETS -y 4096 -r 32768 -b 32768\n -e 0\n"},
        {"BUCKETS", eCMD_FRAME_BUCKETS, eERR_CMD_NOT_FOUND, {}, "BUCKETS -e -9000"},
        {"SRC --bucket 1 -x 2", eCMD_FRAME_SRC, eERR_CMD_NOT_FOUND, {}, "SRC -e -9000"},
    };
    for (const Case& c : cases)
    {
        BucketsSettings settings;
        BucketsStatus status;
        RecordingBuckets impl;
        MemoryConsole console;
        CmdLine line(c.line, c.number, console.ui.get());
        // Queries answer from the settings record passed, which is why --qall and -? show the
        // defaults rather than the recorder's values.
        EXPECT_EQ(BucketsHandler().ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
                  c.result)
            << c.line;
        EXPECT_EQ(impl.log.calls, c.calls) << c.line;
        EXPECT_EQ(console.Take(), c.sent) << c.line;
    }

    // Each table's own handler refuses the other's number; a missing
    // interface gets no reply.
    BucketsSettings settings;
    BucketsStatus status;
    RecordingBuckets impl;
    MemoryConsole console;
    CmdLine src("SRCBUCKETS --bucket 1 -x 2", eCMD_FRAME_SRCBUCKETS, console.ui.get());
    EXPECT_EQ(ColorBucketsHandler().ProcessCmd(src.cmd.get(), &impl.colors, &impl.colors, &impl.colors,
                                               &settings.m_ColorBucketsSettings, &impl.colors, &impl.colors,
                                               &status.m_ColorBucketsStatus),
              eERR_CMD_NOT_FOUND);
    EXPECT_EQ(console.Take(), "SRCBUCKETS -e -9000");
    CmdLine clr("CBUCKETS --bucket 1 -y 2", eCMD_FRAME_CBUCKETS, console.ui.get());
    EXPECT_EQ(SrcBucketsHandler().ProcessCmd(clr.cmd.get(), &impl.srcs, &impl.srcs, &impl.srcs,
                                             &settings.m_SrcBucketsSettings, &impl.srcs, &impl.srcs,
                                             &status.m_SrcBucketsStatus),
              eERR_CMD_NOT_FOUND);
    EXPECT_EQ(console.Take(), "CBUCKETS -e -9000");
    CmdLine line("SRCBUCKETS --bucket 1 -x 2", eCMD_FRAME_SRCBUCKETS, console.ui.get());
    // With one interface null the command is refused as eERR_NO_IMPLEMENTOR before any setter
    // runs.
    EXPECT_EQ(BucketsHandler().ProcessCmd(line.cmd.get(), &impl, nullptr, &impl, &settings, &impl, &impl, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(console.Take(), "");
    EXPECT_TRUE(impl.log.calls.empty());
}

} // namespace
