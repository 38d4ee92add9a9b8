// What the menu's tests share: one ordered log of everything the menu does
// (each triple as "item|group|value", the value written "i:3" for an
// integer, "s:text" for a text and "d:1.5" for a double; "fwd <event>
// <text>" for an event passed to the remote panels; "lcd" for the input
// labels' refresh), a recording GUI and remote-panel translator that write
// into it, a controller core whose buses the test sets, a bus translator of
// its own in a temporary store folder and the process's frame.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Interface/CtrlMainOps.h"
#include "MenuFakes.h"
#include "BusTestSupport.h"
#include "FrameTestSupport.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "menuctrl/MenuCtrlInterface.h"
#include "touchscreen/GuiControl.h"

namespace menutest
{

class EventLog : public frameobj::testing::CallLog
{
public:
    // Every line so far, forgotten.
    std::vector<std::string> Take()
    {
        std::vector<std::string> lines = Calls();
        Clear();
        return lines;
    }
};

inline std::string ValueText(const QVariant& value)
{
    switch (value.typeId())
    {
    case QMetaType::Int: return "i:" + std::to_string(value.toInt());
    case QMetaType::Double: return "d:" + value.toString().toStdString();
    case QMetaType::QString: return "s:" + value.toString().toStdString();
    default: return "?:" + value.toString().toStdString();
    }
}

class LoggingRemotePanels : public RemotePanelTranslatorIF
{
public:
    explicit LoggingRemotePanels(EventLog& log) : m_log(log) {}
    void ProcessObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
    {
        m_log.Add("fwd " + std::to_string(eEvent) + " " + szText);
    }
    void handleRemotePanelAssigment(const QString& ip, RemotePanelControlType eType, int iIndex) override
    {
        m_log.Add("assign " + ip.toStdString() + " " + std::to_string(eType) + " " + std::to_string(iIndex));
    }
    void handleUserDefinedChange(const QString& ip, int iList) override
    {
        m_log.Add("list " + ip.toStdString() + " " + std::to_string(iList));
    }

private:
    EventLog& m_log;
};

// The label the bus translator gives a test pattern.
inline std::string PatternLabel(eTestPattern ePattern)
{
    std::string label;
    BusTranslator::GetTPLabel(ePattern, label);
    return label;
}

// The frame object taken away for a scope (as before start-up), or another
// one put in its place.
class FrameSwap
{
public:
    explicit FrameSwap(Frame* pFrame = nullptr) : m_pSaved(Frame::pInstance.exchange(pFrame)) {}
    ~FrameSwap() { Frame::pInstance = m_pSaved; }
    FrameSwap(const FrameSwap&) = delete;
    FrameSwap& operator=(const FrameSwap&) = delete;

private:
    Frame* m_pSaved;
};

// One event and everything the menu does for it, in order.
struct EventCase
{
    int iEvent;
    const char* szText;
    std::vector<std::string> expected;
};

// The menu with everything it needs installed: a GUI, the controller core,
// the remote panels, a bus translator and the process's frame.
class MenuFixture : public bustest::BusFixture
{
protected:
    void SetUp() override
    {
        BusFixture::SetUp();
        m_pBus = Make(false);
        SetBusTranslator(m_pBus.get());
        m_pGui = std::make_unique<TouchScreenGUI>(std::make_unique<ValueHookGui>(
            [this](const QString& item, const QString& group, const QVariant& value) {
                log.Add(item.toStdString() + "|" + group.toStdString() + "|" + ValueText(value));
            }));
        core.onInputLCDColor = [this] { log.Add("lcd"); };
        SetCtrlMainOps(&core);
        SetRemotePanelTranslator(&remote);
    }
    void TearDown() override
    {
        SetRemotePanelTranslator(nullptr);
        SetCtrlMainOps(nullptr);
        m_pGui.reset();
        SetBusTranslator(nullptr);
        m_pBus.reset();
        BusFixture::TearDown();
    }

    tag_eSysErrors Raise(int iEvent, const char* szText)
    {
        return menu.ObserverUpdate(static_cast<eFrameListenerEvent>(iEvent), szText);
    }
    void RemoveGui() { m_pGui.reset(); }

    // Raises each event and expects what the menu does for it.
    void ExpectEvents(std::span<const EventCase> cases);

    EventLog log;
    BusViewCore core;
    LoggingRemotePanels remote{log};
    MenuCtrlInterface menu;
    std::unique_ptr<BusTranslator> m_pBus;

private:
    std::unique_ptr<TouchScreenGUI> m_pGui;
};

inline std::string Describe(const EventCase& c) { return std::to_string(c.iEvent) + " \"" + c.szText + "\""; }

inline void MenuFixture::ExpectEvents(std::span<const EventCase> cases)
{
    for (const EventCase& c : cases)
    {
        SCOPED_TRACE(Describe(c));
        EXPECT_EQ(Raise(c.iEvent, c.szText), eERR_OK);
        EXPECT_EQ(log.Take(), c.expected);
    }
}

} // namespace menutest
