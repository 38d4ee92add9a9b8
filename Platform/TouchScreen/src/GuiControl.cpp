/*
 * Keeps one process-wide pointer to the current touch-screen GUI, which any code reaches through
 * TouchScreenWindow::instance(). A TouchScreenGUI owns a GUI, a LoggingGuiControl unless one is
 * passed in, and installs it as it is built. The text and group forms of a value change convert
 * their arguments and hand them to FrameValueChanged.
 */
#include "touchscreen/GuiControl.h"

#include <atomic>

#include "touchscreen/LoggingGuiControl.h"

namespace
{
// Atomic, so the pointer can be read on one thread while another installs or removes a GUI.
std::atomic<IGuiControlInterface*> g_pWindow{nullptr};
}

void IGuiControlInterface::FrameTextValueChanged(const std::string& item, const std::string& group,
                                                 const std::string& value)
{
    // Each of the three texts is read as UTF-8 into a QString, and the value travels as a text
    // QVariant.
    FrameValueChanged(QString::fromStdString(item), QString::fromStdString(group),
                      QVariant(QString::fromStdString(value)));
}

void IGuiControlInterface::FrameGroupValueChanged(const QString& item, const char* szGroup, const QVariant& value)
{
    // The group is read as Latin-1, one character per byte.
    FrameValueChanged(item, QString::fromLatin1(szGroup), value);
}

IGuiControlInterface* TouchScreenWindow::instance()
{
    return g_pWindow.load();
}

void TouchScreenWindow::SetInstance(IGuiControlInterface* pGui)
{
    g_pWindow.store(pGui);
}

TouchScreenGUI::TouchScreenGUI() : TouchScreenGUI(std::make_unique<LoggingGuiControl>()) {}

TouchScreenGUI::TouchScreenGUI(std::unique_ptr<IGuiControlInterface> pGui) : m_pGui(std::move(pGui))
{
    TouchScreenWindow::SetInstance(m_pGui.get());
}

TouchScreenGUI::~TouchScreenGUI()
{
    // Only our own GUI leaves the window; a later one stays.
    IGuiControlInterface* pOurs = m_pGui.get();
    g_pWindow.compare_exchange_strong(pOurs, nullptr);
}
