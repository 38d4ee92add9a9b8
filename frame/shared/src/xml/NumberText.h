// Numbers as the store reads and writes their text. Private to the store.
//
// The reads keep the C library's meaning (strtoll, strtoull, strtof, strtod:
// leading blanks, a sign, the longest valid prefix, saturation); the plain
// forms that make up nearly every document are converted directly, with the
// same result, and anything else goes to the C library.
#pragma once

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace xmlstore
{

namespace detail
{
inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// [-]digits[.digits] and nothing after it, with at least one digit: the form
// on which from_chars and the C library agree (both round correctly).
inline bool IsPlainDecimal(const char* p)
{
    if (*p == '-')
        ++p;
    bool digits = false;
    while (IsDigit(*p))
    {
        ++p;
        digits = true;
    }
    if (*p == '.')
    {
        ++p;
        while (IsDigit(*p))
        {
            ++p;
            digits = true;
        }
    }
    return digits && *p == '\0';
}
} // namespace detail

// strtoll(szText, nullptr, iBase).
inline long long ReadSigned(const char* szText, int iBase)
{
    if (iBase == 10)
    {
        const char* p = szText;
        const bool neg = *p == '-';
        if (neg)
            ++p;
        // Up to 18 digits cannot overflow; the digits end at the first other
        // character, as in strtoll.
        if (detail::IsDigit(*p))
        {
            long long v = 0;
            int n = 0;
            for (; n < 18 && detail::IsDigit(*p); ++n, ++p)
                v = v * 10 + (*p - '0');
            if (!detail::IsDigit(*p))
                return neg ? -v : v;
        }
    }
    return std::strtoll(szText, nullptr, iBase);
}

// strtoull(szText, nullptr, iBase).
inline unsigned long long ReadUnsigned(const char* szText, int iBase)
{
    if (iBase == 10 && detail::IsDigit(*szText))
    {
        const char* p = szText;
        unsigned long long v = 0;
        int n = 0;
        for (; n < 19 && detail::IsDigit(*p); ++n, ++p)
            v = v * 10 + static_cast<unsigned>(*p - '0');
        if (!detail::IsDigit(*p))
            return v;
    }
    return std::strtoull(szText, nullptr, iBase);
}

// strtof / strtod(szText, nullptr).
//
// A plain decimal whose digits, without the trailing zeros of the fraction,
// make an integer N that the type holds exactly, with p <= 10 decimals, is
// N / 10^p: both exact, so the one division rounds correctly, as the C
// library does. from_chars (also correctly rounded) takes the other plain
// decimals; anything else goes to the C library.
template <typename T>
T ReadFloating(const char* szText)
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
    constexpr std::uint64_t kExact = std::is_same_v<T, float> ? (std::uint64_t{1} << 24) : (std::uint64_t{1} << 53);
    const char* p = szText;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::uint64_t n = 0;
    int digits = 0;      // significant digits taken (leading zeros aside)
    int decimals = 0;    // digits after the point taken
    int zeros = 0;       // trailing zeros after the point not taken yet
    bool any = false;
    bool point = false;
    bool plain = true;
    for (;; ++p)
    {
        if (detail::IsDigit(*p))
        {
            any = true;
            if (point && *p == '0')
            {
                ++zeros;
                continue;
            }
            // Zeros before a digit count as digits: n stays below 10^18.
            for (; zeros > 0; --zeros, ++decimals)
            {
                if (n != 0)
                    ++digits;
                n *= 10;
            }
            if (n != 0 || *p != '0')
                ++digits;
            n = n * 10 + static_cast<unsigned>(*p - '0');
            if (point)
                ++decimals;
            if (digits > 17)
            {
                plain = false;
                break;
            }
        }
        else if (*p == '.' && !point)
            point = true;
        else
            break;
    }
    if (plain && any && *p == '\0' && n < kExact && decimals <= 10)
    {
        T scale = 1;
        for (int i = 0; i < decimals; ++i)
            scale *= 10;
        const T value = static_cast<T>(n) / scale;
        return negative ? -value : value;
    }
    if (detail::IsPlainDecimal(szText))
    {
        const char* end = szText + std::strlen(szText);
        T value{};
        std::from_chars_result r = std::from_chars(szText, end, value, std::chars_format::fixed);
        if (r.ec == std::errc() && r.ptr == end)
            return value;
    }
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(szText, nullptr);
    else
        return std::strtod(szText, nullptr);
}

// printf("%.<precision>f") of a float, written to out (room for 64
// characters): the length, or 0 when the value is left to the caller (a
// precision above 9, a magnitude of 2^40 or more, or not finite). The float is
// m * 2^e exactly, so m * 10^precision fits in 64 bits and its division by
// 2^-e rounds exactly, half to even as printf does.
inline std::size_t FormatFixed(float fValue, int iPrecision, char* out)
{
    if (iPrecision < 0 || iPrecision > 9)
        return 0;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(fValue);
    const bool negative = (bits >> 31) != 0;
    const int biased = static_cast<int>((bits >> 23) & 0xff);
    if (biased == 0xff)
        return 0;
    std::uint64_t m = bits & 0x7fffffU;
    int e = -149;
    if (biased != 0)
    {
        m |= 0x800000U;
        e = biased - 150;
    }
    std::uint64_t scale = 1;
    for (int i = 0; i < iPrecision; ++i)
        scale *= 10;
    std::uint64_t n; // the value times 10^precision, rounded
    if (e >= 0)
    {
        if (e > 39)
            return 0;
        n = (m << e) * scale;
        if (n / scale != (m << e))
            return 0;
    }
    else
    {
        const std::uint64_t q = m * scale;
        const int k = -e;
        if (k >= 64)
            n = 0; // q < 2^54: less than half a unit
        else
        {
            n = q >> k;
            const std::uint64_t rest = q & ((std::uint64_t{1} << k) - 1);
            const std::uint64_t half = std::uint64_t{1} << (k - 1);
            if (rest > half || (rest == half && (n & 1)))
                ++n;
        }
    }
    char* p = out;
    if (negative)
        *p++ = '-';
    p = std::to_chars(p, out + 64, n / scale).ptr;
    if (iPrecision > 0)
    {
        *p++ = '.';
        std::uint64_t frac = n % scale;
        for (int i = iPrecision - 1; i >= 0; --i)
        {
            p[i] = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        p += iPrecision;
    }
    return static_cast<std::size_t>(p - out);
}

} // namespace xmlstore
