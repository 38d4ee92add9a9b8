// The multiviewer card's entity tree: the order its children report in at the
// card's finish, the values that report at once, the window labels and
// sources, the clock, and window or output numbers past their tables.
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "cmd/CmdLUT.h"
#include "cmd/CmdMgr.h"
#include "cmd/Command.h"
#include "frameobj/MVCard.h"
#include "xml/FrameXMLData.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// The whole tree with one observer given to RegisterAllObserver.
struct MVCardFixture : ::testing::Test
{
    MVCardFixture()
    {
        // RegisterAllObserver puts the one observer on every subject in the tree, and clearing
        // raised groups gives each test a clean start.
        card.RegisterAllObserver(&observer);
        InitPostCheckVars();
    }
    // One chunk: start, apply, finish; the events it gave.
    std::vector<Recorded> Chunk(const std::function<void()>& apply)
    {
        card.StartChunk();
        apply();
        // The card's EndChunk is its finish; Take then empties the observer so the next chunk
        // starts clean.
        card.EndChunk();
        return Take();
    }
    // Returns and clears the recorded events, including those from writes made outside Chunk.
    std::vector<Recorded> Take()
    {
        std::vector<Recorded> events = observer.Events();
        observer.Clear();
        return events;
    }

    MVCardSettings settings;
    MVCardStatus status;
    MVCard card{settings, status};
    RecordingObserver observer;
};

std::vector<eFrameListenerEvent> EventsOf(const std::vector<Recorded>& events)
{
    // Keeps only the event ids, for checks on order alone.
    std::vector<eFrameListenerEvent> out;
    for (const Recorded& r : events)
        out.push_back(r.event);
    return out;
}

// The first words of an event text.
std::string Head(const std::string& text, int words)
{
    std::istringstream in(text);
    std::string out;
    std::string word;
    // Stops at the word count or at the end of the text, joining with single spaces: Head("13 8
    // 400 5 6", 3) is "13 8 400".
    for (int w = 0; w < words && in >> word; ++w)
        out += (w == 0 ? "" : " ") + word;
    return out;
}

TEST_F(MVCardFixture, ChildrenFinishInTheCardsOrderWhateverTheWriteOrder)
{
    // Written last-reporter first.
    const std::vector<Recorded> events = Chunk([&] {
        card.GetMVClockSetIF()->GetClockBGColorSetIF()->SetY(700);
        card.GetMVClockSetIF()->SetClockPosition(3);
        card.GetWidescreenMarkerColorSetIF()->SetY(600);
        card.GetBorderColorSetIF()->SetY(500);
        card.GetMVLayoutSetIF()->GetBGColorSetIF()->SetY(400);
        card.GetMVOutputSetIF(1)->GetTestPatternSetIF()->SetTestPattern(TestPattern_SmpteBars);
        card.GetMVPIPSetIF(3)->SetUMDTitle("CAM 3");
        card.GetCardSetStatusIF()->SetCardState(static_cast<CardState>(1));
    });
    // The card reports its state, then window labels, the output test pattern, the layout
    // background, border and marker colours, the clock, and lastly the clock's background colour:
    // the reverse of the write order.
    ASSERT_EQ(EventsOf(events),
              (std::vector<eFrameListenerEvent>{MV_CARD_STATE, MVR_UMD_TEXT, MVR_CARD_OUTPUT_TEST_PATTERN, COLOR_YCBCR,
                                                COLOR_YCBCR, COLOR_YCBCR, MVR_CLOCK_ENABLE_POS, COLOR_YCBCR}));
    EXPECT_EQ(Head(events[0].text, 2), "0 1");
    // Window label texts are separated by bars: window 3, custom mode 0, then the title.
    EXPECT_EQ(events[1].text, "3|0|CAM 3");
    EXPECT_EQ(events[2].text, "10 0 21 11 1"); // MVR_PANEL, card 0, multiviewer selector, bars, output 1
    EXPECT_EQ(Head(events[3].text, 3), "13 8 400");  // layout background
    EXPECT_EQ(Head(events[4].text, 3), "13 11 500"); // border
    EXPECT_EQ(Head(events[5].text, 3), "13 13 600"); // marker
    EXPECT_EQ(events[6].text, "3 0");
    EXPECT_EQ(Head(events[7].text, 3), "13 12 700"); // the clock's colour after the clock
    // A second finish has nothing left to say.
    card.EndChunk();
    EXPECT_TRUE(Take().empty());
}

