// The frame object's chunks: documents applied through the frame root's
// handler, the frame-level setters and their events, the groups a chunk
// finishes, the frame state's follow-up work, and the model lock.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "RecordingObserver.h"
#include "frameobj/Frame.h"
#include "root/FrameHandler.h"
#include "xml/FrameXMLData.h"

using frameobj::testing::CallLog;
using frameobj::testing::InstalledServices;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;
using frameobj::testing::ServiceChoice;
using Calls = std::vector<std::string>;

namespace
{
struct FrameChunks : ::testing::Test
{
    FrameChunks()
    {
        frame->RegisterObserver(&observer);
        SetFrameModelSeam(frame.get());
    }
    ~FrameChunks() override { SetFrameModelSeam(nullptr); }

    // Applies a document as the frame link does: through the root handler,
    // with the frame as the settings and status interface.
    eSysErrors Apply(const std::string& inner)
    {
        const std::string text = "<Frame Num=\"0\">" + inner + "</Frame>";
        eSysErrors e = eERR_OK;
        FrameXMLData doc(text.c_str(), &e);
        EXPECT_EQ(e, eERR_OK) << text;
        FrameXMLData resp(nullptr, &e);
        return handler.ProcessXML(nullptr, doc, resp, frame.get(), frame.get(), nullptr, nullptr, frame.get());
    }
    std::vector<Recorded> Take()
    {
        std::vector<Recorded> events = observer.Events();
        observer.Clear();
        return events;
    }

    std::unique_ptr<Frame> frame = std::make_unique<Frame>();
    RecordingObserver observer;
    FrameHandler handler;
};

TEST_F(FrameChunks, SlotSectionReachesTheBusTranslatorAndTheObserversOnce)
{
    InstalledServices services;
    ASSERT_EQ(Apply("<CmdType>4</CmdType><Slot Num=\"3\"><SlotState>2</SlotState></Slot>"), eERR_OK);
    const int type = frame->GetFrameStatus()->GetSlotModuleType(SlotNum_3);
    EXPECT_EQ(services.log.Calls(),
              (Calls{"SetSlotCardType 3 " + std::to_string(type) + " 2", "UpdateAllTallyPins 0"}));
    EXPECT_EQ(Take(), (std::vector<Recorded>{{SLOT_STATUS_AND_TYPE, "3 2 " + std::to_string(type)}}));

    // Nothing new: nothing reported again.
    services.log.Clear();
    frame->StartChunk();
    frame->FinishChunk();
    EXPECT_EQ(services.log.Calls(), Calls{"UpdateAllTallyPins 0"});
    EXPECT_TRUE(Take().empty());
}

// The observers hear of a chunk once the model lock is free: another thread
// could take it meanwhile. The translator has the slot's type by then; the
// tally is refreshed after them.
TEST_F(FrameChunks, ObserversHearAChunkOnceTheLockIsFree)
{
    InstalledServices services;
    struct Checking : FrameObserverInterface
    {
        Frame* frame;
        CallLog* log;
        std::vector<std::string> notes;
        tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char*) override
        {
            if (eEvent != SLOT_STATUS_AND_TYPE)
                return eERR_OK;
            auto other = std::async(std::launch::async, [this] { auto guard = frame->ModelGuard(); });
            notes.push_back(other.wait_for(std::chrono::seconds(5)) == std::future_status::ready ? "lock free"
                                                                                                   : "lock held");
            notes.push_back("idle " + std::to_string(frame->GetFrameIdleFlag()));
            for (const std::string& call : log->Calls())
                notes.push_back(call);
            return eERR_OK;
        }
    } checking;
    checking.frame = frame.get();
    checking.log = &services.log;
    frame->RegisterObserver(&checking);
    ASSERT_EQ(Apply("<CmdType>4</CmdType><Slot Num=\"4\"><SlotState>2</SlotState></Slot>"), eERR_OK);
    const int type = frame->GetFrameStatus()->GetSlotModuleType(SlotNum_4);
    EXPECT_EQ(checking.notes,
              (Calls{"lock free", "idle 1", "SetSlotCardType 4 " + std::to_string(type) + " 2"}));
    EXPECT_EQ(services.log.Calls().back(), "UpdateAllTallyPins 0");
}

