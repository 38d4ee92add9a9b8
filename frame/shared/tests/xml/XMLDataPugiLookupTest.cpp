// The store's lookups under the cursor: text kept in a parsed element, writes
// into sections just created, reads in any order, and a long run of writes,
// reads and removals checked against a plain model of one section.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "xml/XMLDataPugi.h"

namespace
{
std::string Xml(XMLDataPugi& store, bool bFullTree = false)
{
    std::string s;
    EXPECT_EQ(store.GetXMLString(s, bFullTree, false), eERR_OK);
    return s;
}

std::string Str(const char* s)
{
    return s ? std::string("\"") + s + "\"" : "nullptr";
}

// A store parsed from Frame 0 holding `inner`, cursor on the Frame.
struct Parsed
{
    explicit Parsed(const std::string& inner) : text("<Frame Num=\"0\">" + inner + "</Frame>"), store(text.c_str(), &e)
    {
        EXPECT_EQ(e, eERR_OK) << text;
        EXPECT_EQ(store.SelectSection(eFrameSettings, 0), eERR_OK) << text;
    }
    std::string text;
    eSysErrors e = eERR_FAILED;
    XMLDataPugi store;
};
} // namespace

// A parsed value reads, updates and prints as it did when its text was a child
// node: own text, CDATA, mixed content, an element first, an empty text.
TEST(XMLDataPugiLookup, ParsedTextReadsAndUpdatesAsAChildWould)
{
    struct Row
    {
        const char* value;
        const char* read; // GetString, as a literal or nullptr
        int noValueReports;
        const char* readAllowSpaces;
        const char* afterUpdate; // GetString after AddINT32(7, update)
        const char* printed;     // the Frame after the update
    };
    const Row rows[] = {
        {"<HPos>5</HPos>", "5", 0, "5", "7", "<Frame Num=\"0\">\n<HPos>7</HPos>\n</Frame>\n"},
        {"<HPos><![CDATA[5]]></HPos>", "5", 0, "5", "7", "<Frame Num=\"0\">\n<HPos><![CDATA[7]]></HPos>\n</Frame>\n"},
        {"<HPos>5<X/>6</HPos>", "5", 0, "5", "7", "<Frame Num=\"0\">\n<HPos>7<X />6</HPos>\n</Frame>\n"},
        // An element first: its text is "", and an update cannot give it one.
        {"<HPos><X/>6</HPos>", "", 0, "", "", "<Frame Num=\"0\">\n<HPos>\n<X />6</HPos>\n</Frame>\n"},
        {"<HPos>&#0;</HPos>", "", 0, "", "7", "<Frame Num=\"0\">\n<HPos>7</HPos>\n</Frame>\n"},
        {"<HPos>&#0;<X/></HPos>", "", 0, "", "7", "<Frame Num=\"0\">\n<HPos>7<X />\n</HPos>\n</Frame>\n"},
        {"<HPos/>", nullptr, 1, " ", "7", "<Frame Num=\"0\">\n<HPos>7</HPos>\n</Frame>\n"},
        {"<HPos>  </HPos>", nullptr, 1, " ", "7", "<Frame Num=\"0\">\n<HPos>7</HPos>\n</Frame>\n"},
        {"<HPos>5<!--c-->6</HPos>", "5", 0, "5", "7", "<Frame Num=\"0\">\n<HPos>76</HPos>\n</Frame>\n"},
        {"<HPos>&#0;<!--c-->6</HPos>", "", 0, "", "7", "<Frame Num=\"0\">\n<HPos>76</HPos>\n</Frame>\n"},
    };
    for (const Row& r : rows)
    {
        Parsed p(r.value);
        LogCapture log;
        eSysErrors e = eERR_OK;
        EXPECT_EQ(Str(p.store.GetString(eHPos, &e)), Str(r.read)) << r.value;
        EXPECT_EQ(log.Texts(LogChannel::Debug).size(), static_cast<size_t>(r.noValueReports)) << r.value;
        EXPECT_EQ(Str(p.store.GetStringAllowSpaces(eHPos, &e)), Str(r.readAllowSpaces)) << r.value;
        EXPECT_EQ(p.store.AddINT32(eHPos, 7, true), eERR_OK) << r.value;
        EXPECT_EQ(Str(p.store.GetString(eHPos, &e)), Str(r.afterUpdate)) << r.value;
        EXPECT_EQ(Xml(p.store), r.printed) << r.value;
    }

    // A section holding only text is not empty; one holding nothing (or
    // white space) is, and DeleteEmptySection's pattern removes it.
    struct Section
    {
        const char* rect;
        bool empty;
    };
    const Section sections[] = {
        {"<Rect Num=\"1\">5</Rect>", false},       {"<Rect Num=\"1\"></Rect>", true},
        {"<Rect Num=\"1\">&#0;</Rect>", false},    {"<Rect Num=\"1\"><![CDATA[]]></Rect>", false},
        {"<Rect Num=\"1\">  </Rect>", true},
    };
    for (const Section& s : sections)
    {
        Parsed p(s.rect);
        ASSERT_EQ(p.store.SelectSection(eRectTag, 1), eERR_OK) << s.rect;
        EXPECT_EQ(p.store.IsCurrentSectionEmpty(), s.empty) << s.rect;
    }
}

