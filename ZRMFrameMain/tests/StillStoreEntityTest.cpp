// The still store's entities: the range checks, the events and their texts,
// the validity notice of a still (one "Still" section late, through the real
// handler), the first chunk finish, and the re-validation after a change of
// the frame's native format.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "card/FrameModelSeam.h"
#include "frameobj/StillStore.h"
#include "platform/Log.h"
#include "video/VideoFormatsMgr.h"
#include "xml/FrameXMLData.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// The frame's native format as the still entities read it, installed for
// the fake's lifetime.
class NativeFormat : public FrameModelSeam
{
public:
    // Installs the fake through the seam at construction, so every still's format check from then
    // on reads this format.
    explicit NativeFormat(const char* name) { Set(name); }
    // Removes the seam so nothing reaches the destroyed fake through it afterwards.
    ~NativeFormat() override { SetFrameModelSeam(nullptr); }
    // Copies are not allowed because the installed seam points at this exact object.
    NativeFormat(const NativeFormat&) = delete;
    NativeFormat& operator=(const NativeFormat&) = delete;

    // Set can be called again to change the native format; it reinstalls the same object, so the
    // next check sees the new format without a new fake.
    void Set(const char* name)
    {
        eSysErrors e = eERR_OK;
        format = VideoFormatSettings(name, &e);
        // ASSERT_EQ can only return from this void function, so a format name that fails to parse
        // stops Set before the seam is installed.
        ASSERT_EQ(e, eERR_OK) << name;
        SetFrameModelSeam(this);
    }
    VideoFormatSettings* GetVideoFormatSettings() override { return &format; }

    VideoFormatSettings format;
};

// Parses document text; a parse error is recorded as a test failure, but the document is still
// returned.
std::unique_ptr<FrameXMLData> Doc(const std::string& text)
{
    eSysErrors e = eERR_OK;
    auto doc = std::make_unique<FrameXMLData>(text.c_str(), &e);
    EXPECT_EQ(e, eERR_OK) << text;
    return doc;
}

class StillStoreEntityTest : public ::testing::Test
{
protected:
    // The change-group flags are process-wide, so each test starts with none raised.
    StillStoreEntityTest() { InitPostCheckVars(); }

    // Applies a status document through the model's handler, as the frame does.
    eSysErrors Apply(const std::string& inside)
    {
        // Wraps the sections in a StillMgr element numbered 0 and passes the manager as both
        // targets of the handler.
        return handler.ProcessXMLSettings(*Doc("<StillMgr Num=\"0\">" + inside + "</StillMgr>"), &mgr, &mgr);
    }
    // Observes the manager and the given stills.
    void Observe(std::initializer_list<int> stills)
    {
        // One observer on the manager and on each listed still puts the manager's notices and the
        // stills' reports into one ordered record.
        mgr.RegisterObserver(&observer);
        for (int n : stills)
            mgr.GetStillStore(static_cast<unsigned char>(n)).RegisterObserver(&observer);
    }

    // The records are declared before mgr because members are built in declaration order, and mgr
    // is built from these two.
    StillStoreMgrSettings settings;
    StillStoreMgrStatus status;
    StillStoreMgr mgr{settings, status};
    StillStoreMgrHandler handler;
    RecordingObserver observer;
};