// A chunk applied inside a frame link's exchange (which holds the thread's
// events) tells the bus translator of its slots only once the exchange is
// over, like the rest of the chunk's work: the translator's own notices may
// send commands, which must not start an exchange inside the reply.
TEST_F(FrameChunks, TheTranslatorLearnsOfTheSlotsOnceTheExchangeIsOver)
{
    InstalledServices services;
    {
        FrameEventHold exchange;
        ASSERT_EQ(Apply("<CmdType>4</CmdType><Slot Num=\"5\"><SlotState>2</SlotState></Slot>"), eERR_OK);
        EXPECT_TRUE(services.log.Calls().empty()) << services.log.Calls().front();
        EXPECT_TRUE(observer.Events().empty());
    }
    const int type = frame->GetFrameStatus()->GetSlotModuleType(SlotNum_5);
    EXPECT_EQ(services.log.Calls(),
              (Calls{"SetSlotCardType 5 " + std::to_string(type) + " 2", "UpdateAllTallyPins 0"}));
    EXPECT_EQ(Take(), (std::vector<Recorded>{{SLOT_STATUS_AND_TYPE, "5 2 " + std::to_string(type)}}));
}

// A slot's type and state in one document: one report, state before type
// (the translator gets type before state).
TEST_F(FrameChunks, SlotTypeAndStateTogetherAreOneReport)
{
    InstalledServices services;
    Apply("<CmdType>4</CmdType><Slot Num=\"9\"><SlotState>2</SlotState><SlotModuleType>6</SlotModuleType></Slot>"
          "<Slot Num=\"12\"><SlotState>1</SlotState></Slot>");
    EXPECT_EQ(services.log.Calls(),
              (Calls{"SetSlotCardType 9 6 2", "SetSlotCardType 12 31 1", "UpdateAllTallyPins 0"}));
    EXPECT_EQ(Take(), (std::vector<Recorded>{{SLOT_STATUS_AND_TYPE, "9 2 6"}, {SLOT_STATUS_AND_TYPE, "12 1 31"}}));
}

