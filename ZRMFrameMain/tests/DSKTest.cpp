/*
 * Checks how a DSK reports to observers, using one RecordingObserver registered on the DSK and on
 * its key, input and colour entities. Sync states are held back and reported only when the
 * fixture's Finish ends the chunk. Freeze, frame-sync, external mode, gain and hue writes report
 * at once. A chunk with no changes ends silently. A separate test checks that a standalone
 * DSKInput's Freeze writes its call to the debug log.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/DSK.h"
#include "platform/Log.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// All four entities share one observer, so their events land in a single list and the tests can
// check their order across entities.
struct DSKFixture : ::testing::Test
{
    DSKFixture()
    {
        dsk.RegisterObserver(&observer);
        dsk.GetKey()->RegisterObserver(&observer);
        dsk.GetDSKInput()->RegisterObserver(&observer);
        dsk.GetVideoColor()->RegisterObserver(&observer);
        InitPostCheckVars();
    }
    // Ends the chunk, then returns and clears what was recorded, so the next call sees only events
    // raised after this one.
    std::vector<Recorded> Finish()
    {
        dsk.FinishChunk();
        std::vector<Recorded> events = observer.Events();
        observer.Clear();
        return events;
    }
    DSKSettings settings;
    DSKStatus status;
    DSK dsk{&settings, &status};
    RecordingObserver observer;
};

TEST_F(DSKFixture, FirstFinishReportsBothSyncStatesFillFirst)
{
    // The first chunk reports both inputs even without any write, the entry with 2 before the one
    // with 1; the second Finish is empty because those reports are used up.
    EXPECT_EQ(Finish(), (std::vector<Recorded>{{FRAME_INPUT_SYNC_STATUS, "0 8 2 1 0"},
                                              {FRAME_INPUT_SYNC_STATUS, "0 8 1 1 0"}}));
    EXPECT_TRUE(Finish().empty());
}

TEST_F(DSKFixture, SyncStateFromDetectedAndNativeFormat)
{
    // Drains the first chunk's reports, so each case below sees only its own.
    Finish();
    struct Case
    {
        UINT8 detected, native;
        std::string text;
    };
    // The last field follows the two flags: detected alone gives 1, detected with a native match
    // gives 2, a native match without detection gives 0.
    for (const Case& c : {Case{1, 0, "0 8 1 1 1"}, Case{1, 1, "0 8 1 1 2"}, Case{0, 1, "0 8 1 1 0"}})
    {
        DSKInputSetStatusIF* in = dsk.GetDSKInputSetStatusIF();
        in->SetCutSyncDetected(c.detected);
        in->SetCutNativeFormatMatch(c.native);
        EXPECT_EQ(Finish(), (std::vector<Recorded>{{FRAME_INPUT_SYNC_STATUS, c.text}}));
    }
    // Any of an input's four values reports its state.
    dsk.GetDSKInputSetStatusIF()->SetFillLockedToFrame(1);
    EXPECT_EQ(RaisedGroups(), std::vector<eChunkSignalType>{CHUNK_ME_CARD});
    EXPECT_EQ(Finish(), (std::vector<Recorded>{{FRAME_INPUT_SYNC_STATUS, "0 8 2 1 0"}}));
}

TEST_F(DSKFixture, ImmediateValuesForBothInputsAndTheBareMode)
{
    Finish();
    EXPECT_EQ(dsk.GetDSKInputSetStatusIF()->SetFreezeMode(Mode_On), eERR_OK);
    EXPECT_EQ(dsk.GetDSKInputSetIF()->SetFrameSyncMode(FrameSyncMode_Auto), eERR_OK);
    EXPECT_EQ(dsk.SetExtCutFillMode(Mode_On), eERR_OK);
    EXPECT_EQ(settings.GetExtCutFillMode(), Mode_On);
    // These arrive before any Finish; freeze and frame-sync each report both inputs, 1 before 2.
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{FREEZE_INPUT, "0 8 1 1 1"},
                                                       {FREEZE_INPUT, "0 8 2 1 1"},
                                                       {FRAME_SYNC_MODE, "0 8 1 1 2"},
                                                       {FRAME_SYNC_MODE, "0 8 2 1 2"},
                                                       {DSK_EXT_MODE, "1"}}));
    observer.Clear();
    // Immediate writes leave nothing for the end of the chunk.
    EXPECT_TRUE(Finish().empty());
}

TEST_F(DSKFixture, KeyerIdentityAndTheColours)
{
    Finish();
    dsk.GetKeySetIF()->SetGain(1.5f);
    dsk.GetSavedExtFillVideoColorSetIF()->SetHue(3); // the saved copy never reports
    dsk.GetExtFillVideoColorSetIF()->SetHue(4);
    // The gain is written with two decimals, padded, hence the double space before 1.50.
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{MIXER_KEY_GAIN, "0 0 0  1.50"},
                                                       {VID_INPUT_HUE, "2 8 2 1 4"}}));
    EXPECT_EQ(settings.m_SavedExtFillVideoColorSettings.GetHue(), 3);
    observer.Clear();
    // PGM mode is deferred: it reports only when the chunk ends.
    dsk.StartChunk();
    dsk.GetKeySetIF()->SetPGMMode(1);
    EXPECT_EQ(Finish(), (std::vector<Recorded>{{KEY_ON_PVW_PGM, "0 0 0 0 1"}}));
    EXPECT_EQ(dsk.GetSavedDSKInputSetIF(), nullptr);
    EXPECT_EQ(dsk.GetSavedDSKInputCmdIF(), nullptr);
    EXPECT_EQ(dsk.GetSavedDSKInputSetStatusIF(), nullptr);
}

// A DSKInput used on its own, outside a DSK; the captured log text must contain the call name
// followed by the mode value.
TEST(DSKInputEntity, FreezeWritesToTheDebugLog)
{
    DSKInputSettings settings;
    DSKInputStatus status;
    DSKInput input(&settings, &status);
    LogCapture log;
    EXPECT_EQ(input.Freeze(Mode_On), eERR_OK);
    EXPECT_NE(log.All().find("DSKInput::Freeze 1"), std::string::npos);
}
} // namespace
