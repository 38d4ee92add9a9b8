// The store against its rules written out plainly on a pugixml tree
// (ReferenceStore.h), over random runs of every operation: documents built
// from nothing, the same documents parsed back, and parsed documents of any
// shape (text and CDATA beside elements, comments, sections without "Num").
// Every result code, every read, every report of a value without text and
// every printed byte (both text forms, the console print and the saved file)
// must be the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "ReferenceStore.h"
#include "platform/Log.h"
#include "xml/XMLDataPugi.h"

namespace
{
// A 64-bit linear congruential generator. Each seed gives a fixed sequence, so a failing run can
// be replayed from the seed shown in its message.
struct Rng
{
    // Set by aggregate initialisation, as in Rng{seed}. Multiplication and addition wrap modulo
    // 2^64.
    std::uint64_t state;
    std::uint32_t operator()(std::uint32_t n)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Only the top 31 bits are used, reduced modulo n. For example, n = 2 yields 0 or 1. n
        // must be nonzero.
        return static_cast<std::uint32_t>(state >> 33) % n;
    }
    template <class T, size_t N>
    const T& Pick(const T (&items)[N])
    {
        // N is deduced from the array, so growing a table changes which draws every later step
        // sees for every seed.
        return items[(*this)(static_cast<std::uint32_t>(N))];
    }
};

// Labels of sections and values: two share the element string "HPos", and
// one is outside the table (its element string is "").
const eDataLabel kSections[] = {eRectTag, eCropTag, eInput, eHPos, static_cast<eDataLabel>(kDataLabelCount + 5)};
// eRectTag is also used as a section label, and the last entry is outside the table, so lookups by
// tag and by label are both exercised on odd input.
const eDataLabel kValues[] = {eHPos, eVideoFormatHPos, eVPos, eTestINT32, eTestString, eRectTag,
                              static_cast<eDataLabel>(kDataLabelCount + 5)};
// Names given as strings; the last is no XML name (printed as it is, so the
// document no longer parses).
const char* const kNames[] = {"Rect", "HPos", "Vpos", "X", "", "Crop", "a<b"};
// Covers leading spaces, all-space text, markup characters, control and high bytes, the CDATA
// terminator and number-like text.
const char* const kTexts[] = {"",         " ",         "  ab",          "a<b&c>d", "\t\r\n x",
                              "\x01\x1f", "\xc3\xa9\xff", "q\"'",  "]]>",     "   ",
                              "123",      "-7",        "0x1F",          "a&#1;b"};
// Includes values above the signed 32-bit range.
const UINT32 kNums[] = {0, 1, 2, 7, 4294967295u, 2147483648u};

// Lets the compiler check each call's arguments against its format string.
std::string Fmt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats in two passes. The first vsnprintf on nullptr only measures the length. The second
// writes into n + 1 bytes to leave room for the terminator, which resize then drops. va_copy is
// needed because the first pass consumes ap.
std::string Fmt(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(s.data(), s.size(), fmt, again);
    va_end(again);
    s.resize(static_cast<size_t>(n));
    return s;
}

// Keeps a null result ("(none)") apart from an empty string ("\"\""), so EXPECT_EQ can tell a
// missing value from an empty one.
std::string Shown(const char* s)
{
    return s ? "\"" + std::string(s) + "\"" : "(none)";
}

// Both stores, driven alike.
class Pair
{
public:
    // bOddNames: names that make the text unparsable are used too.
    explicit Pair(bool bOddNames) : m_store(nullptr, &m_created), m_names(bOddNames ? 7 : 6) {}
    // Both sides parse the same text. m_names keeps its default of 6, so parsed pairs never write
    // the name that breaks parsing.
    explicit Pair(const std::string& text) : m_store(text.c_str(), &m_created), m_ref(text.c_str()) {}

