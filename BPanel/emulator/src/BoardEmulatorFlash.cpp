// The flash endpoint of an emulated board: its FPGA configuration flash and
// the RAM block the controller stages data in.
#include <algorithm>
#include <cstring>

#include "bpanel_emulator/BoardEmulator.h"

// Every field is used with the board's mutex held.
struct EmulatedBoard::FlashState
{
    UINT32 size = 0x200000; // 2 MB
    bool sizeKnown = true;
    // Built from size, so it relies on size being declared above it.
    std::vector<UINT8> flash = std::vector<UINT8>(size, 0xFF);
    std::vector<UINT8> ram; // the RAM block, at most 256 + 32 bytes
    // The block was programmed: a program may be repeated (its status may
    // have been lost) until the next chunk starts a new block.
    bool blockProgrammed = false;
    UINT32 target = FLASH_TARGET_ARM;
    UINT32 selection = 0;
    int refusals = 0;

    std::function<FlashFault(const FlashCmdPkt&, int)> faults;

    std::vector<UINT8> reply; // the answer to the last packet, until read
    std::vector<FlashCmdPkt> packets;
    std::vector<std::pair<UINT32, UINT32>> programmed;

    void Status(UINT32 value)
    {
        // A status reply is kFlashStatusBytes long, with the value in its first four bytes and
        // zeros after.
        reply.assign(kFlashStatusBytes, 0);
        std::memcpy(reply.data(), &value, sizeof value);
    }
    // Ranges are [start, end): an empty range at the very end of the flash counts as inside it,
    // and a reversed range does not.
    bool InFlash(UINT32 start, UINT32 end) const { return start <= end && end <= flash.size(); }
};

namespace
{
// The RAM block's room: a whole block and the chunk that overfills it.
constexpr size_t kRamBlockRoom = kFlashBlockBytes + kFlashChunkBytes;
} // namespace

EmulatedBoard::FlashState& EmulatedBoard::Flash()
{
    if (!m_flash)
        m_flash = std::make_shared<FlashState>();
    return *m_flash;
}

const EmulatedBoard::FlashState& EmulatedBoard::Flash() const
{
    // The const overload also creates the state through the mutable pointer, so a query made
    // before any flash use sees the default erased flash.
    if (!m_flash)
        m_flash = std::make_shared<FlashState>();
    return *m_flash;
}

void EmulatedBoard::AnswerFlash(const UINT8* data, int size)
{
    FlashState& f = Flash();
    // Clearing the reply first means a packet of the wrong size gets no status at all, and the
    // next read times out.
    f.reply.clear();
    if (size != kFlashPacketBytes)
        return;
    FlashCmdPkt packet;
    std::memcpy(&packet, data, sizeof packet);
    f.packets.push_back(packet);
    TakeFlashPacket(f, packet);
    if (f.faults)
    {
        // The hook runs after the packet has taken effect, with an index counting all packets
        // logged so far from 0. A non-zero count replaces the pending failures instead of adding
        // to them.
        const FlashFault fault = f.faults(packet, static_cast<int>(f.packets.size()) - 1);
        if (fault.writes > 0)
        {
            m_failWrites = fault.writes;
            m_failWriteError = kChannelIo;
        }
        if (fault.reads > 0)
        {
            m_failReads = fault.reads;
            m_failReadError = kChannelTimeout;
        }
    }
}

