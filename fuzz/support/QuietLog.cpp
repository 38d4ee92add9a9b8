// Every fuzz target and its replay drop the log. A target that logs on each
// input spends its time writing (the device-string target once wrote 289 MB
// in five minutes), and a log that keeps its lines holds memory from one
// input to the next, which makes libFuzzer give up its leak check after each
// input.
#include "platform/Log.h"

namespace
{
const bool kQuietLog = [] {
    SetLogSink([](const LogLine&) {});
    return true;
}();
} // namespace
