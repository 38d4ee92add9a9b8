// The menu's neighbours as its tests, its benchmark and its fuzz target play
// them: a GUI that hands each value to a function and ignores every other
// request, and a controller core without panel sections whose buses select
// what the caller set.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "Interface/CtrlMainOps.h"
#include "touchscreen/GuiControl.h"

namespace menutest
{

class ValueHookGui : public IGuiControlInterface
{
public:
    using Hook = std::function<void(const QString& item, const QString& group, const QVariant& value)>;
    explicit ValueHookGui(Hook onValue) : m_onValue(std::move(onValue)) {}

    void ShowMenu(const QString&, const QStringList&) override {}
    void ShowMessage(const char*, const char*, MessageSeverity) override {}
    void ShowMessage(const std::string&, const std::string&, MessageSeverity) override {}
    void KnobEvent(int, int) override {}
    void JoystickEvent(int, int, int) override {}
    void SetFrameControlInterface(IControllerInterface*) override {}
    void FrameValueChanged(const QString& item, const QString& group, const QVariant& value) override
    {
        m_onValue(item, group, value);
    }
    void UDListNameChanged(int, const QString&) override {}
    void UDListMappingChanged(int, int) override {}
    void PGMLockedOut(bool) override {}
    void RemotePanelMasterIpChanged(const QString&, const QString&, bool) override {}
    void CreateFileFinderObject() override {}

private:
    Hook m_onValue;
};

// The buses answer what was selected ("HME PGM", "HME PVW", "ME PGM", "ME
// PVW", "DSK alpha", "DSK fill", "key alpha", "key fill" of a bank and key,
// "AUX" of an aux output),
// nothing selected otherwise; the input labels' refresh calls the hook.
class BusViewCore : public CtrlMainOpsIF
{
public:
    void HandlePresetRecall(FrameSettings*, CtrlMemSettings*) override {}
    bool GetBGARMMode(ePanelType, int) override { return false; }
    eButtonNumIdxType GetPVWLastBtn(ePanelType, int) override { return BUTTON_UNKNOWN; }
    eButtonNumIdxType GetPGMLastBtn(ePanelType, int) override { return BUTTON_UNKNOWN; }
    eButtonNumIdxType GetKeyFillLastBtn(ePanelType, int, int) override { return BUTTON_UNKNOWN; }
    eButtonNumIdxType GetKeyCutLastBtn(ePanelType, int, int) override { return BUTTON_UNKNOWN; }
    bool GetKeyFXArmState(ePanelType, int, int) override { return false; }
    eButtonNumIdxType GetAUXLastBtn(int) override { return BUTTON_UNKNOWN; }
    UINT16 GetAUXTransTime(int) override { return 0; }

    CtrlBusElement GetHME_PGMBusInfo(int i) override { return Bus("HME PGM", i, 0); }
    CtrlBusElement GetHME_PVWBusInfo(int i) override { return Bus("HME PVW", i, 0); }
    CtrlBusElement GetME_PGMBusInfo(int b) override { return Bus("ME PGM", b, 0); }
    CtrlBusElement GetME_PVWBusInfo(int b) override { return Bus("ME PVW", b, 0); }
    CtrlBusElement GetHME_DSKAlphaBusInfo(int i) override { return Bus("DSK alpha", i, 0); }
    CtrlBusElement GetHME_DSKFillBusInfo(int i) override { return Bus("DSK fill", i, 0); }
    CtrlBusElement GetME_KeyAlphaBusInfo(int b, int k) override { return Bus("key alpha", b, k); }
    CtrlBusElement GetME_KeyFillBusInfo(int b, int k) override { return Bus("key fill", b, k); }
    CtrlBusElement GetAUXOutputInfo(int iAux) override { return Bus("AUX", iAux, 0); }
    void UpdateInputLCDColor() override
    {
        if (onInputLCDColor)
            onInputLCDColor();
    }

    void Select(const std::string& bus, int iBank, int iKey, const CtrlBusElement& element)
    {
        m_buses[{bus, iBank, iKey}] = element;
    }
    std::function<void()> onInputLCDColor;

private:
    CtrlBusElement Bus(const std::string& bus, int iBank, int iKey)
    {
        auto it = m_buses.find({bus, iBank, iKey});
        return it == m_buses.end() ? CtrlBusElement() : it->second;
    }

    std::map<std::tuple<std::string, int, int>, CtrlBusElement> m_buses;
};

// A test pattern's element.
inline CtrlBusElement Pattern(eTestPattern ePattern)
{
    CtrlBusElement e;
    e.InitToTestPattern("", ePattern);
    return e;
}

} // namespace menutest
