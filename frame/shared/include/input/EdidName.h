// The name of the video format a connector's EDID announces: a standard
// format name kept with its terminator in 20 bytes, so at most 19
// characters. Longer names, from a document or the console, are cut to 19.
#pragma once

#include <cstddef>

#include "base/SysErrors.h"

using EdidName = char[20];

// Stores the first 19 characters of name at most, terminated; null stores "".
void StoreEdidName(EdidName& field, const char* name);
// Copies the stored name, terminated, into a buffer of size bytes, cut to
// fit: eERR_POINTER_INVALID for no buffer (or size 0), eERR_BUFFER_OVERFLOW
// when the name was cut. Never reads past the field.
eSysErrors CopyEdidName(const EdidName& field, char* out, std::size_t size);
