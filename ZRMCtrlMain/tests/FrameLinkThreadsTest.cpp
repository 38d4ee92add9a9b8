// The frame object and its links on several threads at once, as the menu,
// the panels and the main loop meet in the controller: the real frame object
// tied to real links over the loopback frame, every wait bounded.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackFrame.h"
#include "LoopbackLinks.h"
#include "ReactingObserver.h"
#include "TiedFrame.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "frameobj/Frame.h"

namespace
{
using namespace std::chrono_literals;

// A thread that has not finished in time is stuck for good and cannot be
// joined: the program stops here, naming what stalled, instead of hanging.
template <class T>
T FinishedOrStop(std::future<T>& result, const char* szWhat, std::chrono::seconds limit)
{
    if (result.wait_for(limit) != std::future_status::ready)
    {
        std::fprintf(stderr, "stalled: %s did not finish within %lld s\n", szWhat,
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::abort();
    }
    return result.get();
}

// A status document of the frame's own: the M/E order.
std::string OrderStatus(int iOrder)
{
    return "<Frame Num=\"0\">\n<CmdType>4</CmdType>\n<MEOrder>" + std::to_string(iOrder) + "</MEOrder>\n</Frame>\n";
}

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The three links, open on the loopback frame and in the frame's registry.
struct OpenLinks : LoopbackLinks
{
    explicit OpenLinks(LoopbackFrame& f) : LoopbackLinks(f)
    {
        InstallFrameLinkEntries(&main, &fast);
        OpenAll();
    }
    ~OpenLinks() { RemoveFrameLinkEntries(); }
};

// The menu sets a keyer's fill on both banks inside the main link's batch
// (the banks locked together) while a status document arrives whose observer
// sends a keyer command of its own. The observer runs once the document's
// model lock is released, and its command does not wait for the menu's
// batch: both threads finish, and the batch goes out whole.
TEST(FrameLinkThreads, ABatchAndAStatusObserverThatSendsBothFinish)
{
    TiedFrame tied;
    LoopbackFrame frame;
    OpenLinks links(frame);
    Frame* pFrame = StartFrameMgr();
    ReactingObserver& observer = ReactingObserver::Get();
    observer.Watch(*pFrame);

    std::atomic<bool> reacting{false};
    std::atomic<bool> batchOpen{false};
    std::atomic<int> reaction{1};
    observer.React(
        [&](eFrameListenerEvent eEvent, const std::string&)
        {
            if (eEvent != ME_ORDER_TYPE || reacting.exchange(true))
                return;
            // Meanwhile the menu opens its batch and heads for the model.
            LoopbackFrame::WaitFor([&] { return batchOpen.load(); }, 5s);
            std::this_thread::sleep_for(50ms);
            reaction = pFrame->SetKeyClip(MIXER_PANEL, 1, 1, 42.0f);
        });

    auto status = std::async(std::launch::async,
                             [&]
                             {
                                 frame.PushAsync(OrderStatus(1));
                                 const auto end = std::chrono::steady_clock::now() + 5s;
                                 while (!reacting.load() && std::chrono::steady_clock::now() < end)
                                     links.async.GetResponse(5, false);
                                 // The observer may be heard on the thread that
                                 // delivers the queue at the time, not this one.
                                 LoopbackFrame::WaitFor([&] { return reaction.load() != 1; }, 15s);
                                 return reaction.load();
                             });
    auto menu = std::async(std::launch::async,
                           [&]
                           {
                               LoopbackFrame::WaitFor([&] { return reacting.load(); }, 5s);
                               links.main.StartNewXML();
                               batchOpen = true;
                               const eSysErrors first = pFrame->SetKeyFill(MIXER_PANEL, 0, 0, KeyFillType_Matte);
                               const eSysErrors second = pFrame->SetKeyFill(MIXER_PANEL, 1, 0, KeyFillType_Matte);
                               const eSysErrors sent = links.main.StopNewXML();
                               return first < 0 ? first : second < 0 ? second : sent;
                           });
    EXPECT_EQ(FinishedOrStop(status, "the status document's observer", 20s), eERR_OK);
    EXPECT_EQ(FinishedOrStop(menu, "the menu's batch", 20s), eERR_OK);
    observer.React(nullptr);

    std::vector<std::string> received = frame.Received(LoopbackFrame::kMain);
    int batches = 0;
    for (const std::string& doc : received)
        if (Holds(doc, "<FillType>"))
        {
            ++batches;
            EXPECT_TRUE(Holds(doc, "<FME Num=\"0\">") && Holds(doc, "<FME Num=\"1\">")) << doc;
            EXPECT_FALSE(Holds(doc, "<Clip>")) << "the observer's command is its own: " << doc;
        }
    EXPECT_EQ(batches, 1);
    // The observer's command went out, or waits in the queue for the model.
    bool clipSent = false;
    for (const std::string& doc : received)
        clipSent |= Holds(doc, "<Clip>");
    EXPECT_TRUE(clipSent || links.main.GetQueuedCount() > 0);
    EXPECT_TRUE(pFrame->GetFrameIdleFlag());
}
} // namespace
