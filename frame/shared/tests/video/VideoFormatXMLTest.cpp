/*
 * Tests the XML side of video formats. VideoFormatSettings and VideoFormatStatus write a
 * VideoFormat section into a frame document, and VideoFormatHandler reads settings, queries and
 * commands back out of one. FrameDoc wraps a Frame 0 document with its cursor on Frame, and Xml
 * renders it for exact text comparison. After each handler call the cursor must be back on Frame,
 * which is what lets a caller go on to the next section.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "VideoFormatTestSupport.h"
#include "platform/Log.h"
#include "video/VideoFormatContainer.h"
#include "video/VideoFormatHandler.h"
#include "video/VideoFormatSettings.h"
#include "xml/FrameXMLData.h"

using Lines = std::vector<std::string>;

namespace
{
// Renders the whole document, so expectations compare exact text, including newlines and the
// self-closing form of an empty Frame.
std::string Xml(FrameXMLData& doc)
{
    std::string s;
    doc.GetXMLString(s, true, false);
    return s;
}

// A frame document holding `inner` in Frame 0, cursor on Frame.
struct FrameDoc
{
    // text is declared before doc, so the string exists when doc parses its c_str(). error starts
    // as eERR_FAILED, so the first check passes only if the constructor writes eERR_OK.
    explicit FrameDoc(const std::string& inner = "")
        : text("<Frame Num=\"0\">" + inner + "</Frame>"), doc(text.c_str(), &error)
    {
        EXPECT_EQ(error, eERR_OK);
        EXPECT_EQ(doc.SelectSection(eFrameSettings, 0), eERR_OK);
    }
    std::string text;
    eSysErrors error = eERR_FAILED;
    FrameXMLData doc;
};

// The standard 1920x1080i @50 settings after H polarity is set to 'N': HSP holds 78, VSP 80, and
// VFEnum the table number 2900.
const char* const kI50Section =
    "<VideoFormat Num=\"0\">\n<Name>1920x1080i @50</Name>\n<HFreq>28125</HFreq>\n<HSync>44</HSync>\n"
    "<HActive>1920</HActive>\n<HFP>528</HFP>\n<HTotal>2640</HTotal>\n<VFreq>50.000000</VFreq>\n<VSync>10</VSync>\n"
    "<VActive>1080</VActive>\n<VFP>4</VFP>\n<VTotal>1125</VTotal>\n<HSP>78</HSP>\n<VSP>80</VSP>\n"
    "<AR>1.777778</AR>\n<Interlaced>73</Interlaced>\n<PixelClk>74.250000</PixelClk>\n<VFType>4</VFType>\n"
    "<VFEnum>2900</VFEnum>\n</VideoFormat>\n";
} // namespace

TEST(VideoFormatXML, SettingsFormAndRoundTrip)
{
    eSysErrors e;
    VideoFormatSettings s("1920x1080i @50", &e);
    s.FormatSetHSyncPolarity('N');

    FrameDoc out;
    // XML_QUERY_SETTINGS writes the full section inside Frame.
    EXPECT_EQ(s.ToXML(out.doc, XML_QUERY_SETTINGS, true), eERR_OK);
    EXPECT_EQ(Xml(out.doc), std::string("<Frame Num=\"0\">\n") + kI50Section + "</Frame>\n");

    // Read back through the handler: every field as before, 'N' and 'P' included.
    FrameDoc in(kI50Section);
    VideoFormatSettings back;
    VideoFormatHandler handler;
    // Reading into a fresh VideoFormatSettings must reproduce the record byte for byte, since
    // memcmp compares all sizeof(vidf) bytes; the polarity checks below confirm that both
    // character values survive.
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &back, nullptr), eERR_OK);
    EXPECT_EQ(std::memcmp(back.FormatGetVideoFormatStruct(), s.FormatGetVideoFormatStruct(), sizeof(vidf)), 0);
    EXPECT_EQ(back.FormatGetHSyncPolarity(), 'N');
    EXPECT_EQ(back.FormatGetVSyncPolarity(), 'P');

    // Only set fields; an empty name writes no element.
    VideoFormatSettings partial;
    // UnSetAll clears the is-set flags, so only the two setters below count. The empty name counts
    // as set but still writes no element.
    partial.UnSetAll();
    partial.FormatSetName("");
    partial.FormatSetHorTotalPixels(2200);
    FrameDoc few;
    EXPECT_EQ(partial.ToXML(few.doc, XML_QUERY_ALL, false), eERR_OK);
    EXPECT_EQ(Xml(few.doc), "<Frame Num=\"0\">\n<VideoFormat Num=\"0\">\n<HTotal>2200</HTotal>\n</VideoFormat>\n"
                            "</Frame>\n");

    // Status queries write nothing and leave no section; nothing set, none either.
    struct Row
    {
        const char* what;
        std::function<eSysErrors(FrameDataStorage&)> write;
    };
    VideoFormatStatus status;
    VideoFormatSettings unset;
    unset.UnSetAll();
    // Each writer must return eERR_OK and leave Frame empty. The cases are settings under a status
    // query or no query, the status under any query, and settings with nothing set.
    const Row rows[] = {
        {"settings, status query", [&](FrameDataStorage& d) { return s.ToXML(d, XML_QUERY_STATUS, true); }},
        {"settings, no query", [&](FrameDataStorage& d) { return s.ToXML(d, XML_QUERY_NONE, true); }},
        {"status, all", [&](FrameDataStorage& d) { return status.ToXML(d, XML_QUERY_ALL, true); }},
        {"nothing set", [&](FrameDataStorage& d) { return unset.ToXML(d, XML_QUERY_SETTINGS, true); }},
    };
    for (const Row& r : rows)
    {
        // Each row gets a fresh document, so an empty result cannot be hidden by an earlier row's
        // section.
        FrameDoc d;
        EXPECT_EQ(r.write(d.doc), eERR_OK) << r.what;
        EXPECT_EQ(Xml(d.doc), "<Frame Num=\"0\" />\n") << r.what;
    }

    // The status leaves an existing section with content as it found it.
    FrameDoc both;
    // Settings written with XML_QUERY_ALL and false give the same text as out, which used
    // XML_QUERY_SETTINGS and true. The status then writes into that section without changing it.
    s.ToXML(both.doc, XML_QUERY_ALL, false);
    EXPECT_EQ(status.ToXML(both.doc, XML_QUERY_ALL, false), eERR_OK);
    EXPECT_EQ(Xml(both.doc), Xml(out.doc));
}

TEST(VideoFormatXML, ProcessXMLSettings)
{
    VideoFormatHandler handler;
    struct Row
    {
        const char* what;
        const char* inner;
        Lines calls;
        Lines errors;
    };
    // Setter calls follow the handler's fixed order, not the document's: Interlaced comes first in
    // the text but last in the calls. An out-of-range VFType or VFEnum is still passed to its
    // setter, with the replacement value the log names. A section numbered 1, or a missing
    // section, produces no chunk at all.
    const Row rows[] = {
        {"one value", "<VideoFormat Num=\"0\"><HTotal>2200</HTotal></VideoFormat>",
         {"StartChunk", "HorTotal(2200)", "EndChunk"}, {}},
        {"class and number out of range",
         "<VideoFormat Num=\"0\"><VFType>64</VFType><VFEnum>5001</VFEnum></VideoFormat>",
         {"StartChunk", "Type(16)", "VidFNumber(0)", "EndChunk"},
         {"Error! GetINT32. Tag VFType Value 64 out of range 64. Set to 16. Min 0, Max 32",
          "Error! GetINT32. Tag VFEnum Value 5001 out of range 5001. Set to 0. Min 0, Max 4700"}},
        {"polarities and scan by character code",
         "<VideoFormat Num=\"0\"><Interlaced>83</Interlaced><HSP>78</HSP><VSP>80</VSP></VideoFormat>",
         {"StartChunk", "HSyncPolarity(N)", "VSyncPolarity(P)", "Interlaced(S)", "EndChunk"}, {}},
        {"another instance", "<VideoFormat Num=\"1\"><HTotal>2200</HTotal></VideoFormat>", {}, {}},
        {"no section", "<Rect Num=\"0\"/>", {}, {}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        FrameDoc in(r.inner);
        // A fresh recorder and log per row keep the calls and error lines to that row alone.
        RecordingSetIF rec;
        LogCapture log;
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &rec, nullptr), eERR_OK);
        EXPECT_EQ(rec.calls, r.calls);
        EXPECT_EQ(log.Texts(LogChannel::Error), r.errors);
        // The cursor is back on Frame.
        EXPECT_EQ(in.doc.SelectSection(eFrameSettings, 0), eERR_DATA_ALREADY_SELECTED);
    }

    FrameDoc in("<VideoFormat Num=\"0\"><HTotal>2200</HTotal></VideoFormat>");
    // With neither a setter target nor a status target the handler refuses; a status target alone
    // is enough for eERR_OK.
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    VideoFormatStatus status;
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, &status), eERR_OK);

    // A container applies its limits; the handler still answers eERR_OK.
    eSysErrors e;
    // VideoFormatContainer applies its own limits: 100 is below its 2112 minimum and 79 arrives as
    // 'O', which is no polarity. Both fields keep their 1920x1080i @50 values and the rejections
    // are only logged.
    VideoFormatContainer c("1920x1080i @50", &e);
    FrameDoc bad("<VideoFormat Num=\"0\"><HTotal>100</HTotal><HSP>79</HSP></VideoFormat>");
    LogCapture log;
    EXPECT_EQ(handler.ProcessXMLSettings(bad.doc, &c, nullptr), eERR_OK);
    EXPECT_EQ(c.FormatGetHorTotalPixels(), 2640);
    EXPECT_EQ(c.FormatGetHSyncPolarity(), 'P');
    EXPECT_EQ(log.Texts(LogChannel::Error),
              (Lines{"VideoFormatContainer: 100 out of range. HTOTAL pixels[2112...4095]\r\n",
                     "VideoFormatSettings: O out of range. H Polarity [N or P]\r\n"}));
}

TEST(VideoFormatXML, ProcessXMLQueryAndCommand)
{
    eSysErrors e;
    VideoFormatSettings s("1920x1080i @50", &e);
    s.FormatSetHSyncPolarity('N');
    VideoFormatStatus status;
    VideoFormatHandler handler;
    // answered is the full section inside Frame; empty is a Frame with no section.
    const std::string answered = std::string("<Frame Num=\"0\">\n") + kI50Section + "</Frame>\n";
    const std::string empty = "<Frame Num=\"0\" />\n";

    struct Row
    {
        const char* what;
        const char* request;
        eXMLQueryType passed;
        std::string response;
    };
    // Query 2 and 3 in the section answer with the settings. Query 1 answers nothing, because the
    // status writes no fields. Without a query nothing is written, unless the parent passes
    // XML_QUERY_SETTINGS down, which answers even when the request has no section.
    const Row rows[] = {
        {"settings asked in the section",
         "<VideoFormat Num=\"0\"><Query>2</Query><Recursive>0</Recursive></VideoFormat>", XML_QUERY_NONE, answered},
        {"all asked", "<VideoFormat Num=\"0\"><Query>3</Query><Recursive>1</Recursive></VideoFormat>",
         XML_QUERY_NONE, answered},
        {"status asked: nothing to write",
         "<VideoFormat Num=\"0\"><Query>1</Query><Recursive>0</Recursive></VideoFormat>", XML_QUERY_NONE, empty},
        {"no header", "<VideoFormat Num=\"0\"/>", XML_QUERY_NONE, empty},
        {"not asked", "", XML_QUERY_NONE, empty},
        {"passed down by the parent", "", XML_QUERY_SETTINGS, answered},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        FrameDoc request(r.request);
        FrameDoc response;
        EXPECT_EQ(handler.ProcessXMLQuery(request.doc, response.doc, &s, &status, r.passed), eERR_OK);
        EXPECT_EQ(Xml(response.doc), r.response);
        // Both the request and the response cursors must be back on Frame.
        EXPECT_EQ(request.doc.SelectSection(eFrameSettings, 0), eERR_DATA_ALREADY_SELECTED);
        EXPECT_EQ(response.doc.SelectSection(eFrameSettings, 0), eERR_DATA_ALREADY_SELECTED);
    }
    FrameDoc request, response;
    // With neither settings nor status the query is refused, even though the request is empty.
    EXPECT_EQ(handler.ProcessXMLQuery(request.doc, response.doc, nullptr, nullptr, XML_QUERY_ALL),
              eERR_NO_IMPLEMENTOR);

    // "Reset" calls SetDefaultsWithSameVFS once; its result is not passed on.
    struct Cmd : VideoFormatCmdIF
    {
        int resets = 0;
        eSysErrors SetDefaultsWithSameVFS() override
        {
            ++resets;
            return eERR_FAILED;
        }
        eSysErrors SetFormatByName(const char*) override { return eERR_OK; }
        eSysErrors SetFormatByFormatNumber(eVidFNumber) override { return eERR_OK; }
    };
    // Reset, either empty or with a value, triggers one call. Save triggers none, and Reset
    // outside a VideoFormat section is ignored. The eERR_FAILED from the interface never reaches
    // the handler's result.
    const std::pair<const char*, int> commands[] = {
        {"<VideoFormat Num=\"0\"><Reset/></VideoFormat>", 1},
        {"<VideoFormat Num=\"0\"><Reset>1</Reset></VideoFormat>", 1},
        {"<VideoFormat Num=\"0\"><Save/></VideoFormat>", 0},
        {"<Reset/>", 0},
    };
    for (const auto& [inner, resets] : commands)
    {
        FrameDoc doc(inner);
        Cmd cmd;
        EXPECT_EQ(handler.ProcessXMLCommand(doc.doc, &cmd), eERR_OK) << inner;
        EXPECT_EQ(cmd.resets, resets) << inner;
    }
    // A null command interface is refused, whatever the document holds.
    EXPECT_EQ(handler.ProcessXMLCommand(request.doc, nullptr), eERR_NO_IMPLEMENTOR);
}
