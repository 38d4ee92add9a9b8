/*
 * Tests FrameXMLData readers and writers: message type and query header, IP addresses, enumerated
 * values, refusal of null outputs, and deleting empty sections. Read cases wrap their content in a
 * Frame element through FrameDoc, which parses it and selects that section. Each case then
 * compares return codes, output values and the printed XML from Xml. Write cases start from an
 * empty document and create the Frame section before any value is set.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace
{
std::string Xml(FrameXMLData& doc)
{
    std::string s;
    // The expected strings below show this form: one element per line, no indentation, no
    // declaration.
    doc.GetXMLString(s, true, false);
    return s;
}

// A frame document whose Frame 0 holds the given content, cursor on Frame.
struct FrameDoc
{
    // text is declared before doc, so it is initialized first and its c_str() is valid when doc
    // parses it; swapping the two members would hand doc a pointer into an unbuilt string.
    explicit FrameDoc(const std::string& inner)
        : text("<Frame Num=\"0\">" + inner + "</Frame>"), doc(text.c_str(), &error)
    {
        EXPECT_EQ(error, eERR_OK) << text;
        EXPECT_EQ(doc.SelectSection(eFrameSettings, 0), eERR_OK) << text;
    }
    std::string text;
    // Starts as a failure so that a constructor that never writes the code fails the check.
    eSysErrors error = eERR_FAILED;
    FrameXMLData doc;
};
} // namespace

TEST(FrameXMLData, MessageKind)
{
    struct Row
    {
        const char* inner;
        eSysErrors code;
        eXMLDataType type; // starts as XML_KEEPALIVE
    };
    // Values 2, 6 and 0 map to types and 7 is out of range. 259 is 256+3, so truncation to eight
    // bits reads it as 3. 263 is 256+7, so it reads as 7 and fails the same way. A missing CmdType
    // gives eERR_NOT_FOUND and still sets XML_NOT_USED.
    const Row rows[] = {
        {"<CmdType>2</CmdType>", eERR_OK, XML_SETTING},
        {"<CmdType>6</CmdType>", eERR_OK, XML_PRESET},
        {"<CmdType>0</CmdType>", eERR_OK, XML_NOT_USED},
        {"<CmdType>7</CmdType>", eERR_OUT_OF_RANGE, XML_KEEPALIVE},
        {"<CmdType>259</CmdType>", eERR_OK, XML_QUERY}, // cut to eight bits
        {"<CmdType>263</CmdType>", eERR_OUT_OF_RANGE, XML_KEEPALIVE},
        {"", eERR_NOT_FOUND, XML_NOT_USED},
    };
    for (const Row& r : rows)
    {
        FrameDoc f(r.inner);
        eXMLDataType type = XML_KEEPALIVE;
        EXPECT_EQ(f.doc.GetXMLType(&type), r.code) << r.inner;
        EXPECT_EQ(type, r.type) << r.inner;
    }

    eSysErrors e = eERR_FAILED;
    FrameXMLData doc(nullptr, &e);
    ASSERT_EQ(doc.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK);
    EXPECT_EQ(doc.SetXMLType(XML_QUERY), eERR_OK);
    // The second call replaces the first, leaving one CmdType, which prints as 4.
    EXPECT_EQ(doc.SetXMLType(XML_RESPONSE), eERR_OK);
    EXPECT_EQ(doc.SetQueryType(XML_QUERY_STATUS, true), eERR_OK);
    // This call also replaces both elements, so the printed Query 3 and Recursive 0 come from it
    // alone.
    EXPECT_EQ(doc.SetQueryType(XML_QUERY_ALL, false), eERR_OK);
    EXPECT_EQ(Xml(doc), "<Frame Num=\"0\">\n<CmdType>4</CmdType>\n<Query>3</Query>\n<Recursive>0</Recursive>\n"
                        "</Frame>\n");
}

// The header of a query and how ReadQueryType passes it down.
TEST(FrameXMLData, QueryHeader)
{
    struct Row
    {
        const char* inner;
        eXMLQueryType passed;
        eSysErrors code; // of GetQueryType
        eXMLQueryType local;
        eXMLQueryType child;
    };
    // Query 2 gives local settings; Recursive 1 extends them to children, while 0 gives children
    // none. A missing Query or Recursive gives eERR_NOT_FOUND, and Query 4 or Recursive 2 gives
    // eERR_OUT_OF_RANGE. A passed type other than NONE becomes both outputs whatever the document
    // holds, even when it is empty.
    const Row rows[] = {
        {"<Query>2</Query><Recursive>0</Recursive>", XML_QUERY_NONE, eERR_OK, XML_QUERY_SETTINGS, XML_QUERY_NONE},
        {"<Query>2</Query><Recursive>1</Recursive>", XML_QUERY_NONE, eERR_OK, XML_QUERY_SETTINGS,
         XML_QUERY_SETTINGS},
        {"<Query>1</Query>", XML_QUERY_NONE, eERR_NOT_FOUND, XML_QUERY_NONE, XML_QUERY_NONE},
        {"<Recursive>1</Recursive>", XML_QUERY_NONE, eERR_NOT_FOUND, XML_QUERY_NONE, XML_QUERY_NONE},
        {"<Query>4</Query><Recursive>0</Recursive>", XML_QUERY_NONE, eERR_OUT_OF_RANGE, XML_QUERY_NONE,
         XML_QUERY_NONE},
        {"<Query>3</Query><Recursive>2</Recursive>", XML_QUERY_NONE, eERR_OUT_OF_RANGE, XML_QUERY_NONE,
         XML_QUERY_NONE},
        {"<Query>3</Query><Recursive>1</Recursive>", XML_QUERY_STATUS, eERR_OK, XML_QUERY_STATUS, XML_QUERY_STATUS},
        {"", XML_QUERY_ALL, eERR_NOT_FOUND, XML_QUERY_ALL, XML_QUERY_ALL},
    };
    for (const Row& r : rows)
    {
        FrameDoc f(r.inner);
        eXMLQueryType type = XML_QUERY_ALL;
        bool bRecursive = true;
        const eSysErrors code = f.doc.GetQueryType(&type, &bRecursive);
        EXPECT_EQ(code, r.code) << r.inner;
        // A failed read must leave both outputs exactly as they were seeded.
        if (code != eERR_OK)
        {
            EXPECT_EQ(type, XML_QUERY_ALL) << r.inner; // untouched
            EXPECT_TRUE(bRecursive) << r.inner;
        }
        eXMLQueryType local = XML_QUERY_ALL;
        eXMLQueryType child = XML_QUERY_ALL;
        ReadQueryType(f.doc, r.passed, &local, &child);
        EXPECT_EQ(local, r.local) << r.inner;
        EXPECT_EQ(child, r.child) << r.inner;
    }
}

TEST(FrameXMLData, IPAddresses)
{
    eSysErrors e = eERR_FAILED;
    FrameXMLData doc(nullptr, &e);
    ASSERT_EQ(doc.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK);
    EXPECT_EQ(doc.SetIPAddr(eIPAddressTag, 0xC0A80001u), eERR_OK);
    // The second address replaces the first, so one IP element remains.
    EXPECT_EQ(doc.SetIPAddr(eIPAddressTag, 0x0A000002u), eERR_OK); // replaces
    EXPECT_EQ(Xml(doc), "<Frame Num=\"0\">\n<IP>10.0.0.2</IP>\n</Frame>\n");

    struct Row
    {
        const char* text; // nullptr: absent
        eSysErrors code;
        UINT32 addr; // starts as 77
    };
    // A leading space is accepted but a trailing one is not. Leading zeros are read as decimal, so
    // 010 is 10. Three or five parts, a part above 255, trailing text, a sign, an empty part, an
    // overflowing part or letters each give eERR_NOT_FOUND with zero written. Only a missing
    // element leaves 77.
    const Row rows[] = {
        {"192.168.0.1", eERR_OK, 0xC0A80001u},
        {"255.255.255.255", eERR_OK, 0xFFFFFFFFu},
        {" 0.0.0.0", eERR_OK, 0},
        {"010.001.000.009", eERR_OK, 0x0A010009u},
        {nullptr, eERR_NOT_FOUND, 77},
        {"192.168.0", eERR_NOT_FOUND, 0},
        {"256.1.1.1", eERR_NOT_FOUND, 0},
        {"1.2.3.4x", eERR_NOT_FOUND, 0},
        {"1.2.3.4 ", eERR_NOT_FOUND, 0},
        {"1.2.3.4.5", eERR_NOT_FOUND, 0},
        {"-1.2.3.4", eERR_NOT_FOUND, 0},
        {"1..2.3", eERR_NOT_FOUND, 0},
        {"99999999999.0.0.1", eERR_NOT_FOUND, 0},
        {"a.b.c.d", eERR_NOT_FOUND, 0},
    };
    for (const Row& r : rows)
    {
        // A null text leaves Frame empty, which is how the absent case is built.
        FrameDoc f(r.text ? std::string("<IP>") + r.text + "</IP>" : std::string());
        UINT32 addr = 77;
        EXPECT_EQ(f.doc.GetIPAddr(eIPAddressTag, &addr), r.code) << (r.text ? r.text : "(absent)");
        EXPECT_EQ(addr, r.addr) << (r.text ? r.text : "(absent)");
    }
}

// A reader given no place for its result refuses with -9989, whether the
// value is there or not, and touches nothing else.
TEST(FrameXMLData, ReadersRefuseANullOutput)
{
    FrameDoc f("<CmdType>2</CmdType><Query>1</Query><Recursive>1</Recursive><IP>10.0.0.2</IP><Type>3</Type>");
    FrameDoc empty("");
    for (FrameXMLData* doc : {&f.doc, &empty.doc})
    {
        eXMLQueryType query = XML_QUERY_ALL;
        bool bRecursive = false;
        EXPECT_EQ(doc->GetIPAddr(eIPAddressTag, nullptr), eERR_POINTER_INVALID);
        EXPECT_EQ(doc->GetXMLType(nullptr), eERR_POINTER_INVALID);
        EXPECT_EQ(doc->GetQueryType(nullptr, &bRecursive), eERR_POINTER_INVALID);
        EXPECT_EQ(doc->GetQueryType(&query, nullptr), eERR_POINTER_INVALID);
        EXPECT_EQ(doc->GetKeyType(eKeyTypeTag, nullptr, true, static_cast<KeyType>(0), static_cast<KeyType>(9),
                                  static_cast<KeyType>(1)),
                  eERR_POINTER_INVALID);
        EXPECT_EQ(doc->GetEnum(eKeyTypeTag, static_cast<KeyType*>(nullptr)), eERR_POINTER_INVALID);
        EXPECT_EQ(query, XML_QUERY_ALL);
        EXPECT_FALSE(bRecursive);
    }
    UINT32 addr = 0;
    EXPECT_EQ(f.doc.GetIPAddr(eIPAddressTag, &addr), eERR_OK); // the document is as it was
    EXPECT_EQ(addr, 0x0A000002u);
}

TEST(FrameXMLData, Enumerations)
{
    eSysErrors e = eERR_FAILED;
    FrameXMLData doc(nullptr, &e);
    ASSERT_EQ(doc.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK);
    EXPECT_EQ(doc.SetKeyType(eKeyTypeTag, static_cast<KeyType>(9)), eERR_OK);
    EXPECT_EQ(doc.SetMode(eModeTag, static_cast<Mode>(0)), eERR_OK);
    EXPECT_EQ(doc.SetMode(eModeTag, static_cast<Mode>(1)), eERR_OK); // replaces
    // A negative value is written as a signed number.
    EXPECT_EQ(doc.SetXPTInput(eSrcTag, static_cast<XPTInput>(-5)), eERR_OK);
    // SetEnum writes any enumeration under any label, here one named for a 32-bit test value.
    EXPECT_EQ(doc.SetEnum(eTestINT32, static_cast<eAuxMixerType>(3)), eERR_OK);
    EXPECT_EQ(Xml(doc), "<Frame Num=\"0\">\n<Type>9</Type>\n<Mode>1</Mode>\n<Src>-5</Src>\n<TestINT32>3</TestINT32>\n"
                        "</Frame>\n");

    LogCapture log;
    KeyType key = static_cast<KeyType>(2);
    // The stored 9 lies outside 0..3 and range checking is on, so the read still succeeds but
    // yields the default 1 and logs one error.
    EXPECT_EQ(doc.GetKeyType(eKeyTypeTag, &key, true, static_cast<KeyType>(0), static_cast<KeyType>(3),
                             static_cast<KeyType>(1)),
              eERR_OK);
    EXPECT_EQ(key, static_cast<KeyType>(1));
    EXPECT_EQ(log.Texts(LogChannel::Error),
              std::vector<std::string>{"Error! GetINT32. Tag Type Value 9 out of range 9. Set to 1. Min 0, Max 3"});

    Mode mode = static_cast<Mode>(0);
    EXPECT_EQ(doc.GetMode(eModeTag, &mode, true, static_cast<Mode>(0), static_cast<Mode>(1), static_cast<Mode>(0)),
              eERR_OK);
    EXPECT_EQ(mode, static_cast<Mode>(1));
    XPTInput input = static_cast<XPTInput>(0);
    // With checking off, the bounds are ignored and -5 comes through unchanged.
    EXPECT_EQ(doc.GetXPTInput(eSrcTag, &input, false, input, input, input), eERR_OK);
    EXPECT_EQ(input, static_cast<XPTInput>(-5));
    WipeType wipe = static_cast<WipeType>(4);
    // No WipeType was written, so the read fails and wipe keeps its 4.
    EXPECT_EQ(doc.GetWipeType(eWipeType, &wipe, true, wipe, wipe, wipe), eERR_NOT_FOUND);
    EXPECT_EQ(wipe, static_cast<WipeType>(4));
    eAuxMixerType aux = static_cast<eAuxMixerType>(0);
    EXPECT_EQ(doc.GetEnum(eTestINT32, &aux), eERR_OK);
    EXPECT_EQ(aux, static_cast<eAuxMixerType>(3));
    // The mode read stayed within 0..1, so the key read's message is still the only error.
    EXPECT_EQ(log.Texts(LogChannel::Error).size(), 1u);
}

// DeleteEmptySection removes a section only when it is empty and leaves the
// cursor where a writer expects it; a marker value shows where it stands.
TEST(FrameXMLData, DeleteEmptySection)
{
    struct Row
    {
        const char* what;
        const char* inner;
        bool bOnSection; // cursor on Rect 1 before the call
        const char* after;
    };
    // With the cursor on Frame, an empty Rect 1 is removed and a filled one kept. With the cursor
    // on Rect 1, an empty section is removed and the cursor returns to Frame. A filled section
    // keeps the cursor inside Rect, so Debug lands there. With only Rect 2 present, nothing
    // changes and Rect 2 prints self-closing.
    const Row rows[] = {
        {"empty child", "<Rect Num=\"1\"/>", false, "<Frame Num=\"0\">\n<Debug>1</Debug>\n</Frame>\n"},
        {"filled child", "<Rect Num=\"1\"><HPos>1</HPos></Rect>", false,
         "<Frame Num=\"0\">\n<Rect Num=\"1\">\n<HPos>1</HPos>\n</Rect>\n<Debug>1</Debug>\n</Frame>\n"},
        {"on the empty section", "<Rect Num=\"1\"/>", true, "<Frame Num=\"0\">\n<Debug>1</Debug>\n</Frame>\n"},
        {"on the filled section", "<Rect Num=\"1\"><HPos>1</HPos></Rect>", true,
         "<Frame Num=\"0\">\n<Rect Num=\"1\">\n<HPos>1</HPos>\n<Debug>1</Debug>\n</Rect>\n</Frame>\n"},
        {"absent", "<Rect Num=\"2\"/>", false, "<Frame Num=\"0\">\n<Rect Num=\"2\" />\n<Debug>1</Debug>\n</Frame>\n"},
    };
    for (const Row& r : rows)
    {
        FrameDoc f(r.inner);
        if (r.bOnSection)
        {
            ASSERT_EQ(f.doc.SelectSection(eRectTag, 1), eERR_OK);
        }
        f.doc.DeleteEmptySection(eRectTag, 1);
        // Where this marker appears in the output shows where the call left the cursor.
        ASSERT_EQ(f.doc.AddUINT8(eDebugTag, 1, true), eERR_OK);
        EXPECT_EQ(Xml(f.doc), r.after) << r.what;
    }
}
