// The numbers of an event's payload: what is read, and where the reading
// ends (a sign, a blank, a separator, a number out of range, the count).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ctrlpanel/EventFields.h"

namespace
{

TEST(EventFieldsTest, TheLeadingNumbersAreReadAsStrtolReadsThemUntilTheFirstThatIsNone)
{
    struct Row
    {
        const char* sz;
        int iMax;
        std::vector<int> expected;
    };
    const Row rows[] = {
        {"1 2 3", 8, {1, 2, 3}},
        {"1 2 3", 2, {1, 2}},
        {"", 8, {}},
        {"  \t-7\n+8\v\f\r9", 8, {-7, 8, 9}},
        {"4|5| 6", 8, {4, 5, 6}},
        {"|4", 8, {}},
        {"4||5", 8, {4}},
        {"12abc 3", 8, {12}},
        {"007 -0", 8, {7, 0}},
        {"1 +-2", 8, {1}},
        {"1 ++2", 8, {1}},
        {"1 -+2", 8, {1}},
        {"1 - 2", 8, {1}},
        {"1 + 2", 8, {1}},
        {"1 0x10", 8, {1, 0}},
        {"2147483647 -2147483648 5", 8, {2147483647, -2147483647 - 1, 5}},
        {"1 2147483648 5", 8, {1}},
        {"1 -2147483649 5", 8, {1}},
        {"1 99999999999999999999999 5", 8, {1}},
        {"1\xc2\xa0" "2", 8, {1}},
    };
    // One slot past iMax is filled with -99 to catch a write beyond the count: "1 2 3" with iMax 2
    // gives 1 and 2 and leaves slot 2 untouched.
    for (const Row& row : rows)
    {
        std::vector<int> v(static_cast<size_t>(row.iMax) + 1, -99);
        const int n = ReadEventFields(row.sz, v.data(), row.iMax);
        ASSERT_EQ(n, static_cast<int>(row.expected.size())) << '"' << row.sz << '"';
        EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + n), row.expected) << '"' << row.sz << '"';
        EXPECT_EQ(v[static_cast<size_t>(n)], -99) << '"' << row.sz << "\": written past the numbers read";
    }
    // A null text or a null output array reads nothing and returns 0.
    int v[2] = {};
    EXPECT_EQ(ReadEventFields(nullptr, v, 2), 0);
    EXPECT_EQ(ReadEventFields("1 2", nullptr, 2), 0);
}

} // namespace