// Writing into a section just created: a second write of a label replaces the
// first occurrence or is refused, an appended duplicate becomes what reads see,
// labels sharing an element string share the element, and a second creation
// of a section selects the first.
TEST(XMLDataPugiLookup, RepeatedWritesIntoAFreshSection)
{
    eSysErrors e = eERR_FAILED;
    XMLDataPugi store(nullptr, &e);
    ASSERT_EQ(store.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK);
    ASSERT_EQ(store.CreateAndSelectSection(eRectTag, 3, true), eERR_OK);
    EXPECT_EQ(store.AddINT32(eHPos, 1, false), eERR_OK);
    EXPECT_EQ(store.AddINT32(eHPos, 2, false), eERR_ENTRY_ALREADY_EXISTS);
    EXPECT_EQ(store.AddINT32(eVPos, 9, true), eERR_OK);
    EXPECT_EQ(store.AddINT32(eHPos, 3, true), eERR_OK);
    EXPECT_EQ(store.AddSectionAndValue("HPos", "4"), eERR_OK);
    INT32 v = 0;
    EXPECT_EQ(store.GetINT32(eHPos, &v, false, 0, 0, 0), eERR_OK);
    EXPECT_EQ(v, 4);
    // Another label with the element string "HPos": the same element.
    EXPECT_EQ(store.AddINT32(eVideoFormatHPos, 5, true), eERR_OK);
    EXPECT_EQ(store.GetINT32(eVideoFormatHPos, &v, false, 0, 0, 0), eERR_OK);
    EXPECT_EQ(v, 4);
    EXPECT_EQ(Xml(store), "<Rect Num=\"3\">\n<HPos>5</HPos>\n<Vpos>9</Vpos>\n<HPos>4</HPos>\n</Rect>\n");
    // A text that is not there is refused and changes nothing.
    EXPECT_EQ(store.AddValue(eHPos, nullptr, true), eERR_POINTER_INVALID);
    EXPECT_EQ(store.AddValue(eHSize, nullptr, true), eERR_POINTER_INVALID);
    EXPECT_FALSE(store.Exist(eHSize));

    ASSERT_EQ(store.UnSelectSection(eRectTag, 3), eERR_OK);
    EXPECT_EQ(store.CreateNewSection("Rect", 3, true), eERR_OK); // a second Rect 3
    EXPECT_EQ(store.AddINT32(eHPos, 6, true), eERR_OK);
    ASSERT_EQ(store.UnSelectSection(eRectTag, 3), eERR_OK);
    ASSERT_EQ(store.CreateAndSelectSection(eRectTag, 3, true), eERR_OK); // the first
    EXPECT_EQ(store.GetINT32(eHPos, &v, false, 0, 0, 0), eERR_OK);
    EXPECT_EQ(v, 4);
    ASSERT_EQ(store.UnSelectSection(eRectTag, 3), eERR_OK);
    EXPECT_EQ(store.CreateAndSelectSection(eRectTag, 3, false), eERR_ENTRY_ALREADY_EXISTS);
    EXPECT_EQ(store.AddINT32(eTestINT32, 1, true), eERR_OK); // the cursor stayed on the Frame
    EXPECT_EQ(Xml(store, true), "<Frame Num=\"0\">\n<Rect Num=\"3\">\n<HPos>5</HPos>\n<Vpos>9</Vpos>\n<HPos>4</HPos>\n"
                                "</Rect>\n<Rect Num=\"3\">\n<HPos>6</HPos>\n</Rect>\n<TestINT32>1</TestINT32>\n"
                                "</Frame>\n");
}

