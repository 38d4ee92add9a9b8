#include "touchscreen/LoggingGuiControl.h"

#include <charconv>

#include "GuiText.h"
#include "platform/Log.h"

using namespace gui_text;

namespace
{
// A value's line up to its value: 'Touch screen: "item" group = ', with room
// for a value of that many bytes.
template <class Item>
std::string ValueLineStart(const Item& item, std::string_view group, std::size_t uiValueBytes)
{
    std::string line;
    line.reserve(32 + static_cast<std::size_t>(item.size()) + group.size() + uiValueBytes);
    line = "Touch screen: ";
    AppendQuoted(line, item);
    line += ' ';
    AppendText(line, group);
    line += " = ";
    return line;
}
} // namespace

void LoggingGuiControl::ShowMenu(const QString& screen, const QStringList& args)
{
    SysPrint::Printf(llInfo, "Touch screen: menu %s %s", Quoted(screen).c_str(), QuotedList(args).c_str());
}

void LoggingGuiControl::ShowMessage(const char* szText, const char* szTitle, MessageSeverity eKind)
{
    ShowMessage(OrEmpty(szText), OrEmpty(szTitle), eKind);
}

void LoggingGuiControl::ShowMessage(const std::string& text, const std::string& title, MessageSeverity eKind)
{
    if (text.empty() && title.empty())
    {
        SysPrint::Print(llInfo, "Touch screen: message removed");
        return;
    }
    SysPrint::Printf(eKind == MessageSeverity::Error ? llError : llSystem, "Touch screen: [%s] %s", title.c_str(),
                     text.c_str());
}

void LoggingGuiControl::KnobEvent(int iKnobNum, int iValue)
{
    SysPrint::Printf(llDebug, "Touch screen: knob %d turned %d", iKnobNum, iValue);
}

void LoggingGuiControl::JoystickEvent(int iXValue, int iYValue, int iZValue)
{
    SysPrint::Printf(llDebug, "Touch screen: joystick %d %d %d", iXValue, iYValue, iZValue);
}

void LoggingGuiControl::SetFrameControlInterface(IControllerInterface* pController)
{
    m_pController = pController;
    SysPrint::Printf(llDebug, "Touch screen: controller interface %s", pController ? "set" : "removed");
}

void LoggingGuiControl::FrameValueChanged(const QString& item, const QString& group, const QVariant& value)
{
    std::string groupText;
    AppendText(groupText, group);
    LogValue(item, groupText, value);
}

void LoggingGuiControl::FrameGroupValueChanged(const QString& item, const char* szGroup, const QVariant& value)
{
    // The menu's groups are ASCII literals: as they are, they are their own
    // UTF-8; any other byte takes the conversion's way.
    const std::string_view group = szGroup ? std::string_view(szGroup) : std::string_view();
    if (!IsAscii(group))
    {
        IGuiControlInterface::FrameGroupValueChanged(item, szGroup, value);
        return;
    }
    LogValue(item, group, value);
}

void LoggingGuiControl::LogValue(const QString& item, std::string_view group, const QVariant& value)
{
    // The menu sends the whole frame's values when the frame connects, some
    // thousands of them: the line is put together without a format. Each
    // piece ends at a NUL, as "%s" would end it (the group has ended there
    // already). A text or an integer, nearly every value, is written without
    // its QString copy.
    std::string line = ValueLineStart(item, group, 16);
    switch (value.typeId())
    {
    case QMetaType::QString:
        AppendQuoted(line, *static_cast<const QString*>(value.constData()));
        break;
    case QMetaType::Int:
    {
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, value.toInt()).ptr;
        line += '"';
        line.append(digits, static_cast<std::size_t>(end - digits));
        line += '"';
        break;
    }
    default:
        AppendQuoted(line, value.toString());
        break;
    }
    SysPrint::Print(llDebug, std::move(line));
}

void LoggingGuiControl::FrameTextValueChanged(const std::string& item, const std::string& group,
                                              const std::string& value)
{
    // The stores send their thousands of values at start-up as UTF-8: ASCII
    // texts, nearly all, go into the line as they are, as the conversions
    // would give them back; any other byte takes the conversions' way.
    if (!IsAscii(item) || !IsAscii(group) || !IsAscii(value))
    {
        IGuiControlInterface::FrameTextValueChanged(item, group, value);
        return;
    }
    std::string line = ValueLineStart(item, group, value.size());
    AppendQuoted(line, value);
    SysPrint::Print(llDebug, std::move(line));
}

void LoggingGuiControl::UDListNameChanged(int iList, const QString& name)
{
    SysPrint::Printf(llDebug, "Touch screen: user list %d named %s", iList, Quoted(name).c_str());
}

void LoggingGuiControl::UDListMappingChanged(int iList, int iButton)
{
    SysPrint::Printf(llDebug, "Touch screen: user list %d mapping of button %d changed", iList, iButton);
}

void LoggingGuiControl::PGMLockedOut(bool bLocked)
{
    SysPrint::Printf(llInfo, "Touch screen: programme %s", bLocked ? "locked out" : "unlocked");
}

void LoggingGuiControl::RemotePanelMasterIpChanged(const QString& panel, const QString& master,
                                                   bool bIsThisController)
{
    SysPrint::Printf(llInfo, "Touch screen: remote panel %s master %s%s", Quoted(panel).c_str(),
                     Quoted(master).c_str(), bIsThisController ? " (this controller)" : "");
}

void LoggingGuiControl::CreateFileFinderObject()
{
    SysPrint::Print(llDebug, "Touch screen: file finder created");
}
