// The flash packets of bulk endpoint 8: how the controller rewrites a
// keyboard's FPGA configuration flash. Every packet is 64 bytes, packed and
// little-endian like the control records, and answered by a 4-byte status
// (1 done; for the erase check non-zero erased); the flash-size query is
// answered by 8 bytes (valid, size).
#pragma once

#include <cstddef>

#include "platform/Types.h"

typedef enum USBPanelFlashCommand : UINT32
{
    FLASH_GET_SIZE = 0,
    FLASH_CHECK_ERASED = 1,     // start, end (exclusive)
    FLASH_ERASE = 2,            // start, end
    FLASH_PROGRAM = 3,          // the RAM block's flash address, end of the data staged
    FLASH_DATA_TO_RAM = 4,      // the chunk's file offset, offset + size; data: the chunk
    FLASH_RESET_DATA_COUNT = 5,
    FLASH_SET_DATA_COUNT = 6,   // start: bytes the RAM block should hold
    FLASH_SET_TARGET = 7,       // start: eFlashTarget
    FLASH_SET_FLASH_SEL = 8,    // start: 0 before loading, 1 after
} USBPanelFlashCommand;

typedef enum eFlashTarget : UINT32
{
    FLASH_TARGET_ARM = 0,
    FLASH_TARGET_FPGA = 1,
} eFlashTarget;

constexpr int kFlashChunkBytes = 32;  // data bytes of one FLASH_DATA_TO_RAM
constexpr int kFlashBlockBytes = 256; // the board's RAM block, programmed at once
constexpr int kFlashStatusBytes = 4;
constexpr int kFlashSizeReplyBytes = 8;

#pragma pack(push, 1)
struct FlashCmdPkt
{
    // A data chunk, in the first 36 bytes of data.
    struct _pkt
    {
        UINT8 size; // 1 to 32
        UINT8 rsvd;
        UINT16 xsum; // 16-bit sum of the size data bytes
        UINT8 data[kFlashChunkBytes];
    };

    UINT32 cmd; // USBPanelFlashCommand
    UINT32 start;
    UINT32 end;
    UINT8 data[52];
};
#pragma pack(pop)
static_assert(sizeof(FlashCmdPkt::_pkt) == 36);
static_assert(sizeof(FlashCmdPkt) == 64);
static_assert(offsetof(FlashCmdPkt, data) == 12);
constexpr int kFlashPacketBytes = sizeof(FlashCmdPkt);

namespace bpanel
{
// A packet without data.
FlashCmdPkt FlashPacket(USBPanelFlashCommand command, UINT32 start = 0, UINT32 end = 0);
// FLASH_DATA_TO_RAM of size (1 to 32) bytes at that file offset.
FlashCmdPkt FlashDataPacket(UINT32 offset, const UINT8* bytes, int size);
// The chunk of a FLASH_DATA_TO_RAM packet.
FlashCmdPkt::_pkt FlashChunkOf(const FlashCmdPkt& packet);
UINT16 FlashChunkSum(const UINT8* bytes, int size);
} // namespace bpanel
