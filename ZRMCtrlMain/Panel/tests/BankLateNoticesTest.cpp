// The mix-effect bank and the half mixer when the change notices reach them
// late: a thread of the test's own holds the handing-over of the process's
// queue (deliverytest::DeliveryGate), so that what the test raises only
// queues, and the link applies a key's preset command to the mirror at
// once, raising its report there, as the controller's link does. Each case
// runs once with the notices handed over at once and once held.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "BankTestSupport.h"
#include "DeliveryGate.h"
#include "FrameTestSupport.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/HalfMixer.h"
#include "ctrlpanel/MixerEffect.h"
#include "frameobj/FrameListenerEvent.h"
#include "platform/GenericMutex.h"

namespace
{
using namespace banktest;
using frameobj::testing::RecordingLink;

// A recording link that applies a key's preset command to the mirror.
class ApplyingLink : public RecordingLink
{
public:
    using RecordingLink::RecordingLink;
    eSysErrors SetKeyPSTMode(ePanelType ePanel, int iBank, int iKey, bool bOn, FrameXMLData* pXMLData) override
    {
        const eSysErrors e = RecordingLink::SetKeyPSTMode(ePanel, iBank, iKey, bOn, pXMLData);
        if (onKeyPSTMode)
            onKeyPSTMode(ePanel, iBank, iKey, bOn);
        return e;
    }
    eSysErrors SetProgramSource(ePanelType ePanel, int iPanelInstance, sFrameInputStruct sFrameInfo) override
    {
        const eSysErrors e = RecordingLink::SetProgramSource(ePanel, iPanelInstance, sFrameInfo);
        if (onProgramSource)
            onProgramSource(ePanel, iPanelInstance, sFrameInfo);
        return e;
    }
    std::function<void(ePanelType, int, int, bool)> onKeyPSTMode;
    std::function<void(ePanelType, int, const sFrameInputStruct&)> onProgramSource;
};

class LateFixture : public BankFixtureBase
{
protected:
    void SetUp() override
    {
        BankFixtureBase::SetUp();
        GetFrameServices().SetFrameComm(&applying);
        applying.onKeyPSTMode = [this](ePanelType ePanel, int iBank, int iKey, bool bOn)
        {
            // The report is raised under the model lock, as a link raises it.
            auto guard = m_pFrame->ModelGuard();
            KeySettings& key = KeyOf(ePanel, iBank, iKey);
            key.SetPSTMode(bOn ? 1 : 0);
            keys.UpdateObserversF(KEY_ON_PVW_PGM, "%d %d %d %d %d", ePanel, iBank, iKey, key.GetPSTMode(),
                                  key.GetPGMMode());
        };
    }
    void TearDown() override
    {
        applying.onProgramSource = nullptr;
        GetFrameServices().SetFrameComm(&link);
        BankFixtureBase::TearDown();
    }
    KeySettings& KeyOf(ePanelType ePanel, int iBank, int iKey)
    {
        auto& card = Live().m_MECardSettings;
        return ePanel == HALF_MIXER_PANEL ? card.m_HMESettings.m_DSKSettings.m_KeySettings
                                          : card.m_FMESettings[iBank].m_KeySettings[iKey];
    }
    // The key's preview and programme modes as the frame holds them, and
    // reported at once.
    void StartKey(ePanelType ePanel, bool bOnPVW, bool bOnPGM)
    {
        KeySettings& key = KeyOf(ePanel, 0, 0);
        {
            auto guard = m_pFrame->ModelGuard();
            key.SetPSTMode(bOnPVW ? 1 : 0);
            key.SetPGMMode(bOnPGM ? 1 : 0);
        }
        keys.UpdateObserversF(KEY_ON_PVW_PGM, "%d 0 0 %d %d", ePanel, bOnPVW ? 1 : 0, bOnPGM ? 1 : 0);
    }
    bool OnPreview(ePanelType ePanel)
    {
        auto guard = m_pFrame->ModelGuard();
        return KeyOf(ePanel, 0, 0).GetPSTMode() != 0;
    }

