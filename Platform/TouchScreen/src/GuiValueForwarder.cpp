/*
 * Passes each value from the stores and the frame link to the GUI that TouchScreenWindow holds at
 * that moment.
 */
#include "touchscreen/GuiValueForwarder.h"

#include "touchscreen/GuiControl.h"

void GuiValueForwarder::FrameValueChanged(const std::string& item, const std::string& property,
                                          const std::string& value)
{
    // The GUI is looked up on every call, so a GUI installed later gets later values. With none
    // installed the value is dropped.
    if (IGuiControlInterface* pGui = TouchScreenWindow::instance())
        pGui->FrameTextValueChanged(item, property, value);
}

void GuiValueForwarder::FrameValueChanged(const std::string& item, const std::string& property, int value)
{
    if (IGuiControlInterface* pGui = TouchScreenWindow::instance())
        pGui->FrameValueChanged(QString::fromStdString(item), QString::fromStdString(property), QVariant(value));
}
