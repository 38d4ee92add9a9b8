// Arbitrary bytes as a received frame document, given to the handler of the
// frame's buckets ("Bkts") as settings, query and command, with settings and
// status records as implementors; then every child getter with every index
// and the records written out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "source/Buckets.h"
#include "EntityFuzz.h"

namespace
{
// The command side of the tables: no entity has XML actions, so empty
// interfaces are enough.
struct NoColorCmd : ColorBucketsCmdIF
{
    ColorCmdIF* GetColorCmdIF(UINT8) override { return &color; }
    struct : ColorCmdIF
    {
    } color;
};
struct NoSrcCmd : SrcBucketsCmdIF
{
    SrcCmdIF* GetSrcCmdIF(UINT8) override { return &src; }
    struct : SrcCmdIF
    {
    } src;
};
struct Commands : BucketsCmdIF
{
    ColorBucketsCmdIF* GetColorBucketsCmdIF() override { return &colors; }
    SrcBucketsCmdIF* GetSrcBucketsCmdIF() override { return &srcs; }
    NoColorCmd colors;
    NoSrcCmd srcs;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BucketsHandler handler;
    BucketsSettings settings;
    BucketsStatus status;
    static Commands cmd;
    entity_fuzz::ApplyDocument(data, size, handler, settings, status, cmd);

    // Whatever was read, every index reaches an entry of its table.
    volatile UINT32 sum = 0;
    for (unsigned i = 0; i < 256; ++i)
    {
        const UINT8 n = static_cast<UINT8>(i);
        SrcGetIF* src = settings.GetSrcBucketsGetIF()->GetSrcGetIF(n);
        sum = sum + src->GetSrcBucket() + src->GetXPTInput();
        ColorGetIF* color = settings.GetColorBucketsGetIF()->GetColorGetIF(n);
        sum = sum + color->GetY() + static_cast<UINT32>(color->GetType());
        status.GetSrcBucketsGetStatusIF()->GetSrcGetStatusIF(n);
        status.GetColorBucketsGetStatusIF()->GetColorGetStatusIF(n);
    }
    entity_fuzz::WriteOut(settings, status);
    BucketsSettings copy;
    copy.UnSetAll();
    settings.DiffAndCallIF(&copy, &copy);
    return 0;
}
