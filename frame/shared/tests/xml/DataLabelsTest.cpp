/*
 * Checks the label table from xml/DataLabels.h: its size, that each entry is a non-empty string
 * without spaces, that chosen enumerators keep both their numbers and their irregular element
 * spellings, and that repeated element strings come only from a known set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "xml/DataLabels.h"

TEST(DataLabels, TableIsCompleteAndNonEmpty)
{
    // The count and the last enumerator's value together fix the table at 573 entries,
    // eTestSection2 being index 572, so an entry added or removed anywhere fails here.
    EXPECT_EQ(kDataLabelCount, 573);
    EXPECT_EQ(static_cast<int>(eTestSection2), 572);
    for (int i = 0; i < kDataLabelCount; ++i)
    {
        ASSERT_NE(asDataStorageTags[i], nullptr) << i;
        EXPECT_GT(std::strlen(asDataStorageTags[i]), 0u) << i;
        // An element name cannot contain a space, so such an entry could never be written or
        // found.
        EXPECT_EQ(std::strchr(asDataStorageTags[i], ' '), nullptr) << i;
    }
    EXPECT_STREQ(GetTag(static_cast<eDataLabel>(0)), "HasVxp");
    EXPECT_STREQ(GetTag(eTestSection2), "TestSection2");
}

TEST(DataLabels, QuirkySpellingsAreKept)
{
    struct Row
    {
        eDataLabel label;
        int value;
        const char* element;
    };
    const Row rows[] = {
        {eVPos, 148, "Vpos"},
        {eVideoFormatVPos, 265, "VPos"},
        {eACStateTag, 324, "ACStae"},
        {eHighlightSuppressionTag, 216, "HilightSupp"},
        {eMaskTag, 133, "PipMask"},
        {eNetMaskTag, 123, "Mask"},
        {eLockStatusTag, 138, "Locked"},
        {eStillStoreMgrTag, 356, "StillMgr"},
        {eCustomPanelTag, 415, "CustomPanelTag"},
        {eBlackOnInvalidMode, 495, "BlackOnInvalidVideo"},
        {eFrameSettings, 153, "Frame"},
        {eFrameXMLType, 154, "CmdType"},
        {eQueryType, 155, "Query"},
        {eQueryRecursive, 156, "Recursive"},
        {eRespSysErrorsData, 553, "Resp"},
        {eFTBMode, 241, "Mode"},
        {eShotboxNameData, 528, "Name"},
    };
    for (const Row& r : rows)
    {
        // Checking the number and the string together catches both a renumbered label and a
        // spelling brought into line with its enumerator name.
        EXPECT_EQ(static_cast<int>(r.label), r.value) << r.element;
        EXPECT_STREQ(GetTag(r.label), r.element) << r.value;
    }
    EXPECT_STREQ(asDataStorageTags[464], "LEDOffS");
    EXPECT_STREQ(asDataStorageTags[472], "LEDBlueD");
}

TEST(DataLabels, SharedElementStringsAreTheOnlyDuplicates)
{
    // Element strings that several labels share; every other string is unique.
    const std::set<std::string> shared = {"AR",  "Type", "HOffset", "VOffset", "Lock", "IP",      "Gateway",
                                          "Mode", "HPos", "Hue",     "Sat",     "Name", "MatteSrc"};
    std::set<std::string> seen;
    for (int i = 0; i < kDataLabelCount; ++i)
    {
        std::string s = asDataStorageTags[i];
        // insert reports false for a string already present, so only the second and later
        // occurrences are checked against the shared set.
        if (!seen.insert(s).second)
        {
            EXPECT_TRUE(shared.count(s)) << "unexpected duplicate " << s << " at " << i;
        }
    }
}
