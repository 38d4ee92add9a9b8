// The software version that settings carry ("StgVrsn"): three numbers,
// major, minor and sub, joined by points ("08.05.09"), compared as the one
// number major * 10000 + minor * 100 + sub.
#pragma once

#include <string>

#include "base/SysErrors.h"
#include "platform/Types.h"

// Reads three decimal numbers separated by points from the start of the
// text (leading blanks and a sign accepted, anything after the third number
// ignored); each part keeps only its low 8 bits. eERR_OK with *VersionNumber
// written, or eERR_FAILED (nothing written) when the text does not begin
// with three such numbers or VersionNumber is null.
eSysErrors ConvertVersionStringToNumber(std::string version, UINT32* VersionNumber);
