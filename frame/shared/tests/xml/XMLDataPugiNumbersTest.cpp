// Numbers through the store agree with the C library: what is written is
// printf's text, what is read is strtoll's, strtoull's, strtof's and strtod's
// value, for many values including the ties and limits where a shortcut
// would go wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "xml/XMLDataPugi.h"

namespace
{
// This generator draws from fixed seeds, so every run tests the same values. Next returns the high
// 32 bits because the low bits of a power-of-two-modulus LCG cycle with short periods.
struct Lcg
{
    std::uint64_t state;
    std::uint32_t Next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 32);
    }
};

// Copying the bits avoids aliasing problems and lets any 32-bit pattern become a float, including
// NaNs, infinities and subnormals.
float FloatFromBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Floats where rounding to a few decimals is decided exactly: halves at
// every scale, small and large magnitudes, both zeros, the limits, and
// values that are not numbers.
std::vector<float> SampleFloats()
{
    std::vector<float> v = {0.0f,
                            -0.0f,
                            0.5f,
                            -0.5f,
                            2.5f,
                            0.0078125f,
                            0.0000005f,
                            1.0e-7f,
                            74.25f,
                            60.0f,
                            1099511627776.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // ldexp(m, -k) is m/2^k, an exact binary fraction. For example m=1, k=7 gives 0.0078125, which
    // lies exactly halfway between 0.007812 and 0.007813 at six decimals, so the tie rule decides
    // the text.
    for (int k = 0; k < 30; ++k)
        for (int m = -40; m <= 40; ++m)
            v.push_back(std::ldexp(static_cast<float>(m), -k));
    // Random bit patterns reach every exponent, far beyond the hand-picked values.
    Lcg rnd{42};
    for (int i = 0; i < 20000; ++i)
        v.push_back(FloatFromBits(rnd.Next()));
    return v;
}

// Width and precision are passed as the int arguments for the two stars. 512 bytes covers the
// largest float under %f with a precision of 255: 39 integer digits, the point and 255 decimals.
std::string Printf(const char* fmt, int width, int precision, double value)
{
    char text[512];
    std::snprintf(text, sizeof text, fmt, width, precision, value);
    return text;
}
} // namespace

TEST(XMLDataPugiNumbers, FloatsAndDoublesAreWrittenAsPrintfWritesThem)
{
    eSysErrors e = eERR_FAILED;
    XMLDataPugi store(nullptr, &e);
    struct Shape
    {
        UINT8 full;
        UINT8 remainder;
    };
    // 0 in either: "%f"; otherwise "%<full>.<remainder>f".
    const Shape shapes[] = {{0, 0}, {5, 2}, {8, 3}, {12, 9}, {3, 0}, {30, 10}, {255, 255}};
    for (float f : SampleFloats())
    {
        for (const Shape& s : shapes)
        {
            // Each shape overwrites the same value, so GetString always reads this write.
            ASSERT_EQ(store.AddFloat(eTestFloat, f, s.full, s.remainder, true), eERR_OK);
            // A zero in either field means plain "%f". For example {3, 0} expects "%*.*f" with
            // width 0 and precision 6, which matches "%f".
            const bool shaped = s.full != 0 && s.remainder != 0;
            const std::string want =
                Printf("%*.*f", shaped ? s.full : 0, shaped ? s.remainder : 6, static_cast<double>(f));
            const char* got = store.GetString(eTestFloat, &e);
            ASSERT_NE(got, nullptr);
            // On failure, hexfloat prints the exact float and the shape.
            ASSERT_EQ(std::string(got), want) << std::hexfloat << f << " " << int(s.full) << "." << int(s.remainder);
        }
        // A float widened to a double is written from the float.
        ASSERT_EQ(store.AddDouble(eTestDouble, static_cast<double>(f), true), eERR_OK);
        ASSERT_EQ(std::string(store.GetString(eTestDouble, &e)), Printf("%*.*f", 0, 6, static_cast<double>(f)))
            << std::hexfloat << f;
        // The factor is 1 + 2^-24. For a normal float the product is exact in a double but carries
        // a bit below float precision, so the expected text comes from the double itself.
        const double d = static_cast<double>(f) * 1.000000059604644775390625; // not a float any more
        ASSERT_EQ(store.AddDouble(eTestDouble, d, true), eERR_OK);
        ASSERT_EQ(std::string(store.GetString(eTestDouble, &e)), Printf("%*.*f", 0, 6, d)) << std::hexfloat << d;
    }
}

