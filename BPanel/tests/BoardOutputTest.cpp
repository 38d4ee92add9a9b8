// The board's output operations against the emulator: lamps, keys, the text
// displays and their thread, the LCD buttons and their groups, the T-bar and
// joystick commands, the self-test, the endpoint reset and the firmware
// version text.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "BoardTestSupport.h"
#include "platform/Log.h"

namespace
{
using namespace board_test;
using Bytes = std::vector<UINT8>;

// A substring search over the whole captured log, so a message counts even when it sits inside a
// longer line.
bool Logged(const LogCapture& log, const std::string& text)
{
    return log.All().find(text) != std::string::npos;
}

// What was logged besides a text thread starting (which it does in its own
// time).
std::string LoggedBesidesThreadStarts(const LogCapture& log)
{
    std::string out;
    for (const LogLine& line : log.Lines())
    {
        if (line.text.find("starting.") == std::string::npos)
            out += line.text;
    }
    return out;
}

// A test may open several boards in turn. Each one gets a new bus address, so the rig treats it as
// a separate device. The previous BPanelUSB is destroyed first, before the new board joins the
// rig.
struct OutputFixture : ::testing::Test
{
    // A new board of that type (at the next address), opened.
    void Open(int type, UINT32 fpgaRevision = 0x110)
    {
        b.reset();
        board = rig.Add(type, nextAddress++);
        board->SetFpgaRevision(fpgaRevision);
        b = rig.Open(*board);
        // Records made while opening are dropped, so each check sees only what the test's own
        // calls produced.
        board->ClearRecords();
    }
    // A board whose USB device does not open: no control channel.
    void OpenWithoutControl(int type)
    {
        b.reset();
        board = rig.Add(type, nextAddress++);
        // The open fails with access denied, so the BPanelUSB under test has no control channel.
        board->SetOpenError(kChannelAccess);
        b = rig.Open(*board);
    }
    std::vector<Bytes> Graphic() const { return board->RecordsOfKind(kRecordGraphicDisplay); }

