// Arbitrary menu reads (device, property, value) through the property reads,
// the companion of menu_triples: the property is a readable name (the
// dictionary is the reads' own list) with arbitrary text appended, or
// arbitrary text; the value is arbitrary text or a boolean. The panel
// manager answers nothing, the links are never opened. After every read the
// menu-update flag is clear.
//
// Input: byte 0 picks the name (255: none), byte 1 the value's kind (bit 0:
// a boolean, bit 1 its state), the rest is "suffix\ndevice\nvalue".
#include <QCoreApplication>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "TemporaryStoreFolder.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/PropertyDispatch.h"
#include "frameobj/Frame.h"
#include "platform/Log.h"

namespace
{
struct World
{
    World()
    {
        fuzzstore::UseTemporaryStoreFolder();
        DebugPrintf("menu reads");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        CreateFrameCommMutex();
        StartFrameMgr();
    }
    FrameComm main{false, "FrameComm", eFrameLinkRole::Main};
    FrameComm fast{false, "FastFrameComm", eFrameLinkRole::Fast};
    FrameProperties properties{{&main, &fast, nullptr}};
    std::vector<std::string> names = ReadablePropertyNames();
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World* const pWorld = new World();
    if (size < 2)
        return 0;
    std::string name = data[0] == 255 ? std::string() : pWorld->names[data[0] % pWorld->names.size()];
    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t first = rest.find('\n');
    const size_t second = first == std::string::npos ? std::string::npos : rest.find('\n', first + 1);
    name += rest.substr(0, first);
    const std::string device = first == std::string::npos ? std::string() : rest.substr(first + 1, second - first - 1);
    const std::string text = second == std::string::npos ? std::string() : rest.substr(second + 1);
    QVariant value = (data[1] & 1) ? QVariant((data[1] & 2) != 0)
                                   : QVariant(QString::fromUtf8(text.data(), int(text.size())));
    pWorld->properties.GetValue(QString::fromUtf8(device.data(), int(device.size())),
                                QString::fromUtf8(name.data(), int(name.size())), &value);
    pWorld->properties.GetValue(QString::fromUtf8(device.data(), int(device.size())),
                                QString::fromUtf8(name.data(), int(name.size())), nullptr);
    if (GetMenuUpdateInProgress())
        std::abort();
    return 0;
}