    // A section of either kind, registered with the stand-ins.
    std::unique_ptr<FrameObserverInterface> Section(ePanelType ePanel)
    {
        std::unique_ptr<FrameObserverInterface> section;
        if (ePanel == MIXER_PANEL)
            section = std::make_unique<MixerEffect>(0);
        else
            section = std::make_unique<HalfMixer>(0);
        for (FrameSubjectInterface* p : {&controller, &keys, &bg})
            p->RegisterObserver(section.get());
        return section;
    }
    enum class Row
    {
        Programme,
        Preview,
        Key, // the half mixer's preview row while its DSK button is held
    };
    // A press and its release on a bank row, under the hardware mutex as a
    // board's key thread makes it.
    void Press(FrameObserverInterface* pSection, ePanelType ePanel, Row row, int iButton)
    {
        GenericMutexLock hw(*GetHWMutex());
        for (eButtonState e : {BUTTON_PRESSED, BUTTON_RELEASED})
            if (ePanel == MIXER_PANEL)
                static_cast<MixerEffect*>(pSection)->ButtonEvent(
                    row == Row::Programme ? ME_BUS_PGM_IN_BTN : row == Row::Preview ? ME_BUS_PVW_IN_BTN
                                                                                    : ME_BUS_KEY_IN_BTN,
                    e, iButton);
            else
                static_cast<HalfMixer*>(pSection)->ButtonEvent(
                    row == Row::Programme ? HME_BUS_PGM_IN_BTN : HME_BUS_PVW_IN_BTN, e, iButton);
    }
    // A key type change: the link writes it into the mirror and the key
    // reports it (MIXER_KEY_TYPE).
    void ChangeKeyType(ePanelType ePanel, eKeyerType eType)
    {
        const std::string payload = std::to_string(ePanel) + " 0 0 " + std::to_string(eType);
        auto guard = m_pFrame->ModelGuard();
        MirrorKeyType(KeyOf(ePanel, 0, 0), payload.c_str());
        keys.UpdateObserversF(MIXER_KEY_TYPE, "%s", payload.c_str());
    }
    // The background arm command of the transition area: the link applies it
    // to the mirror and the frame object reports it (MIXER_BG_ARM_STATE_NO_UPDATE),
    // then the controller's handler its own (MIXER_BG_ARM_STATE).
    void ArmBackground(ePanelType ePanel, bool bArmed)
    {
        {
            auto guard = m_pFrame->ModelGuard();
            ArmMirror(ePanel, 0, bArmed);
            bg.UpdateObserversF(MIXER_BG_ARM_STATE_NO_UPDATE, "%d 0 %d", ePanel, bArmed ? ON : OFF);
        }
        controller.UpdateObserversF(MIXER_BG_ARM_STATE, "%d 0 %d", ePanel, bArmed ? ON : OFF);
    }
    // The key (the DSK on the half mixer, whose preview row is held as its
    // row) takes its own alpha as its fill and shows its fill row.
    void ShowOwnFillKeysFillRow(ePanelType ePanel)
    {
        controller.UpdateObserversF(DSK_BUTTON_EVENT, "0 1");
        controller.UpdateObserversF(MIXER_KEY_FILL_VALUE, "%d 0 0 %d", ePanel, KeyFillType_Self);
        controller.UpdateObserversF(MIXER_KEY_BUS_TYPE_VALUE, "%d 0 0 1", ePanel);
    }
    // The preview source last sent to the frame (the controller alone hears
    // an unarmed preview), "" without one.
    std::string FramePreview()
    {
        std::string last;
        for (const std::string& l : Calls({"SetPreviewSource"}))
            if (l.size() > 2 && l.compare(l.size() - 2, 2, " 1") == 0)
                last = l;
        return last;
    }