    BoardRig rig;
    UINT8 nextAddress = 5;
    std::shared_ptr<EmulatedBoard> board;
    std::unique_ptr<BPanelUSB> b;
};

// Each row opens a fresh board, makes one LED call, and expects exactly one LED record when the
// call is accepted and none when it is refused. The rows pin the per-type limits: a small keyboard
// takes state up to 89 but colour only up to 86, negative numbers pass on a small keyboard, and
// large boards take high numbers. An LCD board refuses each LED tried, and logs nothing for -1.
TEST_F(OutputFixture, LedNumbersAreCheckedAgainstTheBoardType)
{
    enum Op
    {
        kState,
        kColour,
        kBrightness,
    };
    struct Case
    {
        int type;
        Op op;
        int led;
        bool sent;
        const char* message; // for a refusal, or null
    };
    const Case cases[] = {
        {BOARD_TYPE_SM_KEYBOARD, kState, 89, true, nullptr},
        {BOARD_TYPE_SM_KEYBOARD, kState, 90, false, "LED #90 out of range for Keyboard"},
        {BOARD_TYPE_SM_KEYBOARD, kColour, 86, true, nullptr},
        {BOARD_TYPE_SM_KEYBOARD, kColour, 87, false, "LED #87 out of range for Keyboard"},
        {BOARD_TYPE_SM_KEYBOARD, kState, 87, true, nullptr},
        {BOARD_TYPE_SM_KEYBOARD, kBrightness, 89, true, nullptr},
        {BOARD_TYPE_SM_KEYBOARD, kState, -5, true, nullptr},
        {BOARD_TYPE_LG_KEYBOARD, kColour, 500, true, nullptr},
        {BOARD_TYPE_SM_CUSTOM, kState, 15, true, nullptr},
        {BOARD_TYPE_SM_CUSTOM, kBrightness, 16, false, "LED #16 out of range for Custom board"},
        {BOARD_TYPE_LG_CUSTOM, kState, 300, true, nullptr},
        {BOARD_TYPE_SM_TRANSITION, kColour, 95, true, nullptr},
        {BOARD_TYPE_SM_TRANSITION, kState, 96, false, "LED #96 out of range for Transition board"},
        {BOARD_TYPE_LCD, kState, 0, false, "LED #0 out of range for LCD board"},
        {BOARD_TYPE_LCD, kBrightness, 3, false, "LED #3 out of range for LCD board"},
        {BOARD_TYPE_LCD, kBrightness, -1, false, nullptr},
    };
    for (const Case& c : cases)
    {
        // Names the failing row in any expectation message, since one test body runs every case.
        SCOPED_TRACE(std::to_string(c.type) + " LED " + std::to_string(c.led));
        Open(c.type);
        LogCapture log;
        bool ok = false;
        switch (c.op)
        {
        case kState: ok = b->LEDControl(c.led, LED_BLINK); break;
        case kColour: ok = b->LEDControl(c.led, colorRGBA{4, 1, 2, 3}); break;
        case kBrightness: ok = b->LEDControl(c.led, UINT8{77}); break;
        }
        EXPECT_EQ(ok, c.sent);
        EXPECT_EQ(board->RecordsOfKind(kRecordLED).size(), c.sent ? 1u : 0u);
        if (c.message)
        {
            EXPECT_TRUE(Logged(log, c.message)) << log.All();
        }
        else if (!c.sent)
        {
            // A refusal with no listed message must log nothing at all apart from thread starts.
            EXPECT_EQ(LoggedBesidesThreadStarts(log), "");
        }
    }
}

TEST_F(OutputFixture, LedRecordsAndTheirFailures)
{
    Open(BOARD_TYPE_LG_CUSTOM);
    ASSERT_TRUE(b->LEDControl(-1, UINT8{50}));
    ASSERT_TRUE(b->LEDControl(7, colorRGBA{0x40, 0x10, 0x20, 0x30}));
    ASSERT_TRUE(b->LEDControl(258, LED_TOGGLE));
    ASSERT_TRUE(b->LEDControl(9, UINT8{200}));
    // Pins the LED layout: kind 1, sub-command, the element number low byte first (-1 as FF FF,
    // 258 as 2, 1), then the payload. The colour bytes come out as 0x10, 0x20, 0x30, 0x40, so the
    // first colorRGBA value lands last.
    EXPECT_EQ(board->RecordsOfKind(kRecordLED),
              (std::vector<Bytes>{{1, 4, 0xFF, 0xFF, 50, 0, 0, 0},
                                  {1, 1, 7, 0, 0x10, 0x20, 0x30, 0x40},
                                  {1, 3, 2, 1, 3, 0, 0, 0},
                                  {1, 2, 9, 0, 200, 0, 0, 0}}));

    // One write failing with a pipe error must be logged with its text and must clear the halt
    // once.
    board->FailWrites(1, kChannelPipe);
    LogCapture log;
    EXPECT_FALSE(b->LEDControl(1, LED_ON));
    EXPECT_TRUE(Logged(log, "usb_bulk_write failed in LEDControl, Pipe error")) << log.All();
    EXPECT_EQ(board->HaltsCleared(), 1);
}

// Key records carry the 32-bit rate from byte 4, low byte first. A delay with no value and an
// unknown command are refused and send nothing. A failed key write, unlike an LED write, clears no
// halt.
TEST_F(OutputFixture, KeyRecords)
{
    Open(BOARD_TYPE_SM_KEYBOARD);
    int rate = 0x01020304;
    EXPECT_TRUE(b->KEYControl(3, KEY_ENABLE, nullptr));
    EXPECT_TRUE(b->KEYControl(4, KEY_REPEAT_SET_RATE, &rate));
    EXPECT_FALSE(b->KEYControl(4, KEY_REPEAT_SET_DELAY, nullptr));
    LogCapture log;
    EXPECT_FALSE(b->KEYControl(4, static_cast<eKEYCommand>(5), &rate));
    EXPECT_TRUE(Logged(log, "Unknown command in KEYControl()"));
    EXPECT_EQ(board->RecordsOfKind(kRecordKey),
              (std::vector<Bytes>{{5, 1, 3, 0, 0, 0, 0, 0}, {5, 3, 4, 0, 4, 3, 2, 1}}));

    board->FailWrites(1);
    EXPECT_FALSE(b->KEYControl(3, KEY_DISABLE, nullptr));
    EXPECT_EQ(board->HaltsCleared(), 0);
}

// The text record's bytes after its 4-byte header, up to the first NUL.
std::string TextOf(const Bytes& record)
{
    const auto end = std::find(record.begin() + 4, record.end(), 0);
    return std::string(record.begin() + 4, end);
}

// Three threads write 100 lines each. Text goes out on its own thread, so the check first waits
// for all 300 records to arrive. It then requires each display's lines to appear in call order
// with none missing, though lines for different displays may interleave.
TEST_F(OutputFixture, TextRecordsGoOutInCallOrderNoneLost)
{
    Open(BOARD_TYPE_SM_CUSTOM);
    constexpr int kWriters = 3;
    constexpr int kEach = 100;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
    {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i)
                EXPECT_TRUE(b->TextDisplayWrite(w, ("line " + std::to_string(i)).c_str()));
        });
    }
    for (auto& t : writers)
        t.join();
    ASSERT_TRUE(Eventually([&] { return board->RecordsOfKind(kRecordTextDisplay).size() == kWriters * kEach; }));
    std::vector<int> next(kWriters, 0);
    for (const Bytes& r : board->RecordsOfKind(kRecordTextDisplay))
    {
        // Every text record is 46 bytes, whatever the length of the text.
        ASSERT_EQ(r.size(), 46u);
        ASSERT_EQ(r[1], TEXT_DISPLAY_WRITE);
        const int display = r[2];
        // next[display] counts the lines seen so far for each display, so any reordering or gap
        // within one display fails here.
        EXPECT_EQ(TextOf(r), "line " + std::to_string(next[display]++));
    }
    EXPECT_EQ(next, std::vector<int>(kWriters, kEach));
}

