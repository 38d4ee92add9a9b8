// The still store's records and handlers: the fresh state, what each record
// writes for each query, the walk over a settings, status, query and command
// document (with the order of the chunk calls), the child tables, and the
// validity of a still for a video format.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entity/TestRecorder.h"
#include "source/SourceFakes.h"
#include "still/StillStoreMgr.h"

namespace
{

std::string ToText(XMLIF& rec, eXMLQueryType type, bool recurse = true)
{
    auto doc = Doc(nullptr);
    rec.ToXML(*doc, type, recurse);
    return Text(*doc);
}

// Counts the matches of `what` in `text`. The search restarts one character after each hit, so
// overlapping matches are counted too.
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The constructor reports through `e`. A failure fails the test, but a format is returned anyway.
VideoFormatSettings Format(const char* name)
{
    eSysErrors e = eERR_OK;
    VideoFormatSettings format(name, &e);
    EXPECT_EQ(e, eERR_OK) << name;
    return format;
}

// The interfaces of one still and of one buffer, every call logged as
// "still<n>.<call>" or "buf<n>.<call>".
class RecordingStill : public LoggedRecording<StillStoreStatus, StillStoreSetIF, StillStoreSetStatusIF,
                                              StillStoreGetStatusIF, StillStoreCmdIF>
{
public:
    RecordingStill(CallLog& log, UINT8 num) : LoggedRecording(log, "still" + std::to_string(num)) {}
    RecordingStill(const RecordingStill&) = delete; // `status` names this one's own values
    RecordingStill& operator=(const RecordingStill&) = delete;

    // Each command only logs its name. A rename logs the new name as its argument.
    eSysErrors CaptureStill() override { return Note("CaptureStill", ""); }
    eSysErrors DeleteStill() override { return Note("DeleteStill", ""); }
    eSysErrors RenameStill(std::string name) override { return Note("RenameStill", name); }
    ENTITY_RECORDING_STATUS(STILL_STORE_STATUS_FIELDS)

    StillStoreStatus& status = values;
};

class RecordingBuffer : public LoggedRecording<StillBufferSettings, StillBufferSetIF, StillBufferGetIF,
                                               StillBufferSetStatusIF, StillBufferCmdIF>
{
public:
    RecordingBuffer(CallLog& log, UINT8 num) : LoggedRecording(log, "buf" + std::to_string(num)) {}
    ENTITY_RECORDING_SETTINGS(STILL_BUFFER_SETTINGS_FIELDS)
};

// The manager's interfaces over recorders; a child index past a table is an
// error of the walk and fails the test.
class RecordingMgr : public StillStoreMgrSetIF, public StillStoreMgrSetStatusIF, public StillStoreMgrCmdIF
{
public:
    // Members are built in declaration order, so `log` exists before `capture`, the stills and the
    // buffers take a reference to it. The three buffers are numbered 0 to 2.
    RecordingMgr() : capture(log, "cap"), stills(MakeStills()), buffers{{{log, 0}, {log, 1}, {log, 2}}} {}

    SrcSetIF* GetCaptureSrcSetIF() override { return &capture; }
    // `at` throws on an index past a table, and the exception fails the test.
    StillStoreSetIF* GetStillStoreSetIF(unsigned char n) override { return stills.at(n).get(); }
    StillBufferSetIF* GetStillBufferSetIF(unsigned char n) override { return &buffers.at(n); }
    // The three flags log their argument as 1 or 0, with no prefix.
    eSysErrors SetLoadAllInProgress(bool b) override { return log.Record("SetLoadAllInProgress", Num(b)); }
    eSysErrors SetDeleteAllInProgress(bool b) override { return log.Record("SetDeleteAllInProgress", Num(b)); }
    eSysErrors SetEraseAllInProgress(bool b) override { return log.Record("SetEraseAllInProgress", Num(b)); }
    SrcSetStatusIF* GetCaptureSrcSetStatusIF() override { return &capture; }
    StillStoreSetStatusIF* GetStillStoreSetStatusIF(unsigned char n) override { return stills.at(n).get(); }
    StillBufferSetStatusIF* GetStillBufferSetStatusIF(unsigned char n) override { return &buffers.at(n); }
    eSysErrors DeleteAllStills() override { return log.Record("DeleteAllStills", ""); }
    eSysErrors EraseAllStills() override { return log.Record("EraseAllStills", ""); }
    SrcCmdIF* GetCaptureSrcCmdIF() override { return &capture; }
    StillStoreCmdIF* GetStillStoreCmdIF(unsigned char n) override { return stills.at(n).get(); }
    StillBufferCmdIF* GetStillBufferCmdIF(unsigned char n) override { return &buffers.at(n); }

