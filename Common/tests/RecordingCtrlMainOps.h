// A controller core for the memories' tests: every call becomes one line of
// text in a shared log (in the order made), and the live state it answers is
// a table the test fills.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "Interface/CtrlMainOps.h"

class RecordingCtrlMainOps : public CtrlMainOpsIF
{
public:
    // Where each call goes, as one line.
    explicit RecordingCtrlMainOps(std::function<void(std::string)> log) : m_log(std::move(log)) {}

    void HandlePresetRecall(FrameSettings*, CtrlMemSettings*) override { m_log("HandlePresetRecall"); }
    bool GetBGARMMode(ePanelType p, int i) override { return Value("GetBGARMMode", p, i, 0) != 0; }
    eButtonNumIdxType GetPVWLastBtn(ePanelType p, int i) override { return Button("GetPVWLastBtn", p, i, 0); }
    eButtonNumIdxType GetPGMLastBtn(ePanelType p, int i) override { return Button("GetPGMLastBtn", p, i, 0); }
    eButtonNumIdxType GetKeyFillLastBtn(ePanelType p, int i, int k) override
    {
        return Button("GetKeyFillLastBtn", p, i, k);
    }
    eButtonNumIdxType GetKeyCutLastBtn(ePanelType p, int i, int k) override
    {
        return Button("GetKeyCutLastBtn", p, i, k);
    }
    bool GetKeyFXArmState(ePanelType p, int i, int k) override { return Value("GetKeyFXArmState", p, i, k) != 0; }
    eButtonNumIdxType GetAUXLastBtn(int n) override { return Button("GetAUXLastBtn", AUX_PANEL, n, 0); }
    UINT16 GetAUXTransTime(int n) override
    {
        return static_cast<UINT16>(Value("GetAUXTransTime", AUX_PANEL, n, 0));
    }

    void UpdateInputLCDColor() override { m_log("UpdateInputLCDColor"); }
    void UpdateInputLCD() override { m_log("UpdateInputLCD"); }

    // The answer of one getter for (panel, instance or aux output, key); 0 when not given.
    void Set(const std::string& getter, ePanelType p, int i, int k, int value) { m_values[{getter, p, i, k}] = value; }

private:
    using Key = std::tuple<std::string, int, int, int>;
    int Value(const char* getter, ePanelType p, int i, int k)
    {
        m_log(std::string(getter) + " " + std::to_string(p) + " " + std::to_string(i) + " " + std::to_string(k));
        auto it = m_values.find({getter, p, i, k});
        return it == m_values.end() ? 0 : it->second;
    }
    eButtonNumIdxType Button(const char* getter, ePanelType p, int i, int k)
    {
        return static_cast<eButtonNumIdxType>(Value(getter, p, i, k));
    }

    std::function<void(std::string)> m_log;
    std::map<Key, int> m_values;
};
