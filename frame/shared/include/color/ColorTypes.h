// The kind of a colour: its own Y/Cr/Cb, or one of the 11 colour buckets.
#pragma once

#include "platform/Types.h"

enum eColorType : INT32
{
    eColorType_Invalid = -2,
    eColorType_Local = -1,
    eColorType_Bucket0 = 0,
    eColorType_Bucket1 = 1,
    eColorType_Bucket2 = 2,
    eColorType_Bucket3 = 3,
    eColorType_Bucket4 = 4,
    eColorType_Bucket5 = 5,
    eColorType_Bucket6 = 6,
    eColorType_Bucket7 = 7,
    eColorType_Bucket8 = 8,
    eColorType_Bucket9 = 9,
    eColorType_Bucket10 = 10,
};