    CallLog log;
    RecordingSrc capture;
    std::vector<std::unique_ptr<RecordingStill>> stills; // held apart: each keeps a reference to its own values
    // These are built from an initializer list, so `RecordingBuffer` must stay copyable, unlike
    // `RecordingStill`.
    std::vector<RecordingBuffer> buffers;

private:
    std::vector<std::unique_ptr<RecordingStill>> MakeStills()
    {
        std::vector<std::unique_ptr<RecordingStill>> v;
        // Makes one recorder for each still number from 0 to `kStills` - 1.
        for (UINT8 i = 0; i < StillStoreMgrSettings::kStills; ++i)
            v.push_back(std::make_unique<RecordingStill>(log, i));
        return v;
    }
};

TEST(StillStoreModel, FreshStatusWritesEveryStillWithTheStandardPicture)
{
    VideoFormatSettings standard = Format("1920x1080i @59.94");
    // A fresh still is written with a single blank as its name and the standard format's active
    // size. It is also marked interlaced with state 0. Its lines are indented four spaces because
    // it sits inside the manager's element.
    const std::string still3 = "<Still Num=\"3\">\n    <Name> </Name>\n    <HSize>" +
                               Num(standard.FormatGetHorActivePixels()) + "</HSize>\n    <VSize>" +
                               Num(standard.FormatGetVertActiveLines()) +
                               "</VSize>\n    <Interlaced>1</Interlaced>\n    <StillState>0</StillState>\n  </Still>";
    StillStoreMgrStatus status;
    const std::string text = ToText(status, XML_QUERY_STATUS);
    // A fresh status writes 100 stills. The three progress flags are false and not written, and
    // the buffers and capture source belong to the settings, not the status.
    EXPECT_EQ(Count(text, "<Still Num="), 100u);
    EXPECT_NE(text.find(still3), std::string::npos) << text.substr(0, 400);
    EXPECT_EQ(Count(text, "<StillState>0</StillState>"), 100u);
    for (const char* flag : {"LoadAllIP", "DeleteAllIP", "EraseAllIP", "StillBuf", "CapSrc"})
        EXPECT_EQ(text.find(flag), std::string::npos) << flag;
    EXPECT_TRUE(StillValidForNativeFormat(status.m_vStillStoreStatus[99], standard));
}

TEST(StillStoreModel, WhatEachRecordWritesForEachQuery)
{
    StillStoreMgrSettings settings;
    StillStoreMgrStatus status;
    status.SetEraseAllInProgress(true);
    struct Case
    {
        const char* what;
        XMLIF* record;
        eXMLQueryType type;
        bool recurse;
        std::size_t stills;  // "Still" sections written
        std::size_t buffers; // "StillBuf" sections written
        bool section;        // a "StillMgr" section is left at all
        bool flag;           // "EraseAllIP" written
    };
    // With no recursion the settings write nothing, since they have no values of their own. With
    // recursion they write the three buffers. The status writes its flag even without recursion
    // and adds the 100 stills for `XML_QUERY_ALL`. Each side writes nothing when asked only for
    // the other.
    const Case cases[] = {
        {"settings, no recursion", &settings, XML_QUERY_SETTINGS, false, 0, 0, false, false},
        {"settings asked for status", &settings, XML_QUERY_STATUS, true, 0, 0, false, false},
        {"settings, recursive", &settings, XML_QUERY_SETTINGS, true, 0, 3, true, false},
        {"settings, all", &settings, XML_QUERY_ALL, true, 0, 3, true, false},
        {"status, no recursion", &status, XML_QUERY_STATUS, false, 0, 0, true, true},
        {"status asked for settings", &status, XML_QUERY_SETTINGS, true, 0, 0, false, false},
        {"status, all", &status, XML_QUERY_ALL, true, 100, 0, true, true},
    };
    for (const Case& c : cases)
    {
        const std::string text = ToText(*c.record, c.type, c.recurse);
        EXPECT_EQ(Count(text, "<Still Num="), c.stills) << c.what;
        EXPECT_EQ(Count(text, "<StillBuf Num="), c.buffers) << c.what;
        EXPECT_EQ(text.find("<StillMgr") != std::string::npos, c.section) << c.what;
        EXPECT_EQ(text.find("<EraseAllIP>1</EraseAllIP>") != std::string::npos, c.flag) << c.what;
    }
    // The capture source goes with the settings, in its own element.
    EXPECT_NE(ToText(settings, XML_QUERY_SETTINGS).find("<CapSrc Num=\"0\">"), std::string::npos);

    // A still's status and a buffer's settings write their values whatever is asked; the other side nothing.
    StillBufferSettings buffer(2);
    buffer.SetSourceSelect(100);
    buffer.SetRecallMode(eRecallMode_Field2);
    StillStoreStatus still(7);
    // Leading blanks are dropped when the name is set, so "  Logo" is written as `Logo`.
    still.SetName("  Logo");
    for (eXMLQueryType type : {XML_QUERY_STATUS, XML_QUERY_SETTINGS, XML_QUERY_ALL})
    {
        EXPECT_EQ(ToText(buffer, type, false),
                  "<StillBuf Num=\"2\">\n  <SrcSel>100</SrcSel>\n  <RecMode>2</RecMode>\n</StillBuf>\n");
        EXPECT_NE(ToText(still, type, false).find("<Name>Logo</Name>"), std::string::npos);
        StillStoreSettings noSettings(7);
        StillBufferStatus noStatus(2);
        // Per-still settings and per-buffer status have nothing to write for any query type.
        EXPECT_EQ(ToText(noSettings, type), "");
        EXPECT_EQ(ToText(noStatus, type), "");
    }
    // A name of blanks only is written as it is; an empty name is not written at all.
    still.SetName("   ");
    // Unlike "  Logo", a name made only of blanks is written unchanged.
    EXPECT_NE(ToText(still, XML_QUERY_STATUS).find("<Name>   </Name>"), std::string::npos);
    still.SetName("");
    // With an empty name the `Name` child is left out, but the state is still written.
    EXPECT_EQ(ToText(still, XML_QUERY_STATUS).find("Name"), std::string::npos);
    EXPECT_NE(ToText(still, XML_QUERY_STATUS).find("<StillState>0</StillState>"), std::string::npos);
}

TEST(StillStoreModel, ChildIndexPastATableGivesChildZero)
{
    StillStoreMgrSettings settings;
    StillStoreMgrStatus status;
    struct Case
    {
        unsigned char index;
        std::size_t still;
        std::size_t buffer;
    };
    // There are 100 stills and 3 buffers. An index past either table returns child 0. So index 3
    // is still 3 but buffer 0, and index 100 and above give child 0 for both.
    const Case cases[] = {{0, 0, 0}, {2, 2, 2}, {3, 3, 0}, {99, 99, 0}, {100, 0, 0}, {150, 0, 0}, {255, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.index));
        EXPECT_EQ(settings.GetStillStoreSetIF(c.index), &settings.m_vStillStoreSettings[c.still]);
        EXPECT_EQ(settings.GetStillStoreXMLIF(c.index), &settings.m_vStillStoreSettings[c.still]);
        EXPECT_EQ(status.GetStillStoreSetStatusIF(c.index), &status.m_vStillStoreStatus[c.still]);
        EXPECT_EQ(status.GetStillStoreGetStatusIF(c.index), &status.m_vStillStoreStatus[c.still]);
        EXPECT_EQ(settings.GetStillBufferSetIF(c.index), &settings.m_vStillBufferSettings[c.buffer]);
        EXPECT_EQ(settings.GetStillBufferGetIF(c.index), &settings.m_vStillBufferSettings[c.buffer]);
        EXPECT_EQ(status.GetStillBufferXMLIF(c.index), &status.m_vStillBufferStatus[c.buffer]);
    }
    // Every child carries its own number.
    EXPECT_EQ(settings.m_vStillStoreSettings[42].m_num, 42);
    EXPECT_EQ(status.m_vStillStoreStatus[99].m_num, 99);
    EXPECT_EQ(settings.m_vStillBufferSettings[2].m_num, 2);
}