    ApplyingLink applying{log};
    // Stand-ins for the controller handler's bank subject (the arm states),
    // the key's (its preview and programme modes) and the background's.
    FrameSubjectInterface controller;
    FrameSubjectInterface keys;
    FrameSubjectInterface bg;
};

// A key armed and disarmed (or disarmed and armed) by another section in
// quick succession: the second arm change, handed over before the report of
// the preset command the first one sent, still ends with the key on preview
// exactly while it is armed.
TEST_F(LateFixture, AKeysSecondArmChangeSeesThePresetCommandOfTheFirst)
{
    struct Case
    {
        const char* szName;
        ePanelType ePanel;
        bool bStartOnPVW; // armed at the start (the key is on neither programme nor preview otherwise)
        int iFirst, iSecond;
    } cases[] = {
        {"M/E key armed, then disarmed", MIXER_PANEL, false, ON, OFF},
        {"M/E key disarmed, then armed", MIXER_PANEL, true, OFF, ON},
        {"DSK armed, then disarmed", HALF_MIXER_PANEL, false, ON, OFF},
        {"DSK disarmed, then armed", HALF_MIXER_PANEL, true, OFF, ON},
    };
    for (bool bHeld : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.szName) + (bHeld ? ", notices held" : ", notices at once"));
            auto section = Section(c.ePanel);
            StartKey(c.ePanel, c.bStartOnPVW, false);
            const eFrameListenerEvent eArm = c.ePanel == MIXER_PANEL ? KEY1_ARM_STATE : DSK_ARM_STATE;
            {
                std::unique_ptr<deliverytest::DeliveryGate> gate;
                if (bHeld)
                {
                    gate = std::make_unique<deliverytest::DeliveryGate>();
                    ASSERT_TRUE(gate->Closed());
                }
                controller.UpdateObserversF(eArm, "0 %d", c.iFirst);
                controller.UpdateObserversF(eArm, "0 %d", c.iSecond);
            }
            EXPECT_EQ(OnPreview(c.ePanel), c.iSecond == ON) << "the key is on preview exactly while armed";
            section.reset();
        }
}

// BG tapped, then a programme or preview button pressed before the arm's
// reports arrive: the press routes by the arm the frame is in, and the
// reports, arriving after it, leave the frame's preset where the press put
// it (the preview pressed, armed; the programme pressed, unarmed).
TEST_F(LateFixture, APressBetweenAnArmAndItsReportsRoutesByThePresentArm)
{
    struct Case
    {
        const char* szName;
        ePanelType ePanel;
        bool bArm;       // the tap's arm (the bank starts in the other)
        bool bProgramme; // the row pressed after it
    } cases[] = {
        {"M/E armed, then preview", MIXER_PANEL, true, false},
        {"M/E disarmed, then programme", MIXER_PANEL, false, true},
        {"half mixer armed, then preview", HALF_MIXER_PANEL, true, false},
        {"half mixer disarmed, then programme", HALF_MIXER_PANEL, false, true},
    };
    const std::string x14 = Describe(XPT(X(14))), x15 = Describe(XPT(X(15)));
    for (bool bHeld : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.szName) + (bHeld ? ", notices held" : ", notices at once"));
            auto section = Section(c.ePanel);
            ArmBackground(c.ePanel, !c.bArm);
            Press(section.get(), c.ePanel, Row::Programme, 3); // the programme before the tap
            Press(section.get(), c.ePanel, Row::Preview, 2);   // the preview before the tap
            log.Clear();
            {
                std::unique_ptr<deliverytest::DeliveryGate> gate;
                if (bHeld)
                {
                    gate = std::make_unique<deliverytest::DeliveryGate>();
                    ASSERT_TRUE(gate->Closed());
                }
                ArmBackground(c.ePanel, c.bArm);
                Press(section.get(), c.ePanel, c.bProgramme ? Row::Programme : Row::Preview, c.bProgramme ? 5 : 4);
            }
            const std::string expected =
                "SetPreviewSource " + std::to_string(c.ePanel) + " 0 " + (c.bProgramme ? x15 : x14) + " 1";
            EXPECT_EQ(FramePreview(), expected) << "the frame's preset is the button pressed last";
            section.reset();
        }
}

