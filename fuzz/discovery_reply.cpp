// Arbitrary datagrams as discovery replies, read the way processPendingDatagrams
// and FoundIP read them: split at the NUL bytes, typed, the address field
// read, judged against a sender, turned into the record and the debug line.
// No read outside the datagram, and the results keep their promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ethernet/DiscoveryReply.h"

namespace
{
void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

bool StartsWith(const std::string& piece, const char* szPrefix)
{
    return piece.rfind(szPrefix, 0) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    const DiscoveryReply reply = ParseDiscoveryReply(input.data(), input.size());
    Check(reply.pieces.size() <= kMaxDiscoveryPieces);
    Check(reply.uiPieceCount >= reply.pieces.size() && reply.uiPieceCount >= 1);

    // Nothing dropped: the pieces joined by NUL bytes are the datagram.
    std::string joined;
    for (size_t i = 0; i < reply.pieces.size(); ++i)
        joined += (i ? std::string(1, '\0') : std::string()) + reply.pieces[i];
    if (reply.uiPieceCount == reply.pieces.size())
        Check(joined == input);
    else
        Check(input.compare(0, joined.size(), joined) == 0 && joined.size() < size);

    // The first type piece decides.
    size_t first = reply.pieces.size();
    for (size_t i = 0; i < reply.pieces.size() && first == reply.pieces.size(); ++i)
        if (StartsWith(reply.pieces[i], "type=KDT-9100") || StartsWith(reply.pieces[i], "type=KDT-AuxPanel"))
            first = i;
    Check((first == reply.pieces.size()) == (reply.eKind == eDiscoveryKind::None));
    if (reply.eKind == eDiscoveryKind::Frame)
        Check(StartsWith(reply.pieces[first], "type=KDT-9100"));

    const std::string text = DiscoveryText(reply);
    size_t expected = 0;
    for (const std::string& piece : reply.pieces)
        expected += piece.size() + 1;
    Check(text.size() == expected && (text.empty() || text.back() == '|'));

    // Believed only from the sender it names, and never with no address.
    Check(!DiscoveryReplyFromItsSender(reply, 0));
    Check(DiscoveryReplyFromItsSender(reply, reply.uiAddress) == (reply.uiAddress != 0));
    Check(!DiscoveryReplyFromItsSender(reply, reply.uiAddress + 1));
    Check(!IsDiscoveryReplyComplete(reply) || reply.pieces.size() >= kMinDiscoveryPieces);

    const std::string line = DiscoveryDebugLine("FoundIP UDP:", reply);
    Check(line.rfind("FoundIP UDP:", 0) == 0);
    return 0;
}