TEST_F(OutputFixture, TextControlRecordsAndRefusals)
{
    Open(BOARD_TYPE_LCD);
    // goTo is 0x0501 and goes out as param bytes 1, 5, 0, 0, low byte first.
    int goTo = 5 << 8 | 1;
    EXPECT_TRUE(b->TextDisplayControl(0, TEXT_DISPLAY_GOTO, &goTo));
    EXPECT_TRUE(b->TextDisplayControl(1, TEXT_DISPLAY_CLEAR_TO_EOL, nullptr));
    EXPECT_TRUE(b->TextDisplayWrite(1, std::string(50, 'x').c_str()));
    ASSERT_TRUE(Eventually([&] { return board->RecordsOfKind(kRecordTextDisplay).size() == 3; }));
    const auto records = board->RecordsOfKind(kRecordTextDisplay);
    EXPECT_EQ(Bytes(records[0].begin(), records[0].begin() + 8), (Bytes{2, 6, 0, 0, 1, 5, 0, 0}));
    EXPECT_EQ(Bytes(records[1].begin(), records[1].begin() + 4), (Bytes{2, 11, 1, 0}));
    // A 50-character write arrives cut to 42 characters, the size of the record's text field.
    EXPECT_EQ(std::string(records[2].begin() + 4, records[2].end()), std::string(42, 'x'));

    struct Refusal
    {
        int command;
        bool withParameter;
        const char* message;
    };
    // Command 0, the write command itself and 14 are rejected as bad commands, with the number in
    // hex. Contrast and move-right are refused without a parameter.
    const Refusal refusals[] = {
        {0, true, "Bad command 0x00000000 in TextDisplayControl"},
        {TEXT_DISPLAY_WRITE, true, "Bad command 0x00000001 in TextDisplayControl"},
        {14, true, "Bad command 0x0000000E in TextDisplayControl"},
        {TEXT_DISPLAY_CONTRAST, false, "param is NULL"},
        {TEXT_DISPLAY_MOVE_RIGHT, false, "param is NULL"},
    };
    for (const Refusal& r : refusals)
    {
        LogCapture log;
        EXPECT_FALSE(b->TextDisplayControl(0, static_cast<eTextDisplayCommand>(r.command),
                                           r.withParameter ? &goTo : nullptr));
        EXPECT_TRUE(Logged(log, r.message)) << log.All();
    }

    // A failed record is dropped; the next still goes out.
    board->FailWrites(1);
    EXPECT_TRUE(b->TextDisplayWrite(0, "lost"));
    EXPECT_TRUE(b->TextDisplayWrite(0, "kept"));
    ASSERT_TRUE(Eventually([&] { return board->RecordsOfKind(kRecordTextDisplay).size() == 4; }));
    EXPECT_EQ(TextOf(board->RecordsOfKind(kRecordTextDisplay).back()), "kept");
    // A dropped text record clears no halt.
    EXPECT_EQ(board->HaltsCleared(), 0);
}

TEST_F(OutputFixture, BoardsWithoutTextDisplaysRefuseText)
{
    Open(BOARD_TYPE_SM_KEYBOARD);
    EXPECT_FALSE(b->TextDisplayWrite(0, "AB"));
    EXPECT_FALSE(b->TextDisplayControl(0, TEXT_DISPLAY_CLEAR, nullptr));

    OpenWithoutControl(BOARD_TYPE_SM_CUSTOM);
    EXPECT_FALSE(b->TextDisplayWrite(0, "AB"));
}

