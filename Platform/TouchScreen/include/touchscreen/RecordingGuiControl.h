// A touch-screen GUI for tests: it records every request, as one text line
// each (in the order received, from any thread) and as state that a test
// reads directly: the message shown now, the menu opened last and the last
// value of each item and group.
#pragma once

#include "touchscreen/GuiControl.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class RecordingGuiControl : public IGuiControlInterface
{
public:
    struct Message
    {
        std::string text;
        std::string title;
        MessageSeverity eKind;
        bool operator==(const Message&) const = default;
    };
    struct Menu
    {
        std::string screen;
        std::vector<std::string> args;
        bool operator==(const Menu&) const = default;
    };

    void ShowMenu(const QString& screen, const QStringList& args) override;
    void ShowMessage(const char* szText, const char* szTitle, MessageSeverity eKind) override;
    void ShowMessage(const std::string& text, const std::string& title, MessageSeverity eKind) override;
    void KnobEvent(int iKnobNum, int iValue) override;
    void JoystickEvent(int iXValue, int iYValue, int iZValue) override;
    void SetFrameControlInterface(IControllerInterface* pController) override;
    void FrameValueChanged(const QString& item, const QString& group, const QVariant& value) override;
    void UDListNameChanged(int iList, const QString& name) override;
    void UDListMappingChanged(int iList, int iButton) override;
    void PGMLockedOut(bool bLocked) override;
    void RemotePanelMasterIpChanged(const QString& panel, const QString& master, bool bIsThisController) override;
    void CreateFileFinderObject() override;

    // Every request so far, one line each, e.g.
    //   ShowMenu "Aux Assign" ["Assign"]
    //   ShowMessage 6 "Initializing" "System initializing. Please wait...."
    //   FrameValueChanged "" "Init_State" "0"
    //   FrameValueChanged "1" "USR_SetPrefProperty" 8     (an integer value)
    std::vector<std::string> Calls() const;
    // The lines that start with the given request name.
    std::vector<std::string> Calls(const std::string& request) const;
    // The message shown now; none after a removal.
    std::optional<Message> ShownMessage() const;
    // The menu opened last; none before the first.
    std::optional<Menu> LastMenu() const;
    // The last value sent for an item and group, as text; none when never.
    std::optional<std::string> Value(const std::string& item, const std::string& group) const;
    IControllerInterface* GetFrameControlInterface() const;
    // Forgets every request and the state.
    void Clear();

private:
    void Record(std::string line);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::optional<Message> m_message;
    std::optional<Menu> m_menu;
    std::map<std::pair<std::string, std::string>, std::string> m_values;
    IControllerInterface* m_pController = nullptr;
};
