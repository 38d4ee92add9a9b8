// Arbitrary lines as the remote-command parser receives them from the
// network (upper-cased, without their line end), with no memory manager and
// recording services: never a crash, and the result is always one of the
// wire's numbers, nothing to report, or an upload to follow.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TemporaryStoreFolder.h"
#include "remotectrl/RemoteCmdParser.h"

namespace
{
using fuzzstore::Check;

class Output : public RemoteCmdOutput
{
public:
    bool IsOpen() const override { return true; }
    void Write(const std::string& bytes) override { written += bytes; }
    void BeginUpload(unsigned, bool) override { bUpload = true; }
    std::string written;
    bool bUpload = false;
};

class Services : public RemoteCmdServicesIF
{
public:
    int RecallMemory(unsigned) override { return 0; }
    void TransitionAll(bool) override {}
    int RandomTest(int iMode) override { return iMode == 0 || iMode == 1 ? 0 : -9999; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstore::UseTemporaryStoreFolder();
    static Services services;
    SetRemoteCmdServices(&services);
    static RemoteCmdParser parser;
    Output out;
    const std::string line(reinterpret_cast<const char*>(data), size);
    const int iResult = parser.ProcessRxBytes(line, &out);
    Check(iResult == -1 || iResult == 0 || iResult == 1 || iResult == 2 || iResult == 3 || iResult == 9 ||
          iResult == 10 || iResult == RemoteCmdParser::kReplyAfterUpload);
    Check(!out.bUpload || iResult == RemoteCmdParser::kReplyAfterUpload);
    return 0;
}
