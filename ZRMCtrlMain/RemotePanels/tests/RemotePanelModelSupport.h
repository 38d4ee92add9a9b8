// What the tests of the remote-panel models share: a registry over a
// temporary store folder holding the test's records, installed as the
// process's; and a custom-bus translator whose buses have the buttons,
// labels and names the test gives them and which records the presses.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RegistryRecords.h"
#include "StoreFolder.h"
#include "memories/CustomTranslator.h"
#include "remotepanels/RemotePanelVars.h"

namespace paneltest
{
inline sRemotePanelData Panel(const char* szIp, RemotePanelControlType eType, int index)
{
    sRemotePanelData d;
    d.qIPAddress = QString::fromLatin1(szIp);
    d.qName = QStringLiteral("panel");
    d.ePanelControlType = eType;
    d.index = static_cast<INT16>(index);
    return d;
}

class RegistryFixture : public StoreFolder
{
protected:
    void SetUp() override
    {
        StoreFolder::SetUp();
        pVars = std::make_unique<RemotePanelVars>();
        m_pPrevious = SetRemotePanelVars(pVars.get());
    }
    void TearDown() override
    {
        SetRemotePanelVars(m_pPrevious);
        pVars.reset();
        StoreFolder::TearDown();
    }
    // The registry holds exactly these records (through the file form).
    void Hold(const std::vector<sRemotePanelData>& records) { LoadRecords(*pVars, records); }
    sRemotePanelData Record(const char* szIp) const
    {
        return pVars->getRemotePanelData(QString::fromLatin1(szIp)).value_or(sRemotePanelData{});
    }

    std::unique_ptr<RemotePanelVars> pVars;

private:
    RemotePanelVars* m_pPrevious = nullptr;
};

// Installed as the process's custom-bus translator while it lives.
class FakeCustomTranslator : public CustomTranslator
{
public:
    struct Bus
    {
        int iButtons = 0;
        std::map<int, std::string> labels; // the assigned buttons
        std::set<int> me2Control;
        std::set<int> labelFails;
        std::string name;
    };

    FakeCustomTranslator() { m_pPrevious = SetCustomTranslator(this); }
    ~FakeCustomTranslator() override { SetCustomTranslator(m_pPrevious); }
    FakeCustomTranslator(const FakeCustomTranslator&) = delete;
    FakeCustomTranslator& operator=(const FakeCustomTranslator&) = delete;

    // Bus iBus with that many buttons, button b labelled "<prefix>b".
    Bus& Give(int iBus, int iButtons, const std::string& prefix = "BT")
    {
        Bus& bus = buses[iBus];
        bus.iButtons = iButtons;
        for (int b = 0; b < iButtons; ++b)
            bus.labels[b] = prefix + std::to_string(b);
        bus.name = "List " + std::to_string(iBus);
        return bus;
    }

    int HandleButtonPress(unsigned char uiBus, unsigned char uiBtn, eButtonState eBtnState) override
    {
        presses.push_back(std::to_string(uiBus) + " " + std::to_string(uiBtn) + " " + std::to_string(eBtnState));
        if (onPress)
            onPress();
        return 0;
    }
    std::string getCustomMapName(CustomBusEnum::Values iBus) override { return Of(iBus).name; }
    int getNumberOfButtons(CustomBusEnum::Values iBus) override { return Of(iBus).iButtons; }
    int GetLogicalButtonLabel(unsigned char uiBus, unsigned char uiBtn, std::string& label) override
    {
        const Bus& bus = Of(uiBus);
        if (bus.labelFails.count(uiBtn) || !bus.labels.count(uiBtn))
            return -9999;
        label = bus.labels.at(uiBtn);
        return 0;
    }
    bool isAssigned(unsigned char uiBus, unsigned char uiBtn) override { return Of(uiBus).labels.count(uiBtn) != 0; }
    bool isBtnME2Control(unsigned char uiBus, unsigned char uiBtn) override
    {
        return Of(uiBus).me2Control.count(uiBtn) != 0;
    }

    std::map<int, Bus> buses;
    // "bus button state", in order.
    std::vector<std::string> presses;
    // Runs inside each press.
    std::function<void()> onPress;

private:
    const Bus& Of(int iBus)
    {
        static const Bus none;
        const auto it = buses.find(iBus);
        return it == buses.end() ? none : it->second;
    }
    CustomTranslator* m_pPrevious = nullptr;
};
} // namespace paneltest