TEST_F(MVCardFixture, WhatEachChildMarks)
{
    struct Case
    {
        const char* what;
        std::function<void(MVCard&)> write;
        std::vector<eChunkSignalType> raised;
    };
    // Window parts, the clock and colours mark CHUNK_MVR_CARD; the card state and the output test
    // pattern mark CHUNK_UNSPECIFIED; values sent at once or only stored mark nothing.
    const Case cases[] = {
        {"window title", [](MVCard& c) { c.GetMVPIPSetIF(0)->SetUMDTitle("X"); }, {CHUNK_MVR_CARD}},
        {"window source", [](MVCard& c) { c.GetMVPIPSetIF(9)->GetPIPSrcSetIF()->SetSrcBucket(2); }, {CHUNK_MVR_CARD}},
        {"clock enable", [](MVCard& c) { c.GetMVClockSetIF()->SetClockEnable(Mode_On); }, {CHUNK_MVR_CARD}},
        {"border colour", [](MVCard& c) { c.GetBorderColorSetIF()->SetCb(9); }, {CHUNK_MVR_CARD}},
        {"card state", [](MVCard& c) { c.GetCardSetStatusIF()->SetCodeState(static_cast<CodeState>(1)); },
         {CHUNK_UNSPECIFIED}},
        {"output test pattern",
         [](MVCard& c) { c.GetMVOutputSetIF(1)->GetTestPatternSetIF()->SetTestPattern(TestPattern_SmpteBars); },
         {CHUNK_UNSPECIFIED}},
        // Reported at once or never: nothing for the finish.
        {"output format", [](MVCard& c) { c.SetOutputFormat(eMVFormat_1920x1080i_50); }, {}},
        {"layout type", [](MVCard& c) { c.GetMVLayoutSetIF()->SetMVLayoutType(eMVLayoutType_Single_9_Equal); }, {}},
        {"window mode", [](MVCard& c) { c.GetMVPIPSetIF(2)->SetPIPEnable(Mode_Off); }, {}},
        {"shown label colour", [](MVCard& c) { c.GetMVPIPSetIF(4)->GetUMDColorSetIF()->SetY(1); }, {}},
        {"raster box", [](MVCard& c) { c.GetMVOutputSetIF(0)->GetRasterBoxSetIF()->SetRasterBoxMode(Mode_On); }, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a cleared group record and ends with a finish, so no flag carries
        // into the next case.
        InitPostCheckVars();
        c.write(card);
        EXPECT_EQ(RaisedGroups(), c.raised);
        card.EndChunk();
    }
}

// Values reported at once, with the value given, on every call (also when it
// is the one already stored), outside any chunk; each setter answers 0.
TEST_F(MVCardFixture, ImmediateValues)
{
    struct Case
    {
        const char* what;
        std::function<eSysErrors(MVCard&)> write;
        Recorded expected;
    };
    const Case cases[] = {
        {"output format", [](MVCard& c) { return c.SetOutputFormat(eMVFormat_1920x1080p_25); }, {MVR_OUTPUT, "8"}},
        {"sync polarity", [](MVCard& c) { return c.SetDVISyncPolarity(static_cast<eSyncPolarity>(3)); },
         {MVR_OUT_DVI_SYNC, "3"}},
        {"layout type",
         [](MVCard& c) { return c.GetMVLayoutSetIF()->SetMVLayoutType(eMVLayoutType_Dual_16_Equal_Clk); },
         {MVR_LAYOUT, "21"}},
        {"window 2 off", [](MVCard& c) { return c.GetMVPIPSetIF(2)->SetPIPEnable(Mode_Off); }, {MVR_MODE, "2 0"}},
        {"window 15 on", [](MVCard& c) { return c.GetMVPIPSetIF(15)->SetPIPEnable(Mode_On); }, {MVR_MODE, "15 1"}},
        {"24-hour clock", [](MVCard& c) { return c.GetMVClockSetIF()->SetClock24HourMode(Mode_On); },
         {MVR_CLOCK_FORMAT, "1"}},
        {"time-code source", [](MVCard& c) { return c.GetMVClockSetIF()->SetClockLTCMode(Mode_On); },
         {MVR_CLOCK_SOURCE, "1"}},
        {"time code detected", [](MVCard& c) { return c.GetMVClockSetStatusIF()->SetLTCDetected(1); },
         {MVR_CLOCK_LTC_DETECTED, "1"}},
        {"raster box of output 1",
         [](MVCard& c) { return c.GetMVOutputSetIF(1)->GetRasterBoxSetIF()->SetRasterBoxMode(Mode_On); },
         {MVR_CARD_OUTPUT_RASTER, "10 0 21 1 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InitPostCheckVars();
        EXPECT_EQ(c.write(card), eERR_OK);
        EXPECT_EQ(c.write(card), eERR_OK);
        EXPECT_EQ(Take(), (std::vector<Recorded>{c.expected, c.expected}));
        EXPECT_TRUE(RaisedGroups().empty());
    }
    // And stored.
    EXPECT_EQ(settings.GetOutputFormat(), eMVFormat_1920x1080p_25);
    EXPECT_EQ(settings.GetDVISyncPolarity(), static_cast<eSyncPolarity>(3));
    EXPECT_EQ(settings.m_MVLayoutSettings.GetMVLayoutType(), eMVLayoutType_Dual_16_Equal_Clk);
    EXPECT_EQ(settings.m_MVPIPSettings[2].GetPIPEnable(), Mode_Off);
    EXPECT_EQ(settings.m_MVClockSettings.GetClock24HourMode(), Mode_On);
    EXPECT_EQ(settings.m_MVClockSettings.GetClockLTCMode(), Mode_On);
    EXPECT_EQ(status.m_MVClockStatus.GetLTCDetected(), 1);
    EXPECT_EQ(settings.m_MVOutputSettings[1].m_RasterBoxSettings.GetRasterBoxMode(), Mode_On);
}

// One label report per chunk, with the values stored at the finish.
TEST_F(MVCardFixture, OneLabelReportPerChunkWithTheLastTitle)
{
    struct Case
    {
        const char* what; // each case's chunk follows the one above
        std::function<void(MVPIPSetIF&)> writes;
        std::vector<std::string> texts;
    };
    // Window 7 is written in every case and its state carries over, so the custom-mode case
    // reports the LAST stored by the first case. Writing the same title again still reports, and
    // bars inside a title pass through as written, giving "7|0|A|B".
    const Case cases[] = {
        {"title twice and custom on",
         [](MVPIPSetIF& w) {
             w.SetUMDTitle("first");
             w.SetUMDTextCustom(Mode_On);
             // Two titles in one chunk give one label with the later title, and custom mode on
             // shows as the middle 1.
             w.SetUMDTitle("LAST");
         },
         {"7|1|LAST"}},
        {"custom mode alone carries the stored title", [](MVPIPSetIF& w) { w.SetUMDTextCustom(Mode_Off); },
         {"7|0|LAST"}},
        {"the same title again", [](MVPIPSetIF& w) { w.SetUMDTitle("LAST"); }, {"7|0|LAST"}},
        {"an empty title", [](MVPIPSetIF& w) { w.SetUMDTitle(""); }, {"7|0|"}},
        {"a missing title is the empty one",
         [](MVPIPSetIF& w) {
             w.SetUMDTitle("X");
             // A null title after "X" leaves the title empty rather than keeping "X".
             w.SetUMDTitle(nullptr);
         },
         {"7|0|"}},
        {"a title with bars", [](MVPIPSetIF& w) { w.SetUMDTitle("A|B"); }, {"7|0|A|B"}},
        {"mode only: no label", [](MVPIPSetIF& w) { w.SetPIPEnable(Mode_On); }, {}},
        {"nothing", [](MVPIPSetIF&) {}, {}},
    };
    // One chunk per case, in turn.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        card.StartChunk();
        c.writes(*card.GetMVPIPSetIF(7));
        card.EndChunk();
        // Only the MVR_UMD_TEXT texts are compared, one per chunk at most.
        EXPECT_EQ(observer.Texts(MVR_UMD_TEXT), c.texts);
        observer.Clear();
    }
}

TEST_F(MVCardFixture, WindowSourceReportsAllNineNumbersOnce)
{
    // Window 5's source interface, reused for both chunks.
    SrcSetIF* src = card.GetMVPIPSetIF(5)->GetPIPSrcSetIF();
    Chunk([&] {
        src->SetSrcType(static_cast<SrcType>(1));
        src->SetXPTInput(static_cast<XPTInput>(12));
        src->SetMatteY(100);
        src->SetMatteCb(200);
        src->SetMatteCr(300);
        src->SetTestPattern(static_cast<eTestPattern>(4));
        src->SetMatteSrc(static_cast<MatteColorSrc>(2));
        src->SetSrcBucket(1);
    });
    // Only the bucket changes: every number is sent, read at the finish.
    const std::vector<Recorded> events = Chunk([&] {
        src->SetSrcBucket(3);
        src->SetSrcBucket(2);
    });
    // Traced: window 5, then type 1, input 12, matte 100 200 300, test pattern 4, matte source 2
    // and bucket 2, the later of the two bucket writes. The first chunk's values are read back at
    // this finish although only the bucket changed.
    EXPECT_EQ(events, (std::vector<Recorded>{{MVR_SOURCE_ALL, "5 1 12 100 200 300 4 2 2"}}));
    // The source itself tells nothing: a finish after it has nothing left.
    card.EndChunk();
    EXPECT_TRUE(Take().empty());
}

TEST_F(MVCardFixture, LabelColoursAndWindowOrder)
{
    const std::vector<Recorded> events = Chunk([&] {
        card.GetMVPIPSetIF(4)->GetUMDColorSetIF()->SetY(1111); // shown colour: stored only
        card.GetMVPIPSetIF(6)->GetUserUMDColorSetIF()->SetY(2222);
        card.GetMVPIPSetIF(6)->GetPIPSrcSetIF()->SetSrcBucket(1);
        card.GetMVPIPSetIF(6)->SetUMDTitle("SIX");
        card.GetMVPIPSetIF(1)->SetUMDTitle("ONE");
    });
    // Labels come out in window order: window 1 before window 6, although it was written after it.
    // Window 6's source and then its user label colour follow, while window 4's shown colour sends
    // nothing.
    ASSERT_EQ(EventsOf(events),
              (std::vector<eFrameListenerEvent>{MVR_UMD_TEXT, MVR_UMD_TEXT, MVR_SOURCE_ALL, COLOR_YCBCR}));
    EXPECT_EQ(events[0].text, "1|0|ONE");
    EXPECT_EQ(events[1].text, "6|0|SIX");
    EXPECT_EQ(Head(events[2].text, 1), "6");
    // Parent 13, caller 9 (the user's label colour), Y, then the window as first option index.
    const std::string& color = events[3].text;
    EXPECT_EQ(Head(color, 3), "13 9 2222");
    EXPECT_NE(color.find(" 6 0 0 "), std::string::npos) << color;
    // The shown colour's Y is still stored even though it sent no event.
    EXPECT_EQ(settings.m_MVPIPSettings[4].m_UMDColorSettings.GetY(), 1111);
}

TEST_F(MVCardFixture, ClockEnableAndPositionTogether)
{
    MVClockSetIF* clock = card.GetMVClockSetIF();
    EXPECT_EQ(Chunk([&] {
                  // Enable and position written together report as one event, position first and
                  // enable second.
                  EXPECT_EQ(clock->SetClockEnable(Mode_On), eERR_OK);
                  EXPECT_EQ(clock->SetClockPosition(3), eERR_OK);
              }),
              (std::vector<Recorded>{{MVR_CLOCK_ENABLE_POS, "3 1"}}));
    // Position alone still sends the pair, with the stored enable 1.
    EXPECT_EQ(Chunk([&] { clock->SetClockPosition(15); }), (std::vector<Recorded>{{MVR_CLOCK_ENABLE_POS, "15 1"}}));
    // Written outside a chunk: reported at the next finish.
    clock->SetClockEnable(Mode_Off);
    EXPECT_TRUE(Take().empty());
    card.EndChunk();
    // The enable written outside a chunk waits for the next EndChunk and keeps the stored position
    // 15.
    EXPECT_EQ(Take(), (std::vector<Recorded>{{MVR_CLOCK_ENABLE_POS, "15 0"}}));
}

TEST_F(MVCardFixture, ValuesThatReportNothing)
{
    struct Case
    {
        const char* what;
        std::function<eSysErrors(MVCard&)> write;
    };
    const Case cases[] = {
        {"clock set", [](MVCard& c) { return c.GetMVClockSetStatusIF()->SetClockIsSet(1); }},
        {"hour", [](MVCard& c) { return c.GetMVClockCmdIF()->SetClockHour(12); }},
        {"minute", [](MVCard& c) { return c.GetMVClockCmdIF()->SetClockMinute(30); }},
        {"second", [](MVCard& c) { return c.GetMVClockCmdIF()->SetClockSecond(59); }},
        {"layout reset",
         [](MVCard& c) { return c.GetMVLayoutCmdIF()->ResetMVLayoutType(eMVLayoutType_Single_4_Equal); }},
        {"shown label colour",
         [](MVCard& c) { return c.GetMVPIPSetIF(0)->GetUMDColorSetIF()->SetCr(77); }},
    };
    // A copy taken before the cases, to show that the hour, minute and second commands leave
    // enable and position untouched.
    MVClockSettings clockBefore = settings.m_MVClockSettings;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InitPostCheckVars();
        // Each write answers eERR_OK, marks no group and leaves nothing for the finish.
        EXPECT_EQ(c.write(card), eERR_OK);
        EXPECT_TRUE(RaisedGroups().empty());
        card.EndChunk();
        EXPECT_TRUE(Take().empty());
    }
    EXPECT_EQ(status.m_MVClockStatus.GetClockIsSet(), 1);
    // After the reset with Single_4_Equal, the stored layout type is Single_16_2L_14S, not the
    // type passed in.
    EXPECT_EQ(settings.m_MVLayoutSettings.GetMVLayoutType(), eMVLayoutType_Single_16_2L_14S);
    EXPECT_EQ(settings.m_MVPIPSettings[0].m_UMDColorSettings.GetCr(), 77);
    MVClockSettings& clock = settings.m_MVClockSettings;
    EXPECT_EQ(clock.GetClockEnable(), clockBefore.GetClockEnable());
    EXPECT_EQ(clock.GetClockPosition(), clockBefore.GetClockPosition());
}

TEST_F(MVCardFixture, RegisteringTwiceDeliversOnce)
{
    // A second registration of the same observer does not double its events: each event below
    // arrives once.
    card.RegisterAllObserver(&observer);
    const std::vector<Recorded> events = Chunk([&] {
        card.SetOutputFormat(eMVFormat_1280x720p_50);
        card.GetMVOutputSetIF(0)->GetTestPatternSetIF()->SetTestPattern(TestPattern_SmpteBars);
        card.GetMVPIPSetIF(0)->SetUMDTitle("T");
    });
    // The output format goes out at once during the chunk, ahead of the label and test pattern
    // that the finish sends.
    EXPECT_EQ(EventsOf(events),
              (std::vector<eFrameListenerEvent>{MVR_OUTPUT, MVR_UMD_TEXT, MVR_CARD_OUTPUT_TEST_PATTERN}));
    // The card-state part alone.
    RecordingObserver state;
    // An observer on the card-state subject alone receives only MV_CARD_STATE, not the output
    // format written in the same chunk.
    card.CardRegisterObserver(&state);
    Chunk([&] {
        card.SetOutputFormat(eMVFormat_1280x720p_50);
        card.GetCardSetStatusIF()->SetCardState(static_cast<CardState>(2));
    });
    ASSERT_EQ(state.Events().size(), 1u);
    EXPECT_EQ(state.Events()[0].event, MV_CARD_STATE);
}

// Window and output numbers past their tables have no child, whoever asks.
TEST_F(MVCardFixture, NumbersPastTheTablesHaveNoChild)
{
    // For a valid number, a child getter and its interface getters return the same object.
    EXPECT_EQ(card.GetMVPIP(15), card.GetMVPIPSetIF(15));
    EXPECT_EQ(card.GetMVOutput(1), card.GetMVOutputCmdIF(1));
    // Windows 16 and above, and outputs 2 and above, give null from all four getters.
    for (unsigned char n : {16, 17, 200, 255})
    {
        SCOPED_TRACE(static_cast<int>(n));
        EXPECT_EQ(card.GetMVPIP(n), nullptr);
        EXPECT_EQ(card.GetMVPIPSetIF(n), nullptr);
        EXPECT_EQ(card.GetMVPIPCmdIF(n), nullptr);
        EXPECT_EQ(card.GetMVPIPSetStatusIF(n), nullptr);
    }
    for (unsigned char n : {2, 3, 255})
    {
        SCOPED_TRACE(static_cast<int>(n));
        EXPECT_EQ(card.GetMVOutput(n), nullptr);
        EXPECT_EQ(card.GetMVOutputSetIF(n), nullptr);
        EXPECT_EQ(card.GetMVOutputCmdIF(n), nullptr);
        EXPECT_EQ(card.GetMVOutputSetStatusIF(n), nullptr);
    }
}

// Documents read by the card's handler into the tree: a window or output
// numbered past its table is skipped, the others reach the observers.
TEST_F(MVCardFixture, DocumentsThroughTheCardHandler)
{
    struct Case
    {
        const char* what;
        std::string body;
        std::vector<Recorded> expected;
    };
    // Each body is wrapped in a frame with CmdType 0 and one MVCard. Window 15 and output 1
    // report, while window 16, 255, -1 and output 2 are skipped whole, nested source included.
    const Case cases[] = {
        {"last window", "<MVPIP Num=\"15\"><Mode>0</Mode><Title>LAST</Title></MVPIP>",
         {{MVR_MODE, "15 0"}, {MVR_UMD_TEXT, "15|0|LAST"}}},
        {"window 16", "<MVPIP Num=\"16\"><Mode>0</Mode><Title>X</Title></MVPIP>", {}},
        {"window 255", "<MVPIP Num=\"255\"><Title>X</Title><PIPSrc Num=\"0\"><Bkt>1</Bkt></PIPSrc></MVPIP>", {}},
        {"window -1", "<MVPIP Num=\"-1\"><Title>X</Title></MVPIP>", {}},
        {"output 2",
         "<MVOutput Num=\"2\"><RasterBox Num=\"0\"><RasterBoxMode>1</RasterBoxMode></RasterBox></MVOutput>", {}},
        {"output 1", "<MVOutput Num=\"1\"><RasterBox Num=\"0\"><RasterBoxMode>1</RasterBoxMode></RasterBox></MVOutput>",
         {{MVR_CARD_OUTPUT_RASTER, "10 0 21 1 1"}}},
    };
    MVCardHandler handler;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string bytes =
            "<Frame Num=\"0\"><CmdType>0</CmdType><MVCard Num=\"0\">" + c.body + "</MVCard></Frame>";
        eSysErrors e = eERR_OK;
        FrameXMLData doc(bytes.c_str(), &e);
        ASSERT_EQ(e, eERR_OK);
        ASSERT_EQ(doc.SelectSection(eFrameSettings, 0), eERR_OK);
        card.StartChunk();
        // The handler's result is not checked here, only what reaches the observer.
        handler.ProcessXMLSettings(doc, &card, &card);
        card.EndChunk();
        EXPECT_EQ(Take(), c.expected);
    }
    // Window 15 keeps the title from the first case.
    EXPECT_EQ(settings.m_MVPIPSettings[15].GetUMDTitle(), "LAST");
    // Nothing wrapped round to the first window or output.
    EXPECT_EQ(settings.m_MVPIPSettings[0].GetUMDTitle(), "PREVIEW");
    EXPECT_EQ(settings.m_MVOutputSettings[0].m_RasterBoxSettings.GetRasterBoxMode(), Mode_Off);
}