// Values read in any order, and a duplicate found or added after the reads
// began: the last occurrence with text is always the one read.
TEST(XMLDataPugiLookup, ReadsInAnyOrderSeeTheLastOccurrence)
{
    Parsed p("<Rect Num=\"1\"><HPos>1</HPos><Vpos>2</Vpos><HSize>3</HSize><VSize>4</VSize></Rect>"
             "<Rect Num=\"2\"><HPos>1</HPos><Vpos>2</Vpos><HPos>5</HPos><HPos/></Rect>");
    ASSERT_EQ(p.store.SelectSection(eRectTag, 1), eERR_OK);
    const eDataLabel order[] = {eVSize, eHPos, eHSize, eVPos, eVSize, eVSize, eHPos};
    const INT32 expected[] = {4, 1, 3, 2, 4, 4, 1};
    for (size_t i = 0; i < std::size(order); ++i)
    {
        INT32 v = 0;
        EXPECT_EQ(p.store.GetINT32(order[i], &v, false, 0, 0, 0), eERR_OK) << i;
        EXPECT_EQ(v, expected[i]) << i;
    }
    // A duplicate appended after the reads: now the last one.
    EXPECT_EQ(p.store.AddSectionAndValue("Vpos", "8"), eERR_OK);
    for (eDataLabel l : {eVPos, eHPos, eVPos})
    {
        INT32 v = 0;
        EXPECT_EQ(p.store.GetINT32(l, &v, false, 0, 0, 0), eERR_OK);
        EXPECT_EQ(v, l == eVPos ? 8 : 1);
    }
    ASSERT_EQ(p.store.UnSelectSection(eRectTag, 1), eERR_OK);

    // A parsed duplicate after the first: the last with text, the one
    // without reported.
    ASSERT_EQ(p.store.SelectSection(eRectTag, 2), eERR_OK);
    LogCapture log;
    INT32 v = 0;
    EXPECT_EQ(p.store.GetINT32(eVPos, &v, false, 0, 0, 0), eERR_OK);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(p.store.GetINT32(eHPos, &v, false, 0, 0, 0), eERR_OK);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(log.Texts(LogChannel::Debug).size(), 1u);
}

// A parsed element's children are indexed when the element is first looked
// into, names no label has among them. Every level reads alike: the first
// Rect of an instance is selected, the last HPos with text is read, and a
// change at the deepest level is seen.
TEST(XMLDataPugiLookup, DeepAndOddlyNamedSectionsReadAlike)
{
    constexpr int kDepth = 40;
    std::string text;
    for (int d = 0; d < kDepth; ++d)
    {
        const std::string n = std::to_string(d);
        text += "<Rect Num=\"" + n + "\"><HPos>" + n + "</HPos><Rect Num=\"" + n + "\"/><HPos/><HPos>" +
                std::to_string(d + 100) + "</HPos>";
        if (d % 2 == 0)
            text += "<Odd" + n + ">x</Odd" + n + ">";
    }
    for (int d = kDepth - 1; d >= 0; --d)
        text += "</Rect>";
    eSysErrors e = eERR_FAILED;
    XMLDataPugi store(text.c_str(), &e);
    ASSERT_EQ(e, eERR_OK);
    LogCapture quiet;
    for (int d = 0; d < kDepth; ++d)
    {
        // The Rect of the next instance, not the empty one of this instance.
        ASSERT_EQ(store.SelectSection(eRectTag, static_cast<UINT32>(d)), eERR_OK) << d;
        INT32 v = -1;
        ASSERT_EQ(store.GetINT32(eHPos, &v, false, 0, 0, 0), eERR_OK) << d;
        EXPECT_EQ(v, d + 100) << d;
        EXPECT_EQ(store.Exist(eVPos), false) << d;
        eSysErrors err = eERR_FAILED;
        EXPECT_STREQ(store.GetStringAllowSpaces(eHPos, &err), std::to_string(d + 100).c_str()) << d;
    }
    // The deepest level: a value added and a duplicate appended are read.
    EXPECT_EQ(store.AddINT32(eVPos, 7, false), eERR_OK);
    EXPECT_EQ(store.AddSectionAndValue("HPos", "5"), eERR_OK);
    INT32 v = -1;
    EXPECT_EQ(store.GetINT32(eVPos, &v, false, 0, 0, 0), eERR_OK);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(store.GetINT32(eHPos, &v, false, 0, 0, 0), eERR_OK);
    EXPECT_EQ(v, 5);
    for (int d = kDepth - 1; d >= 0; --d)
        ASSERT_EQ(store.UnSelectSection(eRectTag, static_cast<UINT32>(d)), eERR_OK) << d;
    EXPECT_EQ(store.SelectSection(eRectTag, 1), eERR_NOT_FOUND);
}

