// Numbers as the store reads and writes their text. Private to the store.
//
// The reads keep the C library's meaning (strtoll, strtoull, strtof, strtod:
// leading blanks, a sign, the longest valid prefix, saturation); the plain
// forms that make up nearly every document are converted directly, with the
// same result, and anything else goes to the C library.
#pragma once

#include <charconv>
#include <cstddef>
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
template <typename T>
T ReadFloating(const char* szText)
{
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

} // namespace xmlstore
