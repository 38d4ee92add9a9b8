// What the mix-effect bank's and the half mixer's tests share: the memory
// fixture (the frame object's recording link and handler tree, the bus map
// of the test's folder) with shift latching off, a bus map whose buttons 1
// to 6 select crosspoints 11 to 16 and nothing else, and the recording panel.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ControlRecording.h"
#include "MemoryTestSupport.h"
#include "NonVolatileStorage/SystemVars.h"
#include "PanelLogicSupport.h"
#include "ctrlpanel/EventFields.h"
#include "frameobj/Key.h"
#include "memories/CtrlMemSettings.h"
#include "xml/FrameXMLData.h"

namespace banktest
{
using Lines = std::vector<std::string>;
using frameobj::testing::Describe;

constexpr XPTInput X(int i) { return static_cast<XPTInput>(i); }
inline sFrameInputStruct XPT(XPTInput e, ModuleType m = Native_Input_Module)
{
    CtrlBusElement el;
    el.InitToXPTInput("", e, m);
    return el.sFrameInputInfo;
}

class BankFixtureBase : public memtest::MemoryFixture
{
protected:
    void SetUp() override
    {
        MemoryFixture::SetUp();
        m_bLatching = GetSystemVars()->GetShiftLatching();
        GetSystemVars()->SetShiftLatching(false);
        for (int b = 1; b < BUTTON_ASSIGN; ++b)
            for (bool bLeft : {true, false})
            {
                Bus().SetInputInfo(b, CtrlBusElement(), false, bLeft);
                Bus().SetLinearKeyFillInputInfo(b, CtrlBusElement(), false, bLeft);
            }
        for (int b = 1; b <= 6; ++b)
            Map(b, static_cast<XPTInput>(b + 10));
        // The sections start unarmed; so does the frame they mirror.
        for (int iBank : {0, 1})
            ArmMirror(MIXER_PANEL, iBank, false);
        ArmMirror(HALF_MIXER_PANEL, 0, false);
    }
    void TearDown() override
    {
        GetSystemVars()->SetShiftLatching(m_bLatching);
        MemoryFixture::TearDown();
    }
    // The background arm of a bank as the frame holds it (the link writes it
    // into the mirror before the report of it is raised).
    void ArmMirror(ePanelType ePanel, int iBank, bool bArmed)
    {
        auto guard = m_pFrame->ModelGuard();
        auto& card = Live().m_MECardSettings;
        (ePanel == HALF_MIXER_PANEL ? card.m_HMESettings.m_BGSettings : card.m_FMESettings[iBank ? 1 : 0].m_BGSettings)
            .SetArmMode(bArmed ? Mode_On : Mode_Off);
    }
    // A key's type as the frame holds it, from a MIXER_KEY_TYPE payload
    // ("type instance key keytype"; eKT_Chroma is chroma mode on).
    void MirrorKeyType(KeySettings& key, const char* szPayload)
    {
        int v[4] = {};
        ASSERT_EQ(ReadEventFields(szPayload, v, 4), 4);
        auto guard = m_pFrame->ModelGuard();
        key.SetChromaKeyMode(v[3] == eKT_Chroma ? Mode_On : Mode_Off);
        if (v[3] != eKT_Chroma)
            key.SetType(static_cast<KeyType>(v[3]));
    }
    void Map(int iButton, XPTInput eXPT)
    {
        CtrlBusElement e;
        e.InitToXPTInput("", eXPT, Native_Input_Module);
        ASSERT_EQ(Bus().SetInputInfo(iButton, e, false, true), eERR_OK);
    }
    void MapFill(int iButton, XPTInput eXPT)
    {
        CtrlBusElement e;
        e.InitToXPTInput("", eXPT, Native_Input_Module);
        ASSERT_EQ(Bus().SetLinearKeyFillInputInfo(iButton, e, false, true), eERR_OK);
    }
    // The link's source and last-button commands, in order.
    Lines Sent()
    {
        return Calls({"SetProgramSource", "SetPreviewSource", "SetKey", "SetPGMLastBtn", "SetPVWLastBtn",
                      "SetDVESource", "SetExtDSKMode"});
    }

    // A memory's controller part holding this text inside "CtrlMEM" 0.
    std::unique_ptr<CtrlMemSettings> MemoryFromXML(const std::string& inside)
    {
        auto memory = std::make_unique<CtrlMemSettings>(&Bus(), &tally);
        memory->UnSetAll();
        eSysErrors e = eERR_OK;
        FrameXMLData doc(("<CtrlMEM Num=\"0\">" + inside + "</CtrlMEM>").c_str(), &e);
        EXPECT_EQ(memory->FromXML(&doc, true), eERR_OK);
        return memory;
    }
    // Presses on this thread while another thread delivers frame reports,
    // 200 rounds each.
    static void PressWhileReporting(const std::function<void(int)>& report, const std::function<void(int)>& press)
    {
        std::thread reports(
            [&report]()
            {
                for (int i = 0; i < 200; ++i)
                    report(i);
            });
        for (int i = 0; i < 200; ++i)
            press(i);
        reports.join();
    }

    paneltest::RecordingPanelMgr panel;

private:
    bool m_bLatching = false;
};
} // namespace banktest
