// The board's system queries and environment variables, and the T-bar and
// joystick operations with their storage on the board.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "BoardTestSupport.h"
#include "platform/Log.h"

namespace
{
using namespace board_test;

// Matches on a substring anywhere in everything the capture has collected, so a message counts
// even when other lines or prefixes surround it.
bool Logged(const LogCapture& log, const std::string& text)
{
    return log.All().find(text) != std::string::npos;
}

// Each test opens one emulated board through the rig and drives it only through the BPanelUSB
// handle, then checks what the board recorded.
struct QueryFixture : ::testing::Test
{
    // Records are cleared after opening so the traffic of the open itself never shows up in later
    // record counts or emptiness checks.
    void Open(int type)
    {
        board = rig.Add(type);
        b = rig.Open(*board);
        board->ClearRecords();
    }
    BoardRig rig;
    std::shared_ptr<EmulatedBoard> board;
    std::unique_ptr<BPanelUSB> b;
};

TEST_F(QueryFixture, DeviceControlQueries)
{
    Open(BOARD_TYPE_SM_KEYBOARD);
    board->SetAsmFab(0x35);
    board->SetChecksum(0x1234BEEF);
    board->SetFpgaDateStamp(0x20240607);
    UINT32 v = 0;
    ASSERT_TRUE(b->DeviceControl(PANEL_GET_ASM_FAB, &v));
    EXPECT_EQ(v, 0x35u);
    ASSERT_TRUE(b->DeviceControl(PANEL_GET_FIRMWARE_CHECKSUM, &v));
    EXPECT_EQ(v, 0x1234BEEFu);
    // The capture is made only here, so it holds just the messages from the date-stamp query
    // onward.
    LogCapture log;
    ASSERT_TRUE(b->DeviceControl(PANEL_GET_FPGA_DATESTAMP, &v));
    EXPECT_EQ(v, 0x20240607u);
    EXPECT_TRUE(Logged(log, "result = 0x20240607"));
    UINT8 port = 2;
    EXPECT_TRUE(b->DeviceControl(PANEL_SET_SERIAL_PORT, &port));
    // Byte 2 of the recorded system command carries the one-byte argument, here port 2.
    EXPECT_EQ(board->SystemRecords(PANEL_SET_SERIAL_PORT).at(0)[2], 2);
    // Reset takes no parameter, so a null pointer is accepted and exactly one record is sent.
    EXPECT_TRUE(b->DeviceControl(PANEL_RESET, nullptr));
    EXPECT_EQ(board->SystemRecords(PANEL_RESET).size(), 1u);
}

TEST_F(QueryFixture, DiagnosticVerdictReplacesTheArgument)
{
    Open(BOARD_TYPE_SM_CUSTOM);
    UINT8 test = FPGA_TEST;
    ASSERT_TRUE(b->DeviceControl(PANEL_DO_DIAG_TEST, &test));
    // The argument is in-out: the board's verdict (1 here) overwrites the test code that was sent,
    // while the record still shows FPGA_TEST in byte 2.
    EXPECT_EQ(test, 1);
    EXPECT_EQ(board->SystemRecords(PANEL_DO_DIAG_TEST).at(0)[2], FPGA_TEST);
    board->SetDiagResult(0);
    test = I2C_TEST;
    ASSERT_TRUE(b->DeviceControl(PANEL_DO_DIAG_TEST, &test));
    EXPECT_EQ(test, 0);
    // A silent board never answers, so the exchange fails and the argument is expected to read 0
    // afterwards.
    board->SetSilent(true);
    test = I2C_TEST;
    EXPECT_FALSE(b->DeviceControl(PANEL_DO_DIAG_TEST, &test));
    EXPECT_EQ(test, 0);
}

// Each case must fail locally with its logged message, and the final records check proves that
// none of them reached the board.
TEST_F(QueryFixture, DeviceControlRefusals)
{
    Open(BOARD_TYPE_SM_CUSTOM);
    struct Case
    {
        ePanelCommand command;
        bool withParameter;
        const char* message;
    };
    const Case cases[] = {
        {PANEL_GET_ENVIRONMENT_VAR, true, "Invalid command 7 in DeviceControl"},
        {PANEL_GET_FIRMWARE_VERSION, true, "Invalid command 10 in DeviceControl"},
        {PANEL_ERASE_FLASH, true, "Invalid command 2 in DeviceControl"},
        {static_cast<ePanelCommand>(19), true, "Invalid command 19 in DeviceControl"},
        {PANEL_SET_SERIAL_PORT, true, "Error: Can't set serial port on non-keyboard"},
        {PANEL_SYSTEM_ALERT_MODE, false, "Error:  parameter missing in call to DeviceControl(), cmd = 16"},
        {PANEL_DO_DIAG_TEST, false, "cmd = 15"},
        {PANEL_SET_WHEEL_MODE, false, "cmd = 17"},
    };
    for (const Case& c : cases)
    {
        // A non-zero start value makes a parameter present for the cases that pass one.
        UINT32 v = 1;
        LogCapture log;
        // The expected message is streamed so a failing case can be told apart from the others in
        // the loop.
        EXPECT_FALSE(b->DeviceControl(c.command, c.withParameter ? &v : nullptr)) << c.message;
        EXPECT_TRUE(Logged(log, c.message)) << log.All();
    }
    // An empty record list shows every refusal happened before any USB transfer.
    EXPECT_TRUE(board->Records().empty());
}

TEST_F(QueryFixture, FailedExchangesClearTheHaltAndZeroTheResult)
{
    Open(BOARD_TYPE_LG_KEYBOARD);
    {
        // Only the first write fails, with a pipe error; the log names the command number and the
        // board type.
        board->FailWrites(1, kChannelPipe);
        UINT32 v = 5;
        LogCapture log;
        EXPECT_FALSE(b->DeviceControl(PANEL_GET_BOARD_TYPE, &v));
        EXPECT_TRUE(Logged(log, "usb_bulk_write failed in DeviceControl, Pipe error, cmd=5, L.C. Keyboard"))
            << log.All();
        EXPECT_EQ(v, 5u); // nothing was read
        // A failed write clears the endpoint halt once and leaves the result untouched, since no
        // read was attempted.
        EXPECT_EQ(board->HaltsCleared(), 1);
    }
    {
        // With no reply the read times out; the revision result is zeroed and a second halt clear
        // is counted.
        board->SetSilent(true);
        UINT32 v = 5;
        LogCapture log;
        EXPECT_FALSE(b->DeviceControl(PANEL_GET_FPGA_REVISION, &v));
        EXPECT_EQ(v, 0u);
        EXPECT_TRUE(Logged(log, "usb_bulk_read failed in DeviceControl, Operation timed out")) << log.All();
        EXPECT_EQ(board->HaltsCleared(), 2);
        log.Clear();
        v = 5;
        // The assembly query also fails on the silent board but, unlike the revision query, leaves
        // the caller's value at 5, and its log line carries the command name and board type.
        EXPECT_FALSE(b->DeviceControl(PANEL_GET_ASM_FAB, &v));
        EXPECT_TRUE(Logged(log, "(PANEL_GET_ASM_FAB)"));
        EXPECT_TRUE(Logged(log, "Type L.C. Keyboard"));
        EXPECT_EQ(v, 5u); // the assembly query leaves it
    }
}

TEST_F(QueryFixture, ShortRepliesFail)
{
    Open(BOARD_TYPE_SM_KEYBOARD);
    // A reply shorter than the four bytes expected counts as a failed query.
    board->FailReads(1, 2); // two bytes arrived of four
    UINT32 v = 0;
    EXPECT_FALSE(b->DeviceControl(PANEL_GET_ASM_FAB, &v));
}

TEST_F(QueryFixture, OwnQueries)
{
    Open(BOARD_TYPE_SM_KEYBOARD);
    board->SetFirmwareVersion("V2.17 build 4");
    board->SetChecksum(0xABCD1234);
    board->SetFpgaRevision(0x111);
    board->SetFpgaDateStamp(77);
    // A 6-byte buffer keeps 5 characters plus NUL, so "V2.17 build 4" comes back as "V2.17".
    char text[6];
    ASSERT_TRUE(b->GetFirmwareVersion(text, sizeof text));
    EXPECT_STREQ(text, "V2.17");
    UINT16 checksum = 0;
    // The checksum output is 16 bits wide, so 0xABCD1234 yields its low half, 0x1234.
    ASSERT_TRUE(b->GetFirmwareChecksum(&checksum));
    EXPECT_EQ(checksum, 0x1234);
    UINT32 revision = 0, stamp = 0;
    ASSERT_TRUE(b->GetFPGARevision(&revision));
    EXPECT_EQ(revision, 0x111u);
    // The revision last read is kept on the handle and can be fetched again without another
    // exchange.
    EXPECT_EQ(b->GetFpgaRevisionRead(), 0x111u);
    ASSERT_TRUE(b->GetFPGADateStamp(&stamp));
    EXPECT_EQ(stamp, 77u);
    board->SetSilent(true);
    LogCapture log;
    // GetFPGARevision has its own failure message naming itself rather than DeviceControl.
    EXPECT_FALSE(b->GetFPGARevision(&revision));
    EXPECT_TRUE(Logged(log, "usb_bulk_read failed in GetFPGARevision"));
}

// The reply of PANEL_GET_ENVIRONMENT_VAR is 32 bytes that need not end in a
// NUL: the copy stays within the reply and the caller's buffer and is always
// terminated.
TEST_F(QueryFixture, EnvironmentReadIsAlwaysTerminated)
{
    Open(BOARD_TYPE_SM_TRANSITION);
    std::array<UINT8, kTextReplyBytes> full;
    // The letters fill every byte with no NUL, so termination must come from the copy itself.
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = static_cast<UINT8>('a' + i % 26);
    board->SetEnvironmentBytes(ENV_TBAR_3, full);
    const std::string all(full.begin(), full.end());

    // Room for n bytes gives at most n-1 characters plus NUL, capped at the 32 reply bytes: 33 and
    // 48 both give all 32, 32 gives 31, 10 gives 9, and 1 gives only the terminator.
    const std::pair<int, std::string> cases[] = {
        {48, all}, {33, all}, {32, all.substr(0, 31)}, {10, all.substr(0, 9)}, {1, ""},
    };
    for (const auto& [length, expected] : cases)
    {
        // Eight spare '#' bytes past the length show whether anything was written beyond the
        // caller's stated size.
        std::vector<char> buffer(static_cast<size_t>(length) + 8, '#');
        ASSERT_TRUE(b->GetEnvironmentVar(ENV_TBAR_3, buffer.data(), length)) << length;
        EXPECT_EQ(std::string(buffer.data()), expected) << length;
        EXPECT_EQ(buffer[static_cast<size_t>(length)], '#') << length << ": nothing written past the length";
    }
    char none[4] = "abc";
    // A zero length fails without touching the buffer.
    EXPECT_FALSE(b->GetEnvironmentVar(ENV_TBAR_3, none, 0));
    EXPECT_STREQ(none, "abc");
}

TEST_F(QueryFixture, EnvironmentWrites)
{
    Open(BOARD_TYPE_SM_TRANSITION);
    // A 40-character value is stored cut to 29 characters.
    EXPECT_TRUE(b->SetEnvironmentVar(ENV_BOARDFLAGS, std::string(40, 'z').c_str()));
    EXPECT_EQ(board->Environment(ENV_BOARDFLAGS), std::string(29, 'z'));
    EXPECT_TRUE(b->SetBoardPosition(BOARD_POSITION_SOUTH));
    // The position is stored as its numeric value in decimal text and read back from there by
    // GetBoardPosition.
    EXPECT_EQ(board->Environment(ENV_BOARDPOSITION), "7");
    EXPECT_EQ(b->GetBoardPosition(), BOARD_POSITION_SOUTH);
    // Signed values are kept with their sign, so -3 is stored as "-3".
    EXPECT_TRUE(b->SetEdidStatus(-3));
    EXPECT_EQ(board->Environment(ENV_EDIDSTATUS), "-3");
    board->RefuseEnvironmentWrites(true);
    // When the board refuses the write the call fails and the stored value stays "-3".
    EXPECT_FALSE(b->SetEdidStatus(4));
    EXPECT_EQ(board->Environment(ENV_EDIDSTATUS), "-3");
}

TEST_F(QueryFixture, PositionReads)
{
    Open(BOARD_TYPE_SM_TRANSITION);
    board->SetTBarRaw(0, 2050);
    board->SetTBarRaw(1, 4093);
    board->SetJoystickRaw(2100, 2048, 0);
    int p = 0;
    ASSERT_TRUE(b->TBarGetPosition(0, true, &p));
    EXPECT_EQ(p, 2050);
    ASSERT_TRUE(b->TBarGetPosition(1, false, &p));
    EXPECT_EQ(p, 4095);
    // The position is read from the board, but with no output pointer the call still reports
    // failure.
    EXPECT_FALSE(b->TBarGetPosition(1, false, nullptr)); // reads, but has nowhere to put it
    // T-bar numbers stop at 1, so 2 is refused.
    EXPECT_FALSE(b->TBarGetPosition(2, false, &p));
    int xyz[3] = {};
    ASSERT_TRUE(b->JoyStickGetPosition(0, true, xyz));
    EXPECT_EQ(xyz[0], 2100);
    ASSERT_TRUE(b->JoyStickGetPosition(0, false, xyz));
    // Under the default joystick calibration each axis is centred on 2048: raw 2100, 2048 and 0
    // give 52, 0 and -2048.
    EXPECT_EQ(xyz[0], 52);
    EXPECT_EQ(xyz[1], 0);
    EXPECT_EQ(xyz[2], -2048);
    // Raw positions go out as the position command.
    for (const auto& r : board->RecordsOfKind(kRecordTBar))
        EXPECT_EQ(r[1], TBAR_GET_CURRENT_POSITION);
    for (const auto& r : board->RecordsOfKind(kRecordJoystick))
        EXPECT_EQ(r[1], JOYSTICK_GET_CURRENT_POSITION);
}

TEST_F(QueryFixture, TBarCalibrationIsStoredOnTheBoard)
{
    Open(BOARD_TYPE_SM_TRANSITION);
    // The fields are offset, multiplier, divisor and the two limits, saved as comma text under the
    // variable for T-bar index plus one.
    const TBarAdjustment good{{10, 2, 1, 0, 9000}};
    ASSERT_TRUE(b->TBarSetAdjust(1, &good));
    EXPECT_EQ(board->Environment(ENV_TBAR_2), "10,2,1,0,9000");
    // Scaling comes before the offset: 1000 * 2 / 1 + 10 = 2010, within the 0..9000 limits.
    EXPECT_EQ(b->TBarAdjust(1, 1000), 2010);
    TBarAdjustment read{};
    ASSERT_TRUE(b->TBarGetAdjust(1, &read));
    EXPECT_EQ(read.adj, good.adj);

    const TBarAdjustment zero{{0, 1, 0, 0, 4095}};
    // A zero divisor is refused before anything is stored, so ENV_TBAR_1 stays empty.
    EXPECT_FALSE(b->TBarSetAdjust(0, &zero));
    EXPECT_EQ(board->Environment(ENV_TBAR_1), "");
    EXPECT_FALSE(b->TBarSetAdjust(2, &good));

    const int limits[2] = {100, 3000};
    // Limits replace only the last two fields and keep offset, multiplier and divisor.
    ASSERT_TRUE(b->TBarSetLimits(1, limits));
    EXPECT_EQ(board->Environment(ENV_TBAR_2), "10,2,1,100,3000");

    // Bottom at raw 100, top at raw 4000, as the listen thread last saw them.
    b->TBarAdjust(0, 100);
    ASSERT_TRUE(b->TBarSetBottom(0));
    b->TBarAdjust(0, 4000);
    ASSERT_TRUE(b->TBarSetTop(0));
    // A span of 4000 - 100 = 3900 gives multiplier 4096 over divisor 3900 and offset -105 (100 *
    // 4096 / 3900 truncates to 105), so raw 2050 maps to 2153 - 105 = 2048.
    EXPECT_EQ(board->Environment(ENV_TBAR_1), "-105,4096,3900,0,4096");
    EXPECT_EQ(b->TBarAdjust(0, 2050), 2048);

    // A store the board refuses fails, and the calibration stays in force here.
    board->RefuseEnvironmentWrites(true);
    const TBarAdjustment other{{0, 1, 2, 0, 4095}};
    EXPECT_FALSE(b->TBarSetAdjust(0, &other));
    // The new divisor of 2 is applied locally even though the store failed: 2000 / 2 = 1000.
    EXPECT_EQ(b->TBarAdjust(0, 2000), 1000);
}

TEST_F(QueryFixture, TBarChecksAndMessages)
{
    Open(BOARD_TYPE_LG_TRANSITION);
    {
        LogCapture log;
        // Equal limits are refused because max must be strictly greater than min, and neither
        // refusal writes to the board.
        const int same[2] = {100, 100};
        EXPECT_FALSE(b->TBarSetLimits(0, same));
        EXPECT_TRUE(Logged(log, "Error in TBarSetLimits: 'max' must be greater than 'min'"));
        const int ok[2] = {0, 10};
        EXPECT_FALSE(b->TBarSetLimits(2, ok));
        EXPECT_TRUE(Logged(log, "Error in TBarSetLimits: invalid t-bar number (2)"));
        EXPECT_TRUE(board->SystemRecords(PANEL_SET_ENVIRONMENT_VAR).empty());
    }
    // Hysteresis is accepted from 0 to 2048 inclusive, and the getter returns the last accepted
    // value.
    EXPECT_TRUE(b->TBarSetHysterisis(0, 2048));
    EXPECT_FALSE(b->TBarSetHysterisis(0, 2049));
    EXPECT_FALSE(b->TBarSetHysterisis(0, -1));
    EXPECT_EQ(b->TBarGetHysterisis(0), 2048);
    // An invalid T-bar index reads as 0 hysteresis.
    EXPECT_EQ(b->TBarGetHysterisis(5), 0);
    // An unknown T-bar passes its raw value through unchanged.
    EXPECT_EQ(b->TBarAdjust(7, 1234), 1234); // no such T-bar: raw unchanged
}

TEST_F(QueryFixture, CalibrationOnANonTransitionBoardIsRefused)
{
    Open(BOARD_TYPE_SM_KEYBOARD);
    TBarAdjustment t{{0, 1, 1, 0, 4095}};
    JoystickAdjustment j{};
    const int limits2[2] = {0, 10};
    const int limits6[6] = {0, 10, 0, 10, 0, 10};
    // The getters return int, so a result of 0 counts as refused here.
    const std::pair<std::function<bool()>, const char*> cases[] = {
        {[&] { return b->TBarGetAdjust(0, &t); }, "Error: TBarGetAdjust called for non-Transition board"},
        {[&] { return b->TBarSetAdjust(0, &t); }, "Error: TBarSetAdjust called for non-Transition board"},
        {[&] { return b->TBarSetLimits(0, limits2); }, "Error: TBarSetLimits called for non-Transition board"},
        {[&] { return b->TBarSetHysterisis(0, 5); }, "Error: TBarSetHysterisis called for non-Transition board"},
        {[&] { return b->TBarGetHysterisis(0) != 0; }, "Error: TBarGetHysterisis called for non-Transition board"},
        {[&] { return b->JoyStickSetAdjust(0, &j); }, "Error: JoyStickSetAdjust called for non-Transition board"},
        {[&] { return b->JoyStickSetLimits(0, limits6); }, "Error: JoyStickSetLimits called for non-Transition board"},
        {[&] { return b->JoyStickSetHysterisis(0, 0, 5); },
         "Error: JoyStickSetHysterisis called for non-Transition board"},
        {[&] { return b->JoyStickGetHysterisis(0, 0) != 0; },
         "Error: JoyStickGetHysterisis called for non-Transition board"},
        {[&] {
             int p[3];
             return b->JoyStickGetPosition(0, false, p);
         },
         "Error: JoyStickGetPosition called for non-Transition board"},
        {[&] { return b->TBarSetTop(0); }, ""},
        {[&] { return b->JoyStickResetZero(0); }, ""},
    };
    for (const auto& [call, message] : cases)
    {
        LogCapture log;
        EXPECT_FALSE(call()) << message;
        EXPECT_TRUE(Logged(log, message)) << message;
    }
    // No case sent anything to a keyboard board.
    EXPECT_TRUE(board->Records().empty());
}

TEST_F(QueryFixture, JoystickCalibrationIsStoredPerAxis)
{
    Open(BOARD_TYPE_SM_TRANSITION);
    JoystickAdjustment a;
    // The default per-axis calibration reads offset 0, multiplier 1, divisor 1 and limits
    // -2048..2048.
    ASSERT_TRUE(b->JoyStickGetAdjust(0, &a));
    a.adj[0].offset = 5;
    a.adj[2].multiplier = 2;
    ASSERT_TRUE(b->JoyStickSetAdjust(0, &a));
    EXPECT_EQ(board->Environment(ENV_JOYSTICK_X), "5,1,1,-2048,2048");
    EXPECT_EQ(board->Environment(ENV_JOYSTICK_Y), "0,1,1,-2048,2048");
    EXPECT_EQ(board->Environment(ENV_JOYSTICK_Z), "0,2,1,-2048,2048");

    // Limits come in min/max pairs for X, Y and Z, so Z receives -300..300.
    const int limits[6] = {-100, 100, -200, 200, -300, 300};
    ASSERT_TRUE(b->JoyStickSetLimits(0, limits));
    EXPECT_EQ(board->Environment(ENV_JOYSTICK_Z), "0,2,1,-300,300");
    {
        LogCapture log;
        // Y's min equals its max, which refuses the whole call.
        const int bad[6] = {-100, 100, 5, 5, -300, 300};
        EXPECT_FALSE(b->JoyStickSetLimits(0, bad));
        EXPECT_TRUE(Logged(log, "Error in JoyStickSetLimits: 'max' must be greater than 'min'"));
        // Only joystick 0 exists.
        EXPECT_FALSE(b->JoyStickSetLimits(1, limits));
        EXPECT_TRUE(Logged(log, "Error in JoyStickSetLimits: invalid joystick number (1)"));
    }

    // Stores stop at the first the board refuses.
    board->ClearRecords();
    board->RefuseEnvironmentWrites(true);
    EXPECT_FALSE(b->JoyStickSetAdjust(0, &a));
    // Axes are stored X, Y, Z in turn, and a refusal stops after the first attempt, so exactly one
    // write is recorded.
    EXPECT_EQ(board->SystemRecords(PANEL_SET_ENVIRONMENT_VAR).size(), 1u);

    a.adj[1].divisor = 0;
    board->RefuseEnvironmentWrites(false);
    board->ClearRecords();
    // A zero divisor on any axis fails the call before any axis is written, leaving no records.
    EXPECT_FALSE(b->JoyStickSetAdjust(0, &a));
    EXPECT_TRUE(board->Records().empty());

    EXPECT_TRUE(b->JoyStickSetHysterisis(0, 2, 300));
    EXPECT_EQ(b->JoyStickGetHysterisis(0, 2), 300);
    EXPECT_FALSE(b->JoyStickSetHysterisis(0, 3, 300));
    // Axis 3 does not exist, and for an invalid axis the joystick getter returns -1, unlike the
    // T-bar getter's 0.
    EXPECT_EQ(b->JoyStickGetHysterisis(0, 3), -1);
    EXPECT_FALSE(b->JoyStickSetHysterisis(1, 0, 3));
}

TEST_F(QueryFixture, JoystickResetZeroWhereTheStickIs)
{
    Open(BOARD_TYPE_SM_TRANSITION);
    board->SetJoystickRaw(2100, 2048, 2000);
    LogCapture log;
    ASSERT_TRUE(b->JoyStickResetZero(0));
    // Raw (2100, 2048, 2000) reads as (52, 0, -48), and each offset becomes the negative of that
    // reading.
    EXPECT_TRUE(Logged(log, "Joystick currently at (52, 0, -48)"));
    EXPECT_EQ(board->Environment(ENV_JOYSTICK_X), "-52,1,1,-2048,2048");
    EXPECT_EQ(board->Environment(ENV_JOYSTICK_Z), "48,1,1,-2048,2048");
    int p[6] = {2100, 2048, 2000};
    // Raw values go in p[0..2] and adjusted ones come out in p[3..5]; X now gives 52 - 52 = 0.
    b->JoyStickAdjust(0, p);
    EXPECT_EQ(p[3], 0);
    EXPECT_EQ(p[5], 0);

    log.Clear();
    EXPECT_FALSE(b->JoyStickResetZero(2));
    EXPECT_TRUE(Logged(log, "Error in JoyStickResetZero: invalid joystick number (2)"));

    // Without the stick's present readings the zero stays.
    board->SetJoystickRaw(3000, 3000, 3000);
    board->SetSilent(true);
    // When the silent board gives no reading the reset fails and the earlier X offset of -52
    // stays.
    EXPECT_FALSE(b->JoyStickResetZero(0));
    JoystickAdjustment a;
    b->JoyStickGetAdjust(0, &a);
    EXPECT_EQ(a.adj[0].offset, -52);
}
} // namespace