TEST_F(OutputFixture, KeyboardPictureGoesOutAsThreeRecords)
{
    Open(BOARD_TYPE_SM_KEYBOARD);
    ASSERT_EQ(b->GetLCDButtonCount(), 20);
    // Five characters for button 12 go out as part 1, part 2 and update records numbered 2, with
    // width 32 and height 16. The emulator's rendering must match the golden bytes.
    ASSERT_TRUE(b->GraphicDisplayWrite(12, "ABCDE", true));
    const auto records = Graphic();
    ASSERT_EQ(records.size(), 3u);
    // Button 12 of a 20-button keyboard is button 2 of its half.
    EXPECT_EQ(Bytes(records[0].begin(), records[0].begin() + 6), (Bytes{6, 11, 2, 0, 32, 16}));
    EXPECT_EQ(Bytes(records[1].begin(), records[1].begin() + 4), (Bytes{6, 12, 2, 0}));
    EXPECT_EQ(Bytes(records[2].begin(), records[2].begin() + 4), (Bytes{6, 1, 2, 0}));
    const EmulatedBoard::Picture golden = {
        0x1C, 0x3F, 0x3E, 0x1F, 0x36, 0x63, 0x63, 0x33,
        0x63, 0x3F, 0x03, 0x63, 0x7F, 0x63, 0x03, 0x63,
        0x63, 0x63, 0x63, 0x33, 0x63, 0x3F, 0x3E, 0x1F,
    };
    EXPECT_EQ(board->ShownPicture(0, 2), golden);

    // Without redraw only the picture changes; an update shows it.
    ASSERT_TRUE(b->GraphicDisplayControl(12, GRAPHIC_DISPLAY_CLEAR, nullptr));
    int at = 9 << 8 | 0; // row 9, column 0
    ASSERT_TRUE(b->GraphicDisplayControl(12, GRAPHIC_DISPLAY_GOTO, &at));
    ASSERT_TRUE(b->GraphicDisplayWrite(12, "\x1B[1mABCDE", false));
    UINT8 on = 1;
    ASSERT_TRUE(b->GraphicDisplayControl(12, GRAPHIC_DISPLAY_DIVIDER, &on));
    // Clear, goto, the write without redraw and the divider send no record, so the count stays at
    // 3 until the update.
    EXPECT_EQ(Graphic().size(), 3u);
    ASSERT_TRUE(b->GraphicDisplayControl(12, GRAPHIC_DISPLAY_UPDATE, nullptr));
    EmulatedBoard::Picture moved{};
    std::copy(golden.begin(), golden.begin() + 24, moved.begin() + 36); // rows 9 to 14
    std::fill(moved.begin() + 28, moved.begin() + 32, 0xFF);             // the divider, row 7
    EXPECT_EQ(board->ShownPicture(0, 2), moved);

    // Another font for one button; an unknown character fails and sends
    // nothing.
    ASSERT_TRUE(b->GraphicDisplayControl(3, GRAPHIC_DISPLAY_SET_FONT, const_cast<BitmapFont*>(GetBuiltInFontPtr(3))));
    EXPECT_TRUE(b->GraphicDisplayWrite(3, "a", false));
    // A null font is refused, while a font with no glyph table is accepted and only fails at the
    // write.
    EXPECT_TRUE(b->GraphicDisplayControl(4, GRAPHIC_DISPLAY_SET_FONT, nullptr) == false);
    const BitmapFont noTable{7, 7, 6, nullptr};
    ASSERT_TRUE(b->GraphicDisplayControl(4, GRAPHIC_DISPLAY_SET_FONT, const_cast<BitmapFont*>(&noTable)));
    LogCapture log;
    EXPECT_FALSE(b->GraphicDisplayWrite(4, "A", true));
    EXPECT_EQ(Graphic().size(), 6u);
}

