// A panel manager over emulated boards, a settings store in a temporary
// folder, the recording controller core and a recording menu.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "Interface/FrameValueSink.h"
#include "NonVolatileStorage/SystemVars.h"
#include "RecordingCtrlMain.h"
#include "StoreFolder.h"
#include "bpanel/UsbRecords.h"
#include "hwpanel/HWPanel.h"
#include "hwpanel/PanelMaps.h"

namespace manager_test
{
using namespace board_test;

// Records every frame value the manager pushes, as "item|property|value" strings, under a mutex
// because the boards' handler threads and the test thread may report and read at once;
// ManagerFixture installs it as the frame value sink in SetUp.
class RecordingMenu : public IFrameValueSink
{
public:
    void FrameValueChanged(const std::string& item, const std::string& property, const std::string& value) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values.push_back(item + "|" + property + "|" + value);
    }
    // An integer value is marked with "#".
    void FrameValueChanged(const std::string& item, const std::string& property, int value) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values.push_back(item + "|" + property + "|#" + std::to_string(value));
    }
    // Returns a copy taken under the lock, so a test can inspect it while handler threads keep
    // appending.
    std::vector<std::string> Values() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_values;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_values;
};

// Copies the record's whole object representation (sizeof bytes) so Received can compare it
// against the raw bytes a board got.
template <typename T>
std::vector<UINT8> BytesOf(const T& record)
{
    std::vector<UINT8> out(sizeof record);
    std::memcpy(out.data(), &record, sizeof record);
    return out;
}

// Whether the board received that record (compared over the record's size).
template <typename T>
bool Received(const EmulatedBoard& board, const T& record)
{
    const std::vector<UINT8> want = BytesOf(record);
    for (const EmulatedBoard::Record& r : board.Records())
    {
        // A prefix match: a received record longer than the wanted one still counts if it begins
        // with the wanted bytes, while a shorter one is skipped; e.g. a 6-byte record wanted
        // matches a 10-byte record whose first 6 bytes agree.
        if (r.bytes.size() >= want.size() && std::equal(want.begin(), want.end(), r.bytes.begin()))
            return true;
    }
    return false;
}

// The small keyboard's key of that aux input (-1: none).
inline int AuxInputKey(HWPanel& panel, int iIndex)
{
    // The bound is inclusive, so key numbers 0 through kSmallKeyboardKeys are all tried; the first
    // key whose mapping is the aux panel's aux input button with that index wins.
    for (int k = 0; k <= kSmallKeyboardKeys; ++k)
    {
        ePanelType p;
        int obj = 0, index = 0;
        if (panel.MapSmallKeyBoard(k, &p, &obj, &index) == eERR_OK && p == AUX_PANEL && obj == AUX_IN_BTN &&
            index == iIndex)
            return k;
    }
    return -1;
}

class ManagerFixture : public StoreFolder
{
protected:
    // StoreFolder's set-up runs first so its folder exists before SystemVars is built on it; the
    // menu becomes the sink before any manager is made.
    void SetUp() override
    {
        StoreFolder::SetUp();
        store = std::make_unique<SystemVars>();
        SetFrameValueSink(&menu);
    }
    // Reverse order: the manager goes first, while the sink and the store it may still use are
    // alive; only then are the sink cleared and the store dropped, before the folder is removed.
    void TearDown() override
    {
        panel.reset();
        SetFrameValueSink(nullptr);
        store.reset();
        StoreFolder::TearDown();
    }

    // Short pass period, zero pauses and fast board timing keep each enumeration quick; when
    // monitor is false the manager's own monitor is not started and Plug/Unplug drive enumeration
    // instead.
    HWPanelConfig Config(bool monitor = false)
    {
        HWPanelConfig c;
        c.board.bus = &bus;
        c.board.passPeriod = std::chrono::milliseconds(2);
        c.board.settlePause = std::chrono::milliseconds(0);
        c.board.unknownTypePause = std::chrono::milliseconds(0);
        c.board.startMonitor = monitor;
        c.board.boardTiming = FastTiming();
        c.board.scheduling = &scheduling;
        // The hooks read the fixture's fields at call time, so a test can flip withStore,
        // resetRunning or bigPanel after the manager is built; with withStore false the manager
        // sees no settings store.
        c.hooks.systemVars = [this] { return withStore ? store.get() : nullptr; };
        c.hooks.resetInProgress = [this] { return resetRunning.load(); };
        c.hooks.isBigController = [this] { return bigPanel.load(); };
        c.hooks.lcdPanelConnected = [this](bool b) {
            std::lock_guard<std::mutex> lock(m_mutex);
            lcdNotices.push_back(b);
        };
        // Each blanking is logged as the panel and board enum values as integers, joined by "@";
        // the mutex is needed because these hooks can run on board threads.
        c.hooks.blankLamps = [this](ePanelType p, eBoardType b) {
            std::lock_guard<std::mutex> lock(m_mutex);
            blanked.push_back(std::to_string(int(p)) + "@" + std::to_string(int(b)));
        };
        return c;
    }
    // A manager with the recording controller core installed.
    HWPanel& Make(bool monitor = false)
    {
        // Any earlier manager is destroyed when the pointer is reassigned; the controller core is
        // installed only after construction.
        panel = std::make_unique<HWPanel>(Config(monitor));
        panel->SetCtrlMainObject(&ctrl);
        return *panel;
    }
    // Plugs a board in and runs one pass of the list.
    std::shared_ptr<EmulatedBoard> Plug(UINT8 address, eBoardType type, UINT32 asmFab = 0x11)
    {
        // The board joins bus 1 and one enumeration pass is run directly, so a test need not wait
        // for a monitor; the diagnostics test reads asmFab 0x3A back as assembly 3, fab 10.
        auto board = bus.Add(1, address, type);
        board->SetAsmFab(asmFab);
        panel->GetHW_ZRM_Ptr()->enumerateSubPanels();
        return board;
    }
    void Unplug(UINT8 address)
    {
        bus.Remove(1, address);
        panel->GetHW_ZRM_Ptr()->enumerateSubPanels();
    }
    std::vector<std::string> Blanked()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return blanked;
    }
    std::vector<bool> LcdNotices()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return lcdNotices;
    }

    // Fields the tests drive directly; panel is declared last so it is destroyed before the bus,
    // store, controller and menu it refers to.
    EmulatedBus bus;
    FakeScheduling scheduling;
    std::unique_ptr<SystemVars> store;
    bool withStore = true;
    std::atomic<bool> resetRunning{false};
    std::atomic<bool> bigPanel{false};
    RecordingCtrlMain ctrl;
    RecordingMenu menu;
    std::unique_ptr<HWPanel> panel;

private:
    // Guards only lcdNotices and blanked, the two lists the hooks append to.
    std::mutex m_mutex;
    std::vector<bool> lcdNotices;
    std::vector<std::string> blanked;
};
} // namespace manager_test