    // One random operation on both; a mismatch fails the test with `what`.
    void Step(Rng& rnd, const std::string& what)
    {
        // These six draws happen on every step, whatever operation is chosen. Only some cases draw
        // more.
        const eDataLabel section = rnd.Pick(kSections);
        const eDataLabel value = rnd.Pick(kValues);
        // Index 6 ("a<b") is reachable only when m_names is 7.
        const char* name = kNames[rnd(m_names)];
        const char* text = rnd.Pick(kTexts);
        const UINT32 num = rnd.Pick(kNums);
        const bool flag = rnd(2) != 0;
        // The reference is driven by the element string and the store by the label, so the store's
        // label-to-string mapping is checked as well.
        const char* tag = ::GetTag(value);
        LogCapture log;
        // Repeated case labels weight the draw: section creation takes 3 of the 22 outcomes.
        // Outcomes 20 and 21 fall to the default and compare both text forms.
        switch (rnd(22))
        {
        case 0:
        case 1:
        case 2:
            Same(m_store.CreateAndSelectSection(section, num, flag), m_ref.CreateAndSelectSection(section, num, flag),
                 what + " CreateAndSelectSection");
            break;
        case 3:
            Same(m_store.CreateNewSection(name, num, flag), m_ref.CreateNewSection(name, num, flag),
                 what + " CreateNewSection");
            break;
        case 4:
        case 5:
            Same(m_store.SelectSection(section, num), m_ref.SelectSection(section, num), what + " SelectSection");
            break;
        case 6:
        case 7:
            Same(m_store.UnSelectSection(section, num), m_ref.UnSelectSection(section, num),
                 what + " UnSelectSection");
            break;
        case 8:
            Same(m_store.UnSelectSection(name, num), m_ref.UnSelectSection(name, num), what + " UnSelectSection(name)");
            break;
        case 9:
            // One time in three the current section is deleted unconditionally. Otherwise it is
            // deleted only when the reference reports it empty.
            if (rnd(3) == 0)
            {
                Same(m_store.DeleteCurrentSection(), m_ref.DeleteCurrentSection(), what + " DeleteCurrentSection");
            }
            else if (m_ref.IsCurrentSectionEmpty())
            {
                // A writer's empty section, removed as it closes.
                Same(m_store.DeleteCurrentSection(), m_ref.DeleteCurrentSection(), what + " delete empty");
            }
            break;
        case 10:
        case 11:
            TypedWrite(rnd, value, flag, what);
            break;
        case 12:
            // The reference has no AddString, so the helper below applies the store's trimming
            // rule before calling AddValue.
            Same(m_store.AddString(value, text, flag), AddString(tag, text, flag, false), what + " AddString");
            break;
        case 13:
            Same(m_store.AddStringAllowSpaces(value, text, flag), AddString(tag, text, flag, true),
                 what + " AddStringAllowSpaces");
            break;
        case 14:
            Same(m_store.AddSectionAndValue(name, text), m_ref.AddSectionAndValue(name, text),
                 what + " AddSectionAndValue");
            break;
        case 15:
        case 16:
        {
            eSysErrors e = eERR_FAILED;
            // Starts as eERR_FAILED, so a store that never sets the code fails the next check.
            const char* got = m_store.GetString(value, &e);
            const std::vector<std::string> reports = log.Texts(LogChannel::Debug);
            int noText = 0;
            // noText counts values found without text. The store must log exactly one debug report
            // for each.
            const char* want = m_ref.GetValue(tag, &noText);
            EXPECT_EQ(Shown(got), Shown(want)) << what << " GetString " << tag;
            EXPECT_EQ(e, want ? eERR_OK : eERR_NOT_FOUND) << what;
            EXPECT_EQ(reports.size(), static_cast<size_t>(noText)) << what << " reports";
            break;
        }
        case 17:
        {
            eSysErrors e = eERR_FAILED;
            // Only the returned text is compared here; the result code is not checked.
            EXPECT_EQ(Shown(m_store.GetStringAllowSpaces(value, &e)), Shown(m_ref.GetValueAllowSpaces(tag)))
                << what << " GetStringAllowSpaces " << tag;
            break;
        }
        case 18:
            EXPECT_EQ(m_store.Exist(value), m_ref.Exist(tag)) << what << " Exist " << tag;
            EXPECT_EQ(m_store.IsCurrentSectionEmpty(), m_ref.IsCurrentSectionEmpty()) << what << " empty";
            break;
        case 19:
            Same(m_store.AddValue(value, text, flag), m_ref.AddValue(tag, text, flag), what + " AddValue");
            break;
        default:
            CompareText(what);
            break;
        }
    }

