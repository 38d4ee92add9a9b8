// The M/E bank against the loopback frame, in a process of its own: the
// process's frame object is mirrored from the loopback frame's model over
// real links on 127.0.0.1, the bank registers with it as the controller
// does, a press goes out as the frame receives it and the lamps follow the
// status the frame pushes back on the asynchronous link. (A registered bank
// stays with the process's frame for good, so these tests do not share a
// process with the bank's other tests.)
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "PanelLoopbackSupport.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "ctrlpanel/MixerEffect.h"
#include "frameobj/DSK.h"
#include "frameobj/Frame.h"
#include "frameobj/Key.h"
#include "frameobj/MECard.h"
#include "frameobj/NICard.h"
#include "memories/BusTranslator.h"
#include "root/FrameSettings.h"

namespace
{
using namespace std::chrono_literals;

using paneltest::X;

int Count(const std::vector<std::string>& docs, const std::string& needle)
{
    int n = 0;
    for (const std::string& d : docs)
        n += d.find(needle) != std::string::npos;
    return n;
}

// The controller's side against the loopback frame with a model of its own
// (PanelOverLoopback). One bank for the whole process, registered once.
class BankOverLoopback : public paneltest::PanelOverLoopback
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ConnectLinks());
        if (!bank)
        {
            bank = new MixerEffect(0);
            bank->RegisterObservers();
        }
        ASSERT_TRUE(LoopbackFrame::WaitFor([&] { return frame.OpenConnections(LoopbackFrame::kAsync) == 1; }, 2s));
    }
    void TearDown() override { DisconnectLinks(); }

    // Applies what the frame pushed on the asynchronous link until cond holds
    // (5 ms polls, as the main loop does) or two seconds have passed.
    bool PollUntil(const std::function<bool()>& cond)
    {
        const auto end = std::chrono::steady_clock::now() + 2s;
        while (!cond())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            async.GetResponse(5, false);
        }
        return true;
    }
    static eLEDValue Value(int iButton)
    {
        eLEDValue v = BUTTON_OFF;
        bank->GetBus(ME_BUS_PGM_IN_BTN)->GetBtnLogicValue(static_cast<eButtonNumIdxType>(iButton), &v);
        return v;
    }
    // The programme row's lit buttons (on, own programme, red or dim red).
    static std::vector<int> Lit()
    {
        std::vector<int> lit;
        for (int b = 0; b <= 6; ++b)
            if (Value(b) >= BUTTON_ON)
                lit.push_back(b);
        return lit;
    }
    static MixerEffect* bank;
};
MixerEffect* BankOverLoopback::bank = nullptr;

TEST_F(BankOverLoopback, OneProgrammePressIsOneCommandDocumentAndTheLampFollowsTheFramesStatus)
{
    bank->HandleBGArmMode(ON, false); // armed: the preview is not sent with the programme
    const size_t before = frame.Received(LoopbackFrame::kMain).size();
    ASSERT_EQ(bank->ButtonEvent(ME_BUS_PGM_IN_BTN, BUTTON_PRESSED, 3), eERR_OK);
    bank->ButtonEvent(ME_BUS_PGM_IN_BTN, BUTTON_RELEASED, 3);

    const std::vector<std::string> all = frame.Received(LoopbackFrame::kMain);
    const std::vector<std::string> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    // The press's two operations, the source and the row's last button, each
    // go out once, as one document each, and nothing else does.
    ASSERT_EQ(sent.size(), 2u) << ::testing::PrintToString(sent);
    EXPECT_EQ(Count(sent, "<PGMSrc Num=\"0\">\n<SrcType>0</SrcType>\n<XPTInput>13</XPTInput>"), 1)
        << "one programme source command";
    EXPECT_EQ(Count(sent, "<PGMBtn>3</PGMBtn>"), 1) << "one last-button command";
    EXPECT_EQ(Count(sent, "<PGMSrc"), 1);
    EXPECT_EQ(Count(sent, "<PSTSrc"), 0) << "armed: no preview";
    EXPECT_EQ(ModelProgramme(), X(13)) << "the frame took the programme source";

    // The frame reports the change on its asynchronous link; the mirror
    // applies it and the bank's lamps follow.
    EXPECT_TRUE(PollUntil([] { return Lit() == std::vector<int>{3}; })) << "lit: " << ::testing::PrintToString(Lit());

    // A change made at another panel moves the lamp without a press.
    frame.Change(
        [](FrameSettings& s)
        {
            SrcSettings& pgm = s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings;
            pgm.SetSrcType(SrcType_XPTInput);
            pgm.SetXPTInput(X(15));
        });
    EXPECT_TRUE(PollUntil([] { return Lit() == std::vector<int>{5}; })) << "lit: " << ::testing::PrintToString(Lit());
    EXPECT_EQ(frame.Received(LoopbackFrame::kMain).size(), before + 2) << "the status sends nothing back";
}

