// Colour conversion of the platform library.
#pragma once

#include "platform/Types.h"

// Converts a 16-bit R, G, B triple in place: called with red in a, green in b
// and blue in c, it leaves Cr in a, Y in b and Cb in c.
//
// The conversion is ITU-R BT.709 to studio-range YCrCb scaled to 16 bits:
// Y spans 4096 (black, 16 << 8) to 60159 (white, the model's 0xEAFF), and Cr
// and Cb are centred on 32768 with a swing of +/-28672 (224 << 8, halved).
// A grey (R = G = B) therefore always has Cr = Cb = 32768.
void RGB2CrYCb_16bit(UINT16* a, UINT16* b, UINT16* c);