TEST_F(StillStoreEntityTest, RangeChecksRefuseWithoutTouchingModelOrObservers)
{
    struct Case
    {
        const char* what;
        std::function<eSysErrors()> call;
        eSysErrors result;
        std::vector<Recorded> events;
        std::function<bool()> stored; // the model holds the value afterwards
    };
    // Still 9 and buffer 2 are used, and their model records are read directly to see whether a
    // refused call left them at the starting values the checks compare against.
    StillStore& still = mgr.GetStillStore(9);
    StillBuffer& buffer = mgr.GetStillBuffer(2);
    StillStoreStatus& model = status.m_vStillStoreStatus[9];
    StillBufferSettings& bufferModel = settings.m_vStillBufferSettings[2];
    // Each setter is tried just outside its range at both ends and at its top valid value; only
    // the valid call stores and reports index and value joined by a bar, as buffer 2 with source
    // 100 gives "2|100".
    const Case cases[] = {
        {"state 5", [&] { return still.SetState(static_cast<eStillStoreState>(5)); }, eERR_OUT_OF_RANGE, {},
         [&] { return model.GetState() == eStillStoreState_Empty; }},
        {"state -1", [&] { return still.SetState(static_cast<eStillStoreState>(-1)); }, eERR_OUT_OF_RANGE, {},
         [&] { return model.GetState() == eStillStoreState_Empty; }},
        {"state 4", [&] { return still.SetState(eStillStoreState_Deleted); }, eERR_OK,
         {{STL_STORE_STATE, "9|4"}}, [&] { return model.GetState() == eStillStoreState_Deleted; }},
        {"source 101", [&] { return buffer.SetSourceSelect(101); }, eERR_OUT_OF_RANGE, {},
         [&] { return bufferModel.GetSourceSelect() == 0; }},
        {"source 65535", [&] { return buffer.SetSourceSelect(65535); }, eERR_OUT_OF_RANGE, {},
         [&] { return bufferModel.GetSourceSelect() == 0; }},
        {"source 100", [&] { return buffer.SetSourceSelect(100); }, eERR_OK, {{STL_BUFFER_SRC, "2|100"}},
         [&] { return bufferModel.GetSourceSelect() == 100; }},
        {"mode 3", [&] { return buffer.SetRecallMode(static_cast<eRecallMode>(3)); }, eERR_OUT_OF_RANGE, {},
         [&] { return bufferModel.GetRecallMode() == eRecallMode_Frame; }},
        {"mode -1", [&] { return buffer.SetRecallMode(static_cast<eRecallMode>(-1)); }, eERR_OUT_OF_RANGE, {},
         [&] { return bufferModel.GetRecallMode() == eRecallMode_Frame; }},
        {"mode 2", [&] { return buffer.SetRecallMode(eRecallMode_Field2); }, eERR_OK, {{STL_BUFFER_MODE, "2|2"}},
         [&] { return bufferModel.GetRecallMode() == eRecallMode_Field2; }},
    };
    still.RegisterObserver(&observer);
    buffer.RegisterObserver(&observer);
    for (const Case& c : cases)
    {
        // Clearing before each call makes each expected list cover just that call.
        observer.Clear();
        EXPECT_EQ(c.call(), c.result) << c.what;
        EXPECT_EQ(observer.Events(), c.events) << c.what;
        EXPECT_TRUE(c.stored()) << c.what;
    }
    EXPECT_TRUE(RaisedGroups().empty()); // stills and buffers report at once
}