// A key's type changed (by the menu, a memory) and a key row button pressed
// before the type's report arrives: the press routes as the type the frame
// holds, a linear key's alpha and fill together, any other its alpha alone.
TEST_F(LateFixture, AKeyRowPressBetweenATypeChangeAndItsReportRoutesByThePresentType)
{
    MapFill(2, X(25));
    struct Case
    {
        const char* szName;
        ePanelType ePanel;
        eKeyerType eFrom, eTo;
    } cases[] = {
        {"M/E key, luma to linear", MIXER_PANEL, eKT_Luma, eKT_Linear},
        {"M/E key, linear to luma", MIXER_PANEL, eKT_Linear, eKT_Luma},
        {"DSK, luma to linear", HALF_MIXER_PANEL, eKT_Luma, eKT_Linear},
        {"DSK, linear to chroma", HALF_MIXER_PANEL, eKT_Linear, eKT_Chroma},
    };
    const std::string x12 = Describe(XPT(X(12))), x25 = Describe(XPT(X(25)));
    for (bool bHeld : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.szName) + (bHeld ? ", notices held" : ", notices at once"));
            auto section = Section(c.ePanel);
            ChangeKeyType(c.ePanel, c.eFrom);
            controller.UpdateObserversF(DSK_BUTTON_EVENT, "0 1"); // the half mixer's preview row is the DSK's
            log.Clear();
            {
                std::unique_ptr<deliverytest::DeliveryGate> gate;
                if (bHeld)
                {
                    gate = std::make_unique<deliverytest::DeliveryGate>();
                    ASSERT_TRUE(gate->Closed());
                }
                ChangeKeyType(c.ePanel, c.eTo);
                Press(section.get(), c.ePanel, Row::Key, 2);
            }
            const std::string key = std::to_string(c.ePanel) + " 0 0 ";
            const Lines sent = Calls({"SetKeyAlphaAndFillSource", "SetKeyAlphaSource"});
            if (c.eTo == eKT_Linear)
                EXPECT_EQ(sent, Lines{"SetKeyAlphaAndFillSource " + key + x12 + " " + x25});
            else
                EXPECT_EQ(sent, Lines{"SetKeyAlphaSource " + key + x12});
            controller.UpdateObserversF(DSK_BUTTON_EVENT, "0 0");
            section.reset();
        }
}

