/*
 * Checks that a raster box reports each mode it is given at once to a registered observer, repeats
 * included. The check runs for five owner kinds, each with and without a settings record. Every
 * report carries the owner's event and a text built from the case's selector head, the mode as 1
 * or 0, and the output number. When settings are attached, the last mode set must also be stored
 * there.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/RasterBox.h"

using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// Each owner's raster box reports its mode at once, every time it is set,
// with the event of the owner's kind of card.
TEST(RasterBoxEntity, ModeReportedAtOnceWithTheOwnersIdentity)
{
    struct Case
    {
        eTestPatternSelParent sel;
        ePanelType type;
        UINT8 num;
        UINT8 out;
        eFrameListenerEvent event;
        const char* head; // panel card selector
    };
    const Case cases[] = {
        {eTestPatternSelParent_MVR, MVR_PANEL, 0, 1, MVR_CARD_OUTPUT_RASTER, "10 0 21"},
        {eTestPatternSelParent_PGM, MIXER_PANEL, 0, 0, ME_CARD_OUTPUT_RASTER, "1 0 1"},
        {eTestPatternSelParent_NAC, NAC_PANEL, 2, 3, NAC_CARD_OUTPUT_RASTER, "9 2 20"},
        {eTestPatternSelParent_UOC, UOC_PANEL, 1, 1, UOC_CARD_OUTPUT_RASTER, "11 1 22"},
        {eTestPatternSelParent_Aux5, AUX_PANEL, 6, 5, ME_CARD_OUTPUT_RASTER, "2 6 16"},
    };
    for (const Case& c : cases)
    {
        for (const bool attached : {true, false})
        {
            RasterBoxSettings settings;
            RasterBoxStatus status;
            // A null settings pointer is the "without settings" case, and the box must still
            // report every mode it is given.
            RasterBox box(attached ? &settings : nullptr, &status, c.num, c.out, c.type, c.sel);
            RecordingObserver observer;
            box.RegisterObserver(&observer);
            const std::string head = c.head;
            const std::string out = " " + std::to_string(c.out);
            EXPECT_EQ(box.SetRasterBoxMode(Mode_On), eERR_OK);
            EXPECT_EQ(box.SetRasterBoxMode(Mode_On), eERR_OK); // the same mode again is reported again
            EXPECT_EQ(box.SetRasterBoxMode(Mode_Off), eERR_OK);
            // For the first case, head "10 0 21" with mode On and output 1 gives the text "10 0 21
            // 1 1"; the Off call gives "10 0 21 0 1".
            EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{c.event, head + " 1" + out},
                                                               {c.event, head + " 1" + out},
                                                               {c.event, head + " 0" + out}}))
                << c.sel << (attached ? " attached" : " without settings");
            if (attached)
            {
                EXPECT_EQ(settings.GetRasterBoxMode(), Mode_Off);
            }
        }
    }
}
} // namespace
