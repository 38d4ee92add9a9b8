/*
 * Tests of Command's option readers and of CmdOptionParser, run on lines split by getArgs just as
 * the manager splits them. Line owns the text that argv points into, so it has to outlive every
 * Command built from it. Each Reader factory binds an option letter or word, together with any
 * bounds or default, and returns the reader's bool and the value left in a variable that started
 * as 77, so an untouched variable prints as "77". Further tests check the sixteen-argument limit,
 * abbreviation and ambiguity in the parser, and two threads reading options at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <thread>

#include "cmd/CmdMgr.h"
#include "cmd/CmdOptionParser.h"
#include "cmd/Command.h"

namespace
{
// A line split as the manager splits it, kept alive with its Command.
struct Line
{
    // The buffer is complete before getArgs writes pointers into it and never grows afterwards, so
    // argv stays valid while the Line lives.
    explicit Line(const std::string& line) : text(line.begin(), line.end())
    {
        text.push_back('\0');
        getArgs(text.data(), &argc, argv);
    }
    std::vector<char> text;
    char* argv[kMaxCmdArgs + 1];
    int argc = 0;
};

template <class T>
std::string Str(T v)
{
    // Uses default stream formatting, so 0.25f prints as "0.25" and the largest unsigned prints as
    // "4294967295".
    std::ostringstream o;
    o << v;
    return o.str();
}

// A reader applied to a command: its result and the value it left in a
// variable that started as the sentinel 77.
using Reader = std::function<std::pair<bool, std::string>(const Command&)>;

Reader Int(char o)
{
    return [o](const Command& c) { int v = 77; bool r = c.GetInt(o, v); return std::make_pair(r, Str(v)); };
}
Reader IntIn(char o, int lo, int hi)
{
    return [=](const Command& c) { int v = 77; bool r = c.GetInt(o, v, lo, hi); return std::make_pair(r, Str(v)); };
}
// The rows show that a value out of range, or a missing option, yields the default and true: "-x
// 11" with bounds 0..10 and default 3 gives "3".
Reader IntDef(char o, int lo, int hi, int def)
{
    return [=](const Command& c) {
        int v = 77;
        bool r = c.GetInt(o, v, lo, hi, def);
        return std::make_pair(r, Str(v));
    };
}
Reader HexInt(char o)
{
    return [o](const Command& c) { int v = 77; bool r = c.GetHex(o, v); return std::make_pair(r, Str(v)); };
}
// Hex "100" is 256, which lies beyond 255, so the reader yields the default 9 and returns true.
Reader HexIntIn(char o, int lo, int hi, int def)
{
    return [=](const Command& c) {
        int v = 77;
        bool r = c.GetHex(o, v, lo, hi, def);
        return std::make_pair(r, Str(v));
    };
}
Reader HexUnsigned(char o)
{
    return [o](const Command& c) { unsigned v = 77; bool r = c.GetHex(o, v); return std::make_pair(r, Str(v)); };
}
Reader Float(char o)
{
    return [o](const Command& c) { float v = 77; bool r = c.GetFloat(o, v); return std::make_pair(r, Str(v)); };
}
Reader FloatIn(char o, float lo, float hi)
{
    return [=](const Command& c) {
        float v = 77;
        bool r = c.GetFloat(o, v, lo, hi);
        return std::make_pair(r, Str(v));
    };
}
Reader FloatDef(char o, float lo, float hi, float def)
{
    return [=](const Command& c) {
        float v = 77;
        bool r = c.GetFloat(o, v, lo, hi, def);
        return std::make_pair(r, Str(v));
    };
}
Reader Text(char o)
{
    return [o](const Command& c) {
        std::string s = "77";
        bool r = c.GetString(o, s);
        return std::make_pair(r, s);
    };
}
Reader Flag(char o)
{
    return [o](const Command& c) { return std::make_pair(c.OptionPresent(o), std::string()); };
}
// Each word reader looks only for its own word, so "--h 5" matches both hpos and hsize in the
// single-word rows.
Reader WordInt(const char* w, int lo, int hi)
{
    return [=](const Command& c) { int v = 77; bool r = c.GetInt(w, v, lo, hi); return std::make_pair(r, Str(v)); };
}
Reader WordHex(const char* w)
{
    return [=](const Command& c) { unsigned v = 77; bool r = c.GetHex(w, v); return std::make_pair(r, Str(v)); };
}
Reader WordFloat(const char* w, float lo, float hi)
{
    return [=](const Command& c) {
        float v = 77;
        bool r = c.GetFloat(w, v, lo, hi);
        return std::make_pair(r, Str(v));
    };
}
Reader WordText(const char* w)
{
    return [=](const Command& c) {
        std::string s = "77";
        // Passes the word as std::string, which calls a different GetOptionString overload from
        // the letter overload that Handle uses.
        bool r = c.GetOptionString(std::string(w), s);
        return std::make_pair(r, s);
    };
}
Reader WordFlag(const char* w)
{
    return [=](const Command& c) { return std::make_pair(c.OptionPresent(std::string(w)), std::string()); };
}
Reader Query()
{
    return [](const Command& c) { return std::make_pair(c.IsQuery(), std::string()); };
}
Reader Help()
{
    return [](const Command& c) { return std::make_pair(c.IsHelpRequest(), std::string()); };
}
Reader List()
{
    return [](const Command& c) { return std::make_pair(c.IsListRequest(), std::string()); };
}
} // namespace

TEST(CommandOptions, ReadersFollowTheOptionRules)
{
    struct Row
    {
        const char* line;
        Reader reader;
        bool result;
        const char* value;
    };
    // A repeated option yields its first value, "--" ends option reading, "12abc" reads as 12, and
    // a value too large for int fails. "-x -5" takes "-5" as the value rather than as an option.
    const Row rows[] = {
        // Letter options: next word, attached, clusters, negatives.
        {"CMD -x 5", Int('x'), true, "5"},
        {"CMD -x5", Int('x'), true, "5"},
        {"CMD -x -5", Int('x'), true, "-5"},
        {"CMD -vx12", Int('x'), true, "12"},
        {"CMD -y 3 -x 4", Int('x'), true, "4"},
        {"CMD -x 3 -x 4", Int('x'), true, "3"},
        {"CMD 9 -x 7", Int('x'), true, "7"},
        {"CMD -x", Int('x'), false, "77"},
        {"CMD -- -x 7", Int('x'), false, "77"},
        {"CMD --x 7", Int('x'), false, "77"},
        {"CMD --slot 8 -o 3", Int('o'), true, "3"},
        {"CMD -x abc", Int('x'), false, "77"},
        {"CMD -x 12abc", Int('x'), true, "12"},
        {"CMD -x 99999999999", Int('x'), false, "77"},
        {"CMD -x abc", Text('x'), true, "abc"},
        {"CMD -x \"a b\"", Text('x'), true, "a b"},
        {"CMD -y", Text('x'), false, "77"},
        // Bounds, inclusive, and defaults.
        {"CMD -x 10", IntIn('x', 0, 10), true, "10"},
        {"CMD -x 11", IntIn('x', 0, 10), false, "77"},
        {"CMD -x -1", IntIn('x', 0, 10), false, "77"},
        {"CMD -x 11", IntDef('x', 0, 10, 3), true, "3"},
        {"CMD", IntDef('x', 0, 10, 3), true, "3"},
        {"CMD -x 4", IntDef('x', 0, 10, 3), true, "4"},
        // Hexadecimal and floating point.
        {"CMD -c ff", HexInt('c'), true, "255"},
        {"CMD -c 0x1F", HexInt('c'), true, "31"},
        {"CMD -c zz", HexInt('c'), false, "77"},
        {"CMD -c FFFFFFFF", HexUnsigned('c'), true, "4294967295"},
        {"CMD -c 100", HexIntIn('c', 0, 255, 9), true, "9"},
        {"CMD -c fe", HexIntIn('c', 0, 255, 9), true, "254"},
        {"CMD -f 0.25", Float('f'), true, "0.25"},
        {"CMD -f -1.5", Float('f'), true, "-1.5"},
        {"CMD -f 1.5", FloatIn('f', 0, 1), false, "77"},
        {"CMD -f 1", FloatIn('f', 0, 1), true, "1"},
        {"CMD -f 1.5", FloatDef('f', 0, 1, 0.5f), true, "0.5"},
        // Flags.
        {"CMD -q", Flag('q'), true, ""},
        {"CMD -xq", Flag('q'), true, ""},
        {"CMD -x q", Flag('q'), false, ""},
        {"CMD --q", Flag('q'), false, ""},
        // Word options: next word, "=", abbreviations, negatives.
        {"RECT --hpos 100", WordInt("hpos", -32767, 32767), true, "100"},
        {"RECT --hpos=100", WordInt("hpos", -32767, 32767), true, "100"},
        {"RECT --hp 5", WordInt("hpos", -32767, 32767), true, "5"},
        {"RECT --h 5", WordInt("hpos", -32767, 32767), true, "5"},
        {"RECT --h 5", WordInt("hsize", 0, 4096), true, "5"},
        {"RECT --hpos -100", WordInt("hpos", -32767, 32767), true, "-100"},
        {"RECT --hpos=-100", WordInt("hpos", -32767, 32767), true, "-100"},
        {"RECT --hpos 40000", WordInt("hpos", -32767, 32767), false, "77"},
        {"RECT --hposx 5", WordInt("hpos", -32767, 32767), false, "77"},
        {"RECT --vpos 1 --hpos 2", WordInt("hpos", -32767, 32767), true, "2"},
        {"RECT -hpos 5", WordInt("hpos", -32767, 32767), false, "77"},
        {"RECT --hpos", WordInt("hpos", -32767, 32767), false, "77"},
        {"RECT --=5", WordInt("hpos", -32767, 32767), false, "77"},
        {"RECT -- --hpos 5", WordInt("hpos", -32767, 32767), false, "77"},
        {"RECT --hpos=", WordText("hpos"), true, ""},
        {"RECT --name \"big cam\"", WordText("name"), true, "big cam"},
        {"RECT --name --other", WordText("name"), true, "--other"},
        {"CMD --mask=ff", WordHex("mask"), true, "255"},
        {"CMD --gain 1.5", WordFloat("gain", 0, 2), true, "1.5"},
        {"CMD --gain 2.5", WordFloat("gain", 0, 2), false, "77"},
        {"CMD --slot 8", WordFlag("slot"), true, ""},
        {"CMD --sl", WordFlag("slot"), true, ""},
        {"CMD --slot=8", WordFlag("slot"), false, ""},
        {"CMD --slots", WordFlag("slot"), false, ""},
        // Help, list and query.
        {"CMD --help", Help(), true, ""},
        {"CMD --he", Help(), true, ""},
        {"CMD -help", Help(), false, ""},
        {"CMD --list", List(), true, ""},
        {"CMD --help", List(), false, ""},
        {"CMD -?", Query(), true, ""},
        {"CMD --?", Query(), true, ""},
        {"CMD -x?", Query(), true, ""},
        {"CMD ?", Query(), false, ""},
        {"CMD -x", Query(), false, ""},
        {"CMD --x", Query(), false, ""},
    };
    for (const Row& r : rows)
    {
        Line line(r.line);
        // No connection or table is given, because only the reading of options is tested.
        Command cmd(0, line.argc, line.argv, nullptr, nullptr);
        auto got = r.reader(cmd);
        EXPECT_EQ(got.first, r.result) << r.line;
        EXPECT_EQ(got.second, r.value) << r.line;
    }
}

// Readers must not modify argv. Only sixteen arguments, indices 0 through 15, are ever looked at,
// and an argc larger than the array stops at its null terminator.
TEST(CommandOptions, ReadersLeaveTheArgumentsAloneAndSeeSixteenOfThem)
{
    Line line("CMD 1 2 3 4 5 6 7 8 9 10 11 12 -x 5");
    const std::vector<std::string> before(line.argv, line.argv + line.argc);
    Command cmd(0, line.argc, line.argv, nullptr, nullptr);
    int x = 0;
    EXPECT_TRUE(cmd.GetInt('x', x));
    EXPECT_TRUE(cmd.OptionPresent('x'));
    EXPECT_EQ(std::vector<std::string>(line.argv, line.argv + line.argc), before);

    // Arguments past the sixteenth are never read.
    std::vector<std::string> words = {"CMD"};
    for (int i = 1; i <= 15; ++i)
        words.push_back("w");
    words.push_back("-x");
    words.push_back("5");
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    Command longer(0, static_cast<int>(words.size()), argv.data(), nullptr, nullptr);
    EXPECT_FALSE(longer.GetInt('x', x));
    argv[15] = words[16].data(); // "-x" as the sixteenth argument: its value lies beyond
    EXPECT_FALSE(longer.GetInt('x', x));
    // The flag is found at index 15 even though its value is not, so OptionPresent succeeds where
    // GetInt fails.
    EXPECT_TRUE(longer.OptionPresent('x'));

    // An argument count larger than the array stops at its null end.
    char* shortArgv[] = {words[0].data(), words[16].data(), nullptr};
    // argc claims 9, but argv ends after "-x", so the value is never found.
    Command lying(0, 9, shortArgv, nullptr, nullptr);
    EXPECT_FALSE(lying.GetInt('x', x));
}

// Short options come from "ab:", where b takes an argument. "--h" and "--po" are ambiguous
// prefixes and give kError, while "--pos" matches its own name exactly. "--zo" matches two options
// with the same value 5, so it is not an error. "-ab9" gives a, then b with "9", and the next "-b"
// takes "-c" as its argument. Nothing after "--" is returned.
TEST(CommandOptions, ParserAbbreviationAndAmbiguity)
{
    const CmdOptionParser::LongOption opts[] = {
        {"hpos", CmdOptionParser::kRequiredArgument, 1},
        {"hsize", CmdOptionParser::kRequiredArgument, 2},
        {"pos", CmdOptionParser::kNoArgument, 3},
        {"position", CmdOptionParser::kNoArgument, 4},
        {"zoom", CmdOptionParser::kRequiredArgument, 5},
        {"zoomx", CmdOptionParser::kRequiredArgument, 5},
    };
    struct Row
    {
        const char* line;
        std::vector<std::pair<int, std::string>> results; // value and argument ("-" for none)
    };
    const int E = CmdOptionParser::kError;
    const Row rows[] = {
        {"C --h 5", {{E, "-"}}},
        {"C --hp 5", {{1, "5"}}},
        {"C --hs=7 --hpos 8", {{2, "7"}, {1, "8"}}},
        {"C --pos", {{3, "-"}}},
        {"C --posi", {{4, "-"}}},
        {"C --po", {{E, "-"}}},
        {"C --zo 1", {{5, "1"}}},
        {"C --pos=1 -a -", {{E, "-"}, {'a', "-"}}},
        {"C -ab9 -b -c", {{'a', "-"}, {'b', "9"}, {'b', "-c"}}},
        {"C -b", {{E, "-"}}},
        {"C -z: x --nope=3 -- -a", {{E, "-"}, {E, "-"}, {E, "-"}}},
    };
    for (const Row& r : rows)
    {
        Line line(r.line);
        CmdOptionParser parser(line.argc, line.argv, "ab:", opts, std::size(opts));
        std::vector<std::pair<int, std::string>> got;
        // Arg is null for options without an argument, and that is recorded as "-".
        for (int v = parser.Next(); v != CmdOptionParser::kEnd; v = parser.Next())
            got.emplace_back(v, parser.Arg() ? parser.Arg() : "-");
        EXPECT_EQ(got, r.results) << r.line;
    }
}

TEST(CommandOptions, TwoConnectionsReadOptionsAtTheSameTime)
{
    // With one option-parser state for the whole process, interleaved reads
    // lose their place; each read here keeps its own.
    auto reader = [](const char* text, char letter, const char* word, int expectLetter, int expectWord,
                     bool* ok) {
        Line line(text);
        Command cmd(0, line.argc, line.argv, nullptr, nullptr);
        // Stops at the first mismatch, and ok keeps the failure for the main thread.
        for (int i = 0; i < 3000 && *ok; ++i)
        {
            int a = 0, b = 0;
            *ok = cmd.GetInt(letter, a) && a == expectLetter && cmd.GetInt(word, b, -1000, 1000) &&
                  b == expectWord && !cmd.OptionPresent('q');
        }
    };
    bool ok1 = true, ok2 = true;
    // The two lines use different letters and words and neither contains q, so a read that takes
    // the other thread's parsing position returns a wrong value or finds q.
    std::thread t1(reader, "A 1 2 -x 11 3 --hpos 12 4", 'x', "hpos", 11, 12, &ok1);
    std::thread t2(reader, "B -y 21 --vpos=22 -z -1", 'y', "vpos", 21, 22, &ok2);
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}