TEST_F(StillStoreEntityTest, EventTexts)
{
    struct Case
    {
        const char* what;
        std::function<eSysErrors()> call;
        std::vector<Recorded> events;
    };
    // A repeated or unchanged value still produces an event for the state and flag setters; the
    // manager's three flags report as 0, 1 and 2 before the bar.
    const Case cases[] = {
        {"load all on", [&] { return mgr.SetLoadAllInProgress(true); }, {{STL_MGR_STATE, "0|1"}}},
        {"delete all on", [&] { return mgr.SetDeleteAllInProgress(true); }, {{STL_MGR_STATE, "1|1"}}},
        {"erase all off, already off", [&] { return mgr.SetEraseAllInProgress(false); }, {{STL_MGR_STATE, "2|0"}}},
        {"name", [&] { return mgr.GetStillStore(7).SetName("Logo A"); }, {{STL_STORE_NAME, "7|Logo A"}}},
        {"empty name", [&] { return mgr.GetStillStore(7).SetName(""); }, {{STL_STORE_NAME, "7|"}}},
        {"no name at all", [&] { return mgr.GetStillStore(7).SetName(nullptr); }, {{STL_STORE_NAME, "7|"}}},
        {"H size", [&] { return mgr.GetStillStore(7).SetHSize(720); }, {}},
        {"V size", [&] { return mgr.GetStillStore(7).SetVSize(486); }, {}},
        {"scan", [&] { return mgr.GetStillStore(7).SetInterlaced(false); }, {}},
        {"same state again", [&] { return mgr.GetStillStore(99).SetState(eStillStoreState_Empty); },
         {{STL_STORE_STATE, "99|0"}}},
        {"buffer 0 source 0", [&] { return mgr.GetStillBuffer(0).SetSourceSelect(0); }, {{STL_BUFFER_SRC, "0|0"}}},
    };
    // Buffers 0 to 2 are all observed, although only buffer 0 is set here.
    Observe({7, 99});
    for (int b = 0; b < 3; ++b)
        mgr.GetStillBuffer(static_cast<unsigned char>(b)).RegisterObserver(&observer);
    for (const Case& c : cases)
    {
        observer.Clear();
        EXPECT_EQ(c.call(), eERR_OK) << c.what;
        EXPECT_EQ(observer.Events(), c.events) << c.what;
    }
    EXPECT_TRUE(status.GetLoadAllInProgress());
    EXPECT_TRUE(status.GetDeleteAllInProgress());
    EXPECT_FALSE(status.GetEraseAllInProgress());
    const StillStoreStatus& seven = status.m_vStillStoreStatus[7];
    // Empty because the last name call passed a null name, which stores as empty.
    EXPECT_STREQ(seven.m_Name.c_str(), "");
    EXPECT_EQ(seven.m_HSize, 720);
    EXPECT_EQ(seven.m_VSize, 486);
    EXPECT_FALSE(seven.m_Interlaced);
    // DeleteAllStills and RenameStill are commands: they succeed but leave the status records
    // alone, as the check on still 3 shows.
    EXPECT_EQ(mgr.DeleteAllStills(), eERR_OK);
    EXPECT_EQ(mgr.GetStillStore(3).RenameStill("x"), eERR_OK);
    EXPECT_EQ(status.m_vStillStoreStatus[3].GetName(), " "); // commands change nothing
}

TEST_F(StillStoreEntityTest, ValidityNoticeComesWithTheStillsNextSection)
{
    NativeFormat native("1920x1080i @59.94");
    Observe({4});
    mgr.FinishChunk(); // the first finish ends every still's chunk once; nothing has changed yet
    EXPECT_TRUE(observer.Events().empty());

    // A new state and a picture that does not fit: the state at once, no notice yet.
    EXPECT_EQ(Apply("<Still Num=\"4\"><HSize>1280</HSize><StillState>3</StillState></Still>"), eERR_OK);
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{STL_STORE_STATE, "4|3"}}));

    // The next section for still 4 ends its chunk before it stores the new size: the notice
    // is computed from the size that stood then.
    observer.Clear();
    EXPECT_EQ(Apply("<Still Num=\"4\"><HSize>1920</HSize></Still>"), eERR_OK);
    // The notice "4|0" is computed from the width of 1280 stored by the previous section, not the
    // 1920 being applied now.
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{STL_STORE_FMT_VALID, "4|0"}}));

    // The size alone marks nothing: no notice the time after.
    observer.Clear();
    EXPECT_EQ(Apply("<Still Num=\"4\"><VSize>1080</VSize></Still>"), eERR_OK);
    EXPECT_TRUE(observer.Events().empty());

    // A rename with the picture fitting: the notice says valid, one section late again.
    EXPECT_EQ(Apply("<Still Num=\"4\"><Name>Bars</Name></Still>"), eERR_OK);
    // An empty section for still 4 is enough to end its chunk and send the notice for the rename;
    // with the stored 1920 by 1080 picture the notice reads valid.
    EXPECT_EQ(Apply("<Still Num=\"4\"/>"), eERR_OK);
    EXPECT_EQ(observer.Events(),
              (std::vector<Recorded>{{STL_STORE_NAME, "4|Bars"}, {STL_STORE_FMT_VALID, "4|1"}}));

    // Another still's section does not end still 4's chunk; a second finish ends none.
    observer.Clear();
    EXPECT_EQ(Apply("<Still Num=\"4\"><StillState>2</StillState></Still><Still Num=\"5\"/>"), eERR_OK);
    mgr.FinishChunk();
    // Still 4's new state reports at once; its notice waits for a later section of its own.
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{STL_STORE_STATE, "4|2"}}));
}

