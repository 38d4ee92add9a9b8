// The universal output channels' values.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"

namespace
{
using menutest::EventCase;
using OutputChannelValues = menutest::MenuFixture;

TEST_F(OutputChannelValues, EventTable)
{
    // Each row pairs an event number and payload with the texts it should send. The payload's
    // first number picks 11, 12 or 13, and the second plus one ends the address, so "2 0 -3" gives
    // "3 13 1". A payload without its value, or event 610, sends nothing.
    const EventCase cases[] = {
        {600, "0 0 7", {"3 11 1|UOC_MotionThreshold|i:7"}},
        {601, "0 1 2", {"3 11 2|UOC_DeInterlace|i:2"}},
        {602, "1 0 -5", {"3 12 1|UOC_HOffset|i:-5"}},
        {603, "2 0 -3", {"3 13 1|UOC_SDIVOffset|i:-3"}},
        {604, "0 1 5", {"3 11 2|UOC_Sharpness|i:5"}},
        {605, "0 1 1", {"3 11 2|UOC_FLicker|i:1"}},
        {606, "0 1 2", {"3 11 2|UOC_HD15SyncType|i:2"}},
        {607, "0 1 1", {"3 11 2|UOC_HD15SyncPolarity|i:1"}},
        {608, "0 1 0", {"3 11 2|UOC_DVISyncPolarity|i:0"}},
        {609, "1 0 1", {"3 12 1|UOC_DeintStatus|i:1"}},
        {609, "1 1 1", {"3 12 2|UOC_DeintStatus|i:1"}},
        {604, "0 1", {}},
        {610, "0 1 1", {}},
    };
    ExpectEvents(cases);
}

} // namespace
