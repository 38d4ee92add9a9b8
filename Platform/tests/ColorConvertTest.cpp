#include <gtest/gtest.h>

#include "platform/ColorConvert.h"

TEST(ColorConvert, KnownColours)
{
    struct Row
    {
        UINT16 r, g, b;
        UINT16 cr, y, cb;
    };
    const Row rows[] = {
        {0, 0, 0, 32768, 4096, 32768},              // black
        {65535, 65535, 65535, 32768, 60159, 32768}, // white
        {12779, 12779, 12779, 32768, 15028, 32768}, // the colour buckets' grey
        {65535, 0, 0, 61440, 16015, 26198},         // full red: Cr at the top of its swing
        {0, 0, 65535, 30139, 8144, 61440},          // full blue: Cb at the top of its swing
    };
    for (const Row& row : rows)
    {
        UINT16 a = row.r, b = row.g, c = row.b;
        RGB2CrYCb_16bit(&a, &b, &c);
        EXPECT_EQ(a, row.cr) << row.r << "," << row.g << "," << row.b;
        EXPECT_EQ(b, row.y) << row.r << "," << row.g << "," << row.b;
        EXPECT_EQ(c, row.cb) << row.r << "," << row.g << "," << row.b;
    }
}
