// The dispatcher's frame (what every event goes through), the one table of
// handlers, the registrations and the input address text.
#include <gtest/gtest.h>

#include <set>

#include "MenuDispatch.h"
#include "MenuTestSupport.h"
#include "RecordingObserver.h"
#include "platform/Log.h"

namespace
{
using frameobj::testing::RecordingObserver;
using menutest::MenuFixture;

using MenuDispatch = MenuFixture;

// Without the text, the GUI or the controller core nothing happens at all,
// whatever the event; unknown events are no error.
TEST_F(MenuDispatch, MissingTextGuiOrCoreAnswersPointerInvalidAndDoesNothing)
{
    LogCapture capture;
    for (int iEvent : {0, 5, 61, 105, 108, 344, 9})
        EXPECT_EQ(Raise(iEvent, nullptr), eERR_POINTER_INVALID) << iEvent;
    SetCtrlMainOps(nullptr);
    for (int iEvent : {5, 61, 105, 108, 344})
        EXPECT_EQ(Raise(iEvent, "3 1 2 3 1"), eERR_POINTER_INVALID) << iEvent;
    SetCtrlMainOps(&core);
    RemoveGui();
    for (int iEvent : {5, 61, 105, 108, 344})
        EXPECT_EQ(Raise(iEvent, "3 1 2 3 1"), eERR_POINTER_INVALID) << iEvent;
    EXPECT_TRUE(log.Take().empty());
    EXPECT_TRUE(capture.Texts(LogChannel::Error).empty());
}

TEST_F(MenuDispatch, UnansweredEventsGiveZeroAndSendNothing)
{
    LogCapture capture;
    const int unanswered[] = {9,   21,  50,  51,  57,  145, 146, 147, 148, 151, 154, 155, 156, 157, 158, 159,
                              205, 300, 301, 302, 304, 305, 309, 310, 311, 313, 314, 315, 317, 318, 319, 320,
                              325, 326, 328, 329, 349, 400, 402, 403, 405, 417, 418, 420, 421, 422, 556, 561,
                              1000, 1001, 1100, 1103, 5000, -1, -1000, 24, 99};
    for (int iEvent : unanswered)
        EXPECT_EQ(Raise(iEvent, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23"), eERR_OK) << iEvent;
    EXPECT_TRUE(log.Take().empty());
    EXPECT_TRUE(capture.Texts(LogChannel::Error).empty());
}

TEST_F(MenuDispatch, CustomPanelEventsReachOnlyTheRemotePanelsUnchanged)
{
    for (int iEvent : {344, 345, 346})
        EXPECT_EQ(Raise(iEvent, "7|a b|"), eERR_OK);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"fwd 344 7|a b|", "fwd 345 7|a b|", "fwd 346 7|a b|"}));
    SetRemotePanelTranslator(nullptr);
    EXPECT_EQ(Raise(344, "7"), eERR_OK);
    EXPECT_TRUE(log.Take().empty());
}

// Each event number has at most one row in the joined table.
TEST(MenuTable, NoEventIsClaimedTwice)
{
    std::set<int> claimed;
    for (std::span<const menuctrl::MenuRow> rows : menuctrl::MenuTableGroups())
        for (const menuctrl::MenuRow& row : rows)
        {
            ASSERT_LE(row.iFirst, row.iLast);
            ASSERT_NE(row.pHandler, nullptr);
            for (int i = row.iFirst; i <= row.iLast; ++i)
                EXPECT_TRUE(claimed.insert(i).second) << "event " << i << " has two rows";
        }
}

TEST(MenuAddress, InputAddressTexts)
{
    struct Case
    {
        eInputTypeParent eParent;
        UINT16 uiCard, uiInput;
        int iConn;
        const char* szExpected;
    };
    const Case cases[] = {
        {eInputTypeParent_UIC_Input, 1, 2, 3, "2 2 2 3"},
        {eInputTypeParent_UOC, 12, 1, 0, "3 12 1"},
        {eInputTypeParent_NIC_Input, 4, 1, 0, "1 4 1 0"},
        {eInputTypeParent_DSK_Input, 8, 2, 1, "0 8 2 1"},
        {eInputTypeParent_MVR, 65535, 65535, 3, "0 65535 65535 3"},
        // The slot is a signed 16-bit sum.
        {eInputTypeParent_UIC_Input, 65535, 1, 1, "2 0 1 1"},
    };
    for (const Case& c : cases)
    {
        char sz[175];
        TranslateInputTypeParentToString(c.eParent, c.uiCard, c.uiInput, static_cast<tag_eConnectorType>(c.iConn), sz,
                                         sizeof sz);
        EXPECT_STREQ(sz, c.szExpected);
    }
    // A short buffer keeps what fits and its terminator.
    char small[5] = "xxxx";
    TranslateInputTypeParentToString(eInputTypeParent_UIC_Input, 1, 2, eCONN_DVI, small, 4);
    EXPECT_STREQ(small, "2 2");
    TranslateInputTypeParentToString(eInputTypeParent_UIC_Input, 1, 2, eCONN_DVI, nullptr, 4);
}

