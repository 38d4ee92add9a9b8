// The input builders' translations read the mirror on panel and menu threads
// while a link applies the frame's documents to it under the model lock. What
// a translation reads together (which card a slot holds and that card's
// connector) comes from one state of the mirror, never from a half-applied
// one. Also under ThreadSanitizer, which reports any unlocked read.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TiedFrame.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/TranslateSlots.h"
#include "frameobj/Frame.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"

namespace
{
using namespace std::chrono_literals;

// Slot 3 holds a native card (its crosspoint IN4 is the card's input 5), or
// a universal card (universal card 1) whose first channel is on HD15 (IN4
// is that channel).
void SetCard(Frame& frame, bool bUniversal)
{
    auto guard = frame.ModelGuard();
    frame.GetFrameStatus()->SetSlotModuleType(SlotNum_3, bUniversal ? Universal_Input_Module : Native_Input_Module);
    // A document that changes both is applied field by field.
    std::this_thread::sleep_for(200us);
    UIChannelSettings& channel = frame.GetFrameSettings()->m_UICardSettings[1].m_UIChannelSettings[0];
    channel.SetActiveConnector(bUniversal ? eCONN_HD15 : eCONN_SDI);
    frame.GetFrameStatus()->m_MVCardStatus.m_CardStatus.SetCardState(bUniversal ? Card_Ready : Card_NotInstall);
}

TEST(MirrorReads, TranslationsSeeOneStateOfTheMirror)
{
    TiedFrame tied;
    Frame& frame = *StartFrameMgr();
    SetCard(frame, false);
    std::atomic<bool> stop{false};
    std::thread link([&] {
        for (bool bUniversal = true; !stop; bUniversal = !bUniversal)
            SetCard(frame, bUniversal);
    });

    int torn = 0;
    const auto until = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < until)
    {
        eDataLabel eCard = eNICard;
        eDataLabel eChannel = eNativeInput;
        UINT8 uiCard = 0;
        int iInput = 0;
        tag_eConnectorType eConn = eCONN_DVI;
        ASSERT_GE(ChangeXptInputToInputValues(XPTInput_SLOT3_IN4, &eCard, &eChannel, &uiCard, &iInput, &eConn), 0);
        // A native card's input is on SDI; a universal card's channel on HD15.
        if ((eCard == eUICard) != (eConn == eCONN_HD15))
            ++torn;
        eConn = eCONN_DVI;
        GetActiveConnectorFromXPT(XPTInput_SLOT3_IN4, &eConn);
        EXPECT_TRUE(eConn == eCONN_SDI || eConn == eCONN_HD15);
        ModuleType eModule = Unknown_Module;
        FindCardInSlot(SlotNum_11, &eModule);
        CardAvailable(Multiviewer_Module, SlotNum_11);
    }
    stop = true;
    link.join();
    EXPECT_EQ(torn, 0);
    SetCard(frame, false);
}

} // namespace