TEST_F(StillStoreEntityTest, AFrameFormatTheTableLacksIsLoggedAtTheEndOfEveryStillsChunk)
{
    NativeFormat native("1920x1080i @59.94");
    // Finds the lowest format number the standard table lacks, to install as the native format.
    int unknown = 0;
    while (unknown <= kMaxVidFNumber &&
           GetVideoFormatMgr()->IsFormatNumberInStdFormatTable(static_cast<eVidFNumber>(unknown)))
        ++unknown;
    // If every number up to kMaxVidFNumber is in the table there is no unknown format to use, so
    // the test stops here.
    ASSERT_LE(unknown, kMaxVidFNumber);
    native.format.FormatSetVidFNumber(static_cast<eVidFNumber>(unknown));
    Observe({2, 3});
    // Only still 3 is changed, yet the first finish checks every still, so errors are expected
    // once per still record.
    mgr.GetStillStore(3).SetName("Changed");
    observer.Clear();
    LogCapture log;
    mgr.FinishChunk(); // the first finish ends every still's chunk, changed or not
    const std::string lookUp = "Format " + std::to_string(unknown) + " not found in table";
    const std::string made = "Constructor FormatNumber " + std::to_string(unknown) + " ";
    std::size_t lookUps = 0;
    std::size_t mades = 0;
    for (const std::string& text : log.Texts(LogChannel::Error))
    {
        lookUps += text.find(lookUp) != std::string::npos ? 1 : 0;
        mades += text.find(made) != std::string::npos ? 1 : 0;
    }
    // Both log lines, the failed lookup and the constructor's message, must appear exactly once
    // for each still record.
    EXPECT_EQ(lookUps, status.m_vStillStoreStatus.size());
    EXPECT_EQ(mades, status.m_vStillStoreStatus.size());
    // Without a format nothing is said about the still that changed.
    EXPECT_TRUE(observer.Events().empty());
}

TEST_F(StillStoreEntityTest, FirstFinishEndsEveryStillsChunkOnce)
{
    NativeFormat native("1920x1080i @59.94");
    Observe({0, 1, 2});
    // Changed before the first finish: still 1 fits, still 2 does not.
    mgr.GetStillStore(1).SetState(eStillStoreState_Ready);
    mgr.GetStillStore(2).SetName("Small");
    mgr.GetStillStore(2).SetHSize(720);
    observer.Clear();
    mgr.FinishChunk();
    // Still 0 is observed but unchanged, so it sends no notice even though the first finish ends
    // its chunk.
    EXPECT_EQ(observer.Events(),
              (std::vector<Recorded>{{STL_STORE_FMT_VALID, "1|1"}, {STL_STORE_FMT_VALID, "2|0"}}));
    mgr.GetStillStore(1).SetState(eStillStoreState_Loading);
    observer.Clear();
    // This second finish ends no still's chunk, so still 1's new state brings no notice.
    mgr.FinishChunk();
    EXPECT_TRUE(observer.Events().empty());
}

TEST_F(StillStoreEntityTest, NoFrameModelOrNoStandardFormatSendsNoNoticeButClearsTheMark)
{
    Observe({6});
    {
        // Captures the log while no frame model is installed, so whatever these calls log stays
        // within this block.
        LogCapture quiet;
        mgr.GetStillStore(6).SetState(eStillStoreState_Ready);
        mgr.GetStillStore(6).EndChunk(); // no frame model: no notice
        mgr.updateStillsForNativeFormatChange();
    }
    NativeFormat native("1920x1080i @59.94");
    observer.Clear();
    mgr.GetStillStore(6).EndChunk(); // the mark went with the first EndChunk
    EXPECT_TRUE(observer.Events().empty());

    // With an invalid native format number, neither the still's EndChunk nor the manager's
    // re-validation sends a notice; the manager logs an error instead.
    native.format.FormatSetVidFNumber(eVidFNumber_INVALID);
    mgr.GetStillStore(6).SetName("x");
    observer.Clear();
    LogCapture log;
    mgr.GetStillStore(6).EndChunk();
    mgr.updateStillsForNativeFormatChange();
    EXPECT_TRUE(observer.Events().empty());
    EXPECT_NE(log.All().find("updateStillsForNativeFormatChange error"), std::string::npos) << log.All();
}