// Sections of one name selected in any order, again and again (a handler
// reads its children's settings, then their status), with duplicates,
// instances out of order, one without "Num", removals and a section added:
// the first in document order with the instance is always the one selected.
TEST(XMLDataPugiLookup, TheFirstSectionOfAnInstanceIsSelectedWhateverTheOrderOfTheSelections)
{
    struct Row
    {
        std::vector<int> nums; // the Rects in document order; -1: without "Num"
        std::vector<int> selections;
    };
    const Row rows[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 3, 0, 1, 2, 3}},
        {{0, 1, 2, 3}, {3, 2, 1, 0, 2, 3, 1}},
        {{3, 2, 1, 0}, {0, 1, 2, 3, 3, 2, 1, 0}},
        {{0, 2, 1, 3}, {0, 1, 2, 3, 1, 2}},
        {{0, 1, 1, 2, 0}, {0, 1, 2, 1, 0, 2, 1}},
        {{5, 2, 7, 2, 9}, {2, 5, 7, 9, 2, 7, 8, 2}},
        {{0, -1, 1, -1, 2}, {0, 1, 2, 3, 1, 0}},
        {{1, 2, 3}, {0, 1, 4, 2, 3, 4}},
    };
    for (const Row& row : rows)
    {
        // Each Rect holds its place in HPos; a Crop of the same instances
        // stands between them.
        std::string inner;
        for (size_t i = 0; i < row.nums.size(); ++i)
        {
            const std::string num = row.nums[i] < 0 ? "" : " Num=\"" + std::to_string(row.nums[i]) + "\"";
            inner += "<Rect" + num + "><HPos>" + std::to_string(i) + "</HPos></Rect><Crop" + num + "/>";
        }
        Parsed p(inner);
        std::vector<int> places(row.nums.size());
        for (size_t i = 0; i < places.size(); ++i)
            places[i] = static_cast<int>(i);
        auto check = [&](const std::string& what) {
            for (int num : row.selections)
            {
                int want = -1;
                for (size_t i = 0; i < places.size() && want < 0; ++i)
                    if (row.nums[static_cast<size_t>(places[i])] == num)
                        want = places[i];
                const std::string at = what + " selecting " + std::to_string(num);
                ASSERT_EQ(p.store.SelectSection(eRectTag, static_cast<UINT32>(num)),
                          want >= 0 ? eERR_OK : eERR_NOT_FOUND)
                    << at;
                if (want < 0)
                    continue;
                INT32 v = -1;
                EXPECT_EQ(p.store.GetINT32(eHPos, &v, false, 0, 0, 0), eERR_OK) << at;
                EXPECT_EQ(v, want) << at;
                ASSERT_EQ(p.store.UnSelectSection(eRectTag, static_cast<UINT32>(num)), eERR_OK) << at;
                ASSERT_EQ(p.store.SelectSection(eCropTag, static_cast<UINT32>(num)), eERR_OK) << at;
                ASSERT_EQ(p.store.UnSelectSection(eCropTag, static_cast<UINT32>(num)), eERR_OK) << at;
            }
        };
        const std::string what = p.text;
        check(what);
        // The first Rect removed, then one of a new instance added last.
        const int first = row.nums[0] < 0 ? 0 : row.nums[0];
        if (row.nums[0] >= 0)
        {
            ASSERT_EQ(p.store.SelectSection(eRectTag, static_cast<UINT32>(first)), eERR_OK) << what;
            ASSERT_EQ(p.store.DeleteCurrentSection(), eERR_OK) << what;
            places.erase(places.begin());
            check(what + " after the first removed");
        }
        ASSERT_EQ(p.store.CreateAndSelectSection(eRectTag, 4, false), eERR_OK) << what; // no row has a 4
        ASSERT_EQ(p.store.AddINT32(eHPos, 99, true), eERR_OK) << what;
        ASSERT_EQ(p.store.UnSelectSection(eRectTag, 4), eERR_OK) << what;
        INT32 v = -1;
        ASSERT_EQ(p.store.SelectSection(eRectTag, 4), eERR_OK) << what;
        EXPECT_EQ(p.store.GetINT32(eHPos, &v, false, 0, 0, 0), eERR_OK) << what;
        EXPECT_EQ(v, 99) << what;
        ASSERT_EQ(p.store.UnSelectSection(eRectTag, 4), eERR_OK) << what;
    }
}

