/*
 * Exercises a freshly made Frame through its public getters: indices past a table give null, each
 * interface getter hands out the same object as the plain entity getter, and setters on entities
 * land in the frame's own settings and status trees. Further tests check that the DVE output
 * window follows the active key frame and transition position, and that print-only operations
 * leave the model and its observers untouched. Each test builds its own Frame. The death test runs
 * in a child process, so the process-wide frame from StartFrameMgr starts absent and none of the
 * other tests can see it.
 */
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "RecordingObserver.h"
#include "card/Slots.h"
#include "cmd/UserInterface.h"
#include "frameobj/Frame.h"
#include "mixer/Trans.h"

using frameobj::testing::RaisedGroups;

namespace
{
// Each getter of the frame, named, with the index one past its table.
struct OutOfRangeGetter
{
    // Streamed into each failure message, so a failing row names the exact getter call.
    const char* name;
    // The result is erased to const void* so getters of different pointer types fit one table and
    // compare against nullptr alike.
    std::function<const void*(Frame&)> get;
};

// Each index is the first one past the table the test expects: 4 NI cards, 6 UI cards, 3 UO, 2
// DVE, 3 NA, 3 widescreens. 255 probes a far index, and the two-index OWIN getter is probed past
// each index separately.
TEST(FrameObject, IndexedAccessorsAndInterfaceGettersRefuseTheIndexPastTheirTable)
{
    auto frame = std::make_unique<Frame>();
    const std::vector<OutOfRangeGetter> cases = {
        {"GetNICard(4)", [](Frame& f) { return f.GetNICard(4); }},
        {"GetUICard(6)", [](Frame& f) { return f.GetUICard(6); }},
        {"GetUOCard(3)", [](Frame& f) { return f.GetUOCard(3); }},
        {"GetDVECard(2)", [](Frame& f) { return f.GetDVECard(2); }},
        {"GetNACard(3)", [](Frame& f) { return f.GetNACard(3); }},
        {"GetWidescreen(3)", [](Frame& f) { return f.GetWidescreen(3); }},
        {"GetNICardSetIF(4)", [](Frame& f) { return f.GetNICardSetIF(4); }},
        {"GetUICardCmdIF(6)", [](Frame& f) { return f.GetUICardCmdIF(6); }},
        {"GetUOCardSetStatusIF(3)", [](Frame& f) { return f.GetUOCardSetStatusIF(3); }},
        {"GetDVECardSetIF(2)", [](Frame& f) { return f.GetDVECardSetIF(2); }},
        {"GetNACardCmdIF(3)", [](Frame& f) { return f.GetNACardCmdIF(3); }},
        {"GetWidescreenSetStatusIF(3)", [](Frame& f) { return f.GetWidescreenSetStatusIF(3); }},
        {"GetUICard(255)", [](Frame& f) { return f.GetUICard(255); }},
        {"GetDVEIntermediateOWIN(2, 0)", [](Frame& f) { return f.GetDVEIntermediateOWIN(2, 0); }},
        {"GetDVEIntermediateOWIN(0, 2)", [](Frame& f) { return f.GetDVEIntermediateOWIN(0, 2); }},
    };
    for (const OutOfRangeGetter& c : cases)
        EXPECT_EQ(c.get(*frame), nullptr) << c.name;
}

// The static_cast from interface to entity type adjusts the pointer to the whole entity, so
// equality compares objects rather than interface subobject addresses.
TEST(FrameObject, InterfaceGettersHandOutTheEntityObjects)
{
    auto frame = std::make_unique<Frame>();
    Frame& f = *frame;
    // Each pair: what the getter gave, the entity it must be.
    const std::vector<std::pair<const void*, const void*>> cases = {
        {static_cast<SystemCard*>(f.GetSystemCardSetIF()), f.GetSystemCard()},
        {static_cast<MECard*>(f.GetMECardCmdIF()), f.GetMECard()},
        {static_cast<NICard*>(f.GetNICardSetStatusIF(3)), f.GetNICard(3)},
        {static_cast<UICard*>(f.GetUICardSetIF(5)), f.GetUICard(5)},
        {static_cast<UOCard*>(f.GetUOCardCmdIF(2)), f.GetUOCard(2)},
        {static_cast<DVECard*>(f.GetDVECardSetStatusIF(1)), f.GetDVECard(1)},
        {static_cast<NACard*>(f.GetNACardSetIF(2)), f.GetNACard(2)},
        {static_cast<MVCard*>(f.GetMVCardCmdIF()), f.GetMVCard()},
        {static_cast<VideoFormat*>(f.GetVideoFormatSetIF()), f.GetVideoFormat()},
        {static_cast<Buckets*>(f.GetBucketsSetStatusIF()), f.GetBuckets()},
        {static_cast<Widescreen*>(f.GetWidescreenCmdIF(2)), f.GetWidescreen(2)},
        {static_cast<StillStoreMgr*>(f.GetStillStoreMgrSetIF()), f.GetStillStoreMgr()},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        // Checking for null first stops two null pointers from passing the equality check below.
        EXPECT_NE(cases[i].second, nullptr) << "row " << i;
        EXPECT_EQ(cases[i].first, cases[i].second) << "row " << i;
    }
}

// Each setter must succeed (result >= 0); the raw trees are then read by the same indices, so an
// entity that kept its state anywhere else would fail here.
TEST(FrameObject, EntitiesStoreIntoTheFramesOwnTrees)
{
    auto frame = std::make_unique<Frame>();
    ASSERT_GE(frame->GetDVECard(1)->GetDVEChannelSetIF(0)->SetName("wipe"), 0);
    ASSERT_GE(frame->GetWidescreen(2)->SetName("wall"), 0);
    ASSERT_GE(frame->GetStillStoreMgr()->GetStillStore(7).SetName("logo"), 0);
    ASSERT_GE(frame->GetVideoFormat()->FormatSetHorActivePixels(1280), 0);
    EXPECT_EQ(std::string(frame->GetFrameSettings()->m_DVECardSettings[1].m_DVEChannelSettings[0].GetName()), "wipe");
    EXPECT_EQ(std::string(frame->GetFrameSettings()->m_WidescreenSettings[2].GetName()), "wall");
    EXPECT_EQ(std::string(frame->GetFrameStatus()->m_StillStoreMgrStatus.GetStillStoreGetStatusIF(7)->GetName()),
              "logo");
    // The settings getter must point into the frame's tree itself, not at a separate object.
    EXPECT_EQ(frame->GetVideoFormatSettings(), &frame->GetFrameSettings()->m_VideoFormatSettings);
    EXPECT_EQ(frame->GetVideoFormatSettings()->FormatGetHorActivePixels(), 1280);
    EXPECT_EQ(frame->GetSystemCardGetStatusIF(), &frame->GetFrameStatus()->m_SystemCardStatus);
}

// The output window the model families read for a DVE channel follows the
// frame's own tree: the active key frame's window at the start of the
// transition, the other one's at its end.
TEST(FrameObject, DVEOutputWindowComesFromTheFramesTree)
{
    auto frame = std::make_unique<Frame>();
    DVEEffectSettings& effect =
        frame->GetFrameSettings()->m_DVECardSettings[1].m_DVEChannelSettings[0].m_DVEEffectSettings;
    // Key frame 0 gets 123 and key frame 1 gets 999, so the value read back shows which key frame
    // supplied the window.
    effect.m_KeyFrameSettings[0].m_PIPSettings.m_OWINRectSettings.SetHPos(123);
    effect.m_KeyFrameSettings[1].m_PIPSettings.m_OWINRectSettings.SetHPos(999);
    struct Case
    {
        UINT8 active;
        UINT16 position;
        INT32 hpos;
    };
    // Active 0 at position 0 gives its own window (123) and at MAX_TRANS_POS the other's (999);
    // with active 1 the two are reversed.
    const Case cases[] = {{0, 0, 123}, {0, Trans::MAX_TRANS_POS, 999}, {1, 0, 999}, {1, Trans::MAX_TRANS_POS, 123}};
    for (const Case& c : cases)
    {
        effect.SetActiveKeyFrame(c.active);
        effect.SetTransPos(c.position);
        RectGetIF* owin = frame->GetDVEIntermediateOWIN(1, 0);
        ASSERT_NE(owin, nullptr);
        EXPECT_EQ(owin->GetHPos(), c.hpos) << int(c.active) << " " << c.position;
        // DVE card 0 was never set and must still read 0, so card 1's window does not leak into
        // it.
        EXPECT_EQ(frame->GetDVEIntermediateOWIN(0, 0)->GetHPos(), 0);
    }
}

TEST(FrameObject, AuxOutputCardsSitInTheSlotsOfTheirPositions)
{
    auto frame = std::make_unique<Frame>();
    // Each NA card's slot must equal GetSlotNumber for the aux output module at the same position.
    for (UINT8 i = 0; i < Frame::kNACards; ++i)
        EXPECT_EQ(frame->GetNACard(i)->GetSlot(), GetSlotNumber(i, Aux_Output_Module)) << int(i);
}

TEST(FrameObject, StartsIdleWithNothingPending)
{
    // Raised before the frame is built, so the empty RaisedGroups check below shows that
    // construction clears the stills group.
    SetPostCheck(true, CHUNK_STILLS);
    auto frame = std::make_unique<Frame>();
    EXPECT_TRUE(frame->GetFrameIdleFlag());
    EXPECT_EQ(frame->GetChunkDepth(), 0);
    EXPECT_TRUE(RaisedGroups().empty());
    EXPECT_FALSE(frame->FrameTopPending());
    // Runs through kSlots + 1, past the last slot, so values outside the slot table must also
    // report nothing pending.
    for (int slot = 0; slot <= Frame::kSlots + 1; ++slot)
        EXPECT_FALSE(frame->SlotChangePending(static_cast<SlotNumber>(slot))) << slot;
}

// The operations that only print: their text (no line end) and eERR_OK.
TEST(FrameObject, OperationsThatOnlyPrintLeaveTheModelAlone)
{
    auto frame = std::make_unique<Frame>();
    frameobj::testing::RecordingObserver observer;
    frame->RegisterObserver(&observer);
    // A full copy taken before the operations, so code version and active pixels can be compared
    // afterwards.
    const FrameSettings before = *frame->GetFrameSettings();
    struct Case
    {
        std::function<eSysErrors(Frame&)> run;
        std::string printed;
    };
    // Only Reset, Install and SaveSettings print; Reset prints its type as a number (factory gives
    // 1), and the last three print nothing at all.
    const std::vector<Case> cases = {
        {[](Frame& f) { return f.Reset(eResetType_Factory); }, "Frame::Reset 1"},
        {[](Frame& f) { return f.Install("pkg.tgz"); }, "pkg.tgz"},
        {[](Frame& f) { return f.SaveSettings("a.xml"); }, "a.xml"},
        {[](Frame& f) { return f.ShutDown(); }, ""},
        {[](Frame& f) { return f.SetNativeFormat("1080p"); }, ""},
        {[](Frame& f) { return f.SetFrameDelay(3, true); }, ""},
    };
    for (const Case& c : cases)
    {
        // Capture starts afresh for each case, so each operation's output is compared on its own.
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.run(*frame), eERR_OK);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    }
    // Not one observer event across all six operations.
    EXPECT_TRUE(observer.Events().empty());
    EXPECT_EQ(frame->GetFrameSettings()->GetCodeVersion(), before.GetCodeVersion());
    EXPECT_EQ(frame->GetFrameSettings()->m_VideoFormatSettings.FormatGetHorActivePixels(),
              before.m_VideoFormatSettings.FormatGetHorActivePixels());
}