TEST_F(StillStoreEntityTest, NativeFormatChangeRevalidatesStillsThatHoldAPicture)
{
    NativeFormat native("1920x1080i @59.94");
    // One still per state; the expected notices name only stills 1 to 3, so the empty and deleted
    // stills are left out of the re-validation.
    const eStillStoreState states[] = {eStillStoreState_Empty, eStillStoreState_FoundInCF, eStillStoreState_Loading,
                                       eStillStoreState_Ready, eStillStoreState_Deleted};
    for (int n = 0; n < 5; ++n)
        mgr.GetStillStore(static_cast<unsigned char>(n)).SetState(states[n]);
    mgr.GetStillStore(3).SetInterlaced(false); // progressive 1920x1080
    // This finish uses up each still's first-finish end before the observers are registered, so
    // its notices are not recorded.
    mgr.FinishChunk();
    Observe({0, 1, 2, 3, 4});
    // A second observer on still 1 alone separates the manager's notices from the still's own
    // reports.
    RecordingObserver stillsOnly;
    mgr.GetStillStore(1).RegisterObserver(&stillsOnly);

    struct Case
    {
        const char* native;
        std::vector<Recorded> events;
    };
    const Case cases[] = {
        {"1920x1080p @59.94", {{STL_STORE_FMT_VALID, "1|0"}, {STL_STORE_FMT_VALID, "2|0"},
                               {STL_STORE_FMT_VALID, "3|1"}}},
        {"1920x1080sF@25", {{STL_STORE_FMT_VALID, "1|1"}, {STL_STORE_FMT_VALID, "2|1"},
                            {STL_STORE_FMT_VALID, "3|0"}}},
        {"1280x720p @50", {{STL_STORE_FMT_VALID, "1|0"}, {STL_STORE_FMT_VALID, "2|0"},
                           {STL_STORE_FMT_VALID, "3|0"}}},
    };
    for (const Case& c : cases)
    {
        // Set reinstalls the seam with the new format while the fake stays the same object.
        native.Set(c.native);
        observer.Clear();
        mgr.updateStillsForNativeFormatChange();
        EXPECT_EQ(observer.Events(), c.events) << c.native;
    }
    EXPECT_TRUE(stillsOnly.Events().empty()); // the notices come from the manager

    // The change marks are neither read nor cleared: a still changed before still reports at its next EndChunk.
    mgr.GetStillStore(1).SetName("Keep");
    mgr.updateStillsForNativeFormatChange();
    stillsOnly.Clear();
    mgr.GetStillStore(1).EndChunk();
    // The notice reads 0 because the 720 format from the last case is still installed.
    EXPECT_EQ(stillsOnly.Events(), (std::vector<Recorded>{{STL_STORE_FMT_VALID, "1|0"}}));
}