TEST(StillStoreModel, StatusDocumentEndsEachStillsChunkBeforeItsValues)
{
    struct Case
    {
        const char* doc;
        std::map<std::string, eSysErrors> results; // refused calls
        eSysErrors expected;
        std::vector<std::string> calls;
    };
    const char* fourWithSize = "<StillMgr Num=\"0\"><Still Num=\"4\"><HSize>640</HSize></Still></StillMgr>";
    const char* nineWithAll = "<StillMgr Num=\"0\"><Still Num=\"9\"><StillState>3</StillState>"
                              "<Interlaced>5</Interlaced><VSize>480</VSize><Name>  A B </Name></Still></StillMgr>";
    const char* buffer = "<StillMgr Num=\"0\"><StillBuf Num=\"1\"><RecMode>7</RecMode><SrcSel>300</SrcSel>"
                         "</StillBuf></StillMgr>";
    // For a still, the chunk calls come before its status values. The values are applied in a
    // fixed order, not the document's. Interlaced 5 is passed on as 1.
    const std::vector<std::string> nine = {"still9.StartChunk", "still9.EndChunk",         "still9.SetName(  A B )",
                                           "still9.SetVSize(480)", "still9.SetInterlaced(1)", "still9.SetState(3)"};
    const Case cases[] = {
        {"<StillMgr Num=\"0\"><LoadAllIP>7</LoadAllIP><EraseAllIP>0</EraseAllIP></StillMgr>",
         {},
         eERR_OK,
         {"SetLoadAllInProgress(1)", "SetEraseAllInProgress(0)"}},
        // The flags' results do not count.
        {"<StillMgr Num=\"0\"><DeleteAllIP>1</DeleteAllIP></StillMgr>",
         {{"SetDeleteAllInProgress", eERR_FAILED}},
         eERR_OK,
         {"SetDeleteAllInProgress(1)"}},
        {fourWithSize, {}, eERR_OK, {"still4.StartChunk", "still4.EndChunk", "still4.SetHSize(640)"}},
        {fourWithSize,
         {{"still4.SetHSize", eERR_OUT_OF_RANGE}},
         eERR_OUT_OF_RANGE,
         {"still4.StartChunk", "still4.EndChunk", "still4.SetHSize(640)"}},
        {nineWithAll, {}, eERR_OK, nine},
        // The name's result does not count; the others do, the last failure winning.
        {nineWithAll, {{"still9.SetName", eERR_FAILED}}, eERR_OK, nine},
        {nineWithAll,
         {{"still9.SetVSize", eERR_FAILED}, {"still9.SetState", eERR_OUT_OF_RANGE}},
         eERR_OUT_OF_RANGE,
         nine},
        // Read without a range test, between the buffer's chunk calls; both results count.
        {buffer, {}, eERR_OK, {"buf1.StartChunk", "buf1.SetSourceSelect(300)", "buf1.SetRecallMode(7)", "buf1.EndChunk"}},
        {buffer,
         {{"buf1.SetRecallMode", eERR_OUT_OF_RANGE}},
         eERR_OUT_OF_RANGE,
         {"buf1.StartChunk", "buf1.SetSourceSelect(300)", "buf1.SetRecallMode(7)", "buf1.EndChunk"}},
        {"<Other/>", {}, eERR_OK, {}},
        {"<StillMgr Num=\"1\"><Still Num=\"4\"><HSize>640</HSize></Still></StillMgr>", {}, eERR_OK, {}},
    };
    for (const Case& c : cases)
    {
        RecordingMgr mgr;
        mgr.log.results = c.results;
        StillStoreMgrHandler handler;
        // A fresh manager and handler for each case keep the log and the refused calls apart.
        EXPECT_EQ(handler.ProcessXMLSettings(*Doc(c.doc), &mgr, &mgr), c.expected) << c.doc;
        EXPECT_EQ(mgr.log.calls, c.calls) << c.doc;
    }
}

