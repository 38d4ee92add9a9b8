/*
 * Splits a discovery datagram into NUL-separated text pieces, takes the reply's kind from the
 * first piece that starts with one of two type prefixes, and reads an IPv4 address from the second
 * piece. The other functions only render a parsed reply: as a '|'-joined text, as the device word
 * for its kind, or as a debug line.
 */
#include "ethernet/DiscoveryReply.h"

#include <cstring>

#include "Utilities/xstdlib.h"

namespace
{
constexpr char kFrameType[] = "type=KDT-9100";
constexpr char kAuxPanelType[] = "type=KDT-AuxPanel";
constexpr size_t kAddressKeyLength = 11;

bool StartsWith(const std::string& piece, const char* szPrefix)
{
    return piece.compare(0, std::strlen(szPrefix), szPrefix) == 0;
}
} // namespace

DiscoveryReply ParseDiscoveryReply(const char* pData, size_t uiSize)
{
    DiscoveryReply reply;
    size_t start = 0;
    // The loop runs up to i == uiSize so the bytes after the last NUL form a piece too: "a\0b\0"
    // (size 4) gives "a", "b" and an empty third piece. A null pData gives no pieces and a count
    // of 0.
    for (size_t i = 0; pData && i <= uiSize; ++i)
    {
        if (i < uiSize && pData[i] != '\0')
            continue;
        // Counts every piece, including those past kMaxDiscoveryPieces that are not stored.
        ++reply.uiPieceCount;
        if (reply.pieces.size() < kMaxDiscoveryPieces)
            reply.pieces.emplace_back(pData + start, i - start);
        start = i + 1;
    }
    for (const std::string& piece : reply.pieces)
    {
        if (StartsWith(piece, kFrameType))
            reply.eKind = eDiscoveryKind::Frame;
        else if (StartsWith(piece, kAuxPanelType))
            reply.eKind = eDiscoveryKind::AuxPanel;
        if (reply.eKind != eDiscoveryKind::None)
            break;
    }
    // The address text starts after the first kAddressKeyLength characters of the second piece; a
    // shorter or equal piece leaves uiAddress untouched.
    if (reply.pieces.size() > 1 && reply.pieces[1].size() > kAddressKeyLength)
        ConvertToIPAddrUINT32(reply.pieces[1].c_str() + kAddressKeyLength, &reply.uiAddress);
    return reply;
}

std::string DiscoveryText(const DiscoveryReply& reply)
{
    std::string text;
    for (const std::string& piece : reply.pieces)
    {
        text += piece;
        text += '|';
    }
    return text;
}

const char* DiscoveryDeviceWord(eDiscoveryKind eKind)
{
    switch (eKind)
    {
    case eDiscoveryKind::Frame:
        return "Auto";
    case eDiscoveryKind::AuxPanel:
        return "KDT-AuxPanel";
    case eDiscoveryKind::None:
        break;
    }
    return "";
}

std::string DiscoveryDebugLine(const char* szHead, const DiscoveryReply& reply)
{
    std::string line = szHead;
    for (const std::string& piece : reply.pieces)
    {
        line += ' ';
        line += piece;
    }
    line += ", Size, " + std::to_string(reply.uiPieceCount);
    return line;
}
