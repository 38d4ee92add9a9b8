/*
 * Drives VideoFormatHandler::ProcessCmd with parsed VFS command lines against a fixed 1920x1080i
 * timing. Each case checks four results: the result code, the console reply, the calls made on the
 * command interface and the setter calls on a recording target. Vfs builds the Command from the
 * text, holds the settings and status the handler reads, and runs it. The table traces which
 * option wins when several are given (--new over --enum over --reset over edits) and how edits
 * recompute the dependent timing values. The second test covers queries, a non-VFS command and
 * missing interfaces.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "VideoFormatTestSupport.h"
#include "cmd/CmdLUT.h"
#include "cmd/CmdMgr.h"
#include "cmd/Command.h"
#include "cmd/MemoryConsole.h"
#include "platform/Log.h"
#include "video/VideoFormatHandler.h"
#include "video/VideoFormatSettings.h"

using Lines = std::vector<std::string>;

namespace
{
// The command interface: records each action and answers a given code.
struct RecordingCmdIF : VideoFormatCmdIF
{
    // Holds one entry per interface call, in order. All three methods return answer unchanged, so
    // rows can check that it is passed on as the result.
    Lines calls;
    eSysErrors answer = eERR_OK;
    eSysErrors SetDefaultsWithSameVFS() override
    {
        calls.push_back("SetDefaultsWithSameVFS");
        return answer;
    }
    eSysErrors SetFormatByName(const char* name) override
    {
        calls.push_back(std::string("SetFormatByName(") + name + ")");
        return answer;
    }
    eSysErrors SetFormatByFormatNumber(eVidFNumber n) override
    {
        calls.push_back("SetFormatByFormatNumber(" + std::to_string(n) + ")");
        return answer;
    }
};

// One VFS line against a timing: the target's setters are recorded, its
// getters are those of `current`.
struct Vfs
{
    // The line is copied with its terminator into text before getArgs receives a pointer, so the
    // string literal itself is never handed over. error is declared before current, so its eERR_OK
    // initialiser has already run when current's constructor receives its address.
    Vfs(const char* line, const vidf& timing, INT32 command = eCMD_FRAME_VFS)
        : text(line, line + std::strlen(line) + 1), current(timing, &error, false)
    {
        getArgs(text.data(), &argc, argv);
        cmd = std::make_unique<Command>(command, argc, argv, console.ui.get(), nullptr);
    }
    eSysErrors Run()
    {
        // current fills both settings arguments and status fills all three status arguments, so
        // reads and edits start from the same timing.
        return handler.ProcessCmd(cmd.get(), &cmdIF, &target, &current, &current, &status, &status, &status);
    }

    std::vector<char> text;
    char* argv[kMaxCmdArgs + 1];
    int argc = 0;
    eSysErrors error = eERR_OK;
    MemoryConsole console;
    std::unique_ptr<Command> cmd;
    VideoFormatSettings current;
    VideoFormatStatus status;
    RecordingSetIF target;
    RecordingCmdIF cmdIF;
    VideoFormatHandler handler;
};

// H total 2640, H active 1920, H front porch 528 (position 192, sync 44);
// V total 1125, V active 1080, V front porch 4 (position 41, sync 10).
vidf I50()
{
    // Worked: position 192 = 2640 - 1920 - 528, and the clock 74.25 equals 2640 pixels times 28125
    // lines per second (74 250 000).
    return MakeVidf("1920x1080i @50", 28125, 44, 1920, 528, 2640, 50.0f, 10, 1080, 4, 1125, 74.25f, 'I');
}

// Builds the nine setter calls that a custom edit writes, in the handler's order. H sync stays at
// 44 and V sync at 10, so only the values that vary are parameters.
Lines Written(const char* hfp, const char* hact, const char* htot, const char* vfp, const char* vtot,
              const char* clock)
{
    return {std::string("HorSync(44)"), std::string("HorActive(") + hact + ")", std::string("HorFrPorch(") + hfp + ")",
            std::string("HorTotal(") + htot + ")", "VertSync(10)", "VertActive(1080)",
            std::string("VertFrPorch(") + vfp + ")", std::string("VertTotal(") + vtot + ")",
            std::string("PixelClock(") + clock + ")"};
}
} // namespace

TEST(VideoFormatVFS, OptionTable)
{
    // A zero H sync makes even a bare VFS fail with eERR_VIDFMT_HSYNC_CALC instead of the
    // parameter error, which shows the timing is checked before the options.
    vidf badSync = I50();
    badSync.usiHorSyncPixels = 0;
    // What an edit that changes nothing writes back: the I50 values as they were.
    const Lines unchanged = Written("528", "1920", "2640", "4", "1125", "74.25");
    struct Row
    {
        const char* line;
        vidf timing;
        eSysErrors answer; // of the command interface
        eSysErrors result;
        std::string reply;
        Lines actions;
        Lines written;
    };
    // The rows show which option wins. --new beats --hsync, --enum and --reset; --enum beats
    // --reset; --reset beats --htot. Only the chosen interface call is made, and its answer
    // becomes the result. --enum 5000 and --enum 0 are refused before any call, while 4700 reaches
    // the interface. Worked: --htot 2200 keeps position 192, giving front porch 2200 - 1920 - 192
    // = 88 and clock 2200 x 28125 = 61 875 000. After --hact 2000 the kept position gives front
    // porch 2640 - 2000 - 192 = 448, which stays when --hfp 79 is refused.
    const Row rows[] = {
        {"VFS", I50(), eERR_OK, eERR_CMD_PARAM_ERROR, "VFS -e -8999", {}, {}},
        {"VFS", badSync, eERR_OK, eERR_VIDFMT_HSYNC_CALC, "VFS -e -4991", {}, {}},
        {"VFS --enum 5000", I50(), eERR_OK, eERR_CMD_PARAM_ERROR, "VFS -e -8999", {}, {}},
        {"VFS --enum 0", I50(), eERR_OK, eERR_CMD_PARAM_ERROR, "VFS -e -8999", {}, {}},
        {"VFS --enum 4700", I50(), eERR_NOT_FOUND, eERR_NOT_FOUND, "VFS -e -9993", {"SetFormatByFormatNumber(4700)"},
         {}},
        {"VFS --new \"1920x1080i @50\" --hsync 5", I50(), eERR_OK, eERR_OK, "VFS -e +0000",
         {"SetFormatByName(1920x1080i @50)"}, {}},
        {"VFS --new Nope --enum 2900 --reset", I50(), eERR_VIDFMT_NAME_SIZE, eERR_VIDFMT_NAME_SIZE, "VFS -e -4994",
         {"SetFormatByName(Nope)"}, {}},
        {"VFS --enum 2900 --reset", I50(), eERR_OK, eERR_OK, "VFS -e +0000", {"SetFormatByFormatNumber(2900)"}, {}},
        {"VFS --reset --htot 2200", I50(), eERR_FAILED, eERR_FAILED, "VFS -e -9999", {"SetDefaultsWithSameVFS"}, {}},
        // Custom edits: the working copy keeps the position, the clock follows the total.
        {"VFS --htot 2200", I50(), eERR_OK, eERR_OK, "VFS -e +0000", {},
         Written("88", "1920", "2200", "4", "1125", "61.875")},
        {"VFS --htot 2111", I50(), eERR_OK, eERR_CMD_PARAM_ERROR, "VFS -e -8999", {}, {}},
        {"VFS --hsync 0", I50(), eERR_OK, eERR_CMD_PARAM_ERROR, "VFS -e -8999", {}, {}},
        {"VFS --hsync x", I50(), eERR_OK, eERR_CMD_PARAM_ERROR, "VFS -e -8999", {}, {}},
        {"VFS --name Mine", I50(), eERR_OK, eERR_OK, "VFS -e +0000", {},
         [&] {
             // The name is written first, then the whole unchanged timing.
             Lines l{"Name(Mine)"};
             l.insert(l.end(), unchanged.begin(), unchanged.end());
             return l;
         }()},
        {"VFS --name Mine --hsync 0", badSync, eERR_OK, eERR_VIDFMT_HSYNC_CALC, "VFS -e -4991", {}, {"Name(Mine)"}},
        // hfp's range comes from the copy's position limits after hact and
        // the totals before the command: 2000 active leaves 80..676.
        {"VFS --hact 2000 --hfp 100", I50(), eERR_OK, eERR_OK, "VFS -e +0000", {},
         Written("100", "2000", "2640", "4", "1125", "74.25")},
        {"VFS --hact 2000 --hfp 79", I50(), eERR_OK, eERR_OK, "VFS -e +0000", {},
         Written("448", "2000", "2640", "4", "1125", "74.25")},
        // A front porch below 0 is never in range (it would wrap to 65531).
        {"VFS --hact 100 --hfp -5", I50(), eERR_OK, eERR_OK, "VFS -e +0000", {},
         Written("2348", "100", "2640", "4", "1125", "74.25")},
        {"VFS --hact 100 --hfp 0", I50(), eERR_OK, eERR_OK, "VFS -e +0000", {},
         Written("0", "100", "2640", "4", "1125", "74.25")},
        // vact keeps the position (V front porch 84), vfp moves it (10: position
        // 115), vtot keeps it again (front porch 1200 - 115 - 1000 = 85).
        {"VFS --vact 1000 --vfp 10 --vtot 1200", I50(), eERR_OK, eERR_OK, "VFS -e +0000", {},
         [] {
             // Worked: the clock scales with V total at 25 frames per second (74 250 000 / (2640 x
             // 1125)), so 2640 x 1200 x 25 = 79 200 000. Index 5 is VertActive, the only other
             // value that differs from Written.
             Lines l = Written("528", "1920", "2640", "85", "1200", "79.2");
             l[5] = "VertActive(1000)";
             return l;
         }()},
        {"VFS --vtot 1120", I50(), eERR_OK, eERR_CMD_PARAM_ERROR, "VFS -e -8999", {}, {}},
        // An option outside its range is passed over; the others apply.
        {"VFS --vsync 40 --vact 2000 --vtot 1130", I50(), eERR_OK, eERR_OK, "VFS -e +0000", {},
         [] {
             // V total 1130 keeps position 41, so front porch = 1130 - 1080 - 41 = 9 and clock =
             // 2640 x 1130 x 25 = 74 580 000. Index 4 is VertSync, now 40; --vact 2000 is dropped.
             Lines l = Written("528", "1920", "2640", "9", "1130", "74.58");
             l[4] = "VertSync(40)";
             return l;
         }()},
    };
    // Each row gets a fresh Vfs, so recordings and the console start empty. The interface answer
    // is set before Run. The log is captured here but not checked.
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.line);
        Vfs f(r.line, r.timing);
        f.cmdIF.answer = r.answer;
        LogCapture quiet;
        EXPECT_EQ(f.Run(), r.result);
        EXPECT_EQ(f.console.Take(), r.reply);
        EXPECT_EQ(f.cmdIF.calls, r.actions);
        EXPECT_EQ(f.target.calls, r.written);
    }
}

TEST(VideoFormatVFS, QueriesOtherCommandsAndMissingInterfaces)
{
    {
        // The settings answer repeats the timing, with polarities and scan written as character
        // codes (80 for 'P', 73 for 'I') and VFEnum 2, the custom number that MakeVidf sets; no
        // setter runs.
        Vfs f("VFS --qsettings", I50());
        EXPECT_EQ(f.Run(), eERR_OK);
        EXPECT_EQ(f.console.Take(),
                  "VFS -e +0000<VideoFormat Num=\"0\">\n  <Name>1920x1080i @50</Name>\n  <HFreq>28125</HFreq>\n"
                  "  <HSync>44</HSync>\n  <HActive>1920</HActive>\n  <HFP>528</HFP>\n  <HTotal>2640</HTotal>\n"
                  "  <VFreq>50.000000</VFreq>\n  <VSync>10</VSync>\n  <VActive>1080</VActive>\n  <VFP>4</VFP>\n"
                  "  <VTotal>1125</VTotal>\n  <HSP>80</HSP>\n  <VSP>80</VSP>\n  <AR>1.777778</AR>\n"
                  "  <Interlaced>73</Interlaced>\n  <PixelClk>74.250000</PixelClk>\n  <VFType>4</VFType>\n"
                  "  <VFEnum>2</VFEnum>\n</VideoFormat>\n");
        EXPECT_TRUE(f.target.calls.empty());
    }
    {
        // The status has no fields: the answer holds no section.
        Vfs f("VFS --qstatus --hsync 5", I50());
        // The query is answered and --hsync is not applied.
        EXPECT_EQ(f.Run(), eERR_OK);
        EXPECT_EQ(f.console.Take(), "VFS -e +0000");
        EXPECT_TRUE(f.target.calls.empty());
    }
    {
        // A command number other than VFS is refused with eERR_CMD_NOT_FOUND, and the reply has
        // the same form.
        Vfs f("SRC --hsync 5", I50(), eCMD_FRAME_SRC);
        EXPECT_EQ(f.Run(), eERR_CMD_NOT_FOUND);
        EXPECT_EQ(f.console.Take(), "SRC -e -9000");
    }
    {
        Vfs f("VFS --hsync 5", I50());
        // A null seventh argument, or a null command, returns eERR_NO_IMPLEMENTOR before anything
        // is replied or written.
        EXPECT_EQ(f.handler.ProcessCmd(f.cmd.get(), &f.cmdIF, &f.target, &f.current, &f.current, &f.status, nullptr,
                                       &f.status),
                  eERR_NO_IMPLEMENTOR);
        EXPECT_EQ(f.handler.ProcessCmd(nullptr, &f.cmdIF, &f.target, &f.current, &f.current, &f.status, &f.status,
                                       &f.status),
                  eERR_NO_IMPLEMENTOR);
        EXPECT_EQ(f.console.Take(), "");
        EXPECT_TRUE(f.target.calls.empty());
    }
}