// A parse tries first the name that followed the same name last time: an
// element is that label's only when its whole name is the label's, byte for
// byte, whatever the length (names of every length the comparison tells
// apart: up to 3, 4 to 7, 8 to 16 and longer).
TEST(XMLDataPugiLookup, AParsedNameIsALabelsOnlyWhenEveryByteIs)
{
    const eDataLabel labels[] = {eYTag,          eAspectRatioTypeTag, eSrcBucketTag,
                                 eHPos,          eHasVxpTag,          eDSKFillLockTag,
                                 eUMDCustomModeTag, eCustomUpdateEventValue, eBusTranslatorInputRightChangeData,
                                 eSystemSpartanFailTries};
    auto parsed = [](const std::string& name) {
        return "<CmdType>4</CmdType><" + name + ">7</" + name + ">";
    };
    for (eDataLabel label : labels)
    {
        const std::string tag = GetTag(label);
        std::vector<std::string> others;
        for (std::size_t at : {std::size_t{0}, tag.size() / 2, tag.size() - 1})
        {
            std::string other = tag;
            other[at] = other[at] == 'q' ? 'z' : 'q';
            others.push_back(other);
        }
        others.push_back(tag + "q");
        if (tag.size() > 1)
            others.push_back(tag.substr(0, tag.size() - 1));
        for (const std::string& other : others)
        {
            // After CmdType, the label's name is tried first.
            Parsed before(parsed(tag));
            eSysErrors err = eERR_FAILED;
            EXPECT_STREQ(before.store.GetString(label, &err), "7") << tag;
            Parsed after(parsed(other));
            EXPECT_FALSE(after.store.Exist(label)) << tag << " read in " << other;
            EXPECT_EQ(after.store.GetString(label, &err), nullptr) << tag << " read in " << other;
            EXPECT_EQ(Xml(after.store), "<Frame Num=\"0\">\n<CmdType>4</CmdType>\n<" + other + ">7</" + other +
                                            ">\n</Frame>\n");
        }
    }
}

// A name the caller does not give matches no section, whatever the cursor is.
TEST(XMLDataPugiLookup, UnSelectWithoutANameNeverMatches)
{
    eSysErrors e = eERR_FAILED;
    XMLDataPugi store(nullptr, &e);
    // An unknown label's element has the name "".
    ASSERT_EQ(store.CreateAndSelectSection(static_cast<eDataLabel>(kDataLabelCount + 5), 0, true), eERR_OK);
    LogCapture log;
    EXPECT_EQ(store.UnSelectSection(static_cast<const char*>(nullptr), 0), eERR_SECTIONNAME_MISMATCH);
    EXPECT_EQ(store.UnSelectSection("", 0), eERR_OK);
    EXPECT_EQ(store.UnSelectSection(static_cast<const char*>(nullptr), 0), eERR_SECTIONNAME_MISMATCH);
}

namespace
{
// One child of the Frame as a plain model sees it.
struct ModelChild
{
    std::string name;
    std::optional<INT32> num;  // a section
    std::optional<INT32> text; // a value's text, or the one value of a section
};

struct Lcg
{
    std::uint32_t state;
    std::uint32_t operator()(std::uint32_t n)
    {
        state = state * 1664525U + 1013904223U;
        return (state >> 8) % n;
    }
};
} // namespace

