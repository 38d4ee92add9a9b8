// Arbitrary bytes as text for the helpers that read typed or received text:
// no read or write outside the string, and the results keep their promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Utilities/xstdlib.h"

namespace
{
void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const char* text = input.c_str(); // stops at the first NUL, as the callers' strings do

    UINT32 addr = 1;
    const eSysErrors e = ConvertToIPAddrUINT32(text, &addr);
    Check(e == eERR_OK || (e == eERR_NOT_FOUND && addr == 0));
    if (e == eERR_OK)
    {
        char back[16];
        ConvertToIPAddrStr(addr, back);
        UINT32 again = 0;
        Check(ConvertToIPAddrUINT32(back, &again) == eERR_OK && again == addr);
    }

    std::string edited = text;
    const size_t before = edited.size();
    HandleBackspaces(edited.data());
    Check(std::strlen(edited.c_str()) <= before);
    Check(std::strchr(edited.c_str(), '\b') == nullptr);

    UINT32 value = 0;
    char* next = nullptr;
    const bool bRead = HexStrToUL(text, &value, &next);
    Check(next >= text && next <= text + std::strlen(text));
    Check(bRead == (next != text));

    char copy[9];
    StrCopyFill(copy, text, 8);
    Check(std::strlen(copy) == 8);
    std::string filtered = input;
    FilterASCII(filtered.data(), static_cast<UINT32>(filtered.size()));
    IsValidFloatingPointFormat(input.data(), static_cast<int>(input.size()));
    return 0;
}
