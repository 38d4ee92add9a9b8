#!/usr/bin/env bash
# Configures and builds one flavour of the tree.
#   scripts/build.sh release   -> build/release  (optimised: the program, benchmarks)
#   scripts/build.sh asan      -> build/asan     (tests under ASan and UBSan)
#   scripts/build.sh fuzz      -> build/fuzz     (libFuzzer targets, clang)
#   scripts/build.sh tsan      -> build/tsan     (the threaded tests under ThreadSanitizer, alone)
# ZRM_JOBS sets how many compilers run at once (default: one per core); on a
# machine shared with others, ZRM_JOBS=2 bash scripts/build.sh keeps it usable.
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
jobs=${ZRM_JOBS:-$(nproc)}
targets=()
case "$flavour" in
  release) args=(-DCMAKE_BUILD_TYPE=Release -DZRM_TESTS=OFF) ;;
  asan)    args=(-DCMAKE_BUILD_TYPE=Debug -DZRM_SANITIZE=ON -DZRM_BENCH=OFF) ;;
  fuzz)    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZRM_FUZZ=ON -DZRM_TESTS=OFF
                 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  tsan)    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZRM_TSAN=ON -DZRM_TESTS=OFF -DZRM_BENCH=OFF)
           targets=(--target frameobjects_race_test ctrlmain_race_tests frame_link_stress_test platform_race_tests
                   bpanel_race_tests hwpanel_race_tests ctrlprocess_race_tests memories_race_tests ctrlpanel_race_tests
                   enet_race_tests) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac

cmake -S . -B "build/$flavour" -G Ninja "${args[@]}" >/dev/null
cmake --build "build/$flavour" -j "$jobs" "${targets[@]}"
