// The process's touch-screen GUI while the menu is not built: every request
// becomes one log line, messages at the system level (they tell the user
// what the controller is doing) and values at the debug level.
#pragma once

#include "touchscreen/GuiControl.h"

#include <atomic>
#include <string_view>

class LoggingGuiControl : public IGuiControlInterface
{
public:
    void ShowMenu(const QString& screen, const QStringList& args) override;
    void ShowMessage(const char* szText, const char* szTitle, MessageSeverity eKind) override;
    void ShowMessage(const std::string& text, const std::string& title, MessageSeverity eKind) override;
    void KnobEvent(int iKnobNum, int iValue) override;
    void JoystickEvent(int iXValue, int iYValue, int iZValue) override;
    void SetFrameControlInterface(IControllerInterface* pController) override;
    void FrameValueChanged(const QString& item, const QString& group, const QVariant& value) override;
    void FrameTextValueChanged(const std::string& item, const std::string& group, const std::string& value) override;
    void FrameGroupValueChanged(const QString& item, const char* szGroup, const QVariant& value) override;
    void UDListNameChanged(int iList, const QString& name) override;
    void UDListMappingChanged(int iList, int iButton) override;
    void PGMLockedOut(bool bLocked) override;
    void RemotePanelMasterIpChanged(const QString& panel, const QString& master, bool bIsThisController) override;
    void CreateFileFinderObject() override;

    IControllerInterface* GetFrameControlInterface() const { return m_pController.load(); }

private:
    // "Touch screen: "item" group = "value"", the group given as UTF-8.
    static void LogValue(const QString& item, std::string_view group, const QVariant& value);

    std::atomic<IControllerInterface*> m_pController{nullptr};
};
