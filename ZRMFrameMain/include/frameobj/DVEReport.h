// The head every event of a DVE key frame's border and shadow carries: card,
// DVE channel and key frame, each counted from 1, then the value (floats as
// "%f", everything else as an integer), separated by blanks.
#pragma once

#include <type_traits>

#include "frameobj/FrameEntity.h"

namespace frameobj
{
template <class V>
void ReportKeyFrameValue(FrameSubjectInterface& subject, eFrameListenerEvent eEvent, int card, int channel,
                         int keyFrame, V value)
{
    if constexpr (std::is_floating_point_v<V>)
        subject.UpdateObserversF(eEvent, "%d %d %d %f", card + 1, channel + 1, keyFrame + 1,
                                 static_cast<double>(value));
    else
        subject.UpdateObserversF(eEvent, "%d %d %d %d", card + 1, channel + 1, keyFrame + 1, static_cast<int>(value));
}
} // namespace frameobj
