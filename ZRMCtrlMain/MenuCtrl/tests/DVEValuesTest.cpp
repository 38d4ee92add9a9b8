// The DVE channels' values.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "elements/Translations.h"

namespace
{
using menutest::EventCase;
using menutest::MenuFixture;
using menutest::Pattern;
using menutest::PatternLabel;

using DVEValues = MenuFixture;

// Builds the DVE item prefix for a card, channel and key frame, narrowing the ints to the types
// TranslateDVECardToString takes.
std::string Address(int iCard, int iChannel, int iKeyFrame)
{
    return TranslateDVECardToString(static_cast<UINT16>(iCard), static_cast<UINT16>(iChannel),
                                    static_cast<UINT8>(iKeyFrame));
}

TEST_F(DVEValues, EventTable)
{
    // c12 and k121 hold the same address: card 1, channel 2, key frame 1.
    const std::string c12 = Address(1, 2, 1), c21 = Address(2, 1, 1), k212 = Address(2, 1, 2), k121 = Address(1, 2, 1);
    const std::string k111 = Address(1, 1, 1), k113 = Address(1, 1, 3);
    // Events 201, 208 to 210 and 212 to 215 split their text at bars, the others at spaces. A name
    // is only the third part, so "A|B" sends A, and it may be empty. For 210 and 212 to 215 the
    // third part picks the key frame and the fourth is the value. Opacity goes with two decimals,
    // and a non-number becomes 0.00 instead of being dropped, while 219 and 224 send doubles.
    // Event 205, and any text short of a part, sends nothing.
    const EventCase cases[] = {
        {200, "5", {"|DVEL_LinkInfo|i:5"}},
        {200, "", {}},
        {201, "1|2|Left box", {c12 + "|DVE_Name|s:Left box"}},
        {201, "1|2|", {c12 + "|DVE_Name|s:"}},
        {201, "1|2|A|B", {c12 + "|DVE_Name|s:A"}},
        {201, "1|2", {}},
        {201, "1 2 name", {}}, // the bar is this event's separator
        {203, "2 1 3", {c21 + "|DVEE_SetKeyframe|s:3"}},
        {204, "2 1 1", {c21 + "|DVEE_Motion|s:1"}},
        {205, "2 1 30", {}},
        {206, "2 1 4", {c21 + "|DVEE_ChangeKeyframeTotal|s:4"}},
        {207, "2 1 1", {c21 + "|DVEE_Arm|s:1"}},
        {208, "2|1|7", {c21 + "|DVEKF_AdvMotionThreshold|s:7"}},
        {209, "2|1|2", {c21 + "|DVEKF_AdvDeinterlace|s:2"}},
        {210, "2|1|2|1", {k212 + "|DVEKF_AdvHVFrzMode|s:1"}},
        {210, "2|1|2", {}},
        {211, "2 1 1", {c21 + "|DVEE_RunFrzMode|s:1"}},
        {212, "2|1|2|1", {k212 + "|DVEKF_AdvHVStbMode|s:1"}},
        {213, "2|1|2|10", {k212 + "|DVEKF_AdvHVStbRate|s:10"}},
        {214, "2|1|2|3", {k212 + "|DVEKF_AdvHVFlip|s:3"}},
        {215, "1|1|1|75.50", {k111 + "|DVEKF_Opacity|s:75.50"}},
        {215, "1|1|1|1", {k111 + "|DVEKF_Opacity|s:1.00"}},
        {215, "1|1|3|x", {k113 + "|DVEKF_Opacity|s:0.00"}},
        {216, "1 1 2048 0", {k111 + "|DVEE_TBar_IgnoreME|s:2048 0"}},
        {217, "2|1|5", {c21 + "|DVEKF_AdvSharpness|s:5"}},
        {218, "2|1|1", {c21 + "|DVEKF_AdvFLicker|s:1"}},
        {219, "1 1 1 2.500000", {k111 + "|DVEB_BorderWidth|d:2.5"}},
        {220, "1 2 1 1", {k121 + "|DVEB_BorderMode|s:1"}},
        {221, "1 2 1 0", {k121 + "|DVEB_BorderUnits|s:0"}},
        {222, "1 2 1 4", {k121 + "|DVEB_ShadowEdgeWidth|s:4"}},
        {223, "1 2 1 2", {k121 + "|DVEB_ShadowMode|s:2"}},
        {224, "1 2 1 50.250000", {k121 + "|DVEB_ShadowOpacity|d:50.25"}},
        {225, "1 2 1 10 20 30 40", {k121 + "|DVEB_ShadowWindow|s:10 20 30 40"}},
        {225, "1 2 1 10 20 30", {}},
    };
    ExpectEvents(cases);
}

// A channel's crosspoint refreshes the names of the keys it may feed.
TEST_F(DVEValues, CrosspointAssignmentRefreshesTheKeyNames)
{
    // Each source selected here is reported under the key it feeds, with the pattern's label as
    // the name: alpha buses as KY_NameCut, the fill as KY_NameFill. The assignment line comes
    // first, then the key names.
    core.Select("DSK alpha", 0, 0, Pattern(TestPattern_Black));
    core.Select("key fill", 0, 0, Pattern(TestPattern_HGrayRamp));
    core.Select("key alpha", 0, 1, Pattern(TestPattern_75PColorBars));
    EXPECT_EQ(Raise(DVE_XPT_ASSIGNED, "1|2|17"), eERR_OK);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{Address(1, 2, 1) + "|DVE_Assign|s:17",
                                                    "DSK|KY_NameCut|s:" + PatternLabel(TestPattern_Black),
                                                    "M/E 1, Key 1|KY_NameFill|s:" + PatternLabel(TestPattern_HGrayRamp),
                                                    "M/E 1, Key 2|KY_NameCut|s:" +
                                                        PatternLabel(TestPattern_75PColorBars)}));
}

} // namespace
