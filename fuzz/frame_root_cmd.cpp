// Console lines through the command manager into the frame root's command
// table: the first 14 bytes say which kind of card the status reports in
// slots 1..14 (any value, also kinds that cannot sit there or are no kind at
// all); the rest is cut into lines at line feeds, each one processed as a
// console line. The settings and status trees answer as getters and
// writers. Invariant: no crash or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "cmd/CmdMgr.h"
#include "cmd/UserInterface.h"
#include "platform/Log.h"
#include "root/FrameHandler.h"

namespace
{
FrameSettings& Settings()
{
    static auto settings = std::make_unique<FrameSettings>();
    return *settings;
}
FrameStatus& Status()
{
    static auto status = std::make_unique<FrameStatus>();
    return *status;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool bReady = [] {
        SetLogSink([](const LogLine&) {});
        FrameInterfaceAccessors accessors;
        accessors.pfnSetIF = [] { return static_cast<FrameSetIF*>(&Settings()); };
        accessors.pfnSetStatusIF = [] { return static_cast<FrameSetStatusIF*>(&Status()); };
        accessors.pfnXMLIF = [] { return static_cast<FrameXMLIF*>(&Settings()); };
        accessors.pfnGetIF = [] { return static_cast<FrameGetIF*>(&Settings()); };
        accessors.pfnXMLStatusIF = [] { return static_cast<FrameXMLIF*>(&Status()); };
        accessors.pfnGetStatusIF = [] { return static_cast<FrameGetStatusIF*>(&Status()); };
        UserInterface::SetFrameAccessors(accessors);
        return GetFrameRootHandler() != nullptr;
    }();
    (void)bReady;

    size_t at = 0;
    for (int slot = SlotNum_1; slot <= SlotNum_14 && at < size; ++slot, ++at)
    {
        const auto type = static_cast<ModuleType>(static_cast<int8_t>(data[at]));
        Status().SetSlotModuleType(static_cast<SlotNumber>(slot), type);
    }
    const std::string rest(reinterpret_cast<const char*>(data) + at, size - at);
    size_t begin = 0;
    while (begin <= rest.size())
    {
        size_t end = rest.find('\n', begin);
        if (end == std::string::npos)
            end = rest.size();
        const std::string line = rest.substr(begin, end - begin);
        GetCmdMgr()->ProcessSingleCmd(nullptr, line.c_str(), static_cast<INT32>(line.size()));
        begin = end + 1;
    }
    return 0;
}
