// Arbitrary bytes as a received frame document, given to the handler of the
// frame's buckets ("Bkts") as settings, query and command, with settings and
// status records as implementors; then every child getter with every index
// and the records written out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "source/Buckets.h"
#include "xml/FrameXMLData.h"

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
struct NoCmd : BucketsCmdIF
{
    ColorBucketsCmdIF* GetColorBucketsCmdIF() override { return &colors; }
    SrcBucketsCmdIF* GetSrcBucketsCmdIF() override { return &srcs; }
    NoColorCmd colors;
    NoSrcCmd srcs;
};

void Process(FrameXMLData& doc, BucketsHandler& handler, BucketsSettings& settings, BucketsStatus& status)
{
    static NoCmd cmd;
    handler.ProcessXMLSettings(doc, &settings, &status);
    handler.ProcessXMLSettings(doc, &settings, nullptr);
    eSysErrors e = eERR_OK;
    FrameXMLData answer(nullptr, &e);
    handler.ProcessXMLQuery(doc, answer, &settings, &status, XML_QUERY_NONE);
    handler.ProcessXMLQuery(doc, answer, nullptr, &status, XML_QUERY_ALL);
    handler.ProcessXMLCommand(doc, &cmd);
    std::string text;
    answer.GetXMLString(text, true, false);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool bQuiet = (SetLogSink([](const LogLine&) {}), true);
    (void)bQuiet;

    const std::string input(reinterpret_cast<const char*>(data), size);
    eSysErrors e = eERR_OK;
    FrameXMLData doc(input.c_str(), &e);
    BucketsHandler handler;
    BucketsSettings settings;
    BucketsStatus status;

    Process(doc, handler, settings, status);
    if (doc.SelectSection(eFrameSettings, 0) == eERR_OK)
    {
        Process(doc, handler, settings, status);
        doc.UnSelectSection(eFrameSettings, 0);
    }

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
    FrameXMLData out(nullptr, &e);
    settings.ToXML(out, XML_QUERY_ALL, true);
    status.ToXML(out, XML_QUERY_ALL, true);
    BucketsSettings copy;
    copy.UnSetAll();
    settings.DiffAndCallIF(&copy, &copy);
    std::string text;
    out.GetXMLString(text, true, true);
    return 0;
}
