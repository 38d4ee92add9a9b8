#!/usr/bin/env bash
# Builds the threaded tests alone under ThreadSanitizer (build/tsan) and runs
# them, each three times over in one process (GTEST_REPEAT, so a test that
# depends on what an earlier run left behind fails): any data race or
# lock-order inversion (the lock-order check is on) fails the run. Each
# thread's history is kept at its longest (history_size=7), so that a report's
# earlier access keeps its stack however much the thread did since.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh tsan
export GTEST_REPEAT=${GTEST_REPEAT:-3}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:detect_deadlocks=1:history_size=7}
cd build/tsan
ctest --output-on-failure -j "${ZRM_JOBS:-$(nproc)}"