// The subjects the bank listens to on a mirrored frame (a mixer card and a
// native input card, no DVE card): its own bank whole, the other bank's
// sources and keys, the half mixer's background, downstream key and fade to
// black, every input, the frame and the controller's handlers of both banks,
// the half mixer, the custom rows and the bus map. Registering again adds
// nothing.
TEST_F(BankOverLoopback, TheBankRegistersWithItsListOfSubjectsOnce)
{
    MECard* pCard = pFrameObj->GetMECard();
    FME* pOwn = pCard->GetFME(0);
    FME* pOther = pCard->GetFME(1);
    HME* pHalf = pCard->GetHME();
    CtrlHandler* pCtrl = GetCtrlHandler();
    ASSERT_TRUE(pOwn && pOther && pHalf && pCtrl);
    struct Case
    {
        const char* szName;
        FrameSubjectInterface* pSubject;
    };
    std::vector<Case> heard = {
        {"frame", pFrameObj},
        {"own M/E", pOwn->GetME()},
        {"own background", pOwn->GetBG()},
        {"own preset", pOwn->GetBG()->GetPSTSrc()},
        {"own programme", pOwn->GetBG()->GetPGMSrc()},
        {"own bank", pOwn},
        {"other preset", pOther->GetBG()->GetPSTSrc()},
        {"other programme", pOther->GetBG()->GetPGMSrc()},
        {"other key 1", pOther->GetKey(0)},
        {"other key 2", pOther->GetKey(1)},
        {"half background", pHalf->GetBG()},
        {"half preset", pHalf->GetBG()->GetPSTSrc()},
        {"half programme", pHalf->GetBG()->GetPGMSrc()},
        {"downstream key", pHalf->GetDSK()},
        {"fade to black", pHalf->GetFTB()},
        {"controller", pCtrl},
        {"controller own M/E", pCtrl->GetME(0)},
        {"controller other M/E", pCtrl->GetME(1)},
        {"controller half mixer", pCtrl->GetHME()},
        {"controller custom rows", pCtrl->GetCustomHandler()},
        {"controller bus map", pCtrl->GetBusHandler()},
    };
    for (size_t k = 0; k < 2; ++k)
    {
        heard.push_back({"own key", pOwn->GetKey(k)});
        heard.push_back({"own key alpha", pOwn->GetKey(k)->GetAlphaSrcSubject()});
        heard.push_back({"own key fill", pOwn->GetKey(k)->GetFillSrcSubject()});
    }
    if (Key* pDSKKey = pHalf->GetDSK()->GetKey())
    {
        heard.push_back({"downstream key's key", pDSKKey});
        heard.push_back({"downstream key alpha", pDSKKey->GetAlphaSrcSubject()});
        heard.push_back({"downstream key fill", pDSKKey->GetFillSrcSubject()});
    }
    NICard* pNative = pFrameObj->GetNICard(0);
    ASSERT_NE(pNative, nullptr) << "the model's native input card in slot 1";
    for (UINT8 i = 0; i < 8; ++i)
        if (NativeInput* pInput = pNative->GetNativeInput(i))
            heard.push_back({"native input", pInput->GetInput()});

    const std::vector<Case> notHeard = {
        {"other background", pOther->GetBG()},
        {"other M/E", pOther->GetME()},
        {"other bank", pOther},
        {"other key 1 alpha", pOther->GetKey(0)->GetAlphaSrcSubject()},
    };
    std::vector<int> counts;
    for (const Case& c : heard)
    {
        SCOPED_TRACE(c.szName);
        ASSERT_NE(c.pSubject, nullptr);
        EXPECT_TRUE(c.pSubject->IsObserver(bank));
        counts.push_back(c.pSubject->ObserverCount());
    }
    for (const Case& c : notHeard)
    {
        SCOPED_TRACE(c.szName);
        ASSERT_NE(c.pSubject, nullptr);
        EXPECT_FALSE(c.pSubject->IsObserver(bank));
    }
    bank->RegisterObservers();
    for (size_t i = 0; i < heard.size(); ++i)
        EXPECT_EQ(heard[i].pSubject->ObserverCount(), counts[i]) << heard[i].szName << ": registered twice";
}
} // namespace

namespace
{
// The bank's transition area over the same links, with a fast link of its
// own: a CUT press is one command document on the main link and lights the
// CUT lamp while it is down; a T-bar move is one position on the fast link
// (the frame's acknowledgement awaited).
TEST_F(BankOverLoopback, TheTransitionAreaCutsOnTheMainLinkAndMovesTheTBarOnTheFastLink)
{
    FrameComm fast{false, "FastFrameComm", eFrameLinkRole::Fast};
    ASSERT_EQ(fast.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kFast)), eERR_OK);
    InstallFrameLinkEntries(&main, &fast);
    MixEffectTBarPanel* pArea = bank->GetTBarPanel();
    pArea->ObserverUpdate(FRAME_CONNECTED, "127.0.0.1 1");

    const size_t before = frame.Received(LoopbackFrame::kMain).size();
    ASSERT_EQ(bank->ButtonEvent(ME_TRANS_CUT_BTN, BUTTON_PRESSED, 0), eERR_OK);
    EXPECT_EQ(pArea->GetLampValue(TransitionArea::kCut), BUTTON_ON);
    bank->ButtonEvent(ME_TRANS_CUT_BTN, BUTTON_RELEASED, 0);
    EXPECT_EQ(pArea->GetLampValue(TransitionArea::kCut), BUTTON_DIM);
    const std::vector<std::string> all = frame.Received(LoopbackFrame::kMain);
    const std::vector<std::string> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(sent);
    EXPECT_EQ(Count(sent, "<ME Num=\"0\">\n<Cut />"), 1) << sent[0];

    // The first reading only sets where the lever is; the next is sent.
    ASSERT_EQ(bank->TBarEvent(100, true, false), eERR_OK);
    EXPECT_TRUE(frame.Received(LoopbackFrame::kFast).empty());
    ASSERT_EQ(bank->TBarEvent(1000, false, false), eERR_OK);
    const std::vector<std::string> moves = frame.Received(LoopbackFrame::kFast);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(Count(moves, "<Pos>1000</Pos>"), 1) << moves[0];
    InstallFrameLinkEntries(&main, nullptr);
    fast.CloseSocket();
}
} // namespace
