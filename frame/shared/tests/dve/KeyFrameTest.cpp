/*
 * Checks key frame settings, status and handler: defaults, and XML output with the key frame's own
 * values first and then its five children; copying and instance numbers; debug labels and logging;
 * pushing values to a recorder through CallIF and DiffAndCallIF; applying settings documents;
 * answering query and reset documents; and routing text commands to the key frame or to one of its
 * children. The recorders log each call to the key frame's own setters as "Setter(value)" and keep
 * the children as plain records, so the tests compare call strings and the values that land. kOwn
 * is what a fresh key frame writes for itself, and Values prints the five own values on one line.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DVETestSupport.h"
#include "cmd/CmdLUT.h"
#include "platform/Log.h"

using namespace geometry_test;
using namespace dve_test;

namespace
{
// A fresh key frame's own values in the order it writes them: opacity, flip, strobe mode, strobe
// interval and freeze.
const std::string kOwn = "<Opacity>100.000000</Opacity>\n<DVEFlp>0</DVEFlp>\n<StrobeMode>0</StrobeMode>\n"
                         "<StrobeInt>2</StrobeInt>\n<FreezeMode>0</FreezeMode>\n";

// One child's own text as it writes itself (recursively, for settings).
template <class Child>
std::string ChildText(Child& child)
{
    // Writes with the settings query and recursion on, which is also how the key frame writes each
    // child inside itself.
    EmptyDoc out;
    child.ToXML(out.doc, XML_QUERY_SETTINGS, true);
    return out.Text();
}

// opacity flip strobe interval freeze.
std::string Values(KeyFrameGetIF& k)
{
    // Five short numbers fit well within 64 characters; snprintf truncates rather than overruns.
    char text[64];
    std::snprintf(text, sizeof text, "%g %d %d %u %d", k.GetOpacity(), k.GetDVEFlipMode(), k.GetStrobeMode(),
                  static_cast<unsigned>(k.GetStrobeInterval()), k.GetFreezeMode());
    return text;
}
} // namespace

TEST(KeyFrame, NewKeyFrameWritesOwnValuesThenFiveChildrenInOrder)
{
    KeyFrameSettings key;
    key.SetOpacity(40.0f);
    key.Init(1);
    EXPECT_EQ(key.m_num, 1);
    EXPECT_EQ(Values(key), "40 0 0 2 0"); // Init leaves the key frame's own values
    key.SetDefaults();
    // SetDefaults sets both windows to the full 1920x1080 frame.
    EXPECT_EQ(Window(key.m_PIPSettings.m_IWINRectSettings), "0,0 1920x1080");
    EXPECT_EQ(Window(key.m_PIPSettings.m_OWINRectSettings), "0,0 1920x1080");
    EXPECT_EQ(key.m_PIPSettings.m_MaskSettings.GetLeft(), 0.0f);
    // The video colour has the DVE ranges.
    EXPECT_EQ(key.m_VideoColorSettings.GetMaxBrightness(), 200);
    EXPECT_EQ(key.m_VideoColorSettings.GetMinHue(), -180);

    EmptyDoc out;
    EXPECT_EQ(key.ToXML(out.doc, XML_QUERY_SETTINGS, true), eERR_OK);
    // The children follow in PIP, source, video colour, border and shadow order, and each writes
    // its own element, numbered 0.
    const std::string children = ChildText(key.m_PIPSettings) + ChildText(key.m_SrcSettings) +
                                 ChildText(key.m_VideoColorSettings) + ChildText(key.m_BorderSettings) +
                                 ChildText(key.m_ShadowSettings);
    EXPECT_EQ(out.Text(), "<KyFrm Num=\"1\">\n" + kOwn + children + "</KyFrm>\n");
    for (const char* section : {"<PIP Num=\"0\">", "<DVESrc Num=\"0\">", "<VideoColor Num=\"0\">", "<Brdr Num=\"0\">",
                                "<Shdw Num=\"0\">"})
        EXPECT_NE(children.find(section), std::string::npos) << section;

    struct Row
    {
        eXMLQueryType type;
        bool recurse;
        std::string xml;
    };
    // Querying everything without recursion gives only the own values, and a status query or no
    // query gives nothing, since settings hold no status.
    const Row rows[] = {
        {XML_QUERY_ALL, false, "<KyFrm Num=\"1\">\n" + kOwn + "</KyFrm>\n"},
        {XML_QUERY_STATUS, true, ""},
        {XML_QUERY_NONE, true, ""},
    };
    for (const Row& row : rows)
    {
        EmptyDoc doc;
        EXPECT_EQ(key.ToXML(doc.doc, row.type, row.recurse), eERR_OK);
        EXPECT_EQ(doc.Text(), row.xml) << row.type;
    }

    // A key frame's status writes nothing for any query, with or without recursion.
    KeyFrameStatus status;
    status.Init(1);
    for (eXMLQueryType type : {XML_QUERY_ALL, XML_QUERY_STATUS})
        for (bool recurse : {false, true})
        {
            EmptyDoc doc;
            EXPECT_EQ(status.ToXML(doc.doc, type, recurse), eERR_OK);
            EXPECT_EQ(doc.Text(), "");
        }
}

TEST(KeyFrame, CopiesInstanceLabelsAndTraces)
{
    KeyFrameSettings key;
    key.Init(1);
    key.SetStrobeInterval(9);
    key.m_ShadowSettings.SetShadowMode(Mode_On);
    // A copy keeps the number and writes the same text; SetInstance then changes only the number,
    // and the windows and colour ranges stay.
    KeyFrameSettings copy = key;
    EXPECT_EQ(copy.m_num, 1);
    EXPECT_EQ(ChildText(copy), ChildText(key));
    copy.SetInstance(0);
    EXPECT_EQ(copy.m_num, 0);
    EXPECT_EQ(Window(copy.m_PIPSettings.m_OWINRectSettings), "0,0 1920x1080");
    EXPECT_EQ(copy.m_VideoColorSettings.GetMaxSaturation(), 200); // the DVE ranges travel with a copy

    // Each child's label begins with the given prefix, and a grandchild adds its own part, as in
    // "KSHD:RCT".
    copy.DebugMode(1, "K", false);
    EXPECT_EQ(copy.m_PIPSettings.GetDebugLabel(), "KPIP:");
    EXPECT_EQ(copy.m_SrcSettings.GetDebugLabel(), "KSRC");
    EXPECT_EQ(copy.m_VideoColorSettings.GetDebugLabel(), "KVC:");
    EXPECT_EQ(copy.m_BorderSettings.GetDebugLabel(), "KBRD:");
    EXPECT_EQ(copy.m_ShadowSettings.m_RectSettings.GetDebugLabel(), "KSHD:RCT");
    KeyFrameStatus status;
    status.DebugMode(1, "S", false);
    EXPECT_EQ(status.m_SrcStatus.GetDebugLabel(), "SSRC:");
    EXPECT_EQ(status.m_BorderStatus.GetDebugLabel(), "SBRD:");
    KeyFrameHandler handler(1);
    handler.DebugMode(1, "H", false);
    EXPECT_EQ(handler.m_ShadowHandler.GetDebugLabel(), "HSHD:");

    // With debugging on, SetDefaults logs each own setter under the label, from freeze mode
    // through to strobe interval.
    LogCapture log;
    copy.SetDefaults();
    EXPECT_EQ(log.All(), "[K]KeyFrameSettings::SetFreezeMode(0)\n[K]KeyFrameSettings::SetOpacity(100.000000)\n"
                         "[K]KeyFrameSettings::SetDVEFlipMode(0)\n[K]KeyFrameSettings::SetStrobeMode(0)\n"
                         "[K]KeyFrameSettings::SetStrobeInterval(2)\n");
}

TEST(KeyFrame, CallIFPushesOwnValuesThenTheChildren)
{
    KeyFrameSettings key;
    // With every flag cleared, CallIF pushes only the own values set afterwards as logged calls;
    // the child values reach the target's plain records without appearing in the log.
    key.UnSetAll();
    EXPECT_FALSE(key.AnythingSet());
    key.SetStrobeInterval(12);
    key.m_BorderSettings.SetBorderWidth(6.0f);
    key.m_ShadowSettings.m_RectSettings.SetHPos(-2);
    KeyFrameRecorder target;
    EXPECT_EQ(key.CallIF(&target), eERR_OK);
    EXPECT_EQ(target.Calls(), "SetStrobeInterval(12) ");
    EXPECT_EQ(target.values.m_BorderSettings.GetBorderWidth(), 6.0f);
    EXPECT_EQ(target.values.m_ShadowSettings.m_RectSettings.GetHPos(), -2);

    target.calls.clear();
    key.SetAll();
    key.SetOpacity(99.5f);
    target.result = eERR_FAILED;
    // After SetAll every own value is compared with the target's, and only setters whose values
    // differ are called; the recorder's failure becomes the result.
    EXPECT_EQ(key.DiffAndCallIF(&target, &target), eERR_FAILED);
    EXPECT_EQ(target.Calls(), "SetOpacity(99.5) "); // the interval is the same on both sides
    EXPECT_EQ(key.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    KeyFrameStatus status;
    EXPECT_EQ(status.CallIF(&status), eERR_OK);
}

TEST(KeyFrame, SettingsDocumentCorrectsEnumerationsAndKeepsChildFaults)
{
    struct Row
    {
        const char* inner;
        eSysErrors result;
        const char* calls;
        const char* values; // the target starts new: 100 0 0 2 0
    };
    // A flip of 5 and a strobe mode of 2 come out as 0, and 65538 ends as an interval of 2, while
    // opacity 150 is taken as sent. Calls follow the key frame's own order, not the document's. A
    // document for key frame 0 is ignored by the handler for key frame 1.
    const Row rows[] = {
        {"<KyFrm Num=\"1\"><DVEFlp>5</DVEFlp></KyFrm>", eERR_OK, "SetDVEFlipMode(0) ", "100 0 0 2 0"},
        {"<KyFrm Num=\"1\"><FreezeMode>1</FreezeMode><StrobeInt>65538</StrobeInt><Opacity>150</Opacity>"
         "<StrobeMode>2</StrobeMode></KyFrm>",
         eERR_OK, "SetOpacity(150) SetStrobeMode(0) SetStrobeInterval(2) SetFreezeMode(1) ", "150 0 0 2 1"},
        // A child's fault is the result; the key frame's own values still apply.
        {"<KyFrm Num=\"1\"><DVEFlp>3</DVEFlp><Shdw Num=\"0\"><Rect Num=\"0\"><HPos>4</HPos></Rect></Shdw></KyFrm>",
         eERR_NOT_FOUND, "SetDVEFlipMode(3) ", "100 3 0 2 0"},
        {"<KyFrm Num=\"0\"><DVEFlp>3</DVEFlp></KyFrm>", eERR_OK, "", "100 0 0 2 0"},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.inner + "</Frame>", eFrameSettings, 0);
        KeyFrameRecorder target;
        KeyFrameStatus status;
        KeyFrameHandler handler(1);
        EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &target, &status), row.result) << row.inner;
        EXPECT_EQ(target.Calls(), row.calls) << row.inner;
        EXPECT_EQ(Values(target), row.values) << row.inner;
    }

    // Children reached through the key frame, and a failing setter kept.
    ReceivedDoc in("<Frame Num=\"0\"><KyFrm Num=\"1\"><Opacity>20</Opacity><Brdr Num=\"0\"><BrdrWdth>7</BrdrWdth>"
                   "</Brdr><VideoColor Num=\"0\"><Bright>190</Bright></VideoColor><DVESrc Num=\"0\"><XPT>5</XPT>"
                   "</DVESrc></KyFrm></Frame>",
                   eFrameSettings, 0);
    KeyFrameRecorder target;
    // Every logged setter answers failure, yet the border width and brightness below still land in
    // the child records.
    target.result = eERR_FAILED;
    KeyFrameHandler handler;
    // Init(1) numbers the handler so that it takes the KyFrm element with Num 1.
    handler.Init(1);
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, &target, nullptr), eERR_FAILED);
    EXPECT_EQ(target.values.m_BorderSettings.GetBorderWidth(), 7.0f);
    EXPECT_EQ(target.values.m_VideoColorSettings.GetBrightness(), 190);
    EXPECT_EQ(handler.ProcessXMLSettings(in.doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(KeyFrame, QueryAndResetCommandDocuments)
{
    struct Row
    {
        const char* request;
        std::string answer;
    };
    KeyFrameSettings fresh;
    fresh.Init(1);
    const std::string border = "<Brdr Num=\"0\">\n<UntTyp>1</UntTyp>\n<BrdrTyp>0</BrdrTyp>\n"
                               "<BrdrWdth>2.000000</BrdrWdth>\n</Brdr>\n";
    // Each row pairs a Query and Recursive value with the answer it yields. A query on the border
    // alone still wraps the answer in the key frame element. A request for key frame 0 gets
    // nothing.
    const Row rows[] = {
        {"<KyFrm Num=\"1\"><Query>2</Query><Recursive>0</Recursive></KyFrm>",
         "<KyFrm Num=\"1\">\n" + kOwn + "</KyFrm>\n"},
        {"<KyFrm Num=\"1\"><Query>3</Query><Recursive>1</Recursive></KyFrm>", ChildText(fresh)},
        {"<KyFrm Num=\"1\"><Query>1</Query><Recursive>1</Recursive></KyFrm>", ""},
        {"<KyFrm Num=\"1\"><Query>0</Query><Recursive>0</Recursive><Brdr Num=\"0\"><Query>2</Query>"
         "<Recursive>0</Recursive></Brdr></KyFrm>",
         "<KyFrm Num=\"1\">\n" + border + "</KyFrm>\n"},
        {"<KyFrm Num=\"0\"><Query>2</Query><Recursive>1</Recursive></KyFrm>", ""},
    };
    for (const Row& row : rows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.request + "</Frame>", eFrameSettings, 0);
        EmptyDoc out;
        KeyFrameSettings settings = fresh;
        KeyFrameStatus status(1);
        KeyFrameHandler handler(1);
        EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, &settings, &status, XML_QUERY_NONE), eERR_OK)
            << row.request;
        EXPECT_EQ(out.Text(), row.answer) << row.request;
        // Without settings or status there is nothing to answer from.
        EXPECT_EQ(handler.ProcessXMLQuery(in.doc, out.doc, nullptr, nullptr, XML_QUERY_NONE), eERR_NO_IMPLEMENTOR);
    }

    struct CommandRow
    {
        const char* inner;
        int resets;
        eSysErrors result;
    };
    // A Reset element, with a value or empty, calls Reset once whatever children come with it, and
    // the result is Reset's failure. A settings element such as Opacity resets nothing, and key
    // frame 0's reset does not reach this handler.
    const CommandRow commandRows[] = {
        {"<KyFrm Num=\"1\"><Reset>0</Reset></KyFrm>", 1, eERR_FAILED},
        {"<KyFrm Num=\"1\"><Reset/><Brdr Num=\"0\"/><Shdw Num=\"0\"/></KyFrm>", 1, eERR_FAILED},
        {"<KyFrm Num=\"1\"><Opacity>1</Opacity></KyFrm>", 0, eERR_OK},
        {"<KyFrm Num=\"0\"><Reset/></KyFrm>", 0, eERR_OK},
    };
    for (const CommandRow& row : commandRows)
    {
        ReceivedDoc in(std::string("<Frame Num=\"0\">") + row.inner + "</Frame>", eFrameSettings, 0);
        KeyFrameCommands commands;
        commands.resetResult = eERR_FAILED;
        KeyFrameHandler handler(1);
        EXPECT_EQ(handler.ProcessXMLCommand(in.doc, &commands), row.result) << row.inner;
        EXPECT_EQ(commands.resets, row.resets) << row.inner;
        EXPECT_EQ(handler.ProcessXMLCommand(in.doc, nullptr), eERR_NO_IMPLEMENTOR);
    }
}

TEST(KeyFrame, KeyFrameCommandAndTheChildCommandsItRoutes)
{
    struct Row
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        std::string reply;
        const char* values; // Values(), then resets, border Y, shadow Y, shadow rectangle
    };
    const char* kNew = "100 0 0 2 0 r0 B48947 S4096 7,10 100x100";
    // Out-of-range values such as strobe interval 1, opacity 100.5 or "?" are rejected with a
    // parameter error and change nothing. A flip of 4 comes out as 0 while the other options still
    // apply. After --reset, the reset's failure is the result only when no other option follows.
    // COLOR reaches the border colour and RECT the shadow rectangle. A card command is not found
    // here.
    const Row rows[] = {
        {eCMD_DVECARD_KEYFRAME, "KEYFRAME --strobeint 1", eERR_CMD_PARAM_ERROR, "KEYFRAME -e -8999", kNew},
        {eCMD_DVECARD_KEYFRAME, "KEYFRAME --strobeint 50 --flip 3", eERR_OK, "KEYFRAME -e +0000",
         "100 3 0 50 0 r0 B48947 S4096 7,10 100x100"},
        {eCMD_DVECARD_KEYFRAME, "KEYFRAME --opacity 12.5 --strobemode 1 --freezemode 1 --flip 4", eERR_OK,
         "KEYFRAME -e +0000", "12.5 0 1 2 1 r0 B48947 S4096 7,10 100x100"},
        {eCMD_DVECARD_KEYFRAME, "KEYFRAME --opacity 100.5", eERR_CMD_PARAM_ERROR, "KEYFRAME -e -8999", kNew},
        {eCMD_DVECARD_KEYFRAME, "KEYFRAME ?", eERR_CMD_PARAM_ERROR, "KEYFRAME -e -8999", kNew},
        {eCMD_DVECARD_KEYFRAME, "KEYFRAME --reset", eERR_FAILED, "KEYFRAME -e -9999",
         "100 0 0 2 0 r1 B48947 S4096 7,10 100x100"},
        {eCMD_DVECARD_KEYFRAME, "KEYFRAME --reset --strobeint 3", eERR_OK, "KEYFRAME -e +0000",
         "100 0 0 3 0 r1 B48947 S4096 7,10 100x100"},
        {eCMD_DVECARD_KEYFRAME, "KEYFRAME --qsettings --norecurse", eERR_OK,
         "KEYFRAME -e +0000<KyFrm Num=\"1\">\n  <Opacity>100.000000</Opacity>\n  <DVEFlp>0</DVEFlp>\n"
         "  <StrobeMode>0</StrobeMode>\n  <StrobeInt>2</StrobeInt>\n  <FreezeMode>0</FreezeMode>\n</KyFrm>\n",
         kNew},
        {eCMD_FRAME_COLOR, "COLOR -y 3000", eERR_OK, "COLOR -e +0000", "100 0 0 2 0 r0 B3000 S4096 7,10 100x100"},
        {eCMD_FRAME_RECT, "RECT --hpos 20 --vsize 50", eERR_OK, "RECT -e +0000",
         "100 0 0 2 0 r0 B48947 S4096 20,10 100x50"},
        {eCMD_FRAME_SHADOW, "SHADOW --edge 5", eERR_OK, "SHADOW -e +0000", kNew},
        {eCMD_FRAME_BORDER, "BORDER --btype 3", eERR_OK, "BORDER -e +0000", kNew},
        {eCMD_FRAME_VIDCOL, "VIDCOL --ibrt 200", eERR_OK, "VIDCOL -e +0000", kNew},
        {eCMD_FRAME_SRC, "SRC -x 21", eERR_OK, "SRC -e +0000", kNew},
        {eCMD_UICARD_PIP, "PIP --owin --hsize 960", eERR_OK, "PIP -e +0000", kNew},
        {eCMD_FRAME_CARD, "CARD --qstatus", eERR_CMD_NOT_FOUND, "CARD -e -9000", kNew},
    };
    for (const Row& row : rows)
    {
        KeyFrameSettings settings;
        settings.Init(1);
        KeyFrameStatus status(1);
        KeyFrameCommands commands;
        commands.resetResult = eERR_FAILED;
        KeyFrameHandler handler(1);
        Line line(row.number, row.line);
        EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &commands, &settings, &settings, &settings, &status, &status,
                                     &status),
                  row.result)
            << row.line;
        EXPECT_EQ(line.Reply(), row.reply) << row.line;
        // Uses the same key order as the row's comment; a change to either must be made in both.
        const std::string values = Values(settings) + " r" + std::to_string(commands.resets) + " B" +
                                   std::to_string(settings.m_BorderSettings.m_BorderColorSettings.GetY()) + " S" +
                                   std::to_string(settings.m_ShadowSettings.m_ShadowColorSettings.GetY()) + " " +
                                   Window(settings.m_ShadowSettings.m_RectSettings);
        EXPECT_EQ(values, row.values) << row.line;
        // Each child command reached its own child.
        if (row.number == eCMD_FRAME_SHADOW)
        {
            EXPECT_EQ(settings.m_ShadowSettings.GetShadowEdgeWidth(), 5u);
        }
        if (row.number == eCMD_FRAME_BORDER)
        {
            EXPECT_EQ(settings.m_BorderSettings.GetBorderType(), eBorderType_Halo);
        }
        if (row.number == eCMD_FRAME_VIDCOL)
        {
            EXPECT_EQ(settings.m_VideoColorSettings.GetBrightness(), 200);
        }
        if (row.number == eCMD_FRAME_SRC)
        {
            EXPECT_EQ(settings.m_SrcSettings.GetXPTInput(), 21);
        }
        if (row.number == eCMD_UICARD_PIP)
        {
            EXPECT_EQ(settings.m_PIPSettings.m_OWINRectSettings.GetHSize(), 960u);
        }
    }

    // A caller that hands over a missing interface gets no reply and changes nothing.
    KeyFrameSettings settings;
    KeyFrameStatus status;
    KeyFrameHandler handler;
    // With no command interface, the call fails before it writes any reply, and the border colour
    // keeps its default.
    Line line(eCMD_FRAME_COLOR, "COLOR -y 3000");
    EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), nullptr, &settings, &settings, &settings, &status, &status, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(line.Reply(), "");
    EXPECT_EQ(settings.m_BorderSettings.m_BorderColorSettings.GetY(), BorderSettings::kDefaultColorY);
}
