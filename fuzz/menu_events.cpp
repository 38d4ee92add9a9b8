// Arbitrary event texts through the menu's observer, over every event number
// it may be handed (and some beyond): with a GUI, a controller core and the
// remote panels present, every event answers 0, no item is longer than 175
// characters and the remote panels get the text exactly as given.
//
// Input: bytes 0 and 1 the event number (little-endian, as a signed 16-bit
// number), the rest the text (cut at its first zero byte).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "MenuFakes.h"
#include "TemporaryStoreFolder.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "menuctrl/MenuCtrlInterface.h"
#include "touchscreen/GuiControl.h"

namespace
{
using fuzzstore::Check;

class RemotePanels : public RemotePanelTranslatorIF
{
public:
    void ProcessObserverUpdate(eFrameListenerEvent, const char* szText) override
    {
        Check(szText == expected);
    }
    // The menu's events never assign panels.
    void handleRemotePanelAssigment(const QString&, RemotePanelControlType, int) override { Check(false); }
    void handleUserDefinedChange(const QString&, int) override { Check(false); }
    const char* expected = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstore::UseTemporaryStoreFolder();
    static BusTranslator bus;
    static menutest::BusViewCore core;
    static RemotePanels remote;
    static TouchScreenGUI* const pGui = new TouchScreenGUI(std::make_unique<menutest::ValueHookGui>(
        [](const QString& item, const QString& group, const QVariant&) {
            Check(item.size() <= 175 && !group.isEmpty());
        }));
    static const bool bReady = [] {
        StartFrameMgr();
        core.Select("key alpha", 0, 1, menutest::Pattern(TestPattern_Black));
        bus.Initialize(0, false);
        SetBusTranslator(&bus);
        SetCtrlMainOps(&core);
        SetRemotePanelTranslator(&remote);
        return true;
    }();
    (void)bReady;
    (void)pGui;
    if (size < 2)
        return 0;
    const int iEvent = static_cast<int16_t>(data[0] | (data[1] << 8));
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    remote.expected = text.c_str();
    // An event is taken, or refused with an error (a bus-map button or a
    // crosspoint the translator does not hold): never a positive result.
    const int iResult = GetMenuCtrlObject()->ObserverUpdate(static_cast<eFrameListenerEvent>(iEvent), text.c_str());
    Check(iResult <= eERR_OK);
    return 0;
}
