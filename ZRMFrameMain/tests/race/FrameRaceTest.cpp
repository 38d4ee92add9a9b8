// Documents and console commands on the same entities from two threads, as
// the frame link's response path and a network console meet in the
// controller. Built on its own under ThreadSanitizer as well (the model lock
// must leave no data race), and part of the ordinary test run.
#include <atomic>
#include <chrono>
#include <mutex>
#include <cstdio>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "cmd/CmdMgr.h"
#include "cmd/MemoryConsole.h"
#include "frameobj/Frame.h"
#include "root/FrameHandler.h"
#include "xml/FrameXMLData.h"

using frameobj::testing::RecordingObserver;

namespace
{
Frame* g_pFrame = nullptr;

// The frame's interfaces as a console reaches them.
void InstallConsoleAccessors()
{
    FrameInterfaceAccessors accessors;
    accessors.pfnSetIF = [] { return static_cast<FrameSetIF*>(g_pFrame); };
    accessors.pfnSetStatusIF = [] { return static_cast<FrameSetStatusIF*>(g_pFrame); };
    accessors.pfnCmdIF = [] { return static_cast<FrameCmdIF*>(g_pFrame); };
    accessors.pfnXMLIF = [] { return static_cast<FrameXMLIF*>(g_pFrame->GetFrameSettings()); };
    accessors.pfnGetIF = [] { return static_cast<FrameGetIF*>(g_pFrame->GetFrameSettings()); };
    accessors.pfnXMLStatusIF = [] { return static_cast<FrameXMLIF*>(g_pFrame->GetFrameStatus()); };
    accessors.pfnGetStatusIF = [] { return static_cast<FrameGetStatusIF*>(g_pFrame->GetFrameStatus()); };
    UserInterface::SetFrameAccessors(accessors);
}

std::string Document(int i)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "<Frame Num=\"0\"><CmdType>4</CmdType><MEOrder>%d</MEOrder>"
                  "<DVECard Num=\"0\"><DVEChnl Num=\"0\"><DVEName>doc%d</DVEName></DVEChnl></DVECard>"
                  "<Widescreen Num=\"1\"><Name>wall%d</Name></Widescreen>"
                  "<StillMgr Num=\"0\"><Still Num=\"3\"><Name>still%d</Name></Still></StillMgr></Frame>",
                  i % 2, i, i, i);
    return text;
}

TEST(FrameRace, DocumentsAndConsoleCommandsShareTheModel)
{
    constexpr int kDocuments = 150;
    constexpr int kCommands = 150;
    auto frame = std::make_unique<Frame>();
    g_pFrame = frame.get();
    SetFrameModelSeam(frame.get());
    InstallConsoleAccessors();
    RecordingObserver observer; // called on the applying thread once the lock is free
    frame->RegisterObserver(&observer);
    ASSERT_EQ(frame->SetSlotModuleType(SlotNum_9, Internal_DVE_Module), eERR_OK);
    FrameHandler* pRoot = GetFrameRootHandler();
    MemoryConsole console;

    std::atomic<bool> done{false};
    // The link's side: it reads the idle flag while documents are applied.
    std::thread link(
        [&]
        {
            while (!done.load())
                (void)frame->GetFrameIdleFlag();
        });
    std::thread applier(
        [&]
        {
            for (int i = 0; i < kDocuments; ++i)
            {
                const std::string text = Document(i);
                eSysErrors e = eERR_OK;
                FrameXMLData doc(text.c_str(), &e);
                FrameXMLData resp(nullptr, &e);
                pRoot->ProcessXML(nullptr, doc, resp, frame.get(), frame.get(), nullptr, nullptr, frame.get());
            }
        });
    int accepted = 0;
    for (int i = 0; i < kCommands; ++i)
    {
        const std::string line =
            i % 2 ? "DVECHAN --slot 9 --ch 0 --qall" : "DVECHAN --slot 9 --ch 0 -n con" + std::to_string(i);
        GetCmdMgr()->ProcessSingleCmd(console.ui.get(), line.c_str(), static_cast<INT32>(line.size()));
        accepted += console.Take().find("DVECHAN -e +0000") != std::string::npos;
    }
    applier.join();
    done = true;
    link.join();

    EXPECT_EQ(accepted, kCommands);
    // One order report per document, in the documents' order.
    std::vector<std::string> expected;
    for (int i = 0; i < kDocuments; ++i)
        expected.push_back(std::to_string(i % 2));
    EXPECT_EQ(observer.Texts(ME_ORDER_TYPE), expected);
    EXPECT_TRUE(frame->GetFrameIdleFlag());
    const std::string last = std::to_string(kDocuments - 1);
    EXPECT_EQ(std::string(frame->GetFrameSettings()->m_WidescreenSettings[1].GetName()), "wall" + last);
    EXPECT_EQ(std::string(frame->GetFrameStatus()->m_StillStoreMgrStatus.GetStillStoreGetStatusIF(3)->GetName()),
              "still" + last);

    SetFrameModelSeam(nullptr);
    UserInterface::SetFrameAccessors({});
    g_pFrame = nullptr;
}