TEST_F(StillStoreEntityTest, ChildIndicesPastTheTablesSelectChildZero)
{
    struct Case
    {
        unsigned char index;
        int still;
        int buffer;
    };
    // Stills are valid up to 99 and buffers up to 2, and any index past its table returns child 0;
    // so index 3 gives still 3 but buffer 0, and index 100 gives still 0 and buffer 0.
    const Case cases[] = {{0, 0, 0}, {2, 2, 2}, {3, 3, 0}, {99, 99, 0}, {100, 0, 0}, {150, 0, 0}, {255, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.index));
        StillStore* still = &mgr.GetStillStore(static_cast<unsigned char>(c.still));
        StillBuffer* buffer = &mgr.GetStillBuffer(static_cast<unsigned char>(c.buffer));
        EXPECT_EQ(&mgr.GetStillStore(c.index), still);
        // Each interface getter returns the same object as GetStillStore for that index, seen
        // through the matching base.
        EXPECT_EQ(mgr.GetStillStoreSetIF(c.index), static_cast<StillStoreSetIF*>(still));
        EXPECT_EQ(mgr.GetStillStoreCmdIF(c.index), static_cast<StillStoreCmdIF*>(still));
        EXPECT_EQ(mgr.GetStillStoreSetStatusIF(c.index), static_cast<StillStoreSetStatusIF*>(still));
        EXPECT_EQ(mgr.GetStillBufferSetIF(c.index), static_cast<StillBufferSetIF*>(buffer));
        EXPECT_EQ(mgr.GetStillBufferCmdIF(c.index), static_cast<StillBufferCmdIF*>(buffer));
        EXPECT_EQ(mgr.GetStillBufferSetStatusIF(c.index), static_cast<StillBufferSetStatusIF*>(buffer));
    }
    // Each still stores into its own model record.
    mgr.GetStillStore(99).SetName("last");
    EXPECT_EQ(status.m_vStillStoreStatus[99].GetName(), "last");
    mgr.GetStillBuffer(1).SetSourceSelect(55);
    EXPECT_EQ(settings.m_vStillBufferSettings[1].GetSourceSelect(), 55);

    // Sections numbered past the tables in a document reach no still and no buffer.
    NativeFormat native("1920x1080i @59.94");
    Observe({0});
    mgr.GetStillBuffer(0).RegisterObserver(&observer);
    // Still sections 100 and 255 and buffer section 3 lie past the tables; unlike the getters,
    // they do not fall back to child 0, which keeps its state and source.
    EXPECT_EQ(Apply("<Still Num=\"100\"><StillState>3</StillState></Still><Still Num=\"255\"><Name>x</Name></Still>"
                    "<StillBuf Num=\"3\"><SrcSel>9</SrcSel></StillBuf>"),
              eERR_OK);
    EXPECT_TRUE(observer.Events().empty());
    EXPECT_EQ(status.m_vStillStoreStatus[0].GetState(), eStillStoreState_Empty);
    EXPECT_EQ(settings.m_vStillBufferSettings[0].GetSourceSelect(), 0);

    // Refused values from a document come back as the handler's result.
    EXPECT_EQ(Apply("<Still Num=\"8\"><StillState>9</StillState></Still>"), eERR_OUT_OF_RANGE);
    EXPECT_EQ(Apply("<StillBuf Num=\"2\"><SrcSel>500</SrcSel><RecMode>1</RecMode></StillBuf>"), eERR_OUT_OF_RANGE);
    // The refused source does not stop the recall mode in the same section from being stored, and
    // the handler still returns the refusal.
    EXPECT_EQ(settings.m_vStillBufferSettings[2].GetRecallMode(), eRecallMode_Field1);
    EXPECT_EQ(settings.m_vStillBufferSettings[2].GetSourceSelect(), 0);
}

TEST_F(StillStoreEntityTest, CaptureSourceReportsAtTheStillStoreFinish)
{
    NativeFormat native("1920x1080i @59.94");
    RecordingObserver capture;
    mgr.GetCaptureSrc().RegisterObserver(&capture);
    mgr.RegisterObserver(&observer);
    // The capture source setting raises the stills change group but reports nothing yet.
    EXPECT_EQ(Apply("<CapSrc Num=\"0\"><XPTInput>3</XPTInput></CapSrc>"), eERR_OK);
    EXPECT_EQ(RaisedGroups(), (std::vector<eChunkSignalType>{CHUNK_STILLS}));
    EXPECT_TRUE(capture.Events().empty());
    // The manager's finish sends the capture source's report, whose text starts with the source
    // type from the settings record and then the crosspoint input 3.
    mgr.FinishChunk();
    ASSERT_EQ(capture.Texts(SOURCE_STILL_CAPTURE).size(), 1u);
    EXPECT_EQ(capture.Texts(SOURCE_STILL_CAPTURE)[0].rfind(std::to_string(static_cast<int>(
                                                             settings.m_CaptureSrcSettings.GetSrcType())) + " 3 ", 0),
              0u)
        << capture.Texts(SOURCE_STILL_CAPTURE)[0];
    // A second finish does not repeat the report.
    mgr.FinishChunk();
    EXPECT_EQ(capture.Events().size(), 1u);
    // The manager's own observer receives none of the capture source's events.
    EXPECT_TRUE(observer.Events().empty());
}

} // namespace
