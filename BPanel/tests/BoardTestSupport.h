// Boards of the emulator behind the driver, and a log of the events they
// deliver, for the board tests.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bpanel/BPanel.h"
#include "bpanel_emulator/BoardEmulator.h"

namespace board_test
{
using namespace std::chrono_literals;

// How long a test waits for something that should happen at once.
constexpr auto kPatience = 10s;

// No pauses; waits for input last long, so that only input, an injected
// time-out or a stop ends them.
inline BoardTiming FastTiming()
{
    BoardTiming t;
    t.openSettle = 0ms;
    t.queryPause = 0ms;
    t.inputWait = 60s;
    t.readErrorPause = 0ms;
    t.teardownPause = 0ms;
    t.buttonEventGap = 0ms;
    t.randomTestPause = 0us;
    return t;
}

// Polls until pred holds or the patience runs out.
inline bool Eventually(const std::function<bool()>& pred, std::chrono::milliseconds limit = kPatience)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Every event a board delivers, as text: "down 23", "up 23", "tbar 0 1011",
// "joystick 52 0 0", "encoder 0 -1".
class EventLog
{
public:
    PanelEventCallback Callback()
    {
        return [this](PanelEvent_t* e) { Record(e); };
    }

    void Record(PanelEvent_t* e)
    {
        std::string text;
        switch (e->t)
        {
        case BUTTON_DOWN_EVENT: text = "down " + std::to_string(static_cast<PanelButtonEvent_t*>(e)->button); break;
        case BUTTON_UP_EVENT: text = "up " + std::to_string(static_cast<PanelButtonEvent_t*>(e)->button); break;
        case TBAR_MOVED_EVENT: {
            auto* t = static_cast<PanelTBarEvent_t*>(e);
            text = "tbar " + std::to_string(t->number) + " " + std::to_string(t->position);
            break;
        }
        case JOYSTICK_MOVED_EVENT: {
            auto* j = static_cast<PanelJoystickEvent_t*>(e);
            text = "joystick " + std::to_string(j->position[0]) + " " + std::to_string(j->position[1]) + " " +
                   std::to_string(j->position[2]);
            break;
        }
        case ENCODER_WHEEL_EVENT: {
            auto* n = static_cast<PanelEncoderEvent_t*>(e);
            text = "encoder " + std::to_string(n->number) + " " + std::to_string(n->relativePosition);
            break;
        }
        default: text = "event " + std::to_string(e->t); break;
        }
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(text);
            m_ids.push_back(e->id);
            hook = m_hook;
        }
        m_changed.notify_all();
        if (hook)
            hook(text);
    }

    // Called on the delivering thread after each event is logged.
    void SetHook(std::function<void(const std::string&)> hook)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hook = std::move(hook);
    }

    bool WaitFor(const std::string& text, std::chrono::milliseconds limit = kPatience)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] {
            return std::find(m_events.begin(), m_events.end(), text) != m_events.end();
        });
    }

    bool WaitForCount(size_t n, std::chrono::milliseconds limit = kPatience)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_events.size() >= n; });
    }

    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    std::vector<int> Ids() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ids;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
        m_ids.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    std::vector<int> m_ids;
    std::function<void(const std::string&)> m_hook;
};

// Real-time scheduling asked for, recorded instead of done.
class FakeScheduling : public IThreadScheduling
{
public:
    int MaxPriority(int) override { return 99; }
    int SetCurrent(int policy, int priority) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back({policy, priority});
        if (m_setError == 0)
        {
            m_policy = policy;
            m_priority = priority;
        }
        return m_setError;
    }
    int GetCurrent(int* policy, int* priority) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        *policy = m_policy;
        *priority = m_priority;
        return 0;
    }
    void FailSet(int error)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_setError = error;
    }
    std::vector<std::pair<int, int>> Calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_calls;
    int m_setError = 0;
    int m_policy = 0;
    int m_priority = 0;
};

// One emulated bus with boards, and the boards of the driver built on it.
class BoardRig
{
public:
    std::shared_ptr<EmulatedBoard> Add(int type, UINT8 address = 5, UINT8 bus = 1)
    {
        return m_bus.Add(bus, address, type);
    }

    // What discovery would hand over for the emulated board.
    BPanelUSBParams Params(EmulatedBoard& board)
    {
        BPanelUSBParams p;
        const UsbDeviceId id = board.Id();
        p.dev_info.busnum = id.bus;
        p.dev_info.devnum = id.address;
        p.dev_info.vendor = id.vendor;
        p.dev_info.product = id.product;
        p.dev_info.version = id.version;
        p.handle = board.OpenInput();
        p.dev_name = "emulated";
        p.ser_num = "SN-0001";
        p.bus = &m_bus;
        p.timing = timing;
        p.scheduling = &scheduling;
        return p;
    }

    std::unique_ptr<BPanelUSB> Open(EmulatedBoard& board)
    {
        BPanelUSBParams p = Params(board);
        return std::make_unique<BPanelUSB>(p);
    }

    // The code thrown by the constructor; 0 when it succeeded.
    int OpenError(BPanelUSBParams& p)
    {
        try
        {
            BPanelUSB b(p);
        }
        catch (int code)
        {
            return code;
        }
        return 0;
    }

    EmulatedBus& Bus() { return m_bus; }

    BoardTiming timing = FastTiming();
    FakeScheduling scheduling;

private:
    EmulatedBus m_bus;
};

// An input record of the panel's usage page.
inline InputRecord Panel(UINT16 usage, INT32 value)
{
    return InputRecord{PanelUsage(usage), value};
}

inline InputRecord KeyPress(int key)
{
    return Panel(kUsageKey, (key << 8) | 1);
}

inline InputRecord KeyRelease(int key)
{
    return Panel(kUsageKey, (key << 8) | 2);
}

// The three reads every board drops after its listen thread starts.
inline void PushStartupReads(EmulatedBoard& board)
{
    for (int i = 0; i < 3; ++i)
        board.PushRecords({KeyPress(0)});
}
} // namespace board_test