// Each frame-level setter: its result (the store's) and what it reports at
// once. Refused values report nothing and flag nothing.
TEST_F(FrameChunks, FrameLevelSettersReturnTheStoresResultAndReportAcceptedValues)
{
    InstalledServices services;
    struct Case
    {
        const char* name;
        std::function<eSysErrors(Frame&)> set;
        eSysErrors result;
        std::vector<Recorded> events;
    };
    const std::vector<Case> cases = {
        {"slot 15 state",
         [](Frame& f) { return f.SetSlotState(static_cast<SlotNumber>(15), Slot_Occupied); },
         eERR_OUT_OF_RANGE,
         {}},
        {"slot 0 type",
         [](Frame& f) { return f.SetSlotModuleType(static_cast<SlotNumber>(0), System_Module); },
         eERR_OUT_OF_RANGE,
         {}},
        {"slot 14 state", [](Frame& f) { return f.SetSlotState(SlotNum_14, Slot_Invalid_Card); }, eERR_OK, {}},
        {"DVE links, top bit",
         [](Frame& f) { return f.SetDVELinks(0x80000001u); },
         eERR_OK,
         {{DVE_LINK_INFO, "-2147483647"}}},
        {"blacking off", [](Frame& f) { return f.SetBlackingMode(Mode_Off); }, eERR_OK, {{BLACK_LOS, "0"}}},
        {"software version",
         [](Frame& f) { return f.SetFrameSWVersion("v 1.2 <b>"); },
         eERR_OK,
         {{FRAME_SW_VERSION, "v 1.2 <b>"}}},
        {"code version", [](Frame& f) { return f.SetCodeVersion("08.01.00"); }, eERR_OK, {}},
        {"M/E order (deferred)", [](Frame& f) { return f.SetMEOrderType(eOrderME2ToME1); }, eERR_OK, {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.set(*frame), c.result) << c.name;
        EXPECT_EQ(Take(), c.events) << c.name;
    }
    EXPECT_FALSE(frame->SlotChangePending(static_cast<SlotNumber>(15)));
    EXPECT_TRUE(frame->SlotChangePending(SlotNum_14));
    EXPECT_EQ(frame->GetFrameStatus()->GetFrameSWVersion(), "");
    EXPECT_EQ(frame->GetFrameSettings()->GetCodeVersion(), "08.01.00");
}

TEST_F(FrameChunks, OrderAndLockAreReportedOnceEachWhenTheChunkFinishes)
{
    frame->StartChunk();
    frame->SetMEOrderType(eOrderME2ToME1);
    frame->SetMELockMode(Mode_On);
    frame->SetMEOrderType(eOrderME1ToME2);
    EXPECT_TRUE(Take().empty());
    frame->FinishChunk();
    EXPECT_EQ(Take(), (std::vector<Recorded>{{ME_ORDER_TYPE, "0"}, {ME_LOCK_MODE, "1"}}));
    frame->StartChunk();
    frame->FinishChunk();
    EXPECT_TRUE(Take().empty());
}

// A chunk whose frame-top group was cleared keeps the values pending until a
// chunk finishes that group.
TEST_F(FrameChunks, OrderStaysPendingUntilAChunkFinishesTheFrameTop)
{
    frame->StartChunk();
    frame->SetMEOrderType(eOrderME2ToME1);
    InitPostCheckVars();
    frame->FinishChunk();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(frame->FrameTopPending());
    frame->StartChunk();
    SetPostCheck(true, CHUNK_FRAME_TOP);
    frame->FinishChunk();
    EXPECT_EQ(Take(), (std::vector<Recorded>{{ME_ORDER_TYPE, "1"}}));
}

// Which groups finish which parts: every card's state changed in the chunk,
// then only the row's groups raised.
TEST_F(FrameChunks, FlaggedGroupsFinishTheirPartsInOrder)
{
    auto cardsOf = [&](Frame& f)
    {
        return std::vector<CardSetStatusIF*>{
            f.GetMECard()->GetCardSetStatusIF(),  f.GetUICard(5)->GetCardSetStatusIF(),
            f.GetNICard(0)->GetCardSetStatusIF(), f.GetDVECard(1)->GetCardSetStatusIF(),
            f.GetMVCard()->GetCardSetStatusIF(),  f.GetUOCard(2)->GetCardSetStatusIF(),
            f.GetNACard(1)->GetCardSetStatusIF(),
        };
    };
    const Recorded order{ME_ORDER_TYPE, "1"};
    const Recorded me{ME_CARD_STATE, "0 2 0 2"};
    const Recorded ui{UIC_CARD_STATE, "5 2 0 2"};
    const Recorded ni{NIC_CARD_STATE, "0 2 0 2"};
    const Recorded dve{DVE_CARD_STATE, "1 2 0 2"};
    const Recorded mv{MV_CARD_STATE, "0 2 0 2"};
    const Recorded uo{UO_CARD_STATE, "2 2 0 2"};
    const Recorded na{NA_CARD_STATE, "1 2 0 2"};
    struct Case
    {
        std::vector<eChunkSignalType> groups;
        std::vector<Recorded> events;
    };
    const std::vector<Case> cases = {
        {{CHUNK_DVE_CARD}, {dve}},
        {{CHUNK_ME_CARD}, {me}},
        {{CHUNK_MVR_CARD}, {mv}},
        {{CHUNK_NAC_CARD}, {na}},
        {{CHUNK_FRAME_TOP}, {order}},
        {{CHUNK_NAC_CARD, CHUNK_DVE_CARD, CHUNK_FRAME_TOP}, {order, dve, na}},
        {{CHUNK_BUCKETS, CHUNK_STILLS}, {}},
        {{}, {}},
        {{CHUNK_UNSPECIFIED}, {order, me, ui, ni, dve, mv, uo, na}},
    };
    for (const Case& c : cases)
    {
        auto fresh = std::make_unique<Frame>();
        frame.swap(fresh);
        SetFrameModelSeam(frame.get());
        frame->RegisterObserver(&observer);
        frame->GetMECard()->CardRegisterObserver(&observer);
        frame->GetUICard(5)->CardRegisterObserver(&observer);
        frame->GetNICard(0)->CardRegisterObserver(&observer);
        frame->GetDVECard(1)->CardRegisterObserver(&observer);
        frame->GetMVCard()->CardRegisterObserver(&observer);
        frame->GetUOCard(2)->CardRegisterObserver(&observer);
        frame->GetNACard(1)->GetCard()->RegisterObserver(&observer);
        observer.Clear();

        frame->StartChunk();
        frame->SetMEOrderType(eOrderME2ToME1);
        for (CardSetStatusIF* card : cardsOf(*frame))
            ASSERT_GE(card->SetCardState(Card_Ready), 0);
        InitPostCheckVars();
        for (eChunkSignalType g : c.groups)
            SetPostCheck(true, g);
        frame->FinishChunk();
        EXPECT_EQ(Take(), c.events) << "groups: " << c.groups.size();
    }
}

// SetFrameState: what follows each state, with the services present and the
// query running or not. The follow-up runs once the chunk has ended.
TEST_F(FrameChunks, FrameStateDrivesThePanelLockAndOneStateQuery)
{
    struct Case
    {
        FrameState state;
        bool queryRunning;
        Calls calls; // after the chunk's own tally refresh
    };
    const std::vector<Case> cases = {
        {Frame_Ready, false, {"PerformQueryState 0", "SetPanelLockMode 0 0 0", "CheckTessaroSetup"}},
        {Frame_Ready, true, {"SetPanelLockMode 0 0 0"}},
        {Frame_Init, false, {"SetPanelLockMode 0 1 0"}},
        {Frame_Busy, true, {"SetPanelLockMode 0 1 0"}},
    };
    for (const Case& c : cases)
    {
        InstalledServices services;
        services.link.queryInProgress = c.queryRunning;
        Calls duringQuery;
        services.link.onQuery = [&] { duringQuery.push_back("idle " + std::to_string(frame->GetFrameIdleFlag())); };
        frame->StartChunk();
        EXPECT_EQ(frame->SetFrameState(c.state), eERR_OK);
        EXPECT_TRUE(Take().empty()) << "the event waits for the chunk's end";
        EXPECT_TRUE(services.log.Calls().empty()) << "nothing leaves the model inside the chunk";
        frame->FinishChunk();
        EXPECT_EQ(Take(), (std::vector<Recorded>{{FRAME_STATUS, std::to_string(c.state)}}));
        Calls expected{"UpdateAllTallyPins 0"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(services.log.Calls(), expected) << c.state << " " << c.queryRunning;
        EXPECT_EQ(frame->GetFrameStatus()->GetFrameState(), c.state);
        const bool asked = !c.queryRunning && c.state == Frame_Ready;
        EXPECT_EQ(duringQuery, asked ? Calls{"idle 1"} : Calls{});
    }
}

// The state query's reply is a chunk of its own, applied after the chunk
// that reported the frame ready: both chunks' events arrive, the model ends
// idle, and a ready state in the reply asks for no second query.
TEST_F(FrameChunks, StateQueryReplyIsAppliedAfterTheReadyChunk)
{
    InstalledServices services;
    int queries = 0;
    services.link.onQuery = [&]
    {
        ++queries;
        services.link.queryInProgress = true;
        Apply("<CmdType>4</CmdType><FrameState>1</FrameState><MELock>1</MELock>");
        services.link.queryInProgress = false;
    };
    Apply("<CmdType>4</CmdType><FrameState>1</FrameState><MEOrder>1</MEOrder>");
    EXPECT_EQ(queries, 1);
    EXPECT_TRUE(frame->GetFrameIdleFlag());
    EXPECT_EQ(frame->GetChunkDepth(), 0);
    const auto events = Take();
    const std::vector<Recorded> expected = {
        {FRAME_STATUS, "1"}, {ME_ORDER_TYPE, "1"}, {FRAME_STATUS, "1"}, {ME_LOCK_MODE, "1"}};
    std::vector<Recorded> got;
    for (const Recorded& r : events)
        if (r.event == FRAME_STATUS || r.event == ME_ORDER_TYPE || r.event == ME_LOCK_MODE)
            got.push_back(r);
    EXPECT_EQ(got, expected);
}

// Every service missing: the steps that need one are skipped, the events
// still come.
TEST_F(FrameChunks, MissingServicesOnlySkipTheirSteps)
{
    const std::vector<ServiceChoice> choices = {
        {false, false, false, false}, {false, true, true, true}, {true, false, true, true},
        {true, true, false, true},    {true, true, true, false},
    };
    for (const ServiceChoice& choice : choices)
    {
        InstalledServices services(choice);
        Apply("<CmdType>4</CmdType><FrameState>1</FrameState><Slot Num=\"2\"><SlotState>2</SlotState></Slot>");
        const Calls calls = services.log.Calls();
        auto has = [&](const std::string& prefix)
        {
            for (const std::string& call : calls)
                if (call.rfind(prefix, 0) == 0)
                    return true;
            return false;
        };
        EXPECT_EQ(has("SetSlotCardType 2"), choice.translator);
        EXPECT_EQ(has("UpdateAllTallyPins"), choice.tally);
        EXPECT_EQ(has("PerformQueryState"), choice.link);
        EXPECT_EQ(has("CheckTessaroSetup"), choice.link && choice.panel);
        EXPECT_EQ(has("SetPanelLockMode"), choice.panel);
        const auto events = Take();
        int slotEvents = 0;
        int stateEvents = 0;
        for (const Recorded& r : events)
        {
            slotEvents += r.event == SLOT_STATUS_AND_TYPE;
            stateEvents += r.event == FRAME_STATUS && r.text == "1";
        }
        EXPECT_EQ(slotEvents, 1);
        EXPECT_EQ(stateEvents, 1);
    }
}

// Chunks nest on one thread: the model stays busy until the outermost one
// ends, and only that one finishes the groups.
TEST_F(FrameChunks, NestedChunksFinishOnlyAtTheOutermost)
{
    frame->StartChunk();
    frame->SetMEOrderType(eOrderME2ToME1);
    frame->StartChunk();
    EXPECT_EQ(frame->GetChunkDepth(), 2);
    frame->SetMELockMode(Mode_On);
    frame->FinishChunk();
    EXPECT_FALSE(frame->GetFrameIdleFlag());
    EXPECT_TRUE(Take().empty());
    frame->FinishChunk();
    EXPECT_TRUE(frame->GetFrameIdleFlag());
    EXPECT_EQ(Take(), (std::vector<Recorded>{{ME_ORDER_TYPE, "1"}, {ME_LOCK_MODE, "1"}}));
}

// A chunk on another thread waits for the open one, however long it takes,
// and does not clear its groups: nothing is lost.
TEST_F(FrameChunks, ChunkOfAnotherThreadWaitsForTheOpenOne)
{
    std::atomic<bool> firstOpen{false};
    std::atomic<bool> firstFinished{false};
    bool secondSawFirstFinished = false;
    frame->StartChunk();
    frame->SetMEOrderType(eOrderME2ToME1);
    firstOpen = true;
    std::thread second(
        [&]
        {
            frame->StartChunk();
            secondSawFirstFinished = firstFinished.load();
            frame->SetMELockMode(Mode_On);
            frame->FinishChunk();
        });
    // Well past the old bounded wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FALSE(frame->GetFrameIdleFlag());
    firstFinished = true;
    frame->FinishChunk();
    second.join();
    EXPECT_TRUE(secondSawFirstFinished);
    EXPECT_TRUE(frame->GetFrameIdleFlag());
    // Each thread hands its own chunk's event over once it has let go of the
    // lock, so the two may arrive in either order.
    std::vector<Recorded> events = Take();
    std::sort(events.begin(), events.end(), [](const Recorded& a, const Recorded& b) { return a.event < b.event; });
    EXPECT_EQ(events, (std::vector<Recorded>{{ME_ORDER_TYPE, "1"}, {ME_LOCK_MODE, "1"}}));
}

// A console command that holds the model lock keeps a chunk of another
// thread out until it is done.
TEST_F(FrameChunks, ModelLockKeepsChunksOut)
{
    std::atomic<bool> chunkRan{false};
    std::thread applier;
    {
        auto lock = frame->ModelGuard();
        applier = std::thread(
            [&]
            {
                frame->StartChunk();
                chunkRan = true;
                frame->FinishChunk();
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(chunkRan.load());
    }
    applier.join();
    EXPECT_TRUE(chunkRan.load());
}
} // namespace