TEST(StillStoreModel, OneSideOfTheDocumentOnly)
{
    const char* doc = "<StillMgr Num=\"0\"><LoadAllIP>1</LoadAllIP><Still Num=\"2\"><Name>X</Name></Still>"
                      "<StillBuf Num=\"0\"><SrcSel>5</SrcSel></StillBuf></StillMgr>";
    StillStoreMgrHandler handler;
    {
        RecordingMgr mgr; // settings only: the chunk calls, no status values
        // With only the settings interface, each still still gets its chunk calls, and the
        // buffer's value is applied. The flag and the name are skipped.
        EXPECT_EQ(handler.ProcessXMLSettings(*Doc(doc), &mgr, nullptr), eERR_OK);
        EXPECT_EQ(mgr.log.calls, (std::vector<std::string>{"still2.StartChunk", "still2.EndChunk", "buf0.StartChunk",
                                                           "buf0.SetSourceSelect(5)", "buf0.EndChunk"}));
    }
    {
        RecordingMgr mgr; // status only: no chunk calls, and the buffer has nothing to take
        // With only the status interface, the flag and the name are applied, but there are no
        // chunk calls, and the buffer takes nothing.
        EXPECT_EQ(handler.ProcessXMLSettings(*Doc(doc), nullptr, &mgr), eERR_OK);
        EXPECT_EQ(mgr.log.calls, (std::vector<std::string>{"SetLoadAllInProgress(1)", "still2.SetName(X)"}));
    }
    EXPECT_EQ(handler.ProcessXMLSettings(*Doc(doc), nullptr, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(StillStoreModel, CommandDocument)
{
    struct Case
    {
        const char* doc;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"<StillMgr Num=\"0\"><EraseAllCmd/><DeleteAllCmd>junk</DeleteAllCmd>"
         "<Still Num=\"5\"><RenameCmd>Logo 2</RenameCmd><DeleteCmd/><CaptureCmd/></Still></StillMgr>",
         {"DeleteAllStills", "EraseAllStills", "still5.CaptureStill", "still5.DeleteStill", "still5.RenameStill(Logo 2)"}},
        {"<StillMgr Num=\"0\"><Still Num=\"99\"><RenameCmd></RenameCmd></Still><Still Num=\"100\"><DeleteCmd/>"
         "</Still><StillBuf Num=\"2\"/></StillMgr>",
         {}},
        {"<StillMgr Num=\"3\"><EraseAllCmd/></StillMgr>", {}},
    };
    for (const Case& c : cases)
    {
        RecordingMgr mgr;
        StillStoreMgrHandler handler;
        EXPECT_EQ(handler.ProcessXMLCommand(*Doc(c.doc), &mgr), eERR_OK) << c.doc;
        EXPECT_EQ(mgr.log.calls, c.calls) << c.doc;
    }
    RecordingMgr mgr;
    mgr.log.results["still5.DeleteStill"] = eERR_FAILED;
    StillStoreMgrHandler handler;
    // The failing delete is returned as the result of the whole document.
    EXPECT_EQ(handler.ProcessXMLCommand(*Doc(cases[0].doc), &mgr), eERR_FAILED);
    EXPECT_EQ(handler.ProcessXMLCommand(*Doc(cases[0].doc), nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(StillStoreHandler(5).ProcessXMLCommand(*Doc("<Still Num=\"5\"/>"), nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(StillBufferHandler(1).ProcessXMLCommand(*Doc("<StillBuf Num=\"1\"/>"), nullptr), eERR_NO_IMPLEMENTOR);
    StillBufferCmdIF none;
    // A bare `StillBufferCmdIF` is accepted because a buffer element runs no commands.
    EXPECT_EQ(StillBufferHandler(1).ProcessXMLCommand(*Doc("<StillBuf Num=\"1\"/>"), &none), eERR_OK);
}

TEST(StillStoreModel, QueryAnswersAndRoundTrip)
{
    StillStoreMgrSettings settings;
    StillStoreMgrStatus status;
    settings.GetStillBufferSetIF(1)->SetSourceSelect(42);
    settings.GetStillBufferSetIF(1)->SetRecallMode(eRecallMode_Field1);
    settings.GetCaptureSrcSetIF()->SetXPTInput(XPTInput_SLOT1_IN0);
    status.GetStillStoreSetStatusIF(12)->SetName("Bars");
    status.GetStillStoreSetStatusIF(12)->SetState(eStillStoreState_Ready);
    status.SetLoadAllInProgress(true);

    struct Case
    {
        const char* request;
        std::size_t stills;
        std::size_t buffers;
        bool flag;
    };
    const Case cases[] = {
        {"<StillMgr Num=\"0\"><Query>1</Query><Recursive>1</Recursive></StillMgr>", 100, 0, true},
        {"<StillMgr Num=\"0\"><Query>2</Query><Recursive>1</Recursive></StillMgr>", 0, 3, false},
        {"<StillMgr Num=\"0\"><Query>3</Query><Recursive>1</Recursive></StillMgr>", 100, 3, true},
        {"<StillMgr Num=\"0\"><Query>1</Query><Recursive>0</Recursive></StillMgr>", 0, 0, true},
        {"<StillMgr Num=\"0\"><Query>2</Query><Recursive>0</Recursive>"
         "<StillBuf Num=\"1\"><Query>2</Query><Recursive>0</Recursive></StillBuf></StillMgr>",
         0, 1, false},
    };
    StillStoreMgrHandler handler;
    for (const Case& c : cases)
    {
        auto response = Doc(nullptr);
        EXPECT_EQ(handler.ProcessXMLQuery(*Doc(c.request), *response, &settings, &status, XML_QUERY_NONE), eERR_OK);
        const std::string text = Text(*response);
        EXPECT_EQ(Count(text, "<Still Num="), c.stills) << c.request << text.substr(0, 300);
        EXPECT_EQ(Count(text, "<StillBuf Num="), c.buffers) << c.request;
        EXPECT_EQ(text.find("<LoadAllIP>1</LoadAllIP>") != std::string::npos, c.flag) << c.request;
        EXPECT_EQ(Count(text, "<StillMgr"), 1u) << c.request;
    }
    auto nothing = Doc(nullptr);
    // Without a `StillMgr` element the answer stays empty.
    EXPECT_EQ(handler.ProcessXMLQuery(*Doc("<Other/>"), *nothing, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*nothing), "");
    // With both records null the query fails, even though it names no manager.
    EXPECT_EQ(handler.ProcessXMLQuery(*Doc("<Other/>"), *nothing, nullptr, nullptr, XML_QUERY_ALL),
              eERR_NO_IMPLEMENTOR);

    // What is written and applied to fresh records comes back the same.
    for (eXMLQueryType type : {XML_QUERY_SETTINGS, XML_QUERY_STATUS})
    {
        // One side is written and applied to fresh records, then both sides are compared. The side
        // that was not written is an empty string for both records, because each record writes
        // nothing for the other side's query.
        auto written = Doc(nullptr);
        (type == XML_QUERY_SETTINGS ? static_cast<XMLIF&>(settings) : status).ToXML(*written, type, true);
        StillStoreMgrSettings freshSettings;
        StillStoreMgrStatus freshStatus;
        EXPECT_EQ(handler.ProcessXMLSettings(*Doc(Text(*written).c_str()), &freshSettings, &freshStatus), eERR_OK);
        EXPECT_EQ(ToText(freshSettings, type), ToText(settings, type));
        EXPECT_EQ(ToText(freshStatus, type), ToText(status, type));
    }
    // Applying the documents leaves the original status untouched: still 12 is still ready.
    EXPECT_EQ(status.m_vStillStoreStatus[12].GetState(), eStillStoreState_Ready);
}

TEST(StillStoreModel, SetFlagsAndCopies)
{
    StillStoreMgrSettings settings;
    // A fresh settings record counts as set through the buffer defaults and the capture source.
    EXPECT_TRUE(settings.AnythingSet()); // buffer defaults and the capture source count
    settings.UnSetAll();
    EXPECT_FALSE(settings.AnythingSet());
    EXPECT_EQ(ToText(settings, XML_QUERY_SETTINGS), "");
    settings.GetStillBufferSetIF(2)->SetRecallMode(eRecallMode_Field2);
    EXPECT_TRUE(settings.AnythingSet());
    // Setting one buffer's recall mode brings back the `StillMgr` element, holding just that
    // buffer and that value.
    EXPECT_EQ(ToText(settings, XML_QUERY_SETTINGS),
              "<StillMgr Num=\"0\">\n  <StillBuf Num=\"2\">\n    <RecMode>2</RecMode>\n  </StillBuf>\n</StillMgr>\n");
    settings.SetAll();
    // `SetAll` marks all three buffers as set again.
    EXPECT_EQ(Count(ToText(settings, XML_QUERY_SETTINGS), "<SrcSel>"), 3u);

    StillStoreMgrStatus status;
    status.GetStillStoreSetStatusIF(50)->SetName("Copy me");
    // A copy carries each still's name and writes the same text as its source.
    StillStoreMgrStatus copy = status;
    EXPECT_EQ(copy.GetStillStoreGetStatusIF(50)->GetName(), "Copy me");
    EXPECT_EQ(ToText(copy, XML_QUERY_ALL), ToText(status, XML_QUERY_ALL));
}

TEST(StillStoreModel, ValidityForANativeFormat)
{
    struct Case
    {
        const char* still;  // the format the still was stored in
        const char* native; // the frame's format
        bool valid;
    };
    // Only the active size and interlacing matter, and the rate does not. An sF format counts as
    // interlaced. So an interlaced still is valid in 1920x1080sF but not in 1920x1080p of the same
    // size.
    const Case cases[] = {
        {"1920x1080i @59.94", "1920x1080i @59.94", true},
        {"1920x1080i @59.94", "1920x1080i @50", true},      // the rate plays no part
        {"1920x1080i @59.94", "1920x1080sF@23.98", true},   // 'S' counts as interlaced
        {"1920x1080i @59.94", "1920x1080p @59.94", false},  // same size, progressive
        {"1920x1080p @50", "1920x1080p @59.94", true},
        {"1920x1080p @50", "1920x1080sF@25", false},
        {"1920x1080i @59.94", "1280x720p @59.94", false},
        {"1280x720p @59.94", "1280x720p @50", true},
    };
    for (const Case& c : cases)
    {
        VideoFormatSettings stored = Format(c.still);
        VideoFormatSettings native = Format(c.native);
        StillStoreStatus status(1);
        status.SetName("kept");
        status.SetState(eStillStoreState_Deleted);
        // `Reset` takes the picture size and interlacing from the format, so the still is always
        // valid for the format it was reset to.
        EXPECT_EQ(status.Reset(stored), eERR_OK);
        EXPECT_EQ(StillValidForNativeFormat(status, native), c.valid) << c.still << " in " << c.native;
        EXPECT_TRUE(StillValidForNativeFormat(status, stored)) << c.still;
        EXPECT_EQ(status.GetName(), "kept"); // Reset touches only the picture
        EXPECT_EQ(status.GetState(), eStillStoreState_Deleted);
    }
    // One line more or one pixel less is another picture.
    VideoFormatSettings native = Format("1920x1080i @59.94");
    StillStoreStatus status;
    // Checked against the format's active size: 1081 lines fails for 1920x1080i, and so does 1919
    // pixels after a reset.
    status.SetVSize(1081);
    EXPECT_FALSE(StillValidForNativeFormat(status, native));
    status.Reset(native);
    status.SetHSize(1919);
    EXPECT_FALSE(StillValidForNativeFormat(status, native));
}

} // namespace
