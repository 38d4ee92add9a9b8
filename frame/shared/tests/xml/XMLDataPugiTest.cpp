/*
 * Exercises the XMLDataPugi store through its public calls and pins the exact result codes, log
 * texts and serialized XML they produce. Most tests are tables of rows run in a loop. Each row
 * gets a fresh store, except in CursorCodes, where one store is shared so the cursor position
 * carries from step to step. Each expectation carries the row's label, so a failure names its
 * case. The helpers serialize a store, turn a typed range-checked read into a code-and-text pair,
 * and join captured log lines. Error and Debug output is compared through LogCapture, so message
 * wording and line endings are part of what is checked.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "xml/XMLDataPugi.h"

namespace
{
// Serializes either the whole store or only the current section (bFullTree false), optionally
// indented. The string is returned even when the call fails, so a failure also shows up as a text
// mismatch in the caller.
std::string Xml(XMLDataPugi& store, bool bFullTree = true, bool indent = false)
{
    std::string s;
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_EQ(store.GetXMLString(s, bFullTree, indent), eERR_OK);
    return s;
}

using Result = std::pair<eSysErrors, std::string>;

// One typed read of eTestString into a variable that starts as 77; the code
// and the variable's value afterwards.
template <typename T>
std::function<Result(XMLDataPugi&)> Reader(eSysErrors (XMLDataPugi::*read)(eDataLabel, T*, bool, T, T, T), bool check,
                                           T lo, T hi, T def)
{
    // Captures by value, so the member pointer, check flag and limits outlive this call; the row
    // tables store these closures.
    return [=](XMLDataPugi& s) {
        // 77 fits every tested type, INT8 and UINT8 included. A row that must leave the variable
        // untouched therefore expects exactly 77 (or 77.000000 for floats).
        T v = 77;
        eSysErrors e = (s.*read)(eTestString, &v, check, lo, hi, def);
        // std::to_string prints integers in decimal, with INT8 and UINT8 promoted to int rather
        // than shown as characters. It prints float and double with six decimals, as "%f" does,
        // hence texts such as 0.500000.
        return Result{e, std::to_string(v)};
    };
}

// Joins with no separator, so two identical reports are expected as the text repeated twice. No
// lines give an empty string, which is how rows state that nothing was logged.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += l;
    return all;
}
} // namespace

// Every cursor code, run as one script on one store so that each step also
// shows where the previous ones left the cursor.
TEST(XMLDataPugi, CursorCodes)
{
    // Starts as eERR_FAILED, so the ASSERT proves the constructor wrote eERR_OK through the
    // pointer.
    eSysErrors e = eERR_FAILED;
    // A null text gives an empty document with the cursor at its root; that is why the first two
    // steps fail with eERR_OUT_OF_RANGE.
    XMLDataPugi store(nullptr, &e);
    ASSERT_EQ(e, eERR_OK);

    struct Step
    {
        const char* what;
        std::function<eSysErrors()> op;
        eSysErrors expected;
        const char* error; // exact error-log text of the step
    };
    // Order matters, because each expectation depends on where earlier steps left the cursor.
    // While on Rect 2, creating it again with reuse gives eERR_DUPLICATE_NESTED_ENTRY, and
    // selecting it gives eERR_DATA_ALREADY_SELECTED. Back on Frame, the same create without reuse
    // gives eERR_ENTRY_ALREADY_EXISTS. An unselect that does not match the current section logs
    // both names; a matching name with a different instance still counts as a mismatch, and its
    // text shows no instance.
    const std::vector<Step> steps = {
        {"unselect at the root", [&] { return store.UnSelectSection(eFrameSettings, 0); }, eERR_OUT_OF_RANGE, ""},
        {"delete at the root", [&] { return store.DeleteCurrentSection(); }, eERR_OUT_OF_RANGE,
         "DeleteCurrentSection already on top\n\r"},
        {"create frame", [&] { return store.CreateAndSelectSection(eFrameSettings, 0, true); }, eERR_OK, ""},
        {"create rect 2", [&] { return store.CreateAndSelectSection(eRectTag, 2, true); }, eERR_OK, ""},
        {"create rect 2 again while on it", [&] { return store.CreateAndSelectSection(eRectTag, 2, true); },
         eERR_DUPLICATE_NESTED_ENTRY, ""},
        {"select the current section", [&] { return store.SelectSection(eRectTag, 2); }, eERR_DATA_ALREADY_SELECTED,
         ""},
        {"unselect rect 2", [&] { return store.UnSelectSection(eRectTag, 2); }, eERR_OK, ""},
        {"create existing without reuse", [&] { return store.CreateAndSelectSection(eRectTag, 2, false); },
         eERR_ENTRY_ALREADY_EXISTS, ""},
        {"select absent instance", [&] { return store.SelectSection(eRectTag, 3); }, eERR_NOT_FOUND, ""},
        {"unselect while on frame", [&] { return store.UnSelectSection(eRectTag, 2); }, eERR_SECTIONNAME_MISMATCH,
         "UnSelectSection Rect mismatch SelectSection Frame.\n\r"},
        {"unselect by name with another instance", [&] { return store.UnSelectSection("Frame", 1); },
         eERR_SECTIONNAME_MISMATCH, "UnSelectSection Frame mismatch SelectSection Frame.\n\r"},
        {"reuse existing rect 2", [&] { return store.CreateAndSelectSection(eRectTag, 2, true); }, eERR_OK, ""},
        {"add HPos 5", [&] { return store.AddINT32(eHPos, 5, false); }, eERR_OK, ""},
        {"add HPos 7 without update", [&] { return store.AddINT32(eHPos, 7, false); }, eERR_ENTRY_ALREADY_EXISTS, ""},
        {"unselect rect 2 by name", [&] { return store.UnSelectSection("Rect", 2); }, eERR_OK, ""},
        {"unselect frame", [&] { return store.UnSelectSection(eFrameSettings, 0); }, eERR_OK, ""},
        {"unselect past the root", [&] { return store.UnSelectSection(eFrameSettings, 0); }, eERR_OUT_OF_RANGE, ""},
    };
    for (const Step& s : steps)
    {
        // A new capture per step, so each step's Error text is compared on its own. An empty
        // expected text means the step must log nothing on that channel.
        LogCapture log;
        EXPECT_EQ(s.op(), s.expected) << s.what;
        EXPECT_EQ(Joined(log.Texts(LogChannel::Error)), s.error) << s.what;
    }
    // Only the successful creates and the first HPos remain. The refused HPos 7 left 5 in place,
    // and the failed selects, unselects and deletes changed nothing in the tree.
    EXPECT_EQ(Xml(store), "<Frame Num=\"0\">\n<Rect Num=\"2\">\n<HPos>5</HPos>\n</Rect>\n</Frame>\n");
}

// Covers sections made without an instance, instance values beyond INT32, deletion of an empty
// section, and selection over parsed elements that lack Num.
TEST(XMLDataPugi, FlagSectionsInstancesAndDeletion)
{
    eSysErrors e = eERR_FAILED;
    XMLDataPugi store(nullptr, &e);
    ASSERT_EQ(store.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK);

    // A section without an instance stays where it is and is never found by
    // label and instance, though it exists.
    EXPECT_EQ(store.CreateNewSection("Rect", 0, false), eERR_OK);
    EXPECT_EQ(store.SelectSection(eRectTag, 0), eERR_NOT_FOUND);
    // The Rect made without an instance is still seen by Exist. HPos was never written under
    // Frame.
    EXPECT_TRUE(store.Exist(eRectTag));
    EXPECT_FALSE(store.Exist(eHPos));

    // Instances are written with "%d" and matched as signed 32-bit numbers.
    EXPECT_EQ(store.CreateNewSection("Rect", 4294967295u, true), eERR_OK);
    // Passing true leaves the cursor on the new section, since unselecting it succeeds at once.
    EXPECT_EQ(store.UnSelectSection(eRectTag, 4294967295u), eERR_OK);
    // The XML below shows this written as Num="-1". The same unsigned value still matches because
    // both sides are taken as signed 32-bit: 4294967295 − 4294967296 = −1.
    EXPECT_EQ(store.SelectSection(eRectTag, 4294967295u), eERR_OK);
    EXPECT_EQ(store.UnSelectSection(eRectTag, 4294967295u), eERR_OK);

    // A writer's empty section is deleted; the cursor returns to the parent.
    EXPECT_EQ(store.CreateAndSelectSection(eRectTag, 1, true), eERR_OK);
    // A freshly created Rect 1 has no children yet, so it counts as empty.
    EXPECT_TRUE(store.IsCurrentSectionEmpty());
    EXPECT_EQ(store.DeleteCurrentSection(), eERR_OK);
    // After the delete the cursor is on Frame, which still holds the two other Rect elements.
    EXPECT_FALSE(store.IsCurrentSectionEmpty());
    EXPECT_EQ(store.AddUINT8(eFrameXMLType, 2, true), eERR_OK);

    // Rect 1 is gone. The Rect made without an instance has no Num attribute, and CmdType is the
    // element written for eFrameXMLType.
    EXPECT_EQ(Xml(store), "<Frame Num=\"0\">\n<Rect />\n<Rect Num=\"-1\" />\n<CmdType>2</CmdType>\n</Frame>\n");

    // Parsed: the element without "Num" is skipped and cannot be unselected.
    XMLDataPugi parsed("<Frame Num=\"0\"><Rect><HPos>1</HPos></Rect><Rect Num=\"0\"><HPos>2</HPos></Rect></Frame>", &e);
    ASSERT_EQ(e, eERR_OK);
    ASSERT_EQ(parsed.SelectSection(eFrameSettings, 0), eERR_OK);
    // Lands on the second Rect, because the first has no Num and is passed over; hence HPos reads
    // 2, not 1.
    ASSERT_EQ(parsed.SelectSection(eRectTag, 0), eERR_OK);
    INT32 hpos = 0;
    EXPECT_EQ(parsed.GetINT32(eHPos, &hpos, false, 0, 0, 0), eERR_OK);
    EXPECT_EQ(hpos, 2);
}

// Each row writes one value into Frame 0 of a fresh store and compares Frame's whole content. A
// row that writes nothing must still return eERR_OK and leave Frame self-closed.
TEST(XMLDataPugi, WriteFormats)
{
    // The expected text for 1e300 is built with the same "%f" format. 1e300 has 301 integer digits
    // plus ".000000", which is 308 characters and fits the 400-byte buffer. snprintf returns that
    // length, which then trims the string.
    std::string huge(400, '\0');
    huge.resize(static_cast<size_t>(std::snprintf(huge.data(), huge.size(), "%f", 1e300)));
    // Confirms the text is long, so the double row really checks output well beyond a short fixed
    // buffer.
    ASSERT_GT(huge.size(), 70u);

    struct Row
    {
        const char* what;
        std::function<eSysErrors(XMLDataPugi&)> op;
        std::string inner; // the Frame's content as written
    };
    // AddFloat applies width and precision only when both are non-zero: 5/2 gives 50.00, and 8/3
    // pads 1.5 to eight characters. A zero in either falls back to six decimals. AddString drops
    // leading blanks but keeps trailing ones, and writes nothing for an empty or all-blank text.
    // AddStringAllowSpaces keeps an all-blank text but still drops blanks before other text.
    // Markup characters are escaped on output.
    const std::vector<Row> rows = {
        {"UINT8", [](XMLDataPugi& s) { return s.AddUINT8(eTestUINT8, 255, false); }, "<TestUINT8>255</TestUINT8>\n"},
        {"INT8", [](XMLDataPugi& s) { return s.AddINT8(eTestINT8, -1, false); }, "<TestINT8>-1</TestINT8>\n"},
        {"UINT16", [](XMLDataPugi& s) { return s.AddUINT16(eTestUINT16, 65535, false); },
         "<TestUINT16>65535</TestUINT16>\n"},
        {"INT16", [](XMLDataPugi& s) { return s.AddINT16(eTestINT16, -300, false); }, "<TestINT16>-300</TestINT16>\n"},
        {"UINT32", [](XMLDataPugi& s) { return s.AddUINT32(eTestUINT32, 4000000000u, false); },
         "<TestUINT32>4000000000</TestUINT32>\n"},
        {"INT32", [](XMLDataPugi& s) { return s.AddINT32(eTestINT32, -5, false); }, "<TestINT32>-5</TestINT32>\n"},
        {"float 5/2", [](XMLDataPugi& s) { return s.AddFloat(eTestFloat, 50.0f, 5, 2, false); },
         "<TestFloat>50.00</TestFloat>\n"},
        {"float width pads", [](XMLDataPugi& s) { return s.AddFloat(eTestFloat, 1.5f, 8, 3, false); },
         "<TestFloat>   1.500</TestFloat>\n"},
        {"float 0/2", [](XMLDataPugi& s) { return s.AddFloat(eTestFloat, 50.0f, 0, 2, false); },
         "<TestFloat>50.000000</TestFloat>\n"},
        {"float 5/0", [](XMLDataPugi& s) { return s.AddFloat(eTestFloat, 50.0f, 5, 0, false); },
         "<TestFloat>50.000000</TestFloat>\n"},
        {"double", [](XMLDataPugi& s) { return s.AddDouble(eTestDouble, -0.25, false); },
         "<TestDouble>-0.250000</TestDouble>\n"},
        {"double longer than the scratch buffer", [](XMLDataPugi& s) { return s.AddDouble(eTestDouble, 1e300, false); },
         "<TestDouble>" + huge + "</TestDouble>\n"},
        {"string skips leading blanks", [](XMLDataPugi& s) { return s.AddString(eTestString, "  a b ", false); },
         "<TestString>a b </TestString>\n"},
        {"string of blanks writes nothing", [](XMLDataPugi& s) { return s.AddString(eTestString, "   ", false); }, ""},
        {"empty string writes nothing", [](XMLDataPugi& s) { return s.AddString(eTestString, "", false); }, ""},
        {"blanks kept when only blanks",
         [](XMLDataPugi& s) { return s.AddStringAllowSpaces(eTestString, "   ", false); },
         "<TestString>   </TestString>\n"},
        {"blanks skipped before text",
         [](XMLDataPugi& s) { return s.AddStringAllowSpaces(eTestString, "  ab", false); },
         "<TestString>ab</TestString>\n"},
        {"empty allow-spaces writes nothing",
         [](XMLDataPugi& s) { return s.AddStringAllowSpaces(eTestString, "", false); }, ""},
        {"text is escaped", [](XMLDataPugi& s) { return s.AddString(eTestString, "a<b&c", false); },
         "<TestString>a&lt;b&amp;c</TestString>\n"},
        {"section and value always appends",
         [](XMLDataPugi& s) {
             // The first result is ignored. Unlike the typed Add calls, each call appends another
             // element of the same name.
             s.AddSectionAndValue("X", "1");
             return s.AddSectionAndValue("X", "2");
         },
         "<X>1</X>\n<X>2</X>\n"},
        {"update replaces the first occurrence",
         [](XMLDataPugi& s) {
             // With update true the existing element's text is replaced; no second HPos is added.
             s.AddINT32(eHPos, 5, false);
             return s.AddINT32(eHPos, 7, true);
         },
         "<HPos>7</HPos>\n"},
    };
    for (const Row& r : rows)
    {
        eSysErrors e = eERR_FAILED;
        // A fresh store per row, so no row sees another row's elements.
        XMLDataPugi store(nullptr, &e);
        ASSERT_EQ(store.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK);
        EXPECT_EQ(r.op(store), eERR_OK) << r.what;
        const std::string expected =
            r.inner.empty() ? "<Frame Num=\"0\" />\n" : "<Frame Num=\"0\">\n" + r.inner + "</Frame>\n";
        EXPECT_EQ(Xml(store), expected) << r.what;
    }
}

// Typed reads: absent values leave the variable alone, out-of-range values
// are replaced by the default and reported exactly, limits pass, and every
// text (overlong digits included) reads without undefined behaviour.
TEST(XMLDataPugi, RangeCheckedReads)
{
    struct Row
    {
        const char* text; // nullptr: the value is absent
        std::function<Result(XMLDataPugi&)> read;
        eSysErrors code;
        std::string value;
        const char* error;
        // Exact Debug text. Only the float out-of-range row expects its report here rather than on
        // the Error channel.
        const char* debug;
    };
    // These wrappers fix T for each row. Reader deduces T from both the member pointer and the
    // limits, and bare int literals would deduce int and conflict with the reader's INT16.
    auto i16 = [](bool check, INT16 lo, INT16 hi, INT16 def) {
        return Reader(&XMLDataPugi::GetINT16, check, lo, hi, def);
    };
    auto i32 = [](bool check, INT32 lo, INT32 hi, INT32 def) {
        return Reader(&XMLDataPugi::GetINT32, check, lo, hi, def);
    };
    auto u8 = [](bool check, UINT8 lo, UINT8 hi, UINT8 def) {
        return Reader(&XMLDataPugi::GetUINT8, check, lo, hi, def);
    };
    auto i8 = [](bool check, INT8 lo, INT8 hi, INT8 def) { return Reader(&XMLDataPugi::GetINT8, check, lo, hi, def); };
    auto u16 = [](bool check, UINT16 lo, UINT16 hi, UINT16 def) {
        return Reader(&XMLDataPugi::GetUINT16, check, lo, hi, def);
    };
    auto u32 = [](bool check, UINT32 lo, UINT32 hi, UINT32 def) {
        return Reader(&XMLDataPugi::GetUINT32, check, lo, hi, def);
    };
    auto hex = [](bool check, UINT32 lo, UINT32 hi, UINT32 def) {
        return Reader(&XMLDataPugi::GetUINT32HEX, check, lo, hi, def);
    };
    auto flt = [](bool check, float lo, float hi, float def) {
        return Reader(&XMLDataPugi::GetFloat, check, lo, hi, def);
    };
    auto dbl = [](bool check, double lo, double hi, double def) {
        return Reader(&XMLDataPugi::GetDouble, check, lo, hi, def);
    };
    // Twenty-three nines, beyond the range of every tested type. The rows pin what each reader
    // yields for it, with no error code.
    const char* overlong = "99999999999999999999999";
    // The range check runs on the value after it is narrowed to the target type. "300" as UINT8
    // becomes 44 (300 − 256) and passes 0–100 silently. "70000" as UINT16 becomes 4464 (70000 −
    // 65536), fails 0–1000 and is replaced by 9. The message shows the text and the narrowed
    // value, e.g. 4000000000 shown as −294967296. Unchecked reads keep the narrowed value: "-129"
    // as INT8 gives 127. Reads ignore trailing junk, give 0 for "abc", and hex reads accept an
    // optional 0x and stop at "G". "100" in hex is 256, beyond 255.
    const std::vector<Row> rows = {
        {nullptr, i16(true, -100, 100, 0), eERR_NOT_FOUND, "77", "", ""},
        {"150", i16(true, -100, 100, 0), eERR_OK, "0", "Error! GetINT16. Value 150 out of range 150. Set to 0", ""},
        {"-100", i16(true, -100, 100, 0), eERR_OK, "-100", "", ""},
        {"100", i16(true, -100, 100, 0), eERR_OK, "100", "", ""},
        {"150", i16(false, -100, 100, 0), eERR_OK, "150", "", ""},
        {"101", i32(true, 0, 100, 50), eERR_OK, "50",
         "Error! GetINT32. Tag TestString Value 101 out of range 101. Set to 50. Min 0, Max 100", ""},
        {"  -7xyz", i32(false, 0, 0, 0), eERR_OK, "-7", "", ""},
        {"abc", i32(false, 0, 0, 0), eERR_OK, "0", "", ""},
        {overlong, i32(false, 0, 0, 0), eERR_OK, "-1", "", ""},
        {"-99999999999999999999999", i32(false, 0, 0, 0), eERR_OK, "0", "", ""},
        {"300", u8(false, 0, 0, 0), eERR_OK, "44", "", ""},
        {"300", u8(true, 0, 100, 7), eERR_OK, "44", "", ""},
        {"-1", u8(true, 0, 100, 7), eERR_OK, "7", "Error! GetUINT8. Value -1 out of range 255. Set to 7", ""},
        {overlong, u8(false, 0, 0, 0), eERR_OK, "255", "", ""},
        {"-129", i8(false, 0, 0, 0), eERR_OK, "127", "", ""},
        {"-5", i8(true, -5, 5, 0), eERR_OK, "-5", "", ""},
        {"70000", u16(true, 0, 1000, 9), eERR_OK, "9", "Error! GetUINT16. Value 70000 out of range 4464. Set to 9", ""},
        {"4294967295", u32(false, 0, 0, 0), eERR_OK, "4294967295", "", ""},
        {overlong, u32(false, 0, 0, 0), eERR_OK, "4294967295", "", ""},
        {"4000000000", u32(true, 0, 100, 1), eERR_OK, "1",
         "Error! GetUINT32. Value 4000000000 out of range -294967296. Set to 1", ""},
        {"ff", hex(false, 0, 0, 0), eERR_OK, "255", "", ""},
        {"0xFF", hex(false, 0, 0, 0), eERR_OK, "255", "", ""},
        {"0x1G", hex(false, 0, 0, 0), eERR_OK, "1", "", ""},
        {"100", hex(true, 0, 255, 3), eERR_OK, "3", "Error! GetUINT32HEX. Value 100 out of range 256. Set to 3", ""},
        {"2.5", flt(true, 0, 1, 0.5f), eERR_OK, "0.500000", "",
         "Error! GetFloat. Value 2.5 out of range 2.500000. Set to 0.500000"},
        {"1", flt(true, 0, 1, 0.5f), eERR_OK, "1.000000", "", ""},
        {nullptr, flt(true, 0, 1, 0.5f), eERR_NOT_FOUND, "77.000000", "", ""},
        {"-1e3", dbl(true, 0, 10, 1), eERR_OK, "1.000000",
         "Error! GetDouble. Value -1e3 out of range -1000.000000. Set to 1.000000", ""},
        {"nan", dbl(true, 0, 10, 2), eERR_OK, "2.000000",
         "Error! GetDouble. Value nan out of range nan. Set to 2.000000", ""},
        {"1e999", dbl(false, 0, 0, 0), eERR_OK, "inf", "", ""},
    };
    for (const Row& r : rows)
    {
        eSysErrors e = eERR_FAILED;
        XMLDataPugi store(nullptr, &e);
        if (r.text)
        {
            // Written as a string at the root, so each typed reader parses the text itself.
            ASSERT_EQ(store.AddStringAllowSpaces(eTestString, r.text, false), eERR_OK);
        }
        // Created after the write, so only the read's own log output is compared.
        LogCapture log;
        Result got = r.read(store);
        const std::string what = r.text ? r.text : "(absent)";
        EXPECT_EQ(got.first, r.code) << what;
        EXPECT_EQ(got.second, r.value) << what;
        EXPECT_EQ(Joined(log.Texts(LogChannel::Error)), r.error) << what;
        EXPECT_EQ(Joined(log.Texts(LogChannel::Debug)), r.debug) << what;
    }
}

// Reads take the last occurrence that has text; occurrences without text are
// reported (GetString) or read as one blank (GetStringAllowSpaces).
TEST(XMLDataPugi, LastOccurrenceRules)
{
    // The exact Debug text GetString logs for each HPos occurrence that has no text.
    const char* noValue = "GetValue(): Tag t147 <HPos> has no value.\n\r";
    struct Row
    {
        const char* rect;
        const char* string; // nullptr: not found
        const char* allowSpaces;
        int noValueReports;
    };
    // GetString scans every occurrence, reports each one without text, and returns the last one
    // with text; the row "  ", 3, "\n" yields 3 and two reports. Whitespace-only text is not kept
    // when parsing, so it counts as no text. GetStringAllowSpaces reads only the last occurrence
    // and gives one blank when it is empty. A missing element gives null and eERR_NOT_FOUND from
    // both.
    const Row rows[] = {
        {"<HPos>5</HPos><HPos>9</HPos>", "9", "9", 0},
        {"<HPos>5</HPos><HPos/><HPos></HPos>", "5", " ", 2},
        {"<HPos/>", nullptr, " ", 1},
        {"<Vpos>1</Vpos>", nullptr, nullptr, 0},
        {"<HPos>  </HPos><HPos>3</HPos><HPos>\n</HPos>", "3", " ", 2},
    };
    for (const Row& r : rows)
    {
        eSysErrors e = eERR_FAILED;
        // Each row's elements are placed inside Rect 1 within Frame 0.
        const std::string doc = std::string("<Frame Num=\"0\"><Rect Num=\"1\">") + r.rect + "</Rect></Frame>";
        XMLDataPugi store(doc.c_str(), &e);
        ASSERT_EQ(e, eERR_OK) << r.rect;
        ASSERT_EQ(store.SelectSection(eFrameSettings, 0), eERR_OK);
        ASSERT_EQ(store.SelectSection(eRectTag, 1), eERR_OK);

        LogCapture log;
        eSysErrors err = eERR_OK;
        const char* s = store.GetString(eHPos, &err);
        EXPECT_EQ(err, r.string ? eERR_OK : eERR_NOT_FOUND) << r.rect;
        EXPECT_STREQ(s, r.string) << r.rect;
        std::string reports;
        for (int i = 0; i < r.noValueReports; ++i)
            reports += noValue;
        EXPECT_EQ(Joined(log.Texts(LogChannel::Debug)), reports) << r.rect;

        // Cleared, so the allow-spaces read must log nothing on any channel.
        log.Clear();
        s = store.GetStringAllowSpaces(eHPos, &err);
        EXPECT_EQ(err, r.allowSpaces ? eERR_OK : eERR_NOT_FOUND) << r.rect;
        EXPECT_STREQ(s, r.allowSpaces) << r.rect;
        EXPECT_EQ(log.All(), "") << r.rect;
    }

    // An update of a value that was parsed without text gives it the text.
    eSysErrors e = eERR_FAILED;
    XMLDataPugi store("<Frame Num=\"0\"><HPos/></Frame>", &e);
    ASSERT_EQ(store.SelectSection(eFrameSettings, 0), eERR_OK);
    // A parsed <HPos/> counts as existing, so an add without update is refused.
    EXPECT_EQ(store.AddINT32(eHPos, 3, false), eERR_ENTRY_ALREADY_EXISTS);
    EXPECT_EQ(store.AddINT32(eHPos, 3, true), eERR_OK);
    EXPECT_STREQ(store.GetString(eHPos, &e), "3");
    EXPECT_EQ(Xml(store), "<Frame Num=\"0\">\n<HPos>3</HPos>\n</Frame>\n");
}

TEST(XMLDataPugi, SameElementNameInDifferentSections)
{
    eSysErrors e = eERR_FAILED;
    XMLDataPugi store(nullptr, &e);
    ASSERT_EQ(store.CreateAndSelectSection(eVideoFormat, 1, true), eERR_OK);
    ASSERT_EQ(store.AddString(eVideoFormatName, "1080i59.94", true), eERR_OK);
    // Returns to the root before the next create; otherwise the new section would be made inside
    // VideoFormat 1.
    ASSERT_EQ(store.UnSelectSection(eVideoFormat, 1), eERR_OK);
    ASSERT_EQ(store.CreateAndSelectSection(eTestSection, 0, true), eERR_OK);
    ASSERT_EQ(store.AddString(eSystemNameData, "Studio B", true), eERR_OK);
    ASSERT_EQ(store.UnSelectSection(eTestSection, 0), eERR_OK);

    // Round trip through the default serialization, full tree without indentation; each value is
    // then read after selecting its own section.
    XMLDataPugi back(Xml(store).c_str(), &e);
    ASSERT_EQ(e, eERR_OK);
    ASSERT_EQ(back.SelectSection(eVideoFormat, 1), eERR_OK);
    EXPECT_STREQ(back.GetString(eVideoFormatName, &e), "1080i59.94");
    ASSERT_EQ(back.UnSelectSection(eVideoFormat, 1), eERR_OK);
    ASSERT_EQ(back.SelectSection(eTestSection, 0), eERR_OK);
    EXPECT_STREQ(back.GetString(eSystemNameData, &e), "Studio B");
}

// Comments, processing instructions and the declaration are dropped, CDATA
// and references become text, and indentation text is not kept.
TEST(XMLDataPugi, ParseOptions)
{
    // Input with a declaration, a comment, a processing instruction, a character reference, an
    // entity and CDATA.
    const char* text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!-- saved -->\n"
                       "<Frame Num=\"0\">\n"
                       "  <?tool x?>\n"
                       "  <CmdType>2</CmdType>\n"
                       "  <Rect Num=\"1\">\n"
                       "    <HPos>&#49;0&amp;</HPos>\n"
                       "    <Name><![CDATA[a<b]]></Name>\n"
                       "  </Rect>\n"
                       "</Frame>\n";
    eSysErrors e = eERR_FAILED;
    XMLDataPugi store(text, &e);
    ASSERT_EQ(e, eERR_OK);
    // Indented output uses two spaces per level. The parsed reference and entity become the text
    // "10&", which is re-escaped as &amp;, while CDATA is written back as CDATA.
    EXPECT_EQ(Xml(store, true, true), "<Frame Num=\"0\">\n"
                                      "  <CmdType>2</CmdType>\n"
                                      "  <Rect Num=\"1\">\n"
                                      "    <HPos>10&amp;</HPos>\n"
                                      "    <Name><![CDATA[a<b]]></Name>\n"
                                      "  </Rect>\n"
                                      "</Frame>\n");
    ASSERT_EQ(store.SelectSection(eFrameSettings, 0), eERR_OK);
    ASSERT_EQ(store.SelectSection(eRectTag, 1), eERR_OK);
    // Reads return the unescaped text.
    EXPECT_STREQ(store.GetString(eHPos, &e), "10&");
    EXPECT_STREQ(store.GetString(eNameTag, &e), "a<b");
}

TEST(XMLDataPugi, ParseFailureLeavesUsableEmptyDocument)
{
    struct Row
    {
        const char* text;
        eSysErrors code;
    };
    // A null text succeeds with an empty document. An unclosed element, a mismatched end tag, an
    // empty string and text without markup all fail.
    const Row rows[] = {
        {nullptr, eERR_OK},
        {"<Frame Num=\"0\"><CmdType>2</CmdType>", eERR_CLASS_INSTANTIATE_FAILED},
        {"<Frame Num=\"0\"><Rect></Frame>", eERR_CLASS_INSTANTIATE_FAILED},
        {"", eERR_CLASS_INSTANTIATE_FAILED},
        {"no markup", eERR_CLASS_INSTANTIATE_FAILED},
    };
    for (const Row& r : rows)
    {
        const std::string what = r.text ? r.text : "(null)";
        LogCapture log;
        eSysErrors e = eERR_FAILED;
        XMLDataPugi store(r.text, &e);
        EXPECT_EQ(e, r.code) << what;
        // Failure logs this one fixed Error text; success logs nothing.
        EXPECT_EQ(Joined(log.Texts(LogChannel::Error)),
                  r.code == eERR_OK ? "" : "XMLDataPugi(char*): Creating new XMLDataPugi class.\r\n")
            << what;
        // After a failure the store is still empty and usable: selects find nothing, and new
        // sections and values can be written.
        EXPECT_EQ(Xml(store), "") << what;
        EXPECT_EQ(store.SelectSection(eFrameSettings, 0), eERR_NOT_FOUND) << what;
        EXPECT_EQ(store.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK) << what;
        EXPECT_EQ(store.AddUINT8(eFrameXMLType, 1, true), eERR_OK) << what;
        EXPECT_EQ(Xml(store), "<Frame Num=\"0\">\n<CmdType>1</CmdType>\n</Frame>\n") << what;
    }
}

TEST(XMLDataPugi, TextOutputForms)
{
    eSysErrors e = eERR_FAILED;
    XMLDataPugi store(nullptr, &e);
    ASSERT_EQ(store.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK);
    ASSERT_EQ(store.AddUINT8(eFrameXMLType, 2, true), eERR_OK);
    ASSERT_EQ(store.CreateAndSelectSection(eRectTag, 1, true), eERR_OK);
    ASSERT_EQ(store.AddINT32(eHPos, 100, true), eERR_OK);
    // PipMask gets no Num and the cursor stays on Rect 1. The partial outputs below start at Rect
    // for that reason.
    ASSERT_EQ(store.CreateNewSection("PipMask", 0, false), eERR_OK);

    struct Row
    {
        bool bFullTree;
        bool indent;
        const char* expected;
    };
    const Row rows[] = {
        {true, false,
         "<Frame Num=\"0\">\n<CmdType>2</CmdType>\n<Rect Num=\"1\">\n<HPos>100</HPos>\n<PipMask />\n</Rect>\n"
         "</Frame>\n"},
        {true, true,
         "<Frame Num=\"0\">\n  <CmdType>2</CmdType>\n  <Rect Num=\"1\">\n    <HPos>100</HPos>\n    <PipMask />\n"
         "  </Rect>\n</Frame>\n"},
        {false, false, "<Rect Num=\"1\">\n<HPos>100</HPos>\n<PipMask />\n</Rect>\n"},
        {false, true, "<Rect Num=\"1\">\n  <HPos>100</HPos>\n  <PipMask />\n</Rect>\n"},
    };
    for (const Row& r : rows)
    {
        // Whatever the string held before, shorter or longer than the text.
        for (const std::string& before : {std::string("left over"), std::string(300, 'x')})
        {
            std::string s = before;
            EXPECT_EQ(store.GetXMLString(s, r.bFullTree, r.indent), eERR_OK);
            EXPECT_EQ(s, r.expected) << r.bFullTree << r.indent << before.size();
        }
    }

    // Print writes to stdout and indents with tabs, unlike the two spaces used by GetXMLString.
    testing::internal::CaptureStdout();
    EXPECT_EQ(store.Print(), eERR_OK);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "<Frame Num=\"0\">\n\t<CmdType>2</CmdType>\n\t<Rect Num=\"1\">\n\t\t<HPos>100</HPos>\n"
              "\t\t<PipMask />\n\t</Rect>\n</Frame>\n");
}

// Large sections are served from a lookup table; every rule must read the
// same as in a small section, also after changes made while it is in use.
TEST(XMLDataPugi, LargeSectionsReadLikeSmallOnes)
{
    // Runs the same checks on sections of very different sizes, from no filler up to 400 filler
    // pairs before and after the core elements.
    for (int filler : {0, 5, 40, 400})
    {
        eSysErrors e = eERR_FAILED;
        std::string doc = "<Frame Num=\"0\">";
        for (int i = 0; i < filler; ++i)
            doc += "<Other>" + std::to_string(i) + "</Other><Rect Num=\"" + std::to_string(100 + i) + "\"/>";
        // The core elements in order: HPos 1, a Rect without Num, an empty HPos, Rect 7 holding
        // Vpos 1, HPos 2, and a second Rect 7 holding Vpos 2.
        doc += "<HPos>1</HPos><Rect><Vpos>0</Vpos></Rect><HPos/><Rect Num=\"7\"><Vpos>1</Vpos></Rect>"
               "<HPos>2</HPos><Rect Num=\"7\"><Vpos>2</Vpos></Rect>";
        for (int i = 0; i < filler; ++i)
            doc += "<Tail>" + std::to_string(i) + "</Tail>";
        doc += "</Frame>";
        XMLDataPugi store(doc.c_str(), &e);
        ASSERT_EQ(e, eERR_OK);
        ASSERT_EQ(store.SelectSection(eFrameSettings, 0), eERR_OK);
        const std::string what = "filler " + std::to_string(filler);

        LogCapture log;
        INT32 v = -1;
        EXPECT_EQ(store.GetINT32(eHPos, &v, false, 0, 0, 0), eERR_OK) << what;
        EXPECT_EQ(v, 2) << what;
        // The empty HPos is reported once, even though it lies before the value that is read.
        EXPECT_EQ(Joined(log.Texts(LogChannel::Debug)), "GetValue(): Tag t147 <HPos> has no value.\n\r") << what;
        EXPECT_STREQ(store.GetStringAllowSpaces(eHPos, &e), "2") << what;

        // The first Rect 7 is selected; the Rect without "Num" never is.
        ASSERT_EQ(store.SelectSection(eRectTag, 7), eERR_OK) << what;
        EXPECT_EQ(store.GetINT32(eVPos, &v, false, 0, 0, 0), eERR_OK);
        EXPECT_EQ(v, 1) << what;
        ASSERT_EQ(store.UnSelectSection(eRectTag, 7), eERR_OK);
        EXPECT_EQ(store.SelectSection(eRectTag, 0), eERR_NOT_FOUND) << what;

        // Changes while the section is in use.
        EXPECT_EQ(store.AddINT32(eHPos, 8, true), eERR_OK); // first occurrence
        EXPECT_EQ(store.GetINT32(eHPos, &v, false, 0, 0, 0), eERR_OK);
        EXPECT_EQ(v, 2) << what; // still the last one
        // Appends a new HPos at the end, which becomes the last one read.
        EXPECT_EQ(store.AddSectionAndValue("HPos", "3"), eERR_OK);
        EXPECT_EQ(store.GetINT32(eHPos, &v, false, 0, 0, 0), eERR_OK);
        EXPECT_EQ(v, 3) << what;
        // Vpos appears only inside Rect elements, not directly under Frame, so it does not exist
        // at this level.
        EXPECT_FALSE(store.Exist(eVPos)) << what;
        EXPECT_EQ(store.AddINT32(eVPos, 4, false), eERR_OK);
        EXPECT_TRUE(store.Exist(eVPos)) << what;
        EXPECT_EQ(store.AddINT32(eVPos, 5, false), eERR_ENTRY_ALREADY_EXISTS) << what;
        EXPECT_EQ(store.CreateAndSelectSection(eRectTag, 9, true), eERR_OK);
        EXPECT_EQ(store.AddINT32(eVPos, 9, true), eERR_OK);
        EXPECT_EQ(store.UnSelectSection(eRectTag, 9), eERR_OK);
        EXPECT_EQ(store.CreateAndSelectSection(eRectTag, 9, false), eERR_ENTRY_ALREADY_EXISTS) << what;
        ASSERT_EQ(store.SelectSection(eRectTag, 9), eERR_OK) << what;
        EXPECT_EQ(store.GetINT32(eVPos, &v, false, 0, 0, 0), eERR_OK);
        EXPECT_EQ(v, 9) << what;
        // Deletes Rect 9 and returns the cursor to Frame, where Rect 9 is then no longer found.
        EXPECT_EQ(store.DeleteCurrentSection(), eERR_OK);
        EXPECT_EQ(store.SelectSection(eRectTag, 9), eERR_NOT_FOUND) << what;
        ASSERT_EQ(store.SelectSection(eRectTag, 7), eERR_OK) << what;
        // Deleting the first Rect 7 exposes the second one, whose Vpos is 2.
        EXPECT_EQ(store.DeleteCurrentSection(), eERR_OK);
        ASSERT_EQ(store.SelectSection(eRectTag, 7), eERR_OK) << what; // the second one now
        EXPECT_EQ(store.GetINT32(eVPos, &v, false, 0, 0, 0), eERR_OK);
        EXPECT_EQ(v, 2) << what;
    }
}
