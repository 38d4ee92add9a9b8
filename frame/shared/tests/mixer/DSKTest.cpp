// The downstream key and its input pair: defaults and XML order, range
// rules, the Lock and Freeze actions, DSK and DSKINPUT, and the saved copies
// that take no command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/CmdLUT.h"
#include "cmd/MemoryConsole.h"
#include "mixer/MixerCardFakes.h"

namespace
{

using Calls = std::vector<std::string>;

// The status block a fresh input pair writes, every field at 0 and in this order; the query below
// expects it ahead of the two settings, and the DSK status test looks for its first 30 characters
// inside the saved copy.
const char* const kStatusXML = "  <CutSyncDet>0</CutSyncDet>\n  <CutLock>0</CutLock>\n  <CutNtvMtch>0</CutNtvMtch>\n"
                               "  <CutMinDlyCap>0</CutMinDlyCap>\n  <FillSyncDet>0</FillSyncDet>\n"
                               "  <FillLock>0</FillLock>\n  <FillNtvMtch>0</FillNtvMtch>\n"
                               "  <FillMinDlyCap>0</FillMinDlyCap>\n  <HWFrmSyncMd>0</HWFrmSyncMd>\n"
                               "  <FreezeMode>0</FreezeMode>\n";

TEST(DSKInput, DefaultsQueryOrderRangesAndCopy)
{
    DSKInputSettings settings;
    DSKInputStatus status;
    EXPECT_EQ(settings.GetFrameSyncMode(), FrameSyncMode_Auto);
    EXPECT_EQ(settings.GetFreezeType(), eFreezeType_Both);
    // A default-built status already counts as set, so a query writes all its fields without any
    // Set call first.
    EXPECT_TRUE(status.AnythingSet());

    DSKInputHandler handler;
    // Query 3 without recursion brings back both halves of this one input: the status block first,
    // then the two settings.
    auto request = Doc("<DSKInpt Num=\"0\"><Query>3</Query><Recursive>0</Recursive></DSKInpt>");
    auto answer = Doc(nullptr);
    EXPECT_EQ(handler.ProcessXMLQuery(*request, *answer, &settings, &status, XML_QUERY_NONE), eERR_OK);
    // FrameSyncMode 2 and FreezeType 0 are the Auto and Both defaults checked above.
    EXPECT_EQ(Text(*answer), std::string("<DSKInpt Num=\"0\">\n") + kStatusXML +
                                 "  <FrameSyncMode>2</FrameSyncMode>\n  <FreezeType>0</FreezeType>\n</DSKInpt>\n");

    // Out of range: the frame-sync mode falls back to On; the freeze type is
    // taken as it comes.
    auto doc = Doc("<DSK Num=\"0\"><SvdDSKInpt Num=\"0\"><FrameSyncMode>7</FrameSyncMode><FreezeType>9</FreezeType>"
                   "<FreezeMode>4</FreezeMode></SvdDSKInpt></DSK>");
    // The handler built with the saved tag reads the SvdDSKInpt child of the selected DSK section,
    // so the DSK section must be selected first.
    ASSERT_EQ(doc->SelectSection(eDSK, 0), eERR_OK);
    DSKInputSettings saved(0, eSavedDSKInputTag);
    DSKInputStatus savedStatus(0, eSavedDSKInputTag);
    // Starts at On so that the out-of-range FreezeMode of 4 can be seen to land as Off.
    savedStatus.SetFreezeMode(Mode_On);
    EXPECT_EQ(DSKInputHandler(0, eSavedDSKInputTag).ProcessXMLSettings(*doc, &saved, &savedStatus), eERR_OK);
    EXPECT_EQ(saved.GetFrameSyncMode(), FrameSyncMode_On);
    EXPECT_EQ(static_cast<int>(saved.GetFreezeType()), 9);
    // Unlike the frame-sync mode, which falls to On, an out-of-range freeze mode comes out as Off.
    EXPECT_EQ(savedStatus.GetFreezeMode(), Mode_Off);
    // With no records to fill, this handler still answers OK.
    EXPECT_EQ(DSKInputHandler(0, eSavedDSKInputTag).ProcessXMLSettings(*doc, nullptr, nullptr), eERR_OK);

    // Copy takes values and number, keeps the label.
    DSKInputSettings live(0, eDSKInputTag);
    // Changed first so that the copy can be seen to take the number along with the values.
    saved.m_num = 4;
    live.Copy(saved);
    EXPECT_EQ(live.m_label, eDSKInputTag);
    EXPECT_EQ(live.m_num, 4);
    EXPECT_EQ(live.GetFrameSyncMode(), FrameSyncMode_On);
}

TEST(DSKInput, LockAndFreezeActions)
{
    auto doc = Doc("<DSK Num=\"0\"><DSKInpt Num=\"0\"><Lock/><FreezeMode>1</FreezeMode></DSKInpt></DSK>");
    ASSERT_EQ(doc->SelectSection(eDSK, 0), eERR_OK);
    RecordingDSKInput impl;
    // Lock is made to fail; the call list shows that Freeze still runs after it and that the Lock
    // failure is what comes back.
    impl.log.results["Lock"] = eERR_FAILED;
    EXPECT_EQ(DSKInputHandler().ProcessXMLCommand(*doc, &impl), eERR_FAILED);
    EXPECT_EQ(impl.log.calls, (Calls{"Lock", "Freeze(1)"}));
    EXPECT_EQ(DSKInputHandler().ProcessXMLCommand(*doc, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(DSKInputHandler, DSKINPUT)
{
    // calls is what the fake must log, in order; sync and freezeType are the values it must hold
    // afterwards; results makes the named setters return the given errors.
    struct Case
    {
        const char* line;
        eSysErrors result;
        Calls calls;
        FrameSyncMode sync;
        int freezeType;
        std::map<std::string, eSysErrors> results = {};
    };
    // A failing SetFrameSyncMode leaves the answer OK, while SetFreezeType's out-of-range is
    // returned; --framesync 0 ends as On; freeze type 3 or a bare DSKINPUT is refused before any
    // call; --qsettings answers and skips the setters; --freezemode calls only Freeze.
    const Case cases[] = {
        {"DSKINPUT --framesync 1 --freezetype 2", eERR_OK, {"SetFrameSyncMode(1)", "SetFreezeType(2)"},
         FrameSyncMode_Off, 2},
        {"DSKINPUT --framesync 1 --freezetype 2", eERR_OK, {"SetFrameSyncMode(1)", "SetFreezeType(2)"},
         FrameSyncMode_Off, 2, {{"SetFrameSyncMode", eERR_FAILED}}},
        {"DSKINPUT --framesync 0 --freezetype 1", eERR_OUT_OF_RANGE, {"SetFrameSyncMode(0)", "SetFreezeType(1)"},
         FrameSyncMode_On, 1, {{"SetFreezeType", eERR_OUT_OF_RANGE}}},
        {"DSKINPUT --freezetype 3", eERR_CMD_PARAM_ERROR, {}, FrameSyncMode_Auto, 0},
        {"DSKINPUT", eERR_CMD_PARAM_ERROR, {}, FrameSyncMode_Auto, 0},
        {"DSKINPUT --qsettings --framesync 1", eERR_OK, {}, FrameSyncMode_Auto, 0},
        {"DSKINPUT --freezemode 1", eERR_OK, {"Freeze(1)"}, FrameSyncMode_Auto, 0},
    };
    for (const Case& c : cases)
    {
        RecordingDSKInput impl;
        impl.log.results = c.results;
        DSKInputSettings settings;
        DSKInputStatus status;
        MemoryConsole console;
        // Parses the text as the DSKINPUT command, with replies going to the in-memory console.
        CmdLine line(c.line, eCMD_MECARD_DSKINPUT, console.ui.get());
        // One fake fills every interface slot; settings and status are the records a --qsettings
        // reply is written from.
        EXPECT_EQ(DSKInputHandler().ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
                  c.result)
            << c.line;
        EXPECT_EQ(impl.log.calls, c.calls) << c.line;
        EXPECT_EQ(impl.values.GetFrameSyncMode(), c.sync) << c.line;
        EXPECT_EQ(static_cast<int>(impl.values.GetFreezeType()), c.freezeType) << c.line;
    }
}

TEST(DSKSettings, DefaultsAndChildOrder)
{
    DSKSettings dsk;
    EXPECT_EQ(dsk.GetExtCutFillMode(), Mode_Off);
    // Without recursion only the DSK's own ExtCutFill is written.
    EXPECT_EQ(XMLText(dsk, XML_QUERY_SETTINGS, false), "<DSK Num=\"0\">\n  <ExtCutFill>0</ExtCutFill>\n</DSK>\n");
    // With recursion each child must appear after the previous one: key, live input, saved input,
    // live video colour, saved video colour, all after ExtCutFill.
    const std::string all = XMLText(dsk, XML_QUERY_SETTINGS, true);
    size_t at = all.find("<ExtCutFill>");
    ASSERT_NE(at, std::string::npos);
    for (const char* part : {"<Key Num=\"0\">", "<DSKInpt Num=\"0\">", "<SvdDSKInpt Num=\"0\">",
                             "<VideoColor Num=\"0\">", "<SvdVidCol Num=\"0\">"})
    {
        const size_t next = all.find(part);
        ASSERT_NE(next, std::string::npos) << part;
        EXPECT_GT(next, at) << part;
        at = next;
    }

    DSKStatus status;
    // The DSK has no status field of its own, so a flat status query is empty.
    EXPECT_EQ(XMLText(status, XML_QUERY_STATUS, false), "");
    const std::string statusText = XMLText(status, XML_QUERY_STATUS, true);
    // The recursive status holds the saved input's block, its first field indented two more spaces
    // than kStatusXML because it sits one level deeper.
    EXPECT_NE(statusText.find(std::string("<SvdDSKInpt Num=\"0\">\n") + "  " + std::string(kStatusXML).substr(0, 30)),
              std::string::npos)
        << statusText;
}

TEST(DSKHandler, XMLCommandsNeverReachTheSavedCopies)
{
    // Recall is addressed to the DSK; each input section carries a Lock.
    auto doc = Doc("<HME Num=\"0\"><DSK Num=\"0\"><Recall/><DSKInpt Num=\"0\"><Lock/></DSKInpt>"
                   "<SvdDSKInpt Num=\"0\"><Lock/></SvdDSKInpt></DSK></HME>");
    ASSERT_EQ(doc->SelectSection(eHME, 0), eERR_OK);
    RecordingDSKCmd cmd;
    // Only the DSK's Recall and the live input's Lock run; the Lock inside SvdDSKInpt is never
    // passed to the saved input.
    EXPECT_EQ(DSKHandler().ProcessXMLCommand(*doc, &cmd), eERR_OK);
    EXPECT_EQ(cmd.log.calls, Calls{"Recall"});
    EXPECT_EQ(cmd.m_Input.log.calls, Calls{"Lock"});
    EXPECT_EQ(cmd.m_SavedInput.log.calls, Calls{});
}

TEST(DSKHandler, DSKAndDSKINPUT)
{
    // number is the command id for the line; calls is the DSK fake's log, mode the ExtCutFill the
    // settings record must end with, and input and saved the logs of the live and saved input
    // fakes.
    struct Case
    {
        const char* line;
        INT32 number;
        eSysErrors result;
        Calls calls;
        Mode mode;
        Calls input;
        Calls saved;
    };
    // -m 1 changes only the settings record; -m 2 or no option is refused; Save and Reset both run
    // and the Reset failure is returned; --saved sends DSKINPUT to the saved input; DSKC is not
    // this handler's command.
    const Case cases[] = {
        {"DSK -m 1", eCMD_MECARD_DSK, eERR_OK, {}, Mode_On, {}, {}},
        {"DSK -m 2", eCMD_MECARD_DSK, eERR_CMD_PARAM_ERROR, {}, Mode_Off, {}, {}},
        {"DSK", eCMD_MECARD_DSK, eERR_CMD_PARAM_ERROR, {}, Mode_Off, {}, {}},
        {"DSK --save --reset", eCMD_MECARD_DSK, eERR_FAILED, {"Save", "Reset"}, Mode_Off, {}, {}},
        {"DSKINPUT --saved --freezemode 1", eCMD_MECARD_DSKINPUT, eERR_OK, {}, Mode_Off, {}, {"Freeze(1)"}},
        {"DSKINPUT --freezemode 0", eCMD_MECARD_DSKINPUT, eERR_OK, {}, Mode_Off, {"Freeze(0)"}, {}},
        {"DSKC", eCMD_MECARD_DSKC, eERR_CMD_NOT_FOUND, {}, Mode_Off, {}, {}},
    };
    for (const Case& c : cases)
    {
        DSKHandler handler;
        DSKSettings settings;
        DSKStatus status;
        RecordingDSKCmd cmd;
        // Reset fails in every case, but only the --save --reset line reaches it.
        cmd.log.results["Reset"] = eERR_FAILED;
        EXPECT_EQ(RunLine(handler, cmd, settings, status, c.line, c.number).result, c.result) << c.line;
        EXPECT_EQ(cmd.log.calls, c.calls) << c.line;
        EXPECT_EQ(settings.GetExtCutFillMode(), c.mode) << c.line;
        EXPECT_EQ(cmd.m_Input.log.calls, c.input) << c.line;
        EXPECT_EQ(cmd.m_SavedInput.log.calls, c.saved) << c.line;
    }
}

} // namespace
