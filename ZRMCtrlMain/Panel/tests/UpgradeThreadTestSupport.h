// The upgrade thread's bench: the panel manager over emulated boards and
// boot loaders (HWPanel's upgrade fixture) installed as the process's, a
// recording touch-screen GUI, a recording controller core, and pauses that
// take no time unless a test holds one.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Interface/CtrlMainOps.h"
#include "RecordingCtrlMainOps.h"
#include "UpgradeTestSupport.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/PanelTimer.h"
#include "ctrlpanel/UpgradeHWPanelSW.h"
#include "platform/ProductSettings.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/RecordingGuiControl.h"

namespace upgrade_thread_test
{
using namespace upgrade_test;

// Pauses that end at once, each recorded; a held pause waits until the
// test releases it (or a stop request ends it).
class InstantClock : public HoldClock
{
public:
    bool Sleep(std::chrono::milliseconds duration, const std::function<bool()>& stopRequested) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_sleeps.push_back(duration);
        ++m_started;
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return !m_hold || stopRequested(); });
        return !stopRequested();
    }
    void Wake() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cv.notify_all();
    }
    // Pauses from now on wait for Release.
    void Hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = true;
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = false;
        m_cv.notify_all();
    }
    // Waits until a pause has begun.
    void AwaitPause()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [&] { return m_started > 0; });
    }
    std::vector<std::chrono::milliseconds> Sleeps()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sleeps;
    }
    // The pauses longer than a millisecond (the touch-screen checks apart).
    std::vector<std::chrono::milliseconds> LongSleeps()
    {
        std::vector<std::chrono::milliseconds> longer;
        for (auto d : Sleeps())
            if (d > std::chrono::milliseconds(1))
                longer.push_back(d);
        return longer;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sleeps.clear();
        m_started = 0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::chrono::milliseconds> m_sleeps;
    int m_started = 0;
    bool m_hold = false;
};

class ThreadFixture : public UpgradeFixture
{
protected:
    void SetUp() override
    {
        UpgradeFixture::SetUp();
        gui = std::make_unique<TouchScreenGUI>(std::make_unique<RecordingGuiControl>());
        SetCtrlMainOps(&core);
    }
    void TearDown() override
    {
        thread.Stop();
        SetCtrlMainOps(nullptr);
        SetLCDThreadTouchLoopSource(nullptr);
        SetKDTHWType(eKDTHWType_Small);
        // Gone, so that nothing creates the machine's manager afterwards.
        DeleteHWPanel();
        gui.reset();
        UpgradeFixture::TearDown();
    }
    HWPanel& Install(bool monitor = false)
    {
        MakeUpgradable(monitor);
        SetHWPanel(panel.get());
        return *panel;
    }
    RecordingGuiControl& Gui() { return *static_cast<RecordingGuiControl*>(gui->GetControl()); }
    // One run of that kind, to its end.
    void Run(eHWBoardType eType)
    {
        thread.UpdateSW(eType);
        thread.wait();
    }
    static std::string Message(MessageSeverity eKind, const std::string& text)
    {
        return "ShowMessage " + std::to_string(int(eKind)) + " \"Control Panel software upgrade\" \"" + text + "\"";
    }
    // The menu's values of one property, as "item|property|value".
    std::vector<std::string> MenuValues(const std::string& property)
    {
        std::vector<std::string> values;
        for (const std::string& v : menu.Values())
            if (v.find("|" + property + "|") != std::string::npos)
                values.push_back(v);
        return values;
    }
    std::vector<std::string> Core()
    {
        std::lock_guard<std::mutex> lock(m_coreMutex);
        return coreCalls;
    }

    std::unique_ptr<TouchScreenGUI> gui;
    RecordingCtrlMainOps core{[this](std::string call) {
        std::lock_guard<std::mutex> lock(m_coreMutex);
        coreCalls.push_back(std::move(call));
    }};
    InstantClock clock;
    UpgradeHWPanelSW thread{&clock};

private:
    std::mutex m_coreMutex;
    std::vector<std::string> coreCalls;
};
} // namespace upgrade_thread_test
