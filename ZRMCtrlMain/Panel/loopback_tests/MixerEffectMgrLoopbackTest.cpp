// The bank manager and the memory keypad against the loopback frame, in the
// bank's test process: in M/E lock mode one programme press goes out as one
// command document holding both banks' commands, M/E 1's first; and what
// the manager and the keypad register with on a mirrored frame. (Registered
// sections stay with the process's frame for good: one of each for the
// whole process.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelLoopbackSupport.h"
#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlpanel/MemoryPanel.h"
#include "ctrlpanel/MixerEffectMgr.h"
#include "frameobj/AUX.h"
#include "frameobj/Frame.h"
#include "frameobj/MECard.h"
#include "memories/BusTranslator.h"

namespace
{
using paneltest::X;

// The batch of the test's main link.
class TestLinkBatch : public MEBatchLink
{
public:
    bool StartBatch() override
    {
        if (!pLink)
            return false;
        pLink->StartNewXML();
        return true;
    }
    eSysErrors StopBatch() override { return pLink ? pLink->StopNewXML() : eERR_POINTER_INVALID; }
    FrameComm* pLink = nullptr;
};

class ManagerOverLoopback : public paneltest::PanelOverLoopback
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ConnectLinks());
        batch.pLink = &main;
        if (!mgr)
        {
            mgr = new MixerEffectMgr(&batch);
            mgr->RegisterObservers();
            pad = new MemoryPanel(0);
            pad->RegisterObservers();
        }
        m_bME1Locked = GetSystemVars()->GetME1LockedOut();
        m_bME2Locked = GetSystemVars()->GetME2LockedOut();
        m_bME2Mode = GetSystemVars()->GetME2CtrlPanelMode();
        GetSystemVars()->SetME1LockedOut(false);
        GetSystemVars()->SetME2LockedOut(false);
        GetSystemVars()->SetME2CtrlPanelMode(false);
    }
    void TearDown() override
    {
        GetSystemVars()->SetME1LockedOut(m_bME1Locked);
        GetSystemVars()->SetME2LockedOut(m_bME2Locked);
        GetSystemVars()->SetME2CtrlPanelMode(m_bME2Mode);
        batch.pLink = nullptr;
        DisconnectLinks();
    }

    static inline TestLinkBatch batch;
    static inline MixerEffectMgr* mgr = nullptr;
    static inline MemoryPanel* pad = nullptr;

private:
    bool m_bME1Locked = false;
    bool m_bME2Locked = false;
    bool m_bME2Mode = false;
};

TEST_F(ManagerOverLoopback, InLockModeOneProgrammePressIsOneDocumentForBothBanks)
{
    {
        FrameModelLock lock;
        GetFrameSettings()->SetMELockMode(Mode_On);
    }
    for (int b = 0; b < 2; ++b)
        mgr->GetBank(b)->HandleBGArmMode(ON, false); // armed: the preview is not sent with the programme
    const size_t before = frame.Received(LoopbackFrame::kMain).size();
    ASSERT_EQ(mgr->ButtonEvent(0, ME_BUS_PGM_IN_BTN, BUTTON_PRESSED, 3), eERR_OK);
    mgr->ButtonEvent(0, ME_BUS_PGM_IN_BTN, BUTTON_RELEASED, 3);

    const std::vector<std::string> all = frame.Received(LoopbackFrame::kMain);
    const std::vector<std::string> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    ASSERT_EQ(sent.size(), 1u) << "the release's empty batch sends nothing: " << ::testing::PrintToString(sent);
    const std::string& doc = sent.front();
    const size_t me1 = doc.find("<FME Num=\"0\">");
    const size_t me2 = doc.find("<FME Num=\"1\">");
    ASSERT_NE(me1, std::string::npos) << doc;
    ASSERT_NE(me2, std::string::npos) << doc;
    EXPECT_LT(me1, me2) << "M/E 1's commands first";
    EXPECT_EQ(ModelProgramme(0), X(13));
    EXPECT_EQ(ModelProgramme(1), X(13));

    // With lock mode off the press is M/E 1's alone.
    {
        FrameModelLock lock;
        GetFrameSettings()->SetMELockMode(Mode_Off);
    }
    ASSERT_EQ(mgr->ButtonEvent(0, ME_BUS_PGM_IN_BTN, BUTTON_PRESSED, 4), eERR_OK);
    mgr->ButtonEvent(0, ME_BUS_PGM_IN_BTN, BUTTON_RELEASED, 4);
    EXPECT_EQ(ModelProgramme(0), X(14));
    EXPECT_EQ(ModelProgramme(1), X(13));
}

TEST_F(ManagerOverLoopback, TheManagerAndTheKeypadRegisterWithTheirSubjects)
{
    CtrlHandler* pCtrl = GetCtrlHandler();
    EXPECT_TRUE(pCtrl->GetCustomHandler()->IsObserver(mgr));
    EXPECT_FALSE(pCtrl->GetMemoryHandler()->IsObserver(mgr));
    EXPECT_TRUE(pCtrl->GetME(0)->IsObserver(mgr->GetBank(0))) << "the banks register too";

    MECard* pCard = pFrameObj->GetMECard();
    std::vector<std::pair<const char*, FrameSubjectInterface*>> heard = {
        {"memory handler", pCtrl->GetMemoryHandler()},
        {"bus handler", pCtrl->GetBusHandler()},
        {"custom handler", pCtrl->GetCustomHandler()},
        {"mixer card", pCard->GetCard()},
    };
    for (size_t o = 0; o < BusTranslator::kMixerAuxOutputs; ++o)
        if (AUX* pAux = pCard->GetAUX(o))
            heard.push_back({"mixer card aux mixer", pAux->GetAuxMixer()});
    for (const auto& [szName, pSubject] : heard)
    {
        ASSERT_NE(pSubject, nullptr) << szName;
        EXPECT_TRUE(pSubject->IsObserver(pad)) << szName;
    }
    EXPECT_FALSE(pFrameObj->IsObserver(pad)) << "not the frame itself";
}
} // namespace