// The registrations, step by step, on a frame of its own.
TEST(MenuRegistrationTest, EveryStepInOrderWithItsCount)
{
    Frame frame;
    RecordingObserver observer;
    FrameSubjectInterface handlers[7];
    CtrlHandlerSubjects subjects{&handlers[0], &handlers[1], &handlers[2], &handlers[3], &handlers[4],
                                 {&handlers[5], &handlers[6]}};
    std::vector<MenuRegistration> calls;
    EXPECT_EQ(RegisterMenuSubjects(frame, subjects, &observer, &calls), 873);
    ASSERT_EQ(calls.size(), 873u);
    const int perStep[19] = {0, 2, 1, 11, 17, 32, 136, 228, 24, 74, 99, 1, 54, 75, 2, 7, 2, 3, 105};
    int counted[19] = {};
    int iLastStep = 1;
    for (const MenuRegistration& call : calls)
    {
        ASSERT_GE(call.iStep, iLastStep) << "steps in order";
        iLastStep = call.iStep;
        ++counted[call.iStep];
    }
    for (int step = 1; step <= 18; ++step)
        EXPECT_EQ(counted[step], perStep[step]) << "step " << step;
    // The first and last of the table, and a few on the way.
    EXPECT_EQ(calls.front(), (MenuRegistration{1, frame.GetMECard()}));
    EXPECT_EQ(calls[1], (MenuRegistration{1, frame.GetMECard()})) << "then its card state";
    EXPECT_EQ(calls[2], (MenuRegistration{2, frame.GetSystemCard()}));
    EXPECT_EQ(calls.back(), (MenuRegistration{18, &frame.GetStillStoreMgr()->GetStillBuffer(2)}));
    EXPECT_EQ(frame.GetMECard()->ObserverCount(), 1);
    EXPECT_EQ(frame.GetStillStoreMgr()->GetStillBuffer(2).ObserverCount(), 1);
    EXPECT_EQ(frame.GetBuckets()->GetSrcBuckets().Bucket(74).ObserverCount(), 1);
    EXPECT_EQ(frame.GetUICard(5)->GetUIChannel(1)->GetHD15Input()->GetUniversalInput()->GetVideoFormat()->ObserverCount(),
              1);
    for (FrameSubjectInterface& handler : handlers)
        EXPECT_EQ(handler.ObserverCount(), 1);

    // Without the handler subjects their seven calls are left out.
    Frame other;
    EXPECT_EQ(RegisterMenuSubjects(other, CtrlHandlerSubjects{}, &observer), 866);
}

// A change of a registered entity reaches the menu through its observer.
TEST(MenuRegistrationTest, RegisteringBeforeTheFrameDoesNothingAndAfterReachesTheEntities)
{
    MenuCtrlInterface menu;
    Frame frame;
    {
        menutest::FrameSwap noFrame;
        menu.RegisterObservers();
    }
    EXPECT_EQ(frame.GetMECard()->ObserverCount(), 0);
    menutest::FrameSwap ours(&frame);
    menu.RegisterObservers();
    EXPECT_EQ(frame.GetMECard()->ObserverCount(), 1);
    EXPECT_EQ(frame.GetSystemCard()->GetEnet().ObserverCount(), 1);
    EXPECT_EQ(frame.GetWidescreen(2)->ObserverCount(), 1);
    EXPECT_EQ(frame.ObserverCount(), 1);
}

// The process's menu interface is there from the first call; an installed
// one takes its place until removed.
TEST(MenuAccessor, TheProcessMenuUnlessOneIsInstalled)
{
    MenuCtrlInterfaceIF* pOwn = GetMenuCtrlInterface();
    ASSERT_NE(pOwn, nullptr);
    EXPECT_EQ(pOwn, GetMenuCtrlObject());
    MenuCtrlInterface other;
    SetMenuCtrlInterface(&other);
    EXPECT_EQ(GetMenuCtrlInterface(), &other);
    SetMenuCtrlInterface(nullptr);
    EXPECT_EQ(GetMenuCtrlInterface(), pOwn);
}

} // namespace