// The bus keeps track of the group last sent. A repeat switch is skipped, and a switch past a
// small keyboard's buttons makes every number invalid. A failed switch forgets the group, so
// numbers go out unmapped and the next switch is always sent.
TEST_F(OutputFixture, ButtonNumbersFollowTheGroup)
{
    Open(BOARD_TYPE_SM_KEYBOARD, 0x110);
    // Button 3 of group 1 is LCD button 13, sent as number 3 after the group.
    ASSERT_TRUE(b->GraphicDisplayControl(eGraphicDisplayGroup_ME1, GRAPHIC_DISPLAY_SET_CURRENT_GROUP, nullptr));
    ASSERT_TRUE(b->GraphicDisplayWrite(3, "1", true));
    auto records = Graphic();
    ASSERT_EQ(records.size(), 4u);
    // The group record comes first, with sub-command 20 and group 1 in the number field, followed
    // by the three button records.
    EXPECT_EQ(Bytes(records[0].begin(), records[0].begin() + 4), (Bytes{6, 20, 1, 0}));
    EXPECT_EQ(records[3][2], 3);
    EXPECT_TRUE(board->ShownPicture(1, 3).has_value());

    // The same group again is not resent.
    ASSERT_TRUE(b->GraphicDisplayControl(eGraphicDisplayGroup_ME1, GRAPHIC_DISPLAY_SET_CURRENT_GROUP, nullptr));
    EXPECT_EQ(Graphic().size(), 4u);

    // In group 2 (offset 32) no button of a small keyboard is left.
    ASSERT_TRUE(b->GraphicDisplayControl(eGraphicDisplayGroup_ME2, GRAPHIC_DISPLAY_SET_CURRENT_GROUP, nullptr));
    LogCapture log;
    EXPECT_FALSE(b->GraphicDisplayWrite(0, "A", true));
    EXPECT_TRUE(Logged(log, "Invalid 'number' argument (0) to GraphicDisplayWrite")) << log.All();
    EXPECT_FALSE(b->GraphicDisplayControl(0, GRAPHIC_DISPLAY_UPDATE, nullptr));

    // A failed switch leaves the board without a group: numbers unmapped.
    board->FailWrites(1);
    EXPECT_FALSE(b->GraphicDisplayControl(eGraphicDisplayGroup_AUX, GRAPHIC_DISPLAY_SET_CURRENT_GROUP, nullptr));
    board->ClearRecords();
    // Button 13 goes out as button 3, with no group offset applied.
    ASSERT_TRUE(b->GraphicDisplayWrite(13, "2", true));
    records = Graphic();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0][2], 3); // button 13 itself
    // And the next switch is sent again, even to the group last sent.
    ASSERT_TRUE(b->GraphicDisplayControl(eGraphicDisplayGroup_ME2, GRAPHIC_DISPLAY_SET_CURRENT_GROUP, nullptr));
    EXPECT_EQ(Graphic().size(), 4u);
}

// With FPGA revision 0x109 the group switch is refused and sends nothing, while the 0x110 used by
// the other tests allows it.
TEST_F(OutputFixture, OldFpgaHasNoGroups)
{
    Open(BOARD_TYPE_SM_KEYBOARD, 0x109);
    EXPECT_FALSE(b->GraphicDisplayControl(eGraphicDisplayGroup_ME1, GRAPHIC_DISPLAY_SET_CURRENT_GROUP, nullptr));
    EXPECT_TRUE(Graphic().empty());
    // The group overload writes anyway, to the unmapped button.
    ASSERT_TRUE(b->GraphicDisplayWrite(eGraphicDisplayGroup_ME1, 3, "A", true));
    const auto records = Graphic();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(board->ShownPicture(0, 3).has_value());
}

