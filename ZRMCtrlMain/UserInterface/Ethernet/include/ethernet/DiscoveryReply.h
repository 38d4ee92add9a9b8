// The reply datagram of UDP discovery, read apart from any socket: fields of
// 8-bit text separated by NUL bytes, "hostname=<name>" first, then the
// device's dotted IPv4 address after an 11-character key ("ipaddress=" or
// the like), and somewhere a type field, "type=KDT-9100" for a frame or
// "type=KDT-AuxPanel" for a remote aux panel. Every byte sequence reads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Types.h"

// At most this many pieces of a reply are kept; the rest are dropped.
inline constexpr size_t kMaxDiscoveryPieces = 255;
// A reply splits into at least this many pieces to be taken.
inline constexpr size_t kMinDiscoveryPieces = 4;

enum class eDiscoveryKind
{
    None,     // no type piece: dropped
    Frame,    // device word "Auto"
    AuxPanel, // device word "KDT-AuxPanel"
};

struct DiscoveryReply
{
    // The pieces between NUL bytes, empty ones included (a reply that ends
    // with a NUL ends with an empty piece); at most kMaxDiscoveryPieces.
    std::vector<std::string> pieces;
    // The pieces the datagram held, the dropped ones included.
    size_t uiPieceCount = 0;
    // The first type piece decides; pieces after it are not examined.
    eDiscoveryKind eKind = eDiscoveryKind::None;
    // The address of piece 1 (its first 11 characters dropped); 0 when
    // there is no such piece or it does not read as four decimal numbers.
    UINT32 uiAddress = 0;
};

DiscoveryReply ParseDiscoveryReply(const char* pData, size_t uiSize);

// Whether a reply is taken: enough pieces and a type piece.
inline bool IsDiscoveryReplyComplete(const DiscoveryReply& reply)
{
    return reply.pieces.size() >= kMinDiscoveryPieces && reply.eKind != eDiscoveryKind::None;
}

// Whether a reply may be believed: it names the address it came from.
inline bool DiscoveryReplyFromItsSender(const DiscoveryReply& reply, UINT32 uiSender)
{
    return reply.uiAddress != 0 && reply.uiAddress == uiSender;
}

// The record passed on: every piece followed by "|".
std::string DiscoveryText(const DiscoveryReply& reply);
// "Auto" or "KDT-AuxPanel"; empty for no type.
const char* DiscoveryDeviceWord(eDiscoveryKind eKind);
// The debug line of a reply: the caller's head, the pieces and
// ", Size, " with their count.
std::string DiscoveryDebugLine(const char* szHead, const DiscoveryReply& reply);