    // Covers all four combinations of full and indent.
    void CompareText(const std::string& what)
    {
        for (bool full : {true, false})
        {
            for (bool indent : {false, true})
            {
                // Pre-filled so the check also proves GetXMLString replaces the string instead of
                // appending to it.
                std::string s = "left over";
                EXPECT_EQ(m_store.GetXMLString(s, full, indent), eERR_OK);
                EXPECT_EQ(s, m_ref.Text(full, indent)) << what << " full " << full << " indent " << indent;
            }
        }
    }

    // The console print and, when a file is named, the saved file (a save
    // syncs the disk: a sample is enough).
    void CompareWholeDocument(const std::string& what, const std::string& file)
    {
        // Captures everything written to stdout during Print.
        testing::internal::CaptureStdout();
        EXPECT_EQ(m_store.Print(), eERR_OK);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), m_ref.Printed()) << what;
        if (file.empty())
            return;
        // On failure, ASSERT returns from this function only, so the file is not read.
        ASSERT_EQ(m_store.SaveFile(file.c_str()), eERR_OK) << what;
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), m_ref.Saved())
            << what;
    }

    // The full form without indentation is the text later parsed back.
    std::string Text()
    {
        std::string s;
        m_store.GetXMLString(s, true, false);
        return s;
    }

