// IPv4 addresses as text: four dot-separated decimal octets with the first
// octet in the most significant byte of the 32-bit value.
#pragma once

#include "platform/Types.h"

// Four octets of 0..255 separated by dots and nothing after them; leading
// white space is allowed as in every numeric read. false leaves *puiAddr
// untouched.
bool ParseDottedQuad(const char* szText, UINT32* puiAddr);

// "%d.%d.%d.%d" into a buffer of at least 16 bytes.
void FormatDottedQuad(UINT32 uiAddr, char szOut[16]);