// A key whose fill is its own alpha shows its fill row; a key row press
// routes the fill, and the fill rule after it asks for the alpha row. The
// next press, made before the report of that request arrives, goes to the
// alpha row.
TEST_F(LateFixture, TheKeyRowAPressAsksForTakesTheNextPressAtOnce)
{
    for (bool bHeld : {false, true})
        for (ePanelType ePanel : {MIXER_PANEL, HALF_MIXER_PANEL})
        {
            SCOPED_TRACE(std::string(ePanel == MIXER_PANEL ? "M/E key" : "DSK") +
                         (bHeld ? ", notices held" : ", notices at once"));
            auto section = Section(ePanel);
            ShowOwnFillKeysFillRow(ePanel);
            {
                std::unique_ptr<deliverytest::DeliveryGate> gate;
                if (bHeld)
                {
                    gate = std::make_unique<deliverytest::DeliveryGate>();
                    ASSERT_TRUE(gate->Closed());
                }
                Press(section.get(), ePanel, Row::Key, 2);
                // The controller's handler reports the alpha row asked for.
                controller.UpdateObserversF(MIXER_KEY_BUS_TYPE_VALUE, "%d 0 0 0", ePanel);
                log.Clear();
                Press(section.get(), ePanel, Row::Key, 3);
            }
            const std::string key = std::to_string(ePanel) + " 0 0 3 null";
            EXPECT_EQ(Calls({"SetKeyAlphaLastBtn", "SetKeyFillLastBtn"}), Lines{"SetKeyAlphaLastBtn " + key});
            controller.UpdateObserversF(DSK_BUTTON_EVENT, "0 0");
            section.reset();
        }
}
// BG tapped and a memory stored before the arm's reports arrive: the store
// takes the arm the frame is in.
TEST_F(LateFixture, AStoreBetweenAnArmAndItsReportsTakesThePresentArm)
{
    for (bool bHeld : {false, true})
        for (ePanelType ePanel : {MIXER_PANEL, HALF_MIXER_PANEL})
            for (bool bArm : {true, false})
            {
                SCOPED_TRACE(std::string(ePanel == MIXER_PANEL ? "M/E" : "half mixer") + (bArm ? " armed" : " disarmed") +
                             (bHeld ? ", notices held" : ", notices at once"));
                auto section = Section(ePanel);
                ArmBackground(ePanel, !bArm);
                bool bStored = !bArm;
                {
                    std::unique_ptr<deliverytest::DeliveryGate> gate;
                    if (bHeld)
                    {
                        gate = std::make_unique<deliverytest::DeliveryGate>();
                        ASSERT_TRUE(gate->Closed());
                    }
                    ArmBackground(ePanel, bArm);
                    bStored = ePanel == MIXER_PANEL ? static_cast<MixerEffect*>(section.get())->GetBGARMMode()
                                                    : static_cast<HalfMixer*>(section.get())->GetBGARMMode();
                }
                EXPECT_EQ(bStored, bArm);
                section.reset();
            }
}

