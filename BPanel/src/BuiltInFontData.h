// The glyph tables of the five built-in LCD-button fonts, generated into
// BuiltInFontData.cpp by BPanel/tools/make_fonts.py.
#pragma once

#include "platform/Types.h"

extern const UINT8 kBuiltInFont5x5[1280];  // font 2
extern const UINT8 kBuiltInFont7x6[1536];  // font 1
extern const UINT8 kBuiltInFont8x8[2048];  // font 3
extern const UINT8 kBuiltInFont8x16[4096]; // font 4
extern const UINT8 kBuiltInFont9x12[6144]; // font 5