TEST(XMLDataPugiNumbers, FloatingReadsMatchTheCLibrary)
{
    std::vector<std::string> texts = {"0", "-0", "-0.000000", "0.", ".5", "-.5", "5.", "00012.50", "1e5", "  3.5",
                                      "+2.5", "0x1p3", "nan", "inf", "-", "", ".", "1.2.3", "1.5xyz",
                                      "123456789012345678901234567890", "0.0000000001", "0.00000000001",
                                      "16777217", "16777216.0", "9007199254740993", "3.4028236e38", "1e-46",
                                      // many zeros between the point and a digit
                                      "1234567890123456.0000000001", "99999999999999999.0000000009",
                                      "7563166835104700.00004", // its digits overflow 64 bits
                                      "1.000000000000000000001"};
    Lcg rnd{7};
    char text[512];
    for (int i = 0; i < 20000; ++i)
    {
        const float f = FloatFromBits(rnd.Next());
        // NaN and infinity are skipped; %f would write words such as "nan" rather than digits.
        if (!std::isfinite(f))
            continue;
        // The precision is 0 to 11 decimals, so some texts round the float and some show more
        // digits than it holds.
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(rnd.Next() % 12), static_cast<double>(f));
        texts.push_back(text);
        // Nine significant digits are enough to read any float back to the same bits.
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
        texts.push_back(text);
        // A plain decimal of up to 18 digits with a run of zeros in it.
        std::string t = rnd.Next() % 2 ? "-" : "";
        // This gives texts such as "12.0005": a whole part from 1 to 999999999, 0 to 11 zeros,
        // then 0 to 999.
        t += std::to_string(1 + rnd.Next() % 999999999) + "." + std::string(rnd.Next() % 12, '0') +
             std::to_string(rnd.Next() % 1000);
        texts.push_back(t);
    }
    eSysErrors e = eERR_FAILED;
    XMLDataPugi store(nullptr, &e);
    for (const std::string& t : texts)
    {
        if (t.empty() || t.find_first_not_of(' ') == std::string::npos)
            continue; // not storable as a value
        ASSERT_EQ(store.AddStringAllowSpaces(eTestString, t.c_str(), true), eERR_OK);
        // The expected values come from the text the store returns, not from t, so any change made
        // while storing is compared on both sides.
        const char* stored = store.GetStringAllowSpaces(eTestString, &e);
        // Both outputs start at 1, so a read that never writes them is caught unless the text
        // really parses to 1.
        float f = 1.0f;
        double d = 1.0;
        ASSERT_EQ(store.GetFloat(eTestString, &f, false, 0, 0, 0), eERR_OK);
        ASSERT_EQ(store.GetDouble(eTestString, &d, false, 0, 0, 0), eERR_OK);
        const float wantF = std::strtof(stored, nullptr);
        const double wantD = std::strtod(stored, nullptr);
        // memcmp compares bits: it tells -0 from 0, and it lets a NaN read from "nan" match
        // strtof's NaN, which == would reject.
        EXPECT_EQ(std::memcmp(&f, &wantF, sizeof f), 0) << t;
        EXPECT_EQ(std::memcmp(&d, &wantD, sizeof d), 0) << t;
    }
}

TEST(XMLDataPugiNumbers, IntegerReadsMatchTheCLibrary)
{
    // The texts cover leading blanks, signs, trailing junk, hex (read in base 10 as 0), leading
    // zeros and every limit of the 32- and 64-bit types.
    const char* texts[] = {"0", "-0", "7", "-7", "  12", "\t8", "+4", "12abc", "-", "abc", "0x1F", "007",
                           "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296",
                           "123456789012345678", "-123456789012345678", "1234567890123456789",
                           "9223372036854775807", "9223372036854775808", "-9223372036854775809",
                           "18446744073709551615", "18446744073709551616", "99999999999999999999999",
                           "000000000000000000000000000042", "-000000000000000000000000000042"};
    eSysErrors e = eERR_FAILED;
    XMLDataPugi store(nullptr, &e);
    for (const char* t : texts)
    {
        ASSERT_EQ(store.AddStringAllowSpaces(eTestString, t, true), eERR_OK);
        const char* stored = store.GetStringAllowSpaces(eTestString, &e);
        INT32 i32 = 0;
        UINT32 u32 = 0;
        INT16 i16 = 0;
        UINT8 u8 = 0;
        ASSERT_EQ(store.GetINT32(eTestString, &i32, false, 0, 0, 0), eERR_OK);
        ASSERT_EQ(store.GetUINT32(eTestString, &u32, false, 0, 0, 0), eERR_OK);
        ASSERT_EQ(store.GetINT16(eTestString, &i16, false, 0, 0, 0), eERR_OK);
        ASSERT_EQ(store.GetUINT8(eTestString, &u8, false, 0, 0, 0), eERR_OK);
        // The narrow expectations are the 64-bit results cut down by a cast. For example "-7"
        // gives u8 249. "99999999999999999999999" saturates strtoll to LLONG_MAX, whose low 32
        // bits give i32 -1, and strtoull gives ULLONG_MAX, so u32 is 4294967295.
        const unsigned long long s = static_cast<unsigned long long>(std::strtoll(stored, nullptr, 10));
        const unsigned long long u = std::strtoull(stored, nullptr, 10);
        EXPECT_EQ(i32, static_cast<INT32>(s)) << t;
        EXPECT_EQ(u32, static_cast<UINT32>(u)) << t;
        EXPECT_EQ(i16, static_cast<INT16>(s)) << t;
        EXPECT_EQ(u8, static_cast<UINT8>(s)) << t;
    }
}
