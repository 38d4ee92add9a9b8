// General helpers: bits, numbers, colour conversion, time, IPv4 addresses and
// C strings. They keep no state, take no locks and allocate nothing; strings
// are NUL-terminated and owned by the caller. A null pointer argument is
// answered without touching memory (false, 0, -9989 or nothing written, as
// each function says).
#pragma once

#include <cstddef>
#include <ctime>

#include "base/SysErrors.h"
#include "platform/Types.h"

enum eMode
{
    OFF = 0,
    ON = 1,
};

// Sum of the bytes modulo 65536.
UINT16 CalcChecksum(const UINT8* pBuf, UINT32 nBytes);
// y * (x / y) >= x with division truncating toward zero; false for y = 0.
bool _divisible(int x, int y);
// x / divisor rounded up; 0 for a divisor of 0.
UINT32 uRoundUp(UINT32 x, UINT32 divisor);
// |v1 - v2| * 100 / v1 with v1 - v2 as a signed 32-bit difference; v1 = 0
// gives infinity (NaN when v2 is 0 too).
float PercentDiff(UINT32 v1, UINT32 v2);
// value * 2^fractional_digits + 0.5, truncated, low 32 bits.
UINT32 FloatToFixedPoint(float value, int fractional_digits);
// m3 = m2 x m1; m3 may be one of the inputs.
void matrixMult(double m1[3][3], double m2[3][3], double m3[3][3]);

UINT8 TotalBitsOn(UINT32 value);
// Bit indices above 31 change nothing and read as clear.
void SetBit(UINT32* pVal, UINT8 bitIdx, eMode mode);
bool BitIsOn(UINT32 value, UINT8 bitIdx);
// Lowest set bit, -1 when none.
int FirstOnBit(UINT32 value);
// The 1-based numbers of the set bits, ascending; pList needs room for 32.
UINT8 GetListOfOnBits(UINT32 value, UINT8* pList);

// The first `size` characters: an optional leading digit, sign or point, then
// digits and points, at most one point in all.
bool IsValidFloatingPointFormat(const char* sBuff, int size);
// Copies len bytes one at a time, lowest address first.
char* RAM_memcpy(char* destaddr, const char* srcaddr, int len);
// Bit order reversed.
UINT16 Reverse16BitWord(UINT16 uiWord);
void ConvertEndian32(UINT32 uiSrc, UINT32* uiDest);
// Bit i = pArray[i] for uiSize <= 32; larger sizes give 0 and false.
bool ConvertArrayOfBoolToBitwise(const bool* pArray, UINT8 uiSize, UINT32* uiResult);
// pArray[i] = bit i for uiSize <= 32; larger sizes write nothing and give false.
bool ConvertBitwiseToArrayOfBool(UINT32 uiData, UINT8 uiSize, bool* pArray);
// false below 32 (bytes 128 to 255 included, the character being signed) and for 127.
bool IsReadableChar(char c);
float CelsiusToFahrenheit(float c);

// Full-range RGB of BitDepth (8 to 32) bits per component to Y, Cb and Cr
// with the BT.709 luma coefficients; each result truncated and limited to
// 0 .. 2^BitDepth - 1. false (with a log line) for a bit depth or component
// out of range.
bool RGB2CrYCb(UINT32 Red, UINT32 Green, UINT32 Blue, UINT32* Cr, UINT32* Y, UINT32* Cb, UINT8 BitDepth);

// From the first unreadable character on, the rest of the uiSize bytes become NUL.
void FilterASCII(char* szBuffer, UINT32 uiSize);
// Local time (month 1 to 12, four-digit year, no daylight saving) to seconds
// since the epoch; false when mktime fails.
bool ConvertTimeFormat(int iMonth, int iDay, int iYear, int iHour, int iMin, int iSec, time_t* pTime);

// Exactly four dot-separated parts of 0 to 255, the first the most
// significant byte: eERR_OK. Anything else: the address becomes 0 and
// eERR_NOT_FOUND. A null text or output: eERR_POINTER_INVALID, nothing written.
eSysErrors ConvertToIPAddrUINT32(const char* szIPAddr, UINT32* uiIPAddr);
// "%d.%d.%d.%d", most significant byte first; szIPAddr needs 16 bytes.
void ConvertToIPAddrStr(UINT32 uiIPAddr, char* szIPAddr);

// Halves round up: 2.5 gives 3, -2.5 gives -2. Saturates at the INT32 range.
INT32 RoundToNearestInt(double x);
// As RoundToNearestInt, returned as double.
double Round(double x);
// strtoul(inputStr, pNext, 16) into *pVal, saturated at 0xFFFFFFFF; true when
// at least one character was consumed. pNext may be null.
bool HexStrToUL(const char* inputStr, UINT32* pVal, char** pNext);

bool SameStrings(const char* s1, const char* s2);
// Lower case to upper case in place.
char* _strupr1(char* pSrc);
// As _strupr1, up to the first apostrophe.
char* _strupr2(char* pSrc);
int CharCount(const char* srcStr, char c);
// Index of the first occurrence, -1 when absent or when subStr is empty.
int FindSubstring(const char* src, const char* subStr);
// Every character a blank; true for the empty string.
bool BlankString(const char* str);
// Each backspace (8) removes itself and the character before it, if any.
void HandleBackspaces(char* str);
// At most `count` characters, always terminated at dest[count]; dest needs
// count + 1 bytes. Returns src.
const char* xstrncpy(char* dest, const char* src, size_t count);
// As xstrncpy, then padded with blanks to exactly `count` characters.
const char* StrCopyFill(char* dest, const char* src, size_t count);
