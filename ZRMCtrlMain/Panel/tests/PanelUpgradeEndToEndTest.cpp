// A whole upgrade of the button boards: an emulated keyboard, custom and
// transition board whose code differs from "tarqa.bin" and a keyboard whose
// FPGA differs from "kb_fpga.bit", found by the board list's own monitor;
// their serial lines end in the emulated boot loader behind the keyboard's
// multiplexer, the FPGA goes to the keyboard's flash endpoint. Each board
// restarts after its load (it leaves the bus and comes back running the new
// code), as the real ones do.
#include <gtest/gtest.h>

#include <map>

#include "UpgradeThreadTestSupport.h"

namespace
{
using namespace upgrade_thread_test;
using namespace std::chrono_literals;

constexpr UINT32 kFileStamp = 0x20250301;

class UpgradeEndToEnd : public ThreadFixture
{
protected:
    // Plugs a board in and waits until the manager has registered it.
    std::shared_ptr<EmulatedBoard> PlugAndWait(UINT8 address, eBoardType eType, UINT32 checksum, UINT32 stamp)
    {
        auto board = bus.Add(1, address, eType);
        board->SetAsmFab(0x21);
        board->SetChecksum(checksum);
        board->SetFpgaDateStamp(stamp);
        {
            std::lock_guard<std::mutex> lock(m_boardsMutex);
            boards[eType] = board;
            addresses[eType] = address;
        }
        EXPECT_TRUE(board_test::Eventually([&] {
            const int id = panel->GetClassBoardID(eType);
            return id > 0 && panel->GetHW_ZRM_Ptr()->GetNode(id) != 0 &&
                   panel->GetHW_ZRM_Ptr()->getSerialNumber(id) == "SN-1-" + std::to_string(address);
        })) << "board " << int(eType) << " not registered";
        return board;
    }
    // Where the board is now: a board that restarts comes back at a new address.
    UINT8 AddressOf(eBoardType eType)
    {
        std::lock_guard<std::mutex> lock(m_boardsMutex);
        return addresses[eType];
    }
    std::shared_ptr<EmulatedBoard> Board(eBoardType eType)
    {
        std::lock_guard<std::mutex> lock(m_boardsMutex);
        return boards[eType];
    }

    // What happened, in order: "code <kind>" with whether the chip held the
    // kind's image, "FPGA".
    std::vector<std::string> events;

private:
    std::mutex m_boardsMutex;
    std::map<eBoardType, std::shared_ptr<EmulatedBoard>> boards;
    std::map<eBoardType, UINT8> addresses;
};

TEST_F(UpgradeEndToEnd, EachBoardIsProgrammedInOrderAndTheRunReportsSuccess)
{
    Install(/*monitor=*/true);
    WriteFirmware();
    WriteStoreFile(kFPGAFilename, FpgaFile(kFileStamp));
    PlugAndWait(7, BOARD_TYPE_SM_KEYBOARD, FileSum(BOARD_TYPE_SM_KEYBOARD) + 1, 0x20240101);
    PlugAndWait(6, BOARD_TYPE_SM_CUSTOM, FileSum(BOARD_TYPE_SM_CUSTOM) + 1, 0);
    PlugAndWait(5, BOARD_TYPE_SM_TRANSITION, FileSum(BOARD_TYPE_SM_TRANSITION) + 1, 0);

    // After a serial load the driver pauses 5 s for the board to restart:
    // the board being loaded (the one unregistered) returns with the new code.
    serialClock.onSleep = [this] {
        lcdLine.Settle();
        keyboardLine.Settle();
        const auto sleeps = serialClock.Sleeps();
        if (sleeps.empty() || sleeps.back() != std::chrono::microseconds(5s))
            return;
        for (eBoardType eType : {BOARD_TYPE_SM_KEYBOARD, BOARD_TYPE_SM_CUSTOM, BOARD_TYPE_SM_TRANSITION})
        {
            if (panel->GetClassBoardID(eType) > 0)
                continue;
            events.push_back("code " + std::to_string(int(eType)) + (Holds(keyboardLine, eType) ? " held" : " not held"));
            const UINT32 stamp = eType == BOARD_TYPE_SM_KEYBOARD ? 0x20240101 : 0;
            const UINT8 address = AddressOf(eType);
            bus.Remove(1, address);
            PlugAndWait(UINT8(address + 10), eType, FileSum(eType), stamp);
        }
    };
    // After its FPGA load the keyboard restarts its FPGA (3 s) with the new date.
    flashClock.onSleep = [this] {
        const auto sleeps = flashClock.Sleeps();
        if (sleeps.empty() || sleeps.back() != std::chrono::microseconds(3s))
            return;
        events.push_back("FPGA");
        Board(BOARD_TYPE_SM_KEYBOARD)->SetFpgaDateStamp(kFileStamp);
    };
    menu.Clear();

    Run(eHW_BOARD_TYPE_ALL);

    EXPECT_EQ(events, (std::vector<std::string>{"code 1 held", "FPGA", "code 3 held", "code 5 held"}));
    EXPECT_EQ(Gui().Calls("ShowMessage").back(),
              Message(MessageSeverity::Information, "Panel software update successful"));
    // The keyboard's FPGA image is the file.
    const std::vector<UINT8> file = FpgaFile(kFileStamp);
    const std::vector<UINT8> flash = Board(BOARD_TYPE_SM_KEYBOARD)->FlashImage();
    EXPECT_EQ(std::vector<UINT8>(flash.begin(), flash.begin() + long(file.size())), file);
    // Every board is registered again and the menu learns they match.
    const std::vector<std::string> values = menu.Values();
    for (const char* item : {"1", "3", "5"})
    {
        EXPECT_GT(panel->GetClassBoardID(static_cast<eBoardType>(std::stoi(item))), 0) << item;
        for (const std::string property : {"|PNL_OkProperty|1", "|PNL_CodeMatchProperty|1"})
            EXPECT_NE(std::find(values.begin(), values.end(), item + property), values.end()) << item << property;
    }
    EXPECT_FALSE(panel->GetGlobalCodeUpgradeInProgressFlag());
}
} // namespace
