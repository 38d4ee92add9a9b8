#include "touchscreen/LoggingGuiControl.h"

#include "GuiText.h"
#include "platform/Log.h"

using namespace gui_text;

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
    // The menu sends the whole frame's values when the frame connects, some
    // thousands of them: the line is put together without a format. Each
    // piece ends at a NUL, as "%s" would end it.
    const QString valueText = value.toString();
    std::string line;
    line.reserve(32 + static_cast<std::size_t>(item.size() + group.size() + valueText.size()));
    line = "Touch screen: ";
    AppendQuoted(line, item);
    line += ' ';
    AppendText(line, group);
    line += " = ";
    AppendQuoted(line, valueText);
    SysPrint::Print(llDebug, line);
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
