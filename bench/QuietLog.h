// The link logs its traces ("Enter StartNewXML", the connect and shutdown
// lines) on paths the benchmarks time; writing them to the terminal would be
// measured with the work. A benchmark that includes this header drops every
// log line for its whole run.
#pragma once

#include "platform/Log.h"

namespace bench
{
inline const bool kQuietLog = [] {
    SetLogSink([](const LogLine&) {});
    return true;
}();
} // namespace bench