// A long run of writes, section openings and closings (an empty one mostly
// removed as a writer does), selections, removals anywhere in the Frame and
// reads on one Frame that grows well past the size at which its children are
// hashed; every result is checked against a plain model searched from start to
// end.
TEST(XMLDataPugiLookup, LongRunMatchesAPlainModel)
{
    struct ValueLabel
    {
        eDataLabel label;
        const char* name;
    };
    const ValueLabel values[] = {
        {eHPos, "HPos"}, {eVPos, "Vpos"}, {eVideoFormatHPos, "HPos"}, {eTestINT32, "TestINT32"}};
    struct SectionLabel
    {
        eDataLabel label;
        const char* name;
    };
    const SectionLabel sections[] = {{eRectTag, "Rect"}, {eCropTag, "Crop"}};

    for (std::uint32_t seed : {1U, 2U, 3U})
    {
        Lcg rnd{seed};
        eSysErrors e = eERR_FAILED;
        XMLDataPugi store(nullptr, &e);
        ASSERT_EQ(store.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK);
        std::vector<ModelChild> model;
        auto firstNamed = [&](const std::string& name) {
            for (size_t i = 0; i < model.size(); ++i)
                if (model[i].name == name)
                    return static_cast<int>(i);
            return -1;
        };
        auto firstSection = [&](const std::string& name, INT32 num) {
            for (size_t i = 0; i < model.size(); ++i)
                if (model[i].name == name && model[i].num == num)
                    return static_cast<int>(i);
            return -1;
        };
        for (int step = 0; step < 1500; ++step)
        {
            const std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            const ValueLabel& vl = values[rnd(4)];
            const SectionLabel& sl = sections[rnd(2)];
            const INT32 num = static_cast<INT32>(rnd(12));
            const INT32 x = static_cast<INT32>(rnd(1000));
            switch (rnd(7))
            {
            case 0: // write a value
            {
                const bool update = rnd(2) != 0;
                const int i = firstNamed(vl.name);
                const eSysErrors want = i >= 0 && !update ? eERR_ENTRY_ALREADY_EXISTS : eERR_OK;
                ASSERT_EQ(store.AddINT32(vl.label, x, update), want) << what;
                if (i < 0)
                    model.push_back({vl.name, std::nullopt, x});
                else if (update)
                    model[static_cast<size_t>(i)].text = x;
                break;
            }
            case 1: // append a duplicate
                ASSERT_EQ(store.AddSectionAndValue(vl.name, std::to_string(x).c_str()), eERR_OK) << what;
                model.push_back({vl.name, std::nullopt, x});
                break;
            case 2: // a writer's section: opened, maybe written, closed (removed when empty)
            case 3:
            {
                int i = firstSection(sl.name, num);
                ASSERT_EQ(store.CreateAndSelectSection(sl.label, static_cast<UINT32>(num), true), eERR_OK) << what;
                if (i < 0)
                {
                    model.push_back({sl.name, num, std::nullopt});
                    i = static_cast<int>(model.size() - 1);
                }
                if (rnd(3) == 0)
                {
                    ASSERT_EQ(store.AddINT32(eHPos, x, true), eERR_OK) << what;
                    model[static_cast<size_t>(i)].text = x;
                }
                ASSERT_EQ(store.IsCurrentSectionEmpty(), !model[static_cast<size_t>(i)].text) << what;
                // Mostly as a writer closes it; sometimes an empty one stays.
                if (!model[static_cast<size_t>(i)].text && rnd(4) != 0)
                {
                    ASSERT_EQ(store.DeleteCurrentSection(), eERR_OK) << what;
                    model.erase(model.begin() + i);
                }
                else
                {
                    ASSERT_EQ(store.UnSelectSection(sl.label, static_cast<UINT32>(num)), eERR_OK) << what;
                }
                break;
            }
            case 4: // read a value: the last occurrence with text
            {
                std::optional<INT32> want;
                for (const ModelChild& c : model)
                    if (c.name == vl.name && !c.num && c.text)
                        want = c.text;
                INT32 v = -1;
                ASSERT_EQ(store.GetINT32(vl.label, &v, false, 0, 0, 0), want ? eERR_OK : eERR_NOT_FOUND) << what;
                if (want)
                {
                    ASSERT_EQ(v, *want) << what;
                }
                break;
            }
            case 5: // select a section and read inside it
            {
                const int i = firstSection(sl.name, num);
                ASSERT_EQ(store.SelectSection(sl.label, static_cast<UINT32>(num)),
                          i >= 0 ? eERR_OK : eERR_NOT_FOUND)
                    << what;
                if (i < 0)
                    break;
                const std::optional<INT32> want = model[static_cast<size_t>(i)].text;
                INT32 v = -1;
                ASSERT_EQ(store.GetINT32(eHPos, &v, false, 0, 0, 0), want ? eERR_OK : eERR_NOT_FOUND) << what;
                if (want)
                {
                    ASSERT_EQ(v, *want) << what;
                }
                if (rnd(4) == 0) // removed from wherever it stands
                {
                    ASSERT_EQ(store.DeleteCurrentSection(), eERR_OK) << what;
                    model.erase(model.begin() + i);
                }
                else
                {
                    ASSERT_EQ(store.UnSelectSection(sl.label, static_cast<UINT32>(num)), eERR_OK) << what;
                }
                break;
            }
            case 6:
                ASSERT_EQ(store.Exist(vl.label), firstNamed(vl.name) >= 0) << what;
                break;
            }
        }
        // The Frame did grow past the hashed size and shrink by removals.
        EXPECT_GT(model.size(), 40u) << seed;
    }
}