private:
    // Every result-code comparison goes through here, tagged with the step description.
    static void Same(eSysErrors got, eSysErrors want, const std::string& what) { EXPECT_EQ(got, want) << what; }

    void TypedWrite(Rng& rnd, eDataLabel value, bool bUpdate, const std::string& what)
    {
        const char* tag = ::GetTag(value);
        // Values sit at the edges of each integer width. The casts below truncate: 300 as UINT8 is
        // 44, which the reference expects as "44".
        const std::int64_t wide[] = {0, 1, -1, 127, -128, 255, 300, 32767, -32768, 65535, 2147483647, -2147483647 - 1,
                                     4294967295LL};
        const std::int64_t n = rnd.Pick(wide);
        // Includes signed zero, infinity, NaN and values whose "%f" output runs to many digits.
        const float floats[] = {0.0f,  -0.0f, 0.1f,   50.0f,  -2.5f,  1.0e20f, 3.4e38f, 1e-30f,
                                0.125f, 7.77f, std::numeric_limits<float>::infinity(), std::nanf("")};
        const float f = rnd.Pick(floats);
        switch (rnd(8))
        {
        case 0:
            // Widened to unsigned short because "%hu" expects that type.
            Same(m_store.AddUINT8(value, static_cast<UINT8>(n), bUpdate),
                 m_ref.AddValue(tag, Fmt("%hu", static_cast<unsigned short>(static_cast<UINT8>(n))).c_str(), bUpdate),
                 what + " AddUINT8");
            break;
        case 1:
            Same(m_store.AddINT8(value, static_cast<INT8>(n), bUpdate),
                 m_ref.AddValue(tag, Fmt("%hi", static_cast<short>(static_cast<INT8>(n))).c_str(), bUpdate),
                 what + " AddINT8");
            break;
        case 2:
            Same(m_store.AddUINT16(value, static_cast<UINT16>(n), bUpdate),
                 m_ref.AddValue(tag, Fmt("%hu", static_cast<UINT16>(n)).c_str(), bUpdate), what + " AddUINT16");
            break;
        case 3:
            Same(m_store.AddINT16(value, static_cast<INT16>(n), bUpdate),
                 m_ref.AddValue(tag, Fmt("%hi", static_cast<INT16>(n)).c_str(), bUpdate), what + " AddINT16");
            break;
        case 4:
            Same(m_store.AddUINT32(value, static_cast<UINT32>(n), bUpdate),
                 m_ref.AddValue(tag, Fmt("%u", static_cast<UINT32>(n)).c_str(), bUpdate), what + " AddUINT32");
            break;
        case 5:
            Same(m_store.AddINT32(value, static_cast<INT32>(n), bUpdate),
                 m_ref.AddValue(tag, Fmt("%i", static_cast<INT32>(n)).c_str(), bUpdate), what + " AddINT32");
            break;
        case 6:
        {
            // full is 0..11 and rest is 0..4. The width/precision form is expected only when both
            // are nonzero. For example, full 8, rest 2 and 7.77 give "    7.77"; otherwise plain
            // "%f" is expected.
            const UINT8 full = static_cast<UINT8>(rnd(12));
            const UINT8 rest = static_cast<UINT8>(rnd(5));
            const std::string want = full && rest ? Fmt("%*.*f", full, rest, static_cast<double>(f))
                                                  : Fmt("%f", static_cast<double>(f));
            Same(m_store.AddFloat(value, f, full, rest, bUpdate), m_ref.AddValue(tag, want.c_str(), bUpdate),
                 what + " AddFloat");
            break;
        }
        default:
            // The product is computed in double once on each side, so both format the same value.
            Same(m_store.AddDouble(value, static_cast<double>(f) * 1.5, bUpdate),
                 m_ref.AddValue(tag, Fmt("%f", static_cast<double>(f) * 1.5).c_str(), bUpdate), what + " AddDouble");
            break;
        }
    }

    // AddString's and AddStringAllowSpaces's rule for the text written.
    eSysErrors AddString(const char* tag, const char* text, bool bUpdate, bool bAllowSpaces)
    {
        // Skips leading ' ' only; tabs and newlines count as text. For example, "  ab" is written
        // as "ab", and trailing spaces stay.
        const char* p = text;
        while (*p == ' ')
            ++p;
        // With nothing left, an empty text (or any all-space text without bAllowSpaces) writes
        // nothing and reports eERR_OK. AllowSpaces keeps an all-space text whole.
        if (*p == '\0')
        {
            if (!bAllowSpaces || *text == '\0')
                return eERR_OK;
            p = text;
        }
        return m_ref.AddValue(tag, p, bUpdate);
    }

    // Declared before m_store, so it is initialised before the store's constructor receives its
    // address.
    eSysErrors m_created = eERR_FAILED;
    XMLDataPugi m_store;
    ReferenceStore m_ref;
    // 6 leaves out the last name in kNames.
    std::uint32_t m_names = 6;
};

// A random parsed document: elements of the names above with or without
// "Num", text, CDATA, comments and character references anywhere, nested a
// few levels.
void RandomElement(Rng& rnd, int depth, std::string& out)
{
    // Most names match element strings of the labels, so the store's lookups find these elements.
    const char* const names[] = {"Frame", "Rect", "HPos", "Vpos", "Crop", "Input", "X", "TestString"};
    const char* name = rnd.Pick(names);
    out += "<";
    out += name;
    // Num is absent one time in five, a digit 0..2 two times in five, and once it has a leading
    // space beside another attribute.
    switch (rnd(5))
    {
    case 0:
        break;
    case 1:
        out += " Num=\"" + std::to_string(static_cast<int>(rnd(3))) + "\"";
        break;
    case 2:
        out += " a=\"1\" Num=\" 2\"";
        break;
    default:
        out += " Num=\"" + std::to_string(static_cast<int>(rnd(3))) + "\"";
        break;
    }
    // Below depth 3 an element has at most one child, which bounds the nesting.
    const std::uint32_t children = depth > 3 ? rnd(2) : rnd(5);
    // Half of the childless elements are self-closed; the others get an empty open/close pair.
    if (children == 0 && rnd(2))
    {
        out += "/>";
        return;
    }
    out += ">";
    for (std::uint32_t i = 0; i < children; ++i)
    {
        switch (rnd(8))
        {
        case 0:
            out += std::to_string(static_cast<int>(rnd(100)));
            break;
        case 1:
            out += "<![CDATA[c" + std::to_string(static_cast<int>(rnd(10))) + "]]>";
            break;
        case 2:
            out += "<!--n-->";
            break;
        case 3:
            // Either a character reference or bare spaces between siblings.
            out += rnd(2) ? "&#0;" : "  ";
            break;
        default:
            RandomElement(rnd, depth + 1, out);
            break;
        }
    }
    out += "</";
    out += name;
    out += ">";
}

