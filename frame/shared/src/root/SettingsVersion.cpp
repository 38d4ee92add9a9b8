#include "root/SettingsVersion.h"

#include <cstdlib>

namespace
{
// One decimal number as "%d" reads it (leading blanks, a sign); a number too
// large for a long is read as the nearest long rather than overflowing.
bool ReadPart(const char*& p, long& value)
{
    char* end = nullptr;
    value = std::strtol(p, &end, 10);
    if (end == p)
        return false;
    p = end;
    return true;
}
} // namespace

eSysErrors ConvertVersionStringToNumber(std::string version, UINT32* VersionNumber)
{
    if (!VersionNumber)
        return eERR_FAILED;
    long parts[3] = {};
    const char* p = version.c_str();
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0 && *p++ != '.')
            return eERR_FAILED;
        if (!ReadPart(p, parts[i]))
            return eERR_FAILED;
    }
    const auto low8 = [](long v) { return static_cast<UINT32>(static_cast<UINT8>(v)); };
    *VersionNumber = low8(parts[0]) * 10000u + low8(parts[1]) * 100u + low8(parts[2]);
    return eERR_OK;
}