// A small custom board has no LCD buttons, so number 0 is invalid for button commands. ROW_COLOR
// still accepts 0 and 1 as rows and refuses 2.
TEST_F(OutputFixture, GraphicCommandsOnBoardsWithoutButtons)
{
    Open(BOARD_TYPE_SM_CUSTOM);
    colorRGBA colour{255, 0, 128, 255};
    {
        LogCapture log;
        EXPECT_FALSE(b->GraphicDisplayControl(0, GRAPHIC_DISPLAY_CLEAR, nullptr));
        EXPECT_TRUE(Logged(log, "Invalid 'number' argument (0) to GraphicDisplayControl")) << log.All();
    }
    {
        LogCapture log;
        EXPECT_FALSE(b->GraphicDisplayControl(2, GRAPHIC_DISPLAY_ROW_COLOR, &colour));
        EXPECT_TRUE(Logged(log, "Invalid 'row' argument to GraphicDisplayControl")) << log.All();
    }
    ASSERT_TRUE(b->GraphicDisplayControl(1, GRAPHIC_DISPLAY_ROW_COLOR, &colour));
    // The expected record is 38 bytes, with the row in the number field and the scaled colour at
    // bytes 4 to 7.
    EXPECT_EQ(Graphic().at(0), (Bytes{6, 19, 1, 0, 43, 149, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A failed colour record clears the halt.
    board->FailWrites(1);
    EXPECT_FALSE(b->GraphicDisplayControl(0, GRAPHIC_DISPLAY_ROW_COLOR, &colour));
    EXPECT_EQ(board->HaltsCleared(), 1);
    LogCapture log;
    EXPECT_FALSE(b->GraphicDisplayControl(eGraphicDisplayGroup_ME1, GRAPHIC_DISPLAY_SET_CURRENT_GROUP, nullptr));
    EXPECT_FALSE(b->GraphicDisplayWrite(eGraphicDisplayGroup_ME1, 0, "A", true));
    // Both the group switch and the group overload of GraphicDisplayWrite refuse on a custom
    // board, and the log must show the non-Keyboard message.
    EXPECT_TRUE(Logged(log, "GRAPHIC_DISPLAY_SET_CURRENT_GROUP called for non-Keyboard!")) << log.All();
}

// Button 31 is the last on a 32-button keyboard, so 32 and -1 are rejected. The brightness level 9
// goes out at byte 4, and an all-zero colour arrives as 43 in each colour byte.
TEST_F(OutputFixture, GraphicParametersAndBadCommands)
{
    Open(BOARD_TYPE_LG_KEYBOARD);
    ASSERT_EQ(b->GetLCDButtonCount(), 32);
    int level = 9;
    ASSERT_TRUE(b->GraphicDisplayControl(31, GRAPHIC_DISPLAY_BRIGHTNESS, &level));
    colorRGBA colour{0, 0, 0, 0};
    ASSERT_TRUE(b->GraphicDisplayControl(31, GRAPHIC_DISPLAY_COLOR, &colour));
    const auto records = Graphic();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Bytes(records[0].begin(), records[0].begin() + 8), (Bytes{6, 5, 31, 0, 9, 0, 0, 0}));
    EXPECT_EQ(Bytes(records[1].begin(), records[1].begin() + 8), (Bytes{6, 15, 31, 0, 43, 43, 43, 43}));

    struct Refusal
    {
        int number;
        int command;
        void* parameter;
        const char* message;
    };
    const Refusal refusals[] = {
        {32, GRAPHIC_DISPLAY_UPDATE, nullptr, "Invalid 'number' argument (32) to GraphicDisplayControl"},
        {-1, GRAPHIC_DISPLAY_HOME, nullptr, "Invalid 'number' argument (-1) to GraphicDisplayControl"},
        {0, GRAPHIC_DISPLAY_CONTRAST, nullptr, "param is NULL"},
        {0, GRAPHIC_DISPLAY_COLOR, nullptr, "param is NULL"},
        {0, GRAPHIC_DISPLAY_DATA_PART_1, &level, "Bad command 0x0000000B in GraphicDisplayControl"},
        {0, 21, &level, "Bad command 0x00000015 in GraphicDisplayControl"},
    };
    for (const Refusal& r : refusals)
    {
        LogCapture log;
        EXPECT_FALSE(b->GraphicDisplayControl(r.number, static_cast<eGraphicDisplayCommand>(r.command), r.parameter));
        EXPECT_TRUE(Logged(log, r.message)) << log.All();
    }
    // Still only the two records from above: no refusal sent anything.
    EXPECT_EQ(Graphic().size(), 2u);
    // Without a control channel every graphic operation fails quietly.
    OpenWithoutControl(BOARD_TYPE_SM_KEYBOARD);
    LogCapture log;
    EXPECT_FALSE(b->GraphicDisplayWrite(0, "A", true));
    EXPECT_FALSE(b->GraphicDisplayControl(0, GRAPHIC_DISPLAY_CLEAR, nullptr));
    EXPECT_EQ(log.All(), "");
}

TEST_F(OutputFixture, TBarAndJoystickCommands)
{
    Open(BOARD_TYPE_SM_TRANSITION);
    int count = 0x1234;
    int xyz[3] = {1, 2, 0x103};
    EXPECT_TRUE(b->TBarCtrl(1, TBAR_SET_INTEGRATION_COUNT, &count));
    EXPECT_TRUE(b->TBarCtrl(0, TBAR_CLEAR_LEDS, nullptr));
    EXPECT_FALSE(b->TBarCtrl(0, TBAR_SET_CONVERSION_BITS, nullptr));
    // T-bar records here are five bytes, the header plus one value byte, so the integration count
    // 0x1234 goes out as 0x34. A conversion-bits call with no value is refused.
    EXPECT_EQ(board->RecordsOfKind(kRecordTBar), (std::vector<Bytes>{{3, 1, 1, 0, 0x34}, {3, 7, 0, 0, 0}}));
    EXPECT_TRUE(b->JoystickControl(0, JOYSTICK_SET_CONVERSION_BITS, xyz));
    EXPECT_FALSE(b->JoystickControl(0, JOYSTICK_SET_INTEGRATION_COUNT, nullptr));
    // Conversion bits fill the three axis bytes, with 0x103 cut to 3. An integration count without
    // xyz is refused and sends nothing.
    EXPECT_EQ(board->RecordsOfKind(kRecordJoystick), (std::vector<Bytes>{{4, 2, 0, 0, 1, 2, 3}}));

    // Positions: calibrated and raw; without a parameter the board is read
    // but the command fails.
    board->SetTBarRaw(0, 4093);
    int position = 0;
    EXPECT_TRUE(b->TBarCtrl(0, TBAR_GET_CURRENT_POSITION, &position));
    // A raw 4093 reads back as 4095 when calibrated, and unchanged when raw.
    EXPECT_EQ(position, 4095);
    EXPECT_TRUE(b->TBarCtrl(0, TBAR_GET_CURRENT_POSITION_RAW, &position));
    EXPECT_EQ(position, 4093);
    board->ClearRecords();
    EXPECT_FALSE(b->TBarCtrl(0, TBAR_GET_CURRENT_POSITION, nullptr));
    EXPECT_EQ(board->RecordsOfKind(kRecordTBar).size(), 1u);
    board->SetJoystickRaw(2048, 0, 4095);
    int stick[3] = {};
    EXPECT_TRUE(b->JoystickControl(0, JOYSTICK_GET_CURRENT_POSITION, stick));
    // Raw values 2048, 0 and 4095 come back as 0, -2048 and 2048 on the three axes.
    EXPECT_EQ(std::vector<int>(stick, stick + 3), (std::vector<int>{0, -2048, 2048}));
    EXPECT_FALSE(b->JoystickControl(0, JOYSTICK_GET_CURRENT_POSITION_RAW, nullptr));

    // The calibration commands reach the T-bar and joystick objects.
    int hysteresis = 12;
    EXPECT_TRUE(b->TBarCtrl(1, TBAR_SET_HYSTERISIS, &hysteresis));
    EXPECT_EQ(b->TBarGetHysterisis(1), 12);
    int axisAndValue[2] = {2, 30};
    EXPECT_TRUE(b->JoystickControl(0, JOYSTICK_SET_HYSTERISIS, axisAndValue));
    EXPECT_EQ(b->JoyStickGetHysterisis(0, 2), 30);
    int limits[2] = {10, 4000};
    EXPECT_TRUE(b->TBarCtrl(0, TBAR_SET_LIMITS, limits));
    // The limits are saved in the board's environment, with min and max as the last two of five
    // fields.
    EXPECT_EQ(board->Environment(ENV_TBAR_1), "0,1,1,10,4000");
    TBarAdjustment adjustment{};
    EXPECT_TRUE(b->TBarCtrl(0, TBAR_GET_ADJUSTMENTS, &adjustment));
    EXPECT_EQ(adjustment.adj.max, 4000);
    EXPECT_TRUE(b->JoystickControl(0, JOYSTICK_RESET_ZERO, nullptr));
    // Resetting the joystick zero rewrites ENV_JOYSTICK_Y in the same five-field format.
    EXPECT_EQ(board->Environment(ENV_JOYSTICK_Y), "2048,1,1,-2048,2048");

    struct Refusal
    {
        bool tbar;
        int command;
        const char* message;
    };
    // The T-bar's unknown-command message names the number; the joystick's does not.
    const Refusal refusals[] = {
        {true, 0, "Unknown command 0 in TBarCtrl()"},
        {true, 12, "Unknown command 12 in TBarCtrl()"},
        {false, 10, "Unknown command in JoystickControl()"},
    };
    for (const Refusal& r : refusals)
    {
        LogCapture log;
        EXPECT_FALSE(r.tbar ? b->TBarCtrl(0, static_cast<eTBARCmd>(r.command), &count)
                            : b->JoystickControl(0, static_cast<eJOYSTICKCommand>(r.command), xyz));
        EXPECT_TRUE(Logged(log, r.message)) << log.All();
    }

    Open(BOARD_TYPE_SM_KEYBOARD);
    LogCapture log;
    // On a keyboard, both the T-bar and the joystick calls are refused, with their own messages,
    // and no record of any kind goes out.
    EXPECT_FALSE(b->TBarCtrl(0, TBAR_CLEAR_LEDS, nullptr));
    EXPECT_FALSE(b->JoystickControl(0, JOYSTICK_GET_CURRENT_POSITION, stick));
    EXPECT_TRUE(Logged(log, "Error: TBarCtrl called for non-Transition board"));
    EXPECT_TRUE(Logged(log, "Error: JoyStickControl called for non-Transition board"));
    EXPECT_TRUE(board->Records().empty());
}

TEST_F(OutputFixture, SelfTestAndEndpointReset)
{
    Open(BOARD_TYPE_SM_KEYBOARD);
    // The test id travels in the system record's data byte, at byte 2.
    EXPECT_TRUE(b->boardTest(FPGA_TEST));
    EXPECT_EQ(board->SystemRecords(PANEL_DO_DIAG_TEST).at(0)[2], FPGA_TEST);
    board->SetDiagResult(0);
    // A diag result of 0 fails the test, and so does a board that stays silent. SPI_TEST is
    // refused without sending, so three diag records go out in all.
    EXPECT_FALSE(b->boardTest(I2C_TEST));
    board->SetDiagResult(1);
    board->SetSilent(true);
    EXPECT_FALSE(b->boardTest(I2C_TEST));
    board->SetSilent(false);
    {
        LogCapture log;
        EXPECT_FALSE(b->boardTest(SPI_TEST));
        EXPECT_TRUE(Logged(log, "Unknown test"));
    }
    EXPECT_EQ(board->SystemRecords(PANEL_DO_DIAG_TEST).size(), 3u);

    LogCapture log;
    const int halts = board->HaltsCleared();
    // ResetEndpoint logs its call and clears exactly one more halt.
    EXPECT_TRUE(b->ResetEndpoint(5));
    EXPECT_TRUE(Logged(log, "BPanelUSB::ResetEndpoint(5)"));
    EXPECT_EQ(board->HaltsCleared(), halts + 1);
}

// A version text of 32 bytes without a NUL is cut to the caller's buffer and
// always terminated inside it.
TEST_F(OutputFixture, FirmwareVersionIsTerminatedWithinTheCallersLength)
{
    Open(BOARD_TYPE_SM_CUSTOM);
    board->SetFirmwareVersion(std::string(40, 'V'));
    // The lengths fall below, at and above the 32-byte reply. At most length - 1 characters may be
    // copied: 8 gives 7 characters and 64 gives all 32.
    for (int length : {1, 8, 32, 33, 64})
    {
        std::vector<char> buffer(static_cast<size_t>(length) + 8, '#');
        ASSERT_TRUE(b->GetFirmwareVersion(buffer.data(), length)) << length;
        const size_t expected = std::min(length - 1, 32);
        EXPECT_EQ(std::string(buffer.data()), std::string(expected, 'V')) << length;
        // Nothing written past the caller's length.
        for (size_t i = static_cast<size_t>(length); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], '#') << length << " at " << i;
    }
    char none[4] = {'#', '#', '#', '#'};
    // A zero length is refused, and nothing is written, not even a NUL.
    EXPECT_FALSE(b->GetFirmwareVersion(none, 0));
    EXPECT_EQ(none[0], '#');
}

// Two threads asking different questions of one board each get their own
// answer: a query's write and its reply read are never separated.
TEST_F(OutputFixture, ConcurrentQueriesEachGetTheirOwnReply)
{
    Open(BOARD_TYPE_SM_KEYBOARD);
    board->SetChecksum(0xABCD);
    board->SetFpgaRevision(0x1234);
    board->SetFirmwareVersion("7.42");
    std::atomic<int> wrong{0};
    // Each thread asks one kind of question 200 times, and any failed call or mismatched answer
    // counts as wrong.
    auto ask = [&](int which) {
        for (int i = 0; i < 200; ++i)
        {
            if (which == 0)
            {
                UINT16 checksum = 0;
                if (!b->GetFirmwareChecksum(&checksum) || checksum != 0xABCD)
                    ++wrong;
            }
            else if (which == 1)
            {
                UINT32 revision = 0;
                if (!b->GetFPGARevision(&revision) || revision != 0x1234)
                    ++wrong;
            }
            else
            {
                char text[16];
                if (!b->GetFirmwareVersion(text, sizeof text) || std::string(text) != "7.42")
                    ++wrong;
            }
        }
    };
    std::thread a(ask, 0), c(ask, 1), d(ask, 2);
    a.join();
    c.join();
    d.join();
    EXPECT_EQ(wrong.load(), 0);
}
} // namespace