// Stops stepping after the first failure so one mismatch does not flood the output. The final text
// comparison still runs.
void RunSteps(Pair& pair, Rng& rnd, int steps, const std::string& what)
{
    for (int step = 0; step < steps && !testing::Test::HasFailure(); ++step)
        pair.Step(rnd, what + " step " + std::to_string(step));
    pair.CompareText(what + " end");
}

// The process id in the name keeps concurrent test processes from sharing the file.
std::string TempFile()
{
    return (std::filesystem::temp_directory_path() / ("storediff" + std::to_string(::getpid()) + ".xml")).string();
}
} // namespace

// Documents built from nothing, then printed, parsed back and changed further.
TEST(XMLDataPugiDifferential, BuiltThenParsedBack)
{
    const std::string file = TempFile();
    // Seeds divisible by 4 allow the unparsable name. The file is saved for built documents when
    // seed % 5 is 0 and for parsed-back ones when it is 1.
    for (std::uint64_t seed = 1; seed <= 60 && !HasFailure(); ++seed)
    {
        Rng rnd{seed};
        const std::string what = "seed " + std::to_string(seed);
        Pair built(seed % 4 == 0);
        RunSteps(built, rnd, 400, what + " built");
        built.CompareWholeDocument(what + " built", seed % 5 == 0 ? file : "");

        // rnd continues from the built run, so the parsed-back steps depend on everything drawn
        // before.
        const std::string text = built.Text();
        LogCapture log;
        // The capture starts before parsing so parse errors are recorded.
        Pair parsed(text);
        // Only an empty document or an odd name makes the text unparsable.
        if (!log.Texts(LogChannel::Error).empty())
        {
            EXPECT_TRUE(text.empty() || seed % 4 == 0) << text;
        }
        RunSteps(parsed, rnd, 200, what + " parsed back");
        parsed.CompareWholeDocument(what + " parsed back", seed % 5 == 1 ? file : "");
    }
    // The return value is ignored, so a file that was never written is not an error.
    std::remove(file.c_str());
}

// Parsed documents of any shape the parser keeps.
TEST(XMLDataPugiDifferential, ParsedDocumentsOfAnyShape)
{
    const std::string file = TempFile();
    for (std::uint64_t seed = 1; seed <= 300 && !HasFailure(); ++seed)
    {
        // Multiplying the seed keeps these sequences apart from those of the first test.
        Rng rnd{seed * 7919};
        std::string text;
        // One or two top-level elements.
        const int roots = 1 + static_cast<int>(rnd(2));
        for (int i = 0; i < roots; ++i)
            RandomElement(rnd, 0, text);
        // The generated text goes into every message, so a failure shows its input.
        const std::string what = "seed " + std::to_string(seed) + " " + text;
        Pair parsed(text);
        RunSteps(parsed, rnd, 60, what);
        parsed.CompareWholeDocument(what, seed % 20 == 0 ? file : "");
    }
    std::remove(file.c_str());
}

// A document that does not parse is empty and is then built like a new one.
TEST(XMLDataPugiDifferential, UnparsableThenBuilt)
{
    const std::string file = TempFile();
    for (std::uint64_t seed = 1; seed <= 10 && !HasFailure(); ++seed)
    {
        Rng rnd{seed * 31};
        LogCapture quiet;
        // The same unclosed input on every seed; only the steps differ. The capture keeps the
        // parse errors out of the output.
        Pair pair("<Frame Num=\"0\"><Rect>");
        RunSteps(pair, rnd, 200, "seed " + std::to_string(seed));
        pair.CompareWholeDocument("seed " + std::to_string(seed), seed % 5 == 0 ? file : "");
    }
    std::remove(file.c_str());
}
