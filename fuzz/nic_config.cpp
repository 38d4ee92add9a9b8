// Arbitrary text as "/etc/network/interfaces" and as "/proc/net/route":
// reading never crashes, and a rewrite puts the records' stanzas in place so
// that reading the new text gives back exactly what the records hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TemporaryStoreFolder.h"
#include "ctrlprocess/NicManager.h"

using fuzzstore::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadNicStanza(text, "eth0");
    ReadNicStanza(text, "eth1");
    DefaultGatewayFromRoutes(text, "eth0");

    std::array<NicConfig, 2> records;
    records[0] = {"eth0", true, QHostAddress("192.168.0.10"), QHostAddress("255.255.255.0"),
                  QHostAddress("192.168.0.1")};
    records[1] = {"eth1", false, {}, {}, {}};
    const std::string rewritten = RewriteNicStanzas(text, records);
    const NicStanza first = ReadNicStanza(rewritten, "eth0");
    Check(first.bFound && first.bStatic);
    Check(first.address == records[0].ip && first.netmask == records[0].netmask &&
          first.gateway == records[0].gateway);
    const NicStanza second = ReadNicStanza(rewritten, "eth1");
    Check(second.bFound && !second.bStatic);
    // A second rewrite changes nothing more.
    Check(RewriteNicStanzas(rewritten, records) == rewritten);
    return 0;
}
