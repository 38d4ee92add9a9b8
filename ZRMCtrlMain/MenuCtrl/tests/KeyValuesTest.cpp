// The keyers' values and the chroma auto-hue rule.
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "MenuTestSupport.h"
#include "ctrlmain/ProcessGlobals.h"

namespace
{
using menutest::EventCase;
using menutest::MenuFixture;

using KeyValues = MenuFixture;

TEST_F(KeyValues, EventTable)
{
    // The first number picks the keyer: 0 the DSK, 1 a full bank, with bank and key counted from
    // zero, so "1 0 1" is M/E 1, Key 2. A first number of 2 sends nothing. For event 142 the
    // fourth number is preview and the fifth programme, and a preview of 2 counts as neither.
    // Event 144 sends the fill type, then the matte. Decimals go with two places, so 0.123456
    // becomes 0.12. A short or non-number value sends nothing, and so do events 325 and 349.
    const EventCase cases[] = {
        // On air: both 2, programme 1, preview 0, neither -1.
        {142, "1 0 1 1 1", {"M/E 1, Key 2|KY_PVWPGM|i:2"}},
        {142, "0 0 0 0 1", {"DSK|KY_PVWPGM|i:1"}},
        {142, "0 0 0 1 0", {"DSK|KY_PVWPGM|i:0"}},
        {142, "0 0 0 0 0", {"DSK|KY_PVWPGM|i:-1"}},
        {142, "0 0 0 2 0", {"DSK|KY_PVWPGM|i:-1"}},
        {142, "2 0 0 1 1", {}},
        {142, "1 0 1 1", {}},
        {143, "1 1 0 235 128 128", {"M/E 2, Key 1|KY_FillMatte|s:235 128 128"}},
        {144, "0 0 0 2 235 128 128", {"DSK|KY_FillType|i:2", "DSK|KY_FillMatte|s:235 128 128"}},
        {144, "0 0 0 2 235 128", {}},
        {149, "1 1 1 1", {"M/E 2, Key 2|KY_PIPMode|i:1"}},
        {150, "1 1 1 0", {"M/E 2, Key 2|KY_DVEMode|i:0"}},
        {321, "1 1 0 16.5", {"M/E 2, Key 1|KY_Clip|s:16.50"}},
        {322, "1 0 0 50", {"M/E 1, Key 1|KY_Gain|s:50.00"}},
        {323, "0 0 0 75.25", {"DSK|KY_Opacity|s:75.25"}},
        {324, "1 0 0 2", {"M/E 1, Key 1|KY_Type|i:2"}},
        {327, "0 0 1 3", {"DSK|KY_PVWPGM_LED|i:3"}},
        {331, "1 0 0 120", {"M/E 1, Key 1|KY_ChromaHue|i:120"}},
        {332, "1 0 0 5", {"M/E 1, Key 1|KY_ChromaRamp|i:5"}},
        {333, "1 0 0 6", {"M/E 1, Key 1|KY_ChromaClip|i:6"}},
        {334, "1 0 0 99.5", {"M/E 1, Key 1|KY_ChromaOpacity|s:99.50"}},
        {335, "1 0 0 7", {"M/E 1, Key 1|KY_SatGain|i:7"}},
        {336, "1 0 0 1.25", {"M/E 1, Key 1|KY_SatClip|s:1.25"}},
        {337, "1 0 0 2", {"M/E 1, Key 1|KY_SpillSuppression|s:2.00"}},
        {338, "1 0 0 3", {"M/E 1, Key 1|KY_ShadowSuppression|s:3.00"}},
        {339, "1 0 0 4", {"M/E 1, Key 1|KY_HighlightSuppression|s:4.00"}},
        {340, "1 0 0 0.123456", {"M/E 1, Key 1|KY_ChromaLuma|s:0.12"}},
        {341, "1 0 0 100 50 60", {"M/E 1, Key 1|KY_ChromaColor|s:100 50 60"}},
        {342, "1 0 0 800", {"M/E 1, Key 1|KY_ChromaCursorX|i:800"}},
        {343, "1 0 0 400", {"M/E 1, Key 1|KY_ChromaCursorY|i:400"}},
        {347, "1 0 1 2", {"M/E 1, Key 2|KY_BusType|i:2"}},
        {348, "1 0 1 3", {"M/E 1, Key 2|KY_FillType|i:3"}},
        {321, "1 1 0", {}},
        {321, "1 1 0 x", {}},
        {324, "2 0 0 2", {}},
        {325, "1 0 0 2", {}},
        {349, "1 0 0 2", {}},
    };
    ExpectEvents(cases);
}

// Auto hue on during the first state query is switched off on the frame and
// not shown; afterwards the mode and the cursor range are shown.
class AutoHue : public KeyValues
{
protected:
    // Makes the recording link the frame's link and marks the first state query as not done, so
    // each test starts before it.
    void SetUp() override
    {
        KeyValues::SetUp();
        GetFrameServices().SetFrameComm(&link);
        SetInitialQueryStateDone(false);
    }
    // Undoes SetUp in reverse order, clearing the query flag and the link so later tests do not
    // see them.
    void TearDown() override
    {
        SetInitialQueryStateDone(false);
        GetFrameServices().SetFrameComm(nullptr);
        KeyValues::TearDown();
    }
    // calls is declared before link so it is built first, since link records into it from
    // construction.
    frameobj::testing::CallLog calls;
    frameobj::testing::RecordingLink link{calls};
};

TEST_F(AutoHue, OnlyBeforeTheFirstStateQueryIsTheModeSwitchedOff)
{
    // Before the first state query, an on mode is switched off on the frame and nothing is shown:
    // "1 1 1 1" turns key 1 1 1 off, the half bank's "0 1 1 1" becomes 0 0 0, and a first number
    // of 2 makes no call.
    EXPECT_EQ(Raise(MIXER_KEY_CHROMA_AUTO_HUE_MODE, "1 1 1 1"), eERR_OK);
    EXPECT_EQ(Raise(MIXER_KEY_CHROMA_AUTO_HUE_MODE, "0 1 1 1"), eERR_OK) << "the half bank's key is key 0 of bank 0";
    EXPECT_EQ(Raise(MIXER_KEY_CHROMA_AUTO_HUE_MODE, "2 1 1 1"), eERR_OK);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(calls.Calls(), (std::vector<std::string>{"SetKeyChromaAutoHueMode 1 1 1 0",
                                                       "SetKeyChromaAutoHueMode 0 0 0 0"}));
    calls.Clear();

    // Off is shown at once, with the cursor range of the frame's picture.
    EXPECT_EQ(Raise(MIXER_KEY_CHROMA_AUTO_HUE_MODE, "1 1 0 0"), eERR_OK);
    // From here on the mode is shown as received, so the DSK's on mode reaches the menu, with the
    // cursor range 0 to 1920 and 0 to 1080, and no frame call is made.
    SetInitialQueryStateDone(true);
    EXPECT_EQ(Raise(MIXER_KEY_CHROMA_AUTO_HUE_MODE, "0 0 0 1"), eERR_OK);
    EXPECT_TRUE(calls.Calls().empty());
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"M/E 2, Key 1|KY_ChromaAutoHueMode|i:0",
                                                    "M/E 2, Key 1|KY_ChromaCursorMinMax|s:0 1920 0 1080",
                                                    "DSK|KY_ChromaAutoHueMode|i:1",
                                                    "DSK|KY_ChromaCursorMinMax|s:0 1920 0 1080"}));
    // Without the link the rule does nothing at all.
    SetInitialQueryStateDone(false);
    // With the query flag cleared but no link, even an on mode is neither switched off nor shown.
    GetFrameServices().SetFrameComm(nullptr);
    EXPECT_EQ(Raise(MIXER_KEY_CHROMA_AUTO_HUE_MODE, "1 1 1 1"), eERR_OK);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_TRUE(calls.Calls().empty());
}

} // namespace
