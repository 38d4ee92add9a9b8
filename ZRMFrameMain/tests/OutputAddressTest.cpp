// The menu's address of an output with a test pattern or a raster box.
#include <gtest/gtest.h>

#include "frameobj/OutputAddress.h"

namespace
{

// An output the translation does not know leaves the text as it was or
// empties it; a short buffer keeps what fits and its terminator, and the cut
// text is refused.
TEST(OutputAddress, RefusalsAndShortBuffers)
{
    char sz[16] = "kept";
    EXPECT_EQ(TranslateOutputDataToString(CUSTOM_PANEL, 0, 0, eTestPatternSelParent_PGM, sz, sizeof sz),
              eERR_OUT_OF_RANGE);
    EXPECT_STREQ(sz, "kept");
    EXPECT_EQ(TranslateOutputDataToString(MIXER_PANEL, 2, 0, eTestPatternSelParent_PGM, sz, sizeof sz),
              eERR_OUT_OF_RANGE);
    EXPECT_STREQ(sz, "kept");
    EXPECT_EQ(TranslateOutputDataToString(AUX_PANEL, 0, 0, eTestPatternSelParent_PGM, sz, sizeof sz),
              eERR_OUT_OF_RANGE);
    EXPECT_STREQ(sz, "");
    char small[5] = "xxxx";
    EXPECT_EQ(TranslateOutputDataToString(AUX_PANEL, 0, 0, eTestPatternSelParent_Aux5, small, 4), eERR_OUT_OF_RANGE);
    EXPECT_STREQ(small, "8,1");
}

} // namespace