// An observer that keeps the last value it heard, taking its time over some.
class LastOrder : public FrameObserverInterface
{
public:
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
    {
        if (eEvent != ME_ORDER_TYPE || !szText)
            return eERR_OK;
        // One value keeps it longer than the other, as a real observer's
        // work depends on what changed.
        if (std::string(szText) == "0")
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        std::lock_guard lock(m_lock);
        m_last = szText;
        return eERR_OK;
    }
    std::string Last() const
    {
        std::lock_guard lock(m_lock);
        return m_last;
    }

private:
    mutable std::mutex m_lock;
    std::string m_last;
};

// Two threads apply documents that set one value, each its own, at the same
// time (the asynchronous link and a command's local apply). Whatever the
// interleaving, the events reach the observers in the order the mirror took
// the values: the last one every observer hears is the mirror's own.
TEST(FrameRace, TheLastEventEveryObserverHearsIsTheMirrorsValue)
{
    auto frame = std::make_unique<Frame>();
    SetFrameModelSeam(frame.get());
    LastOrder first;
    LastOrder second;
    frame->RegisterObserver(&first);
    frame->RegisterObserver(&second);
    FrameHandler* pRoot = GetFrameRootHandler();
    auto apply = [&](int value) {
        const std::string text =
            "<Frame Num=\"0\"><CmdType>4</CmdType><MEOrder>" + std::to_string(value) + "</MEOrder></Frame>";
        eSysErrors e = eERR_OK;
        FrameXMLData doc(text.c_str(), &e);
        FrameXMLData resp(nullptr, &e);
        pRoot->ProcessXML(nullptr, doc, resp, frame.get(), frame.get(), nullptr, nullptr, frame.get());
    };
    int wrong = 0;
    for (int trial = 0; trial < 100; ++trial)
    {
        apply(1);
        // One thread changes the value while the other's change is still
        // being heard, at a different moment in each trial.
        std::latch start(2);
        std::thread one([&] {
            start.arrive_and_wait();
            apply(0);
        });
        std::thread other([&] {
            start.arrive_and_wait();
            std::this_thread::sleep_for(std::chrono::microseconds(50 * (trial % 12)));
            apply(1);
        });
        one.join();
        other.join();
        const std::string mirror = std::to_string(static_cast<int>(frame->GetFrameSettings()->GetMEOrderType()));
        if (first.Last() != mirror || second.Last() != mirror)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    SetFrameModelSeam(nullptr);
}

// Threads that raise changes and hand them over (the links, the menu)
// meet threads that take turns (panel keys), each raising its own within
// its turn. Every change reaches the observer once, each thread's in the
// order raised, and a turn's own changes are handed over on its own thread
// before the turn ends, however busy the others keep the queue.
constexpr int kRaisers = 3;
constexpr int kKeys = 2;

TEST(FrameRace, TurnsAndPlainDeliveriesShareTheQueue)
{
    struct Subject : FrameSubjectInterface
    {
    } subject;
    struct Counting : FrameObserverInterface
    {
        tag_eSysErrors ObserverUpdate(eFrameListenerEvent, const char* szText) override
        {
            int iSource = 0, iNumber = 0;
            std::sscanf(szText, "%d %d", &iSource, &iNumber);
            std::lock_guard<std::mutex> lock(m_lock);
            if (iNumber != m_next[iSource]++)
                ++m_outOfOrder;
            if (iSource >= kRaisers)
                m_onThread[iSource - kRaisers] += std::this_thread::get_id() == m_keyThread[iSource - kRaisers];
            // Now and then a slow observer keeps the thread handing over busy.
            if (iNumber % 97 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            return eERR_OK;
        }
        std::mutex m_lock;
        int m_next[kRaisers + kKeys] = {};
        int m_outOfOrder = 0;
        int m_onThread[kKeys] = {};
        std::thread::id m_keyThread[kKeys];
    } counting;
    subject.RegisterObserver(&counting);
    constexpr int kRaised = 3000;
    constexpr int kTurns = 400;
    std::atomic<int> notWithinTurn{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < kRaisers; ++r)
        threads.emplace_back([&, r] {
            for (int i = 0; i < kRaised; ++i)
                subject.UpdateObserversF(FRAME_STATUS, "%d %d", r, i);
        });
    for (int k = 0; k < kKeys; ++k)
        threads.emplace_back([&, k] {
            const int iSource = kRaisers + k;
            {
                std::lock_guard<std::mutex> lock(counting.m_lock);
                counting.m_keyThread[k] = std::this_thread::get_id();
            }
            for (int i = 0; i < kTurns; ++i)
            {
                FrameEventTurn turn;
                subject.UpdateObserversF(FRAME_STATUS, "%d %d", iSource, 2 * i);
                subject.UpdateObserversF(FRAME_STATUS, "%d %d", iSource, 2 * i + 1);
                std::lock_guard<std::mutex> lock(counting.m_lock);
                if (counting.m_next[iSource] != 2 * i + 2)
                    ++notWithinTurn;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counting.m_outOfOrder, 0);
    for (int r = 0; r < kRaisers; ++r)
        EXPECT_EQ(counting.m_next[r], kRaised);
    for (int k = 0; k < kKeys; ++k)
    {
        EXPECT_EQ(counting.m_next[kRaisers + k], 2 * kTurns);
        EXPECT_EQ(counting.m_onThread[k], 2 * kTurns);
    }
    EXPECT_EQ(notWithinTurn.load(), 0);
}
} // namespace
