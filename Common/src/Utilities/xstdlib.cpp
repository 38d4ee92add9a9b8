/*
 * Small helpers for bit fields, checksums, rounding, colour and time conversion, IP address text,
 * and fixed-size C strings. Each function stands alone and keeps no state between calls. Most
 * return early or report failure on a null pointer argument. The string helpers edit the caller's
 * buffer in place, and the caller must size that buffer.
 */
#include "Utilities/xstdlib.h"

#include <bit>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/IPAddr.h"
#include "base/NumericConvert.h"
#include "platform/Log.h"

UINT16 CalcChecksum(const UINT8* pBuf, UINT32 nBytes)
{
    if (!pBuf)
        return 0;
    // The sum wraps modulo 65536, so bytes 0xFF and 0x02 give 0x0101.
    UINT16 uiSum = 0;
    for (UINT32 i = 0; i < nBytes; ++i)
        uiSum = static_cast<UINT16>(uiSum + pBuf[i]);
    return uiSum;
}

bool _divisible(int x, int y)
{
    if (y == 0)
        return false;
    // Wide arithmetic: INT_MIN / -1 does not fit an int.
    const long long llX = x;
    const long long llY = y;
    // Multiplies y by the truncated quotient and compares the product with x: 7 and 2 give 6,
    // which is below 7, so false; 6 and 2 give 6, so true.
    return llY * (llX / llY) >= llX;
}

UINT32 uRoundUp(UINT32 x, UINT32 divisor)
{
    if (divisor == 0)
        return 0;
    // Rounds up only when there is a remainder: 10 and 4 give 2 + 1 = 3, and 8 and 4 give 2.
    return x / divisor + (x % divisor != 0 ? 1 : 0);
}

float PercentDiff(UINT32 v1, UINT32 v2)
{
    // The unsigned difference wraps, and the cast to INT32 reads it back as signed, so 150 and 200
    // give -50 and fabs turns it into 50.
    const INT32 iDiff = static_cast<INT32>(v1 - v2);
    // The difference is taken relative to v1: 200 and 150 give 50 * 100 / 200 = 25.
    const double dResult = std::fabs(static_cast<double>(iDiff)) * 100.0 / static_cast<double>(v1);
    return NarrowToFloat(dResult);
}

UINT32 FloatToFixedPoint(float value, int fractional_digits)
{
    // Scales by 2 to the power fractional_digits, so 1.5 with 8 digits becomes 384, and the 0.5
    // added below rounds the fraction.
    const float fScaled = value * std::ldexp(1.0f, fractional_digits);
    return static_cast<UINT32>(static_cast<UINT64>(CheckedFloatToInt<INT64>(static_cast<double>(fScaled) + 0.5)));
}