void EmulatedBoard::TakeFlashPacket(FlashState& f, const FlashCmdPkt& packet)
{
    const bool refusable =
        packet.cmd == FLASH_DATA_TO_RAM || packet.cmd == FLASH_ERASE || packet.cmd == FLASH_PROGRAM;
    // A refused packet still appears in FlashPackets but changes neither flash nor RAM.
    if (refusable && f.refusals > 0)
    {
        --f.refusals;
        return f.Status(0);
    }
    switch (packet.cmd)
    {
    case FLASH_GET_SIZE:
    {
        // Two words, 1 or 0 for whether the size is known and then the size, padded with zeros to
        // kFlashSizeReplyBytes.
        const UINT32 words[2] = {f.sizeKnown ? 1u : 0u, f.size};
        f.reply.assign(kFlashSizeReplyBytes, 0);
        std::memcpy(f.reply.data(), words, sizeof words);
        return;
    }
    case FLASH_CHECK_ERASED:
    {
        if (!f.InFlash(packet.start, packet.end))
            return f.Status(0);
        const bool erased = std::all_of(f.flash.begin() + packet.start, f.flash.begin() + packet.end,
                                        [](UINT8 b) { return b == 0xFF; });
        return f.Status(erased ? 1 : 0);
    }
    case FLASH_ERASE:
        if (!f.InFlash(packet.start, packet.end))
            return f.Status(0);
        std::fill(f.flash.begin() + packet.start, f.flash.begin() + packet.end, 0xFF);
        return f.Status(1);
    case FLASH_PROGRAM:
    {
        // The whole RAM block, at the flash address of its first byte.
        const UINT32 count = static_cast<UINT32>(f.ram.size());
        // The range must cover exactly the staged RAM: with three 10-byte chunks staged, start
        // 0x1000 needs end 0x101E. The AND can only clear bits, so repeating a program leaves the
        // flash unchanged.
        if (packet.end < packet.start || packet.end - packet.start != count || !f.InFlash(packet.start, packet.end))
            return f.Status(0);
        for (UINT32 i = 0; i < count; ++i)
            f.flash[packet.start + i] &= f.ram[i];
        f.programmed.emplace_back(packet.start, packet.end);
        f.blockProgrammed = true;
        return f.Status(1);
    }
    case FLASH_DATA_TO_RAM:
    {
        // The first chunk after a program starts a new block and drops the programmed data. Until
        // then, a repeated program writes the same block again.
        if (f.blockProgrammed)
            f.ram.clear();
        f.blockProgrammed = false;
        const FlashCmdPkt::_pkt chunk = bpanel::FlashChunkOf(packet);
        // A chunk needs 1 to kFlashChunkBytes bytes, a matching sum, a range of the same length,
        // and room left within kRamBlockRoom.
        const bool good = chunk.size >= 1 && chunk.size <= kFlashChunkBytes &&
                          chunk.xsum == bpanel::FlashChunkSum(chunk.data, chunk.size) &&
                          packet.end - packet.start == chunk.size && f.ram.size() + chunk.size <= kRamBlockRoom;
        if (!good)
            return f.Status(0);
        f.ram.insert(f.ram.end(), chunk.data, chunk.data + chunk.size);
        return f.Status(1);
    }
    case FLASH_RESET_DATA_COUNT:
        f.ram.clear();
        f.blockProgrammed = false;
        return f.Status(1);
    case FLASH_SET_DATA_COUNT:
        if (f.blockProgrammed)
            f.ram.clear();
        f.blockProgrammed = false;
        // Can only shorten the staged data, for example to drop a chunk whose status was lost.
        // With 40 bytes staged, start 50 gives status 0.
        if (packet.start > f.ram.size())
            return f.Status(0);
        f.ram.resize(packet.start);
        return f.Status(1);
    case FLASH_SET_TARGET:
        f.target = packet.start;
        return f.Status(1);
    case FLASH_SET_FLASH_SEL:
        f.selection = packet.start;
        return f.Status(1);
    default:
        return f.Status(0);
    }
}

int EmulatedBoard::ReadFlashReply(void* data, int size)
{
    FlashState& f = Flash();
    // Silence hides the status but keeps it pending. A status that is read is cleared, so it is
    // read only once.
    if (m_silent || f.reply.empty())
        return kChannelTimeout;
    const int n = std::min(size, static_cast<int>(f.reply.size()));
    std::memcpy(data, f.reply.data(), static_cast<size_t>(n));
    f.reply.clear();
    return n;
}

void EmulatedBoard::SetFlashSize(UINT32 bytes, bool known)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FlashState& f = Flash();
    f.size = bytes;
    f.sizeKnown = known;
    // Resizing erases the whole flash to 0xFF, which drops any earlier SetFlashContents.
    f.flash.assign(bytes, 0xFF);
}

std::vector<UINT8> EmulatedBoard::FlashImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Flash().flash;
}

void EmulatedBoard::SetFlashContents(UINT32 address, const std::vector<UINT8>& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FlashState& f = Flash();
    // Bytes that would fall past the end of the flash are dropped.
    for (size_t i = 0; i < bytes.size() && address + i < f.flash.size(); ++i)
        f.flash[address + i] = bytes[i];
}

void EmulatedBoard::SetFlashFaults(std::function<FlashFault(const FlashCmdPkt& packet, int index)> faults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Flash().faults = std::move(faults);
}

void EmulatedBoard::RefuseFlashPackets(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Flash().refusals = count;
}

std::vector<FlashCmdPkt> EmulatedBoard::FlashPackets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Flash().packets;
}

std::vector<std::pair<UINT32, UINT32>> EmulatedBoard::ProgrammedRanges() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Flash().programmed;
}

UINT32 EmulatedBoard::FlashTarget() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Flash().target;
}

UINT32 EmulatedBoard::FlashSelection() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Flash().selection;
}
