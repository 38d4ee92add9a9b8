// The two report texts that many immediate values share.
#pragma once

#include "base/SysErrors.h"
#include "frameobj/FrameSubject.h"
#include "platform/Types.h"

namespace frameobj
{
// A store's result passed on; when it took the value, "%d" of the value given
// is reported at once.
template <class V>
eSysErrors ReportStored(FrameSubjectInterface& subject, eFrameListenerEvent eEvent, V value, eSysErrors result)
{
    if (result >= 0)
        subject.UpdateObservers(eEvent, static_cast<INT32>(value));
    return result;
}

// An input's value: "kind card input connector value", card and input
// counted from 1.
inline void ReportInputValue(FrameSubjectInterface& subject, eFrameListenerEvent eEvent, int kind, int cardInstance,
                             int num, int conn, int value)
{
    subject.UpdateObserversF(eEvent, "%d %d %d %d %d", kind, cardInstance + 1, num + 1, conn, value);
}
} // namespace frameobj