void matrixMult(double m1[3][3], double m2[3][3], double m3[3][3])
{
    if (!m1 || !m2 || !m3)
        return;
    // The temporary lets m3 be the same array as m1 or m2 without overwriting inputs still being
    // read.
    double result[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            result[i][j] = m2[i][0] * m1[0][j] + m2[i][1] * m1[1][j] + m2[i][2] * m1[2][j];
    std::memcpy(m3, result, sizeof result);
}

UINT8 TotalBitsOn(UINT32 value)
{
    return static_cast<UINT8>(std::popcount(value));
}

void SetBit(UINT32* pVal, UINT8 bitIdx, eMode mode)
{
    if (!pVal || bitIdx > 31)
        return;
    if (mode == ON)
        *pVal |= 1u << bitIdx;
    else
        *pVal &= ~(1u << bitIdx);
}

bool BitIsOn(UINT32 value, UINT8 bitIdx)
{
    return bitIdx <= 31 && ((value >> bitIdx) & 1u) != 0;
}

int FirstOnBit(UINT32 value)
{
    return value == 0 ? -1 : std::countr_zero(value);
}

UINT8 GetListOfOnBits(UINT32 value, UINT8* pList)
{
    if (!pList)
        return 0;
    UINT8 uiCount = 0;
    for (UINT8 bit = 0; bit < 32; ++bit)
        if (BitIsOn(value, bit))
            pList[uiCount++] = static_cast<UINT8>(bit + 1);
    return uiCount;
}

bool IsValidFloatingPointFormat(const char* sBuff, int size)
{
    if (!sBuff)
        return false;
    int iPoints = 0;
    for (int i = 0; i < size; ++i)
    {
        const char c = sBuff[i];
        const bool bDigit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        // A sign is accepted only at index 0, so a size of 0 and the single text "+" both pass.
        if (c == '.')
            ++iPoints;
        else if (!bDigit && !(i == 0 && (c == '+' || c == '-')))
            return false;
    }
    return iPoints <= 1;
}

char* RAM_memcpy(char* destaddr, const char* srcaddr, int len)
{
    if (!destaddr || !srcaddr)
        return destaddr;
    for (int i = 0; i < len; ++i)
        destaddr[i] = srcaddr[i];
    return destaddr;
}

UINT16 Reverse16BitWord(UINT16 uiWord)
{
    UINT16 uiResult = 0;
    // Mirrors the bits, so bit i moves to bit 15 - i: 0x0001 becomes 0x8000.
    for (int i = 0; i < 16; ++i)
        if (uiWord & (1u << i))
            uiResult = static_cast<UINT16>(uiResult | (1u << (15 - i)));
    return uiResult;
}

void ConvertEndian32(UINT32 uiSrc, UINT32* uiDest)
{
    if (!uiDest)
        return;
    UINT32 uiResult = 0;
    // Mirrors all 32 bits, so bit i moves to bit 31 - i: 0x00000001 becomes 0x80000000.
    for (int i = 0; i < 32; ++i)
        if (uiSrc & (1u << i))
            uiResult |= 1u << (31 - i);
    *uiDest = uiResult;
}

bool ConvertArrayOfBoolToBitwise(const bool* pArray, UINT8 uiSize, UINT32* uiResult)
{
    if (!pArray || !uiResult)
        return false;
    *uiResult = 0;
    // The output was already zeroed, so an oversize request leaves 0 there and still returns
    // false.
    if (uiSize > 32)
        return false;
    for (UINT8 i = 0; i < uiSize; ++i)
        if (pArray[i])
            *uiResult |= 1u << i;
    return true;
}

bool ConvertBitwiseToArrayOfBool(UINT32 uiData, UINT8 uiSize, bool* pArray)
{
    if (!pArray || uiSize > 32)
        return false;
    for (UINT8 i = 0; i < uiSize; ++i)
        pArray[i] = BitIsOn(uiData, i);
    return true;
}

bool IsReadableChar(char c)
{
    // As a signed char, bytes 128 to 255 are negative and so are rejected, along with control
    // codes below 32 and DEL.
    const signed char sc = static_cast<signed char>(c);
    return sc >= 32 && sc != 127;
}

float CelsiusToFahrenheit(float c)
{
    return c * 1.8f + 32.0f;
}

bool RGB2CrYCb(UINT32 Red, UINT32 Green, UINT32 Blue, UINT32* Cr, UINT32* Y, UINT32* Cb, UINT8 BitDepth)
{
    if (!Cr || !Y || !Cb)
        return false;
    // Both refusals are told on standard output, where the caller's operator
    // reads them, not in the log.
    if (BitDepth < 8 || BitDepth > 32)
    {
        std::printf("Error:  Invalid BitDepth value.\r\n");
        std::fflush(stdout);
        return false;
    }
    // 64-bit so that a depth of 32 has its maximum 2^32 - 1.
    const UINT64 uiMax = (UINT64{1} << BitDepth) - 1;
    if (Red > uiMax || Green > uiMax || Blue > uiMax)
    {
        std::printf("\nError:  Input range 0 - %llu\n\n", static_cast<unsigned long long>(uiMax));
        std::fflush(stdout);
        return false;
    }
    const long double r = Red;
    const long double g = Green;
    const long double b = Blue;
    // Offsets both chroma values to mid-range, which is 127.5 at depth 8, so neutral grey lands in
    // the middle.
    const long double half = static_cast<long double>(uiMax) / 2;
    auto limit = [uiMax](long double v) {
        const INT64 i = CheckedFloatToInt<INT64>(v);
        if (i < 0)
            return UINT32{0};
        // Clamps every result into 0 through uiMax.
        return static_cast<UINT32>(static_cast<UINT64>(i) > uiMax ? uiMax : static_cast<UINT64>(i));
    };
    *Y = limit(0.2126L * r + 0.7152L * g + 0.0722L * b);
    *Cb = limit(-0.114572L * r - 0.385428L * g + 0.5L * b + half);
    *Cr = limit(0.5L * r - 0.454153L * g - 0.045847L * b + half);
    return true;
}

void FilterASCII(char* szBuffer, UINT32 uiSize)
{
    if (!szBuffer)
        return;
    for (UINT32 i = 0; i < uiSize; ++i)
    {
        if (!IsReadableChar(szBuffer[i]))
        {
            // Zeroes from the first unreadable byte to the end of the buffer, so everything after
            // it is dropped as well.
            std::memset(szBuffer + i, 0, uiSize - i);
            return;
        }
    }
}

bool ConvertTimeFormat(int iMonth, int iDay, int iYear, int iHour, int iMin, int iSec, time_t* pTime)
{
    if (!pTime)
        return false;
    struct tm t = {};
    // Converts the 1-based month and the full year into the offsets that struct tm uses.
    t.tm_mon = iMonth - 1;
    t.tm_mday = iDay;
    t.tm_year = iYear - 1900;
    t.tm_hour = iHour;
    t.tm_min = iMin;
    t.tm_sec = iSec;
    // mktime reads the fields as local standard time and normalises out-of-range fields, so day 32
    // of January becomes 1 February.
    t.tm_isdst = 0;
    const time_t result = std::mktime(&t);
    if (result == static_cast<time_t>(-1))
        return false;
    *pTime = result;
    return true;
}

eSysErrors ConvertToIPAddrUINT32(const char* szIPAddr, UINT32* uiIPAddr)
{
    if (!szIPAddr || !uiIPAddr)
        return eERR_POINTER_INVALID;
    if (!ParseDottedQuad(szIPAddr, uiIPAddr))
    {
        *uiIPAddr = 0;
        return eERR_NOT_FOUND;
    }
    return eERR_OK;
}

void ConvertToIPAddrStr(UINT32 uiIPAddr, char* szIPAddr)
{
    if (szIPAddr)
        FormatDottedQuad(uiIPAddr, szIPAddr);
}

INT32 RoundToNearestInt(double x)
{
    const double n = std::floor(x);
    // Halves round toward positive infinity: 2.5 gives 3, and -2.5 has floor -3 and a fraction of
    // 0.5, so it gives -2.
    return CheckedFloatToInt<INT32>(x - n >= 0.5 ? n + 1 : n);
}

double Round(double x)
{
    const double dRounded = x - std::floor(x) >= 0.5 ? std::ceil(x) : std::floor(x);
    // Rounds the same way as RoundToNearestInt, and passing through INT32 limits the result to
    // that range.
    return static_cast<double>(CheckedFloatToInt<INT32>(dRounded));
}

bool HexStrToUL(const char* inputStr, UINT32* pVal, char** pNext)
{
    if (!inputStr || !pVal)
        return false;
    char* pEnd = nullptr;
    errno = 0;
    const unsigned long ulValue = std::strtoul(inputStr, &pEnd, 16);
    *pVal = ulValue > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<UINT32>(ulValue);
    if (pNext)
        *pNext = pEnd;
    // Succeeds when at least one character was consumed: "1Fz" yields 31 and leaves pNext on 'z'.
    return pEnd != inputStr;
}

bool SameStrings(const char* s1, const char* s2)
{
    if (!s1 || !s2)
        return s1 == s2;
    return std::strcmp(s1, s2) == 0;
}

char* _strupr1(char* pSrc)
{
    for (char* p = pSrc; p && *p; ++p)
        if (std::islower(static_cast<unsigned char>(*p)))
            *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return pSrc;
}

char* _strupr2(char* pSrc)
{
    // Stops at the first apostrophe, so "abc'def" becomes "ABC'def".
    for (char* p = pSrc; p && *p && *p != '\''; ++p)
        if (std::islower(static_cast<unsigned char>(*p)))
            *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return pSrc;
}

int CharCount(const char* srcStr, char c)
{
    int iCount = 0;
    for (const char* p = srcStr; p && *p; ++p)
        if (*p == c)
            ++iCount;
    return iCount;
}

int FindSubstring(const char* src, const char* subStr)
{
    // Rejects an empty substring with -1, although strstr would match it at offset 0.
    if (!src || !subStr || *subStr == '\0')
        return -1;
    const char* pFound = std::strstr(src, subStr);
    return pFound ? static_cast<int>(pFound - src) : -1;
}

bool BlankString(const char* str)
{
    if (!str)
        return false;
    // Only the space character counts, so an empty string is blank but a tab is not.
    for (const char* p = str; *p; ++p)
        if (*p != ' ')
            return false;
    return true;
}

void HandleBackspaces(char* str)
{
    if (!str)
        return;
    // w trails r and is the write position, so "ab\bc" becomes "ac", and backspaces at the start
    // are dropped.
    size_t w = 0;
    for (size_t r = 0; str[r] != '\0'; ++r)
    {
        if (str[r] == '\b')
        {
            if (w > 0)
                --w;
        }
        else
        {
            str[w++] = str[r];
        }
    }
    str[w] = '\0';
}

const char* xstrncpy(char* dest, const char* src, size_t count)
{
    if (!dest || !src)
        return src;
    std::strncpy(dest, src, count);
    // Writes at index count, so dest needs count + 1 bytes.
    dest[count] = '\0';
    return src;
}

const char* StrCopyFill(char* dest, const char* src, size_t count)
{
    if (!dest || !src)
        return src;
    xstrncpy(dest, src, count);
    const size_t len = std::strlen(dest);
    // Pads with spaces up to count characters, so "ab" with count 4 becomes "ab  ".
    std::memset(dest + len, ' ', count - len);
    dest[count] = '\0';
    return src;
}
