// Settings versions as numbers.
#include <gtest/gtest.h>

#include <string>

#include "root/SettingsVersion.h"

// Each row gives a text, a code and a number. Three parts a.b.c become a*10000 + b*100 + c, so
// "4.2.2" gives 40202. Each part keeps only its low byte, so "300.0.0" gives 440000 and "-1.0.0"
// gives 2550000. Leading spaces, signs and trailing words pass, while two parts, an empty part, a
// letter prefix or a space before a dot fail.
TEST(SettingsVersion, TextsAndTheirNumbers)
{
    const struct
    {
        const char* text;
        eSysErrors result;
        UINT32 number; // 7 when nothing is written
    } rows[] = {
        {"08.05.09", eERR_OK, 80509},
        {"8.5.9 beta", eERR_OK, 80509},
        {"4.2.2", eERR_OK, 40202},
        {"04.02.02", eERR_OK, 40202},
        {"  1. 2. 3", eERR_OK, 10203},
        {"+1.2.3", eERR_OK, 10203},
        {"300.0.0", eERR_OK, 440000},
        {"-1.0.0", eERR_OK, 2550000},
        {"99999999999999999999.0.0", eERR_OK, 2550000}, // read as the largest long, low byte 255
        {"8.5", eERR_FAILED, 7},
        {"", eERR_FAILED, 7},
        {"v8.5.9", eERR_FAILED, 7},
        {"8.5.", eERR_FAILED, 7},
        {"8..5.9", eERR_FAILED, 7},
        {"8 .5.9", eERR_FAILED, 7},
    };
    for (const auto& row : rows)
    {
        // Seeded with 7 so a failing call is seen to leave the output untouched, while a success
        // must overwrite it.
        UINT32 number = 7;
        EXPECT_EQ(ConvertVersionStringToNumber(row.text, &number), row.result) << row.text;
        EXPECT_EQ(number, row.number) << row.text;
    }
    // A valid text still fails when there is no place to write the number.
    EXPECT_EQ(ConvertVersionStringToNumber("1.2.3", nullptr), eERR_FAILED);
    // A text with a NUL inside ends there.
    UINT32 number = 0;
    // What remains is "1.2", two parts, which fails like "8.5".
    EXPECT_EQ(ConvertVersionStringToNumber(std::string("1.2\0.3", 6), &number), eERR_FAILED);
}
