// The lines every benchmark program ends with: one per comparison it makes,
// giving our time, the baseline's, their ratio, the target and whether the
// target is met, so that nobody has to find the figures among the tables.
//
// A program registers its comparisons next to its benchmarks:
//
//   const bool kApply = bench::Compare({"apply the settings document", "pugixml's parse",
//                                       {"BM_Apply", "apply_ms"}, {"BM_Apply", "parse_ms"}, "ratio", 2.5});
//
// A side is a benchmark (its name as registered, without arguments) and one of
// its counters, or its real time per iteration when no counter is named. Both
// sides in one benchmark were measured in the same loop, and its ratio counter
// (when named) gives the ratio; otherwise the ratio is ours over the
// baseline's. A benchmark with arguments gives a line per argument, paired with
// the baseline run of the same arguments. With repetitions, each figure is the
// median of the runs. The main of every benchmark program (Summary.cpp) prints
// the lines after the tables.
#pragma once

namespace bench
{

struct Side
{
    const char* benchmark;
    const char* counter; // nullptr: the real time per iteration
};

struct Comparison
{
    const char* what;     // what we do
    const char* baseline; // what it is measured against
    Side ours;
    Side theirs;
    const char* ratio = nullptr; // a counter of ours holding the ratio, if any
    double target = 0;           // the ratio at most; 0: none set
};

// Registers a comparison; always true.
bool Compare(const Comparison& comparison);

} // namespace bench
