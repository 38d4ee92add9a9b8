// Arbitrary bytes as a received frame document, given to the still store's
// handler ("StillMgr" with the capture source, 100 stills and 3 buffers) as
// settings, query and command, with the settings and status records as
// implementors; then every still and buffer index asked for and the records
// written out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "EntityFuzz.h"
#include "still/StillStoreMgr.h"

namespace
{
struct Commands : StillStoreMgrCmdIF
{
    struct Still : StillStoreCmdIF
    {
        eSysErrors CaptureStill() override { return eERR_OK; }
        eSysErrors DeleteStill() override { return eERR_FAILED; }
        eSysErrors RenameStill(std::string name) override { return name.empty() ? eERR_FAILED : eERR_OK; }
    } still;
    SrcCmdIF capture;
    StillBufferCmdIF buffer;

    eSysErrors DeleteAllStills() override { return eERR_OK; }
    eSysErrors EraseAllStills() override { return eERR_OK; }
    SrcCmdIF* GetCaptureSrcCmdIF() override { return &capture; }
    StillStoreCmdIF* GetStillStoreCmdIF(unsigned char) override { return &still; }
    StillBufferCmdIF* GetStillBufferCmdIF(unsigned char) override { return &buffer; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StillStoreMgrHandler handler;
    StillStoreMgrSettings settings;
    StillStoreMgrStatus status;
    static Commands cmd;
    entity_fuzz::ApplyDocument(data, size, handler, settings, status, cmd);

    // Whatever was read, every index reaches a child of the tables.
    volatile UINT32 reached = 0;
    for (unsigned i = 0; i < 256; ++i)
        reached = reached + status.GetStillStoreGetStatusIF(static_cast<UINT8>(i))->GetHSize() +
                  settings.GetStillBufferGetIF(static_cast<UINT8>(i))->GetSourceSelect();
    entity_fuzz::WriteOut(settings, status);
    return 0;
}
