#!/usr/bin/env bash
# Configures and builds one flavour of the tree.
#   scripts/build.sh release   -> build/release  (optimised: the program, benchmarks)
#   scripts/build.sh asan      -> build/asan     (clang, ASan and UBSan: the tests,
#                                                 the fuzz targets' replays and the
#                                                 libFuzzer targets, one tree)
#   scripts/build.sh fuzz      -> build/asan     (the libFuzzer targets alone)
#   scripts/build.sh tsan      -> build/tsan     (the threaded tests under ThreadSanitizer, alone)
# ZRM_JOBS sets how many compilers run at once (default: one per core); on a
# machine shared with others, ZRM_JOBS=2 bash scripts/build.sh keeps it usable.
# Every flavour builds with warnings as errors (ZRM_WERROR), so that a new
# warning fails the build, the tests and CI.
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
jobs=${ZRM_JOBS:-$(nproc)}
targets=()
dir=$flavour
case "$flavour" in
  release) args=(-DCMAKE_BUILD_TYPE=Release -DZRM_TESTS=OFF) ;;
  asan)    args=(-DCMAKE_BUILD_TYPE=Debug -DZRM_SANITIZE=ON -DZRM_BENCH=OFF) ;;
  fuzz)    dir=asan
           args=(-DCMAKE_BUILD_TYPE=Debug -DZRM_SANITIZE=ON -DZRM_BENCH=OFF)
           targets=(--target fuzz_targets) ;;
  tsan)    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZRM_TSAN=ON -DZRM_TESTS=OFF -DZRM_BENCH=OFF)
           targets=(--target frameobjects_race_test ctrlmain_race_tests frame_link_stress_test platform_race_tests
                   bpanel_race_tests hwpanel_race_tests ctrlprocess_race_tests memories_race_tests ctrlpanel_race_tests
                   enet_race_tests menuctrl_race_tests remotectrl_race_tests remotepanels_race_tests
                   httpremote_race_tests httpremote_loopback_race_tests ctrlprocess_soak_race_tests
                   ctrlprocess_lockorder_race_tests) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac

# The tests' and fuzzers' tree is clang's: it compiles it in about half GCC's
# time, and the fuzz targets need it. ThreadSanitizer stays GCC's: clang 14's
# runtime stops at a QProcess start. A tree configured for the other compiler
# (by an older checkout) is started afresh: CMake keeps a tree's compiler.
compiler=gcc
if [[ $dir == asan ]]; then
  compiler=clang
  args+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
cache=build/$dir/CMakeCache.txt
if [[ -f $cache ]]; then
  had=gcc
  grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang' "$cache" && had=clang
  [[ $had == "$compiler" ]] || rm -rf "build/$dir"
fi
cmake -S . -B "build/$dir" -G Ninja "${args[@]}" -DZRM_WERROR=ON >/dev/null
cmake --build "build/$dir" -j "$jobs" "${targets[@]}"