// The process-wide object, in a fresh process of its own: nothing before
// StartFrameMgr (with the warnings), one object however often it is started,
// installed as the frame model and the consoles' frame, and kept by
// StopFrameMgr.
TEST(FrameObjectDeathTest, ProcessWideFrameIsMadeOnceAndNeverTakenAway)
{
    // The threadsafe style re-runs the test binary for the child, so no frame exists in it before
    // StartFrameMgr.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child folds every check into its exit code: 0 only if all hold, so any single failure
    // shows only as exit code 1. The empty pattern places no demand on stderr.
    EXPECT_EXIT(
        {
            frameobj::testing::CapturedLog log;
            const bool emptyBefore = !GetFrame() && !GetFrameSettings() && !GetFrameStatus() && !GetStillStoreMgr();
            const bool warned = log.Contains("Warning! GetFrame() return NULL\r\n") &&
                                log.Contains("Warning! GetFrameSettings() return NULL\r\n") &&
                                log.Contains("Warning! GetFrameStatus() return NULL\r\n");
            Frame* first = StartFrameMgr();
            Frame* second = StartFrameMgr();
            StopFrameMgr();
            const bool same = first && first == second && GetFrame() == first;
            const bool parts = GetFrameSettings() == first->GetFrameSettings() &&
                               GetFrameStatus() == first->GetFrameStatus() &&
                               GetStillStoreMgr() == first->GetStillStoreMgr();
            const bool seam = GetFrameModelSeam() == first;
            const bool consoles = UserInterface::GetSetIF() == first && UserInterface::GetCmdIF() == first &&
                                  UserInterface::GetSetStatusIF() == first &&
                                  UserInterface::GetGetIF() == first->GetFrameSettings() &&
                                  UserInterface::GetGetStatusIF() == first->GetFrameStatus();
            std::exit(emptyBefore && warned && same && parts && seam && consoles ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
} // namespace
