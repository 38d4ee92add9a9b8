// The standard-format table and the tolerances of its matching rules, shared
// by the table's data file and its look-ups.
#pragma once

#include <cstddef>

#include "platform/VideoFormatsStd.h"

extern const StdVideoFormat kStdVideoFormats[];
extern const size_t kStdVideoFormatCount;

// Matching by active size, scan and rate takes the nearest rate, accepted
// within 1.5 %: the VESA modes run up to 1.1 % off the rate in their names
// (640x480 @72 runs at 72.809 Hz), while close rates of one raster (59.94 and
// 60, 23.98 and 24) are told apart by taking the nearest.
inline constexpr double kRateTolerance = 0.015;

// Recognising a measured signal by tolerance: V total within one line (a
// field of an interlaced raster may be counted 262 or 263 lines), line
// frequency within 0.5 %, the nearest line frequency winning. The fit is
// exact when the line frequency is within 0.05 % (less than half the 0.1 %
// between a 1/1.001 rate and its integer twin), the V total is equal and a
// measured H total, when given, is equal.
inline constexpr int kVTotalToleranceLines = 1;
inline constexpr double kHFreqTolerance = 0.005;
inline constexpr double kHFreqExactTolerance = 0.0005;

// Recognising by delta: both V total and line frequency within 2 %, the
// smallest sum of the two relative errors winning.
inline constexpr double kDeltaTolerance = 0.02;
