/*
 * Checks the general-purpose helpers declared in xstdlib against tables of inputs and expected
 * outputs: parsing and formatting dotted IP addresses, bit manipulation, integer and
 * floating-point arithmetic, colour conversion, C-string editing and hexadecimal parsing. Each
 * test also pins down the edge cases, such as what a function writes on failure, how it treats
 * null pointers and counts past 32, and how it saturates on overflow. The tests share no state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Utilities/xstdlib.h"
#include "platform/Log.h"

namespace
{
TEST(XStdLib, IPAddressText)
{
    // Failing rows expect 0 in addr, so a rejected text must still overwrite the output.
    struct Row
    {
        const char* text;
        eSysErrors code;
        UINT32 addr;
    };
    const Row rows[] = {
        {"192.168.0.4", eERR_OK, 0xC0A80004u},
        {"0.0.0.0", eERR_OK, 0u},
        {"255.255.255.255", eERR_OK, 0xFFFFFFFFu},
        {"  10.0.0.1", eERR_OK, 0x0A000001u},
        // A part above 255 used to carry into the next byte.
        {"192.168.0.300", eERR_NOT_FOUND, 0},
        {"192.168.256.1", eERR_NOT_FOUND, 0},
        {"192.168.0", eERR_NOT_FOUND, 0},
        {"192.168.0.4.5", eERR_NOT_FOUND, 0},
        {"192.168.0.-1", eERR_NOT_FOUND, 0},
        {"192.168.0.4x", eERR_NOT_FOUND, 0},
        {"", eERR_NOT_FOUND, 0},
        {"a.b.c.d", eERR_NOT_FOUND, 0},
        {"4294967296.0.0.0", eERR_NOT_FOUND, 0},
    };
    for (const Row& r : rows)
    {
        // The non-zero start value lets the next check catch a parse that leaves the output
        // unwritten.
        UINT32 addr = 0x12345678u;
        EXPECT_EQ(ConvertToIPAddrUINT32(r.text, &addr), r.code) << r.text;
        EXPECT_EQ(addr, r.addr) << r.text;
        if (r.code == eERR_OK)
        {
            char buf[16];
            ConvertToIPAddrStr(addr, buf);
            UINT32 back = 0;
            EXPECT_EQ(ConvertToIPAddrUINT32(buf, &back), eERR_OK);
            EXPECT_EQ(back, addr) << buf;
        }
    }
    // A null text must leave the output unchanged, unlike a failed parse, which writes 0.
    UINT32 untouched = 7;
    EXPECT_EQ(ConvertToIPAddrUINT32(nullptr, &untouched), eERR_POINTER_INVALID);
    EXPECT_EQ(untouched, 7u);
    EXPECT_EQ(ConvertToIPAddrUINT32("1.2.3.4", nullptr), eERR_POINTER_INVALID);

    char buf[16];
    ConvertToIPAddrStr(0xC0A80004u, buf);
    EXPECT_STREQ(buf, "192.168.0.4");
    ConvertToIPAddrStr(0xFFFFFFFFu, buf);
    EXPECT_STREQ(buf, "255.255.255.255");
    ConvertToIPAddrStr(1u, nullptr); // nothing written, no crash
}

TEST(XStdLib, Bits)
{
    std::vector<UINT8> data(258, 255);
    // 258 bytes of 255 sum to 65790, and 65790 − 65536 = 254, so the checksum is the byte sum kept
    // to its low 8 bits.
    EXPECT_EQ(CalcChecksum(data.data(), 258), 254);
    EXPECT_EQ(CalcChecksum(nullptr, 5), 0);

    // Bits are counted from 0 and zero gives -1; 12 is binary 1100, so its lowest set bit is 2.
    EXPECT_EQ(FirstOnBit(0), -1);
    EXPECT_EQ(FirstOnBit(0x80000000u), 31);
    EXPECT_EQ(FirstOnBit(12), 2);
    EXPECT_EQ(TotalBitsOn(0xF0F0u), 8);

    // This list numbers bits from 1, so 0x80000001 gives the entries 1 and 32, and the return
    // value is their count.
    UINT8 list[32] = {};
    EXPECT_EQ(GetListOfOnBits(0x80000001u, list), 2);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 32);
    EXPECT_EQ(GetListOfOnBits(0xFFFFFFFFu, list), 32);
    EXPECT_EQ(list[31], 32);

    // These swap the order of the bits, not the bytes; 0x8003 has bits 15, 1 and 0 set, which
    // become bits 0, 14 and 15, giving 0xC001.
    UINT32 r = 0;
    ConvertEndian32(1, &r);
    EXPECT_EQ(r, 0x80000000u);
    ConvertEndian32(0x0000000Fu, &r);
    EXPECT_EQ(r, 0xF0000000u);
    EXPECT_EQ(Reverse16BitWord(0x0001), 0x8000);
    EXPECT_EQ(Reverse16BitWord(0x8003), 0xC001);

    // Only bit 5 survives: bit 0 is set then cleared, and index 32 is ignored.
    UINT32 v = 0;
    SetBit(&v, 5, ON);
    SetBit(&v, 0, ON);
    SetBit(&v, 0, OFF);
    SetBit(&v, 32, ON); // out of range: nothing
    EXPECT_EQ(v, 0x20u);
    EXPECT_TRUE(BitIsOn(v, 5));
    EXPECT_FALSE(BitIsOn(0xFFFFFFFFu, 40));

    // Thirty-three entries let the oversized count be tried; {true, false, true} sets bits 0 and
    // 2, giving 5, and the rejected count resets the output to 0.
    bool flags[33] = {true, false, true};
    UINT32 bits = 99;
    EXPECT_TRUE(ConvertArrayOfBoolToBitwise(flags, 3, &bits));
    EXPECT_EQ(bits, 5u);
    EXPECT_FALSE(ConvertArrayOfBoolToBitwise(flags, 33, &bits));
    EXPECT_EQ(bits, 0u);
    bool out[32];
    EXPECT_TRUE(ConvertBitwiseToArrayOfBool(0x6u, 3, out));
    EXPECT_FALSE(out[0]);
    EXPECT_TRUE(out[1]);
    EXPECT_TRUE(out[2]);
    // A count above 32 must be rejected before anything is written, so a one-element array is
    // enough and its value must stay true.
    bool sentinel[1] = {true};
    EXPECT_FALSE(ConvertBitwiseToArrayOfBool(0, 33, sentinel));
    EXPECT_TRUE(sentinel[0]);
}

TEST(XStdLib, Numbers)
{
    struct Div
    {
        int x, y;
        bool expected;
    };
    // A zero divisor gives false, and INT_MIN divided by -1 must answer true rather than trap on
    // the overflowing division.
    for (const Div& d : {Div{10, 5, true}, Div{11, 5, false}, Div{0, 3, true}, Div{-7, 2, true}, Div{5, 0, false},
                         Div{-2147483647 - 1, -1, true}})
        EXPECT_EQ(_divisible(d.x, d.y), d.expected) << d.x << "/" << d.y;

    // This is ceiling division (10/3 gives 4, 9/3 gives 3). 0xFFFFFFFF/2 must not wrap to 0 from
    // adding before dividing, and a zero divisor gives 0.
    EXPECT_EQ(uRoundUp(10, 3), 4u);
    EXPECT_EQ(uRoundUp(9, 3), 3u);
    EXPECT_EQ(uRoundUp(0xFFFFFFFFu, 2), 0x80000000u);
    EXPECT_EQ(uRoundUp(5, 0), 0u);

    // The difference is taken relative to the first argument: |200 − 150| / 200 is 25% and |100 −
    // 150| / 100 is 50%, so a zero first argument gives infinity or NaN.
    EXPECT_FLOAT_EQ(PercentDiff(200, 150), 25.0f);
    EXPECT_FLOAT_EQ(PercentDiff(100, 150), 50.0f);
    EXPECT_TRUE(std::isinf(PercentDiff(0, 5)));
    EXPECT_TRUE(std::isnan(PercentDiff(0, 0)));

    // The second argument is the number of fraction bits: 1.5 × 2^8 is 384 and 0.25 × 2^2 is 1.
    EXPECT_EQ(FloatToFixedPoint(1.5f, 8), 384u);
    EXPECT_EQ(FloatToFixedPoint(0.25f, 2), 1u);
    EXPECT_EQ(FloatToFixedPoint(-1.0f, 4), static_cast<UINT32>(-15)); // -16 + 0.5 truncated toward zero
    FloatToFixedPoint(NAN, 4); // defined: no crash under UBSan
    // 1e30 × 2^31 is far outside UINT32; no result is checked, only that the call returns.
    FloatToFixedPoint(1e30f, 31);

    // Halves round toward positive infinity (2.5 gives 3, -2.5 gives -2), and 1e300 saturates at
    // INT_MAX; Round follows the same rule on doubles.
    EXPECT_EQ(RoundToNearestInt(2.5), 3);
    EXPECT_EQ(RoundToNearestInt(-2.5), -2);
    EXPECT_EQ(RoundToNearestInt(-2.6), -3);
    EXPECT_EQ(RoundToNearestInt(1e300), 2147483647);
    EXPECT_EQ(Round(-0.4), 0.0);
    EXPECT_EQ(Round(2.5), 3.0);
    EXPECT_EQ(Round(-2.5), -2.0);
    EXPECT_FLOAT_EQ(CelsiusToFahrenheit(100.0f), 212.0f);

    // The second expected row, (3, 7, 0), is b's row (3, 1, 0) taken against a's columns; a×b
    // would give (7, 2, 0) for its first row instead.
    double a[3][3] = {{1, 2, 0}, {0, 1, 0}, {0, 0, 1}};
    double b[3][3] = {{1, 0, 0}, {3, 1, 0}, {0, 0, 2}};
    double c[3][3];
    matrixMult(a, b, c); // c = b x a
    const double expected[3][3] = {{1, 2, 0}, {3, 7, 0}, {0, 0, 2}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(c[i][j], expected[i][j]) << i << "," << j;
    // Reusing the same expected values requires the whole product to be formed before b is
    // overwritten.
    matrixMult(a, b, b); // the result may replace an input
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(b[i][j], expected[i][j]) << i << "," << j;

    time_t t = 0;
    // The result is read back through localtime_r, so the fields are taken as local time; tm_year
    // 120 is 2020 − 1900.
    EXPECT_TRUE(ConvertTimeFormat(1, 2, 2020, 3, 4, 5, &t));
    struct tm local;
    localtime_r(&t, &local);
    EXPECT_EQ(local.tm_year, 120);
    EXPECT_EQ(local.tm_mday, 2);
    EXPECT_EQ(local.tm_min, 4);
    EXPECT_FALSE(ConvertTimeFormat(1, 1, 2020, 0, 0, 0, nullptr));
}

TEST(XStdLib, RGBToYCbCr)
{
    // The function takes its outputs in the order cr, y, cb, which differs from the field order
    // here.
    struct Row
    {
        UINT32 r, g, b;
        UINT8 depth;
        bool ok;
        UINT32 y, cb, cr;
    };
    // At depth 8, inputs above 255 are refused. Depths 7 and 33 are refused while 32 is accepted,
    // and at depth 32 black's chroma centre is 2147483647 rather than 127.
    const Row rows[] = {
        {0, 0, 0, 8, true, 0, 127, 127},
        {255, 255, 255, 8, true, 255, 127, 127},
        {255, 0, 0, 8, true, 54, 98, 255},
        {0, 0, 255, 8, true, 18, 255, 115},
        {0, 0, 0, 7, false, 0, 0, 0},
        {256, 0, 0, 8, false, 0, 0, 0},
        {0, 0, 0, 33, false, 0, 0, 0},
        {0, 0, 0, 32, true, 0, 2147483647, 2147483647},
        {0xFFFFFFFFu, 0, 0, 32, true, 913110046, 1655400654, 4294967295u},
    };
    for (const Row& r : rows)
    {
        UINT32 y = 0, cb = 0, cr = 0;
        // Both the log and standard output are captured around every call, so accepted rows can be
        // checked to print nothing.
        LogCapture log;
        testing::internal::CaptureStdout();
        EXPECT_EQ(RGB2CrYCb(r.r, r.g, r.b, &cr, &y, &cb, r.depth), r.ok) << r.r << " " << int(r.depth);
        const std::string out = testing::internal::GetCapturedStdout();
        // The refusals go to standard output only.
        EXPECT_EQ(log.All(), "");
        // A refused row's message depends on the cause: an out-of-range input at depth 8, or an
        // invalid depth otherwise.
        if (r.ok)
        {
            EXPECT_EQ(out, "");
            EXPECT_EQ(y, r.y) << r.r << "," << r.g << "," << r.b;
            EXPECT_EQ(cb, r.cb) << r.r << "," << r.g << "," << r.b;
            EXPECT_EQ(cr, r.cr) << r.r << "," << r.g << "," << r.b;
        }
        else if (r.depth == 8)
            EXPECT_EQ(out, "\nError:  Input range 0 - 255\n\n");
        else
            EXPECT_EQ(out, "Error:  Invalid BitDepth value.\r\n");
    }
}

TEST(XStdLib, Text)
{
    struct Backspace
    {
        std::string in;
        const char* out;
    };
    // Each backspace deletes itself and the character before it, in place. Backspaces with nothing
    // before them just vanish, so "a\b\b\bz" leaves "z".
    for (const Backspace& row : {Backspace{"ab\bc", "ac"}, Backspace{"\babc", "abc"}, Backspace{"a\b\b\bz", "z"},
                                 Backspace{"", ""}, Backspace{"\b\b", ""}, Backspace{"abc\b", "ab"}})
    {
        std::string s = row.in;
        HandleBackspaces(s.data());
        EXPECT_STREQ(s.c_str(), row.out);
    }
    HandleBackspaces(nullptr);

    // Filling with 'x' proves the terminators are written. xstrncpy returns its source pointer,
    // and StrCopyFill pads with spaces to the width or cuts at it.
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    const char* src = "ABCDEFGHIJ";
    EXPECT_EQ(xstrncpy(buf, src, 4), src);
    EXPECT_STREQ(buf, "ABCD");
    EXPECT_EQ(StrCopyFill(buf, "AB", 4), std::string("AB"));
    EXPECT_STREQ(buf, "AB  ");
    StrCopyFill(buf, "ABCDEFG", 4);
    EXPECT_STREQ(buf, "ABCD");

    // _strupr2 stops at the apostrophe, while _strupr1 converts every letter.
    char s1[] = "abc'def";
    EXPECT_STREQ(_strupr2(s1), "ABC'def");
    char s2[] = "abc'def";
    EXPECT_STREQ(_strupr1(s2), "ABC'DEF");

    // Indexes are 0-based, and an empty needle counts as not found.
    EXPECT_EQ(CharCount("a,b,,c", ','), 3);
    EXPECT_EQ(FindSubstring("hello world", "world"), 6);
    EXPECT_EQ(FindSubstring("hello", "xyz"), -1);
    EXPECT_EQ(FindSubstring("hello", ""), -1);
    EXPECT_TRUE(BlankString(""));
    EXPECT_TRUE(BlankString("   "));
    EXPECT_FALSE(BlankString(" a "));
    EXPECT_TRUE(SameStrings("ab", "ab"));
    EXPECT_FALSE(SameStrings("ab", "abc"));
    EXPECT_FALSE(SameStrings("ab", nullptr));

    struct Float
    {
        const char* text;
        bool valid;
    };
    // The format allows one leading sign, digits and at most one point; the empty text passes,
    // while exponents and inner signs fail.
    for (const Float& f : {Float{"1.5", true}, Float{"-.5", true}, Float{"+3", true}, Float{"", true},
                           Float{"1.2.3", false}, Float{"1-2", false}, Float{"1e5", false}, Float{"..", false}})
        EXPECT_EQ(IsValidFloatingPointFormat(f.text, static_cast<int>(std::strlen(f.text))), f.valid) << f.text;
    EXPECT_FALSE(IsValidFloatingPointFormat(nullptr, 3));

    // Only 0x20 through 0x7E count as readable; 0xC3 must fail even where char is signed.
    EXPECT_TRUE(IsReadableChar(' '));
    EXPECT_TRUE(IsReadableChar('~'));
    EXPECT_FALSE(IsReadableChar('\x1f'));
    EXPECT_FALSE(IsReadableChar('\x7f'));
    EXPECT_FALSE(IsReadableChar(static_cast<char>(0xC3)));

    // From the first unreadable byte (the '\n' at index 2) to the end, every byte is zeroed,
    // including the readable 'c' to 'g'.
    char filt[8] = {'a', 'b', '\n', 'c', 'd', 'e', 'f', 'g'};
    FilterASCII(filt, sizeof filt);
    EXPECT_EQ(std::string(filt, sizeof filt), std::string("ab\0\0\0\0\0\0", 8));

    // The zeroed fourth byte supplies the terminator that STREQ needs.
    char copy[4] = {};
    EXPECT_EQ(RAM_memcpy(copy, "xyz", 3), copy);
    EXPECT_STREQ(copy, "xyz");
}

TEST(XStdLib, HexText)
{
    struct Row
    {
        const char* text;
        bool ok;
        UINT32 value;
        size_t consumed;
    };
    // Leading spaces and a "0x" prefix are skipped, and parsing stops at the first non-hex
    // character. consumed is where next must point, and a failure leaves 0 with next at the start.
    const Row rows[] = {
        {"1A", true, 0x1A, 2},
        {"0xff rest", true, 0xFF, 4},
        {"  7fffffff", true, 0x7FFFFFFF, 10},
        {"FFFFFFFFFF", true, 0xFFFFFFFFu, 10}, // beyond 32 bits: saturated
        {"zz", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Row& r : rows)
    {
        UINT32 v = 123;
        char* next = nullptr;
        EXPECT_EQ(HexStrToUL(r.text, &v, &next), r.ok) << r.text;
        EXPECT_EQ(v, r.value) << r.text;
        EXPECT_EQ(static_cast<size_t>(next - r.text), r.consumed) << r.text;
    }
    UINT32 v = 0;
    // A null end pointer is accepted.
    EXPECT_TRUE(HexStrToUL("10", &v, nullptr));
    EXPECT_EQ(v, 16u);
    EXPECT_FALSE(HexStrToUL(nullptr, &v, nullptr));
}
} // namespace