// Console lines handed by the card's handler to the tree: a window or output
// number past its table is refused, the others reach the observers.
TEST_F(MVCardFixture, ConsoleLinesThroughTheCardHandler)
{
    struct Case
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        std::vector<Recorded> expected;
    };
    // Window 15 and output 1 are accepted. Windows 16, 256 and -1, a missing --pip, source window
    // 271 and output 2 all answer eERR_CMD_NOT_FOUND and send nothing.
    const Case cases[] = {
        {eCMD_MVCARD_MVPIP, "MVPIP --pip 15 --enable 0", eERR_OK, {{MVR_MODE, "15 0"}}},
        {eCMD_MVCARD_MVPIP, "MVPIP --pip 16 --enable 0", eERR_CMD_NOT_FOUND, {}},
        {eCMD_MVCARD_MVPIP, "MVPIP --pip 256 --enable 0", eERR_CMD_NOT_FOUND, {}},
        {eCMD_MVCARD_MVPIP, "MVPIP --pip -1 --enable 0", eERR_CMD_NOT_FOUND, {}},
        {eCMD_MVCARD_MVPIP, "MVPIP --enable 0", eERR_CMD_NOT_FOUND, {}},
        {eCMD_FRAME_SRC, "SRC --pip 271 --srcbucket 1", eERR_CMD_NOT_FOUND, {}},
        {eCMD_FRAME_TP, "TP --output 2 -t 11", eERR_CMD_NOT_FOUND, {}},
        {eCMD_FRAME_TP, "TP --output 1 -t 11", eERR_OK, {{MVR_CARD_OUTPUT_TEST_PATTERN, "10 0 21 11 1"}}},
    };
    MVCardHandler handler;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        char buf[256] = {};
        // The zero-filled buffer and a copy of at most 255 bytes keep the line terminated before
        // getArgs fills argc and argv from it.
        std::strncpy(buf, c.line, sizeof buf - 1);
        char* argv[kMaxCmdArgs + 1] = {};
        int argc = 0;
        getArgs(buf, &argc, argv);
        eSysErrors made = eERR_FAILED;
        // made receives the construction result and is not checked. The card, settings and status
        // are then passed to each matching handler parameter.
        Command cmd(c.number, argc, argv, nullptr, &made);
        card.StartChunk();
        EXPECT_EQ(handler.ProcessCmd(&cmd, &card, &card, &settings, &settings, &card, &status, &status), c.result);
        card.EndChunk();
        // A refused line leaves no event even inside a started chunk.
        EXPECT_EQ(Take(), c.expected);
    }
}
} // namespace
