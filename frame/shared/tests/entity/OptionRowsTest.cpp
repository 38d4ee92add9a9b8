// The option rows of a text command: a word on the line is matched among the
// rows' words, an exact word winning and an abbreviation counting only when
// it begins one word alone.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cmd/CmdMgr.h"
#include "cmd/Command.h"
#include "cmd/MemoryConsole.h"
#include "entity/CmdOptions.h"

namespace
{
struct Clips
{
    eSysErrors Sat(int v) { return Note("sat", v); }
    eSysErrors SatClip(int v) { return Note("satclip", v); }
    eSysErrors SatGain(int v) { return Note("satgain", v); }
    eSysErrors Note(const char* name, int v)
    {
        calls.push_back(std::string(name) + "(" + std::to_string(v) + ")");
        return eERR_OK;
    }
    std::vector<std::string> calls;
};

TEST(OptionRows, AnExactWordWinsAndAnAbbreviationMustBeUnique)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"KEYC --sat 4", {"sat(4)"}},
        {"KEYC --satclip 9 --sat 4", {"sat(4)", "satclip(9)"}},
        {"KEYC --satc 9", {"satclip(9)"}},
        {"KEYC --satg=2", {"satgain(2)"}},
        {"KEYC --sa 1", {}}, // begins all three words: none
        {"KEYC --s 1", {}},
    };
    for (const Case& c : cases)
    {
        char buf[128] = {};
        std::strncpy(buf, c.line, sizeof buf - 1);
        char* argv[kMaxCmdArgs + 1] = {};
        int argc = 0;
        getArgs(buf, &argc, argv);
        MemoryConsole console;
        eSysErrors made = eERR_FAILED;
        Command cmd(eCMD_MECARD_KEYC, argc, argv, console.ui.get(), &made);
        Clips clips;
        using entity::IntOption;
        const entity::OptionsApplied done = entity::ApplyOptions(
            cmd, &clips, entity::OnFailure::Continue,
            IntOption("sat", 0, 100, [](Clips* p, int v) { return p->Sat(v); }),
            IntOption("satclip", 0, 100, [](Clips* p, int v) { return p->SatClip(v); }),
            IntOption("satgain", 0, 100, [](Clips* p, int v) { return p->SatGain(v); }));
        EXPECT_EQ(clips.calls, c.calls) << c.line;
        EXPECT_EQ(done.applied, static_cast<int>(c.calls.size())) << c.line;
    }
}
} // namespace
