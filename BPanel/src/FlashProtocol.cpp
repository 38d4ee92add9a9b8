/*
 * Builds the flash command packets sent to a board. Each packet carries a command with a start and
 * end address. A data packet also carries a chunk of at most kFlashChunkBytes bytes, copied into
 * the packet's data area together with its size and checksum.
 */
#include "bpanel/FlashProtocol.h"

#include <algorithm>
#include <cstring>

namespace bpanel
{
FlashCmdPkt FlashPacket(USBPanelFlashCommand command, UINT32 start, UINT32 end)
{
    FlashCmdPkt packet{};
    packet.cmd = command;
    packet.start = start;
    packet.end = end;
    return packet;
}

// A 16-bit byte sum that wraps modulo 65536; for example, 0xFF and 0x02 give 0x0101.
UINT16 FlashChunkSum(const UINT8* bytes, int size)
{
    UINT16 sum = 0;
    for (int i = 0; i < size; ++i)
        sum = static_cast<UINT16>(sum + bytes[i]);
    return sum;
}

FlashCmdPkt FlashDataPacket(UINT32 offset, const UINT8* bytes, int size)
{
    // Clamping first bounds both the copy and end = offset + size; a negative size gives an empty
    // chunk with sum 0.
    size = std::clamp(size, 0, kFlashChunkBytes);
    FlashCmdPkt packet = FlashPacket(FLASH_DATA_TO_RAM, offset, offset + static_cast<UINT32>(size));
    FlashCmdPkt::_pkt chunk{};
    chunk.size = static_cast<UINT8>(size);
    chunk.xsum = FlashChunkSum(bytes, size);
    std::memcpy(chunk.data, bytes, static_cast<size_t>(size));
    std::memcpy(packet.data, &chunk, sizeof chunk);
    return packet;
}

FlashCmdPkt::_pkt FlashChunkOf(const FlashCmdPkt& packet)
{
    FlashCmdPkt::_pkt chunk;
    std::memcpy(&chunk, packet.data, sizeof chunk);
    return chunk;
}
} // namespace bpanel