// A programme button's input remapped just before BG disarms the bank, the
// remap's notice handed over before the arm's: the programme takes the new
// source and the preset, now unarmed, follows it; the arm's report sends no
// older preset over it. The link reports each programme source it is sent.
TEST_F(LateFixture, ARemapBetweenAnArmAndItsReportsResendsByThePresentArm)
{
    applying.onProgramSource = [this](ePanelType ePanel, int iInstance, const sFrameInputStruct& s)
    {
        controller.UpdateObserversF(SOURCE_ALL, "%d %d 0 %d %d %d %d %d %d %d %d 0 %d", ePanel, iInstance, ePGMSrc,
                                    s.eSrcType, s.eInputNum, s.m_MatteY, s.m_MatteCb, s.m_MatteCr, s.eTestPatt,
                                    s.eMatteSrc, s.uiSrcBucket);
    };
    const auto prefix = [](ePanelType ePanel) { return "SetPreviewSource " + std::to_string(ePanel) + " 0 {0/0/17/"; };
    for (bool bHeld : {false, true})
        for (ePanelType ePanel : {MIXER_PANEL, HALF_MIXER_PANEL})
        {
            SCOPED_TRACE(std::string(ePanel == MIXER_PANEL ? "M/E" : "half mixer") +
                         (bHeld ? ", notices held" : ", notices at once"));
            auto section = Section(ePanel);
            ArmBackground(ePanel, true);
            Press(section.get(), ePanel, Row::Programme, 3);
            Press(section.get(), ePanel, Row::Preview, 2);
            log.Clear();
            {
                std::unique_ptr<deliverytest::DeliveryGate> gate;
                if (bHeld)
                {
                    gate = std::make_unique<deliverytest::DeliveryGate>();
                    ASSERT_TRUE(gate->Closed());
                }
                Map(3, X(17));
                controller.UpdateObserversF(BUS_INPUT, "3");
                ArmBackground(ePanel, false);
            }
            // The crosspoint only: the report does not name the input's module.
            const std::string preview = FramePreview();
            EXPECT_EQ(preview.rfind(prefix(ePanel), 0), 0u) << preview;
            Map(3, X(13));
            section.reset();
        }
}
// A key showing its fill row, asked elsewhere to show it again just before a
// key row press whose fill rule asks for the alpha row: handed over after
// the press, that earlier request's report leaves the alpha row shown, and
// the next press, made before the report of the section's own request
// arrives, goes to it.
TEST_F(LateFixture, AnEarlierRowReportLeavesTheRowTheSectionAskedForSince)
{
    for (bool bHeld : {false, true})
        for (ePanelType ePanel : {MIXER_PANEL, HALF_MIXER_PANEL})
        {
            SCOPED_TRACE(std::string(ePanel == MIXER_PANEL ? "M/E key" : "DSK") +
                         (bHeld ? ", notices held" : ", notices at once"));
            const std::string own = std::to_string(ePanel) + " 0 0 0";
            // Stops the delivery at the report of the section's own request.
            deliverytest::Turnstile turnstile(MIXER_KEY_BUS_TYPE_VALUE, own);
            if (bHeld)
                controller.RegisterObserver(&turnstile);
            auto section = Section(ePanel);
            ShowOwnFillKeysFillRow(ePanel);
            std::thread delivery;
            {
                std::unique_ptr<deliverytest::DeliveryGate> gate;
                if (bHeld)
                {
                    gate = std::make_unique<deliverytest::DeliveryGate>();
                    ASSERT_TRUE(gate->Closed());
                }
                controller.UpdateObserversF(MIXER_KEY_BUS_TYPE_VALUE, "%d 0 0 1", ePanel); // the menu's
                Press(section.get(), ePanel, Row::Key, 2);
                controller.UpdateObserversF(MIXER_KEY_BUS_TYPE_VALUE, "%s", own.c_str()); // the section's
                if (bHeld)
                {
                    delivery = std::thread([&gate] { gate->Open(); });
                    EXPECT_TRUE(turnstile.WaitStopped());
                }
                log.Clear();
                Press(section.get(), ePanel, Row::Key, 3);
                turnstile.Pass();
                if (delivery.joinable())
                    delivery.join();
            }
            const std::string key = std::to_string(ePanel) + " 0 0 3 null";
            EXPECT_EQ(Calls({"SetKeyAlphaLastBtn", "SetKeyFillLastBtn"}), Lines{"SetKeyAlphaLastBtn " + key});
            controller.UpdateObserversF(DSK_BUTTON_EVENT, "0 0");
            controller.UnregisterObserver(&turnstile);
            section.reset();
        }
}
// The section's request for the alpha row refused by the controller's
// handler raises no report: it is not kept on its way, and a later request
// for the fill row from elsewhere still shows the fill row.
TEST_F(LateFixture, ARefusedRowRequestLeavesLaterReportsActing)
{
    for (ePanelType ePanel : {MIXER_PANEL, HALF_MIXER_PANEL})
    {
        SCOPED_TRACE(ePanel == MIXER_PANEL ? "M/E key" : "DSK");
        auto section = Section(ePanel);
        ShowOwnFillKeysFillRow(ePanel);
        tree.result = eERR_FAILED;
        Press(section.get(), ePanel, Row::Key, 2); // its fill rule asks for the alpha row
        tree.result = eERR_OK;
        controller.UpdateObserversF(MIXER_KEY_BUS_TYPE_VALUE, "%d 0 0 1", ePanel); // the menu's
        log.Clear();
        Press(section.get(), ePanel, Row::Key, 3);
        const std::string key = std::to_string(ePanel) + " 0 0 3 null";
        EXPECT_EQ(Calls({"SetKeyAlphaLastBtn", "SetKeyFillLastBtn"}), Lines{"SetKeyFillLastBtn " + key});
        controller.UpdateObserversF(DSK_BUTTON_EVENT, "0 0");
        section.reset();
    }
}
} // namespace
