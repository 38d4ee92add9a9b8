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

#include "BankTestSupport.h"
#include "DeliveryGate.h"
#include "FrameTestSupport.h"
#include "ctrlpanel/HalfMixer.h"
#include "ctrlpanel/MixerEffect.h"
#include "frameobj/FrameListenerEvent.h"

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
    std::function<void(ePanelType, int, int, bool)> onKeyPSTMode;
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

    ApplyingLink applying{log};
    // Stand-ins for the controller handler's bank subject (the arm states)
    // and the key's (its preview and programme modes).
    FrameSubjectInterface controller;
    FrameSubjectInterface keys;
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
            std::unique_ptr<FrameObserverInterface> section;
            if (c.ePanel == MIXER_PANEL)
                section = std::make_unique<MixerEffect>(0);
            else
                section = std::make_unique<HalfMixer>(0);
            controller.RegisterObserver(section.get());
            keys.RegisterObserver(section.get());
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
} // namespace
