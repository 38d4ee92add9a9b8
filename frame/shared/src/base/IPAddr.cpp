/*
 * Converts IPv4 addresses between dotted-quad text and a UINT32 that holds the first octet in its
 * top byte.
 */
#include "base/IPAddr.h"

#include <cctype>
#include <cstdio>

bool ParseDottedQuad(const char* szText, UINT32* puiAddr)
{
    if (!szText || !puiAddr)
        return false;
    const char* p = szText;
    // Whitespace is skipped only before the address; anything after the fourth octet fails the
    // parse.
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    UINT32 uiAddr = 0;
    for (int octet = 0; octet < 4; ++octet)
    {
        if (octet > 0 && *p++ != '.')
            return false;
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
        unsigned uiValue = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)))
        {
            uiValue = uiValue * 10 + static_cast<unsigned>(*p++ - '0');
            // The check runs after every digit, so "256" fails on its last digit before the value
            // can grow; leading zeros pass, so "010" reads as 10.
            if (uiValue > 255)
                return false;
        }
        uiAddr = (uiAddr << 8) | uiValue;
    }
    if (*p != '\0')
        return false;
    *puiAddr = uiAddr;
    return true;
}

void FormatDottedQuad(UINT32 uiAddr, char szOut[16])
{
    std::snprintf(szOut, 16, "%u.%u.%u.%u", static_cast<unsigned>((uiAddr >> 24) & 0xFF),
                  static_cast<unsigned>((uiAddr >> 16) & 0xFF), static_cast<unsigned>((uiAddr >> 8) & 0xFF),
                  static_cast<unsigned>(uiAddr & 0xFF));
}
