// What the memory keypad's tests share: the memory fixture with a memory
// manager of the test's own over the store folder, the controller's handler
// tree of the test's own (so that the manager's notifications come back to
// the keypad as they do in the process), a recording touch-screen GUI and
// property access, the recording panel and a hold clock that ticks only
// when told (paneltest::StepClock).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QString>
#include <QVariant>

#include "BankTestSupport.h"
#include "StepHoldClock.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlpanel/MemoryPanel.h"
#include "memories/PresetMgr.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/RecordingGuiControl.h"

namespace memorypaneltest
{
using banktest::Lines;

// The menu's property access: every write as "device|property|value".
class RecordingProperties : public IControllerInterface
{
public:
    void SetValue(const QString& device, const QString& property, const QVariant& value) override
    {
        writes.push_back(device.toStdString() + "|" + property.toStdString() + "|" + value.toString().toStdString());
    }
    void GetValue(const QString&, const QString&, QVariant*) override {}
    std::vector<std::string> writes;
};

// Waits (at most ten seconds) for cond.
inline bool WaitFor(const std::function<bool()>& cond)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class MemoryPanelFixtureBase : public banktest::BankFixtureBase
{
protected:
    void SetUp() override
    {
        BankFixtureBase::SetUp();
        GetFrameServices().SetCtrl(&handler);
        m_pMgr = std::make_unique<PresetMgr>();
        SetPresetMgr(m_pMgr.get());
        SystemVars& vars = *GetSystemVars();
        m_bFineAdjust = vars.GetFineAdjustMode();
        m_bStoreAll = vars.GetMemStoreAllOn();
        vars.SetFineAdjustMode(false);
        vars.SetMemStoreAllOn(true);
        auto pGui = std::make_unique<RecordingGuiControl>();
        gui = pGui.get();
        m_pWindow = std::make_unique<TouchScreenGUI>(std::move(pGui));
    }
    void TearDown() override
    {
        m_pWindow.reset();
        SetPresetMgr(nullptr);
        m_pMgr.reset();
        GetSystemVars()->SetFineAdjustMode(m_bFineAdjust);
        GetSystemVars()->SetMemStoreAllOn(m_bStoreAll);
        BankFixtureBase::TearDown();
    }
    PresetMgr& Mgr() { return *m_pMgr; }
    // A keypad that hears the manager's notifications through the handlers.
    std::unique_ptr<MemoryPanel> MakePanel(HoldClock* pClock)
    {
        auto p = std::make_unique<MemoryPanel>(0, pClock, &properties);
        handler.GetMemoryHandler()->RegisterObserver(p.get());
        handler.GetCustomHandler()->RegisterObserver(p.get());
        return p;
    }

    CtrlHandler handler;
    RecordingProperties properties;
    RecordingGuiControl* gui = nullptr;

private:
    std::unique_ptr<PresetMgr> m_pMgr;
    std::unique_ptr<TouchScreenGUI> m_pWindow;
    bool m_bFineAdjust = false;
    bool m_bStoreAll = true;
};
} // namespace memorypaneltest
