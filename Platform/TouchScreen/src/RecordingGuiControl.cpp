/*
 * Records each GUI request for tests, both as one text line and as state. Every public method
 * takes m_mutex for its whole body, so requests from several threads land in m_calls one whole
 * line at a time. The readers return copies. Clear empties the lines, message, menu and values but
 * keeps the controller pointer.
 */
#include "touchscreen/RecordingGuiControl.h"

#include "GuiText.h"

using namespace gui_text;

// Does not lock: each caller already holds m_mutex.
void RecordingGuiControl::Record(std::string line)
{
    m_calls.push_back(std::move(line));
}

void RecordingGuiControl::ShowMenu(const QString& screen, const QStringList& args)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Screen and arguments are stored as std::string so a test can compare a Menu with ==.
    Menu menu{screen.toStdString(), {}};
    for (const QString& a : args)
        menu.args.push_back(a.toStdString());
    m_menu = std::move(menu);
    Record("ShowMenu " + Quoted(screen) + " " + QuotedList(args));
}

void RecordingGuiControl::ShowMessage(const char* szText, const char* szTitle, MessageSeverity eKind)
{
    ShowMessage(OrEmpty(szText), OrEmpty(szTitle), eKind);
}

void RecordingGuiControl::ShowMessage(const std::string& text, const std::string& title, MessageSeverity eKind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Empty text and title together mean a removal: ShownMessage then returns nothing, yet the
    // request is still recorded.
    if (text.empty() && title.empty())
        m_message.reset();
    else
        m_message = Message{text, title, eKind};
    // The severity is written as its integer value, then the title and the text.
    Record("ShowMessage " + std::to_string(static_cast<int>(eKind)) + " " + Quoted(title) + " " + Quoted(text));
}

void RecordingGuiControl::KnobEvent(int iKnobNum, int iValue)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("KnobEvent " + std::to_string(iKnobNum) + " " + std::to_string(iValue));
}

void RecordingGuiControl::JoystickEvent(int iXValue, int iYValue, int iZValue)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("JoystickEvent " + std::to_string(iXValue) + " " + std::to_string(iYValue) + " " +
           std::to_string(iZValue));
}

void RecordingGuiControl::SetFrameControlInterface(IControllerInterface* pController)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pController = pController;
    Record(std::string("SetFrameControlInterface ") + (pController ? "set" : "null"));
}

void RecordingGuiControl::FrameValueChanged(const QString& item, const QString& group, const QVariant& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The value is stored as its text form, so an integer 8 is kept as "8".
    const std::string text = ValueText(value);
    // A later value for the same item and group overwrites the earlier one.
    m_values[{item.toStdString(), group.toStdString()}] = text;
    // An integer is written bare, a text quoted.
    const bool bInteger = value.typeId() == QMetaType::Int;
    // An integer 8 gives ... 8 while the text "8" gives ... "8", so the recorded line keeps the
    // two apart even though Value returns "8" for both.
    Record("FrameValueChanged " + Quoted(item) + " " + Quoted(group) + " " + (bInteger ? text : Quoted(text)));
}

void RecordingGuiControl::UDListNameChanged(int iList, const QString& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("UDListNameChanged " + std::to_string(iList) + " " + Quoted(name));
}

void RecordingGuiControl::UDListMappingChanged(int iList, int iButton)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("UDListMappingChanged " + std::to_string(iList) + " " + std::to_string(iButton));
}

void RecordingGuiControl::PGMLockedOut(bool bLocked)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Record(std::string("PGMLockedOut ") + (bLocked ? "1" : "0"));
}

void RecordingGuiControl::RemotePanelMasterIpChanged(const QString& panel, const QString& master,
                                                     bool bIsThisController)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("RemotePanelMasterIpChanged " + Quoted(panel) + " " + Quoted(master) + " " +
           (bIsThisController ? "1" : "0"));
}

void RecordingGuiControl::CreateFileFinderObject()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Record("CreateFileFinderObject");
}

std::vector<std::string> RecordingGuiControl::Calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy, so a test can walk it while other threads go on recording.
    return m_calls;
}

std::vector<std::string> RecordingGuiControl::Calls(const std::string& request) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    for (const std::string& line : m_calls)
        if (line.compare(0, request.size() + 1, request + " ") == 0 || line == request)
            out.push_back(line);
    return out;
}

std::optional<RecordingGuiControl::Message> RecordingGuiControl::ShownMessage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_message;
}

std::optional<RecordingGuiControl::Menu> RecordingGuiControl::LastMenu() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_menu;
}

std::optional<std::string> RecordingGuiControl::Value(const std::string& item, const std::string& group) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_values.find({item, group});
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

IControllerInterface* RecordingGuiControl::GetFrameControlInterface() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pController;
}

void RecordingGuiControl::Clear()
{
    // m_pController is left as it is, so GetFrameControlInterface gives the same pointer after a
    // Clear.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
    m_message.reset();
    m_menu.reset();
    m_values.clear();
}
