#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, in the sanitizer tree build/asan that
# the tests share) and runs each from its saved corpus for FUZZ_SECONDS
# (default 20: CI's time per target), FUZZ_JOBS targets at a time (default:
# one per core, as many as memory holds at each target's limit). Every target
# runs, whatever the others do.
#
#   bash scripts/fuzz.sh                                # every target, CI's time
#   FUZZ_SECONDS=600 bash scripts/fuzz.sh video_format  # a longer run of some targets
#
# A target's whole output is kept in build/fuzz/logs/<target>.log; when the
# target fails, its report is printed in full (the stack included), without
# libFuzzer's progress lines. The run ends with one line per target (runs,
# coverage, result) and exits non-zero if any failed. A failing input is left
# in build/fuzz/artifacts/: once the fault is mended, commit it under
# fuzz/regressions/<target>/ so every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
rss_mb=4096
mem_kb=0
while read -r key value _; do
  [[ $key == MemTotal: ]] && mem_kb=$value
done </proc/meminfo
mem_mb=$((mem_kb / 1024))
jobs=${FUZZ_JOBS:-$(nproc)}
((jobs * rss_mb <= mem_mb)) || jobs=$((mem_mb / rss_mb > 0 ? mem_mb / rss_mb : 1))
if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: fuzzing skipped"
  exit 0
fi
bash scripts/build.sh fuzz
# Undefined behaviour stops a target (the build makes it fatal) with its stack.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

out=build/fuzz
bins=build/asan/fuzz
mkdir -p "$out/artifacts" "$out/logs"
targets=("$@")
if ((${#targets[@]} == 0)); then
  for bin in "$bins"/fuzz_*; do
    [[ -x $bin ]] && targets+=("${bin##*/fuzz_}")
  done
fi
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets built" >&2
  exit 1
fi

# Runs one target; its exit status goes to logs/<target>.rc. The outer
# timeout only guards against a fuzzer that stops keeping its own time.
fuzz_one() {
  local name=$1 bin=$bins/fuzz_$1 log=$out/logs/$1.log corpus=$out/corpus/$1
  local seeds=() rc=0
  mkdir -p "$corpus"
  for d in "fuzz/corpus/$name" "fuzz/regressions/$name"; do
    [[ -d $d ]] && seeds+=("$d")
  done
  if [[ ! -x $bin ]]; then
    echo "no such fuzz target: $bin" >"$log"
    rc=127
  else
    timeout --kill-after=10 $((seconds + 120)) \
      "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb="$rss_mb" -print_final_stats=1 \
      -artifact_prefix="$out/artifacts/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1 || rc=$?
  fi
  echo "$rc" >"$out/logs/$name.rc"
}

echo "== fuzzing ${#targets[*]} targets for ${seconds}s each, $jobs at a time"
running=0
for name in "${targets[@]}"; do
  rm -f "$out/logs/$name.rc"
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$name" &
  running=$((running + 1))
done
wait

# What one target's log says: runs, coverage and the result.
summary=()
failed=0
for name in "${targets[@]}"; do
  log=$out/logs/$name.log
  rc=$(cat "$out/logs/$name.rc" 2>/dev/null || echo 1)
  runs=$(grep -oE '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || true)
  [[ -n $runs ]] || runs=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#' || true)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)
  if [[ $rc == 0 ]]; then
    result=ok
  else
    failed=1
    why=$(grep -oE '^SUMMARY: [A-Za-z]+: [a-z-]+( signal)?' "$log" | head -n 1 || true)
    [[ -n $why ]] || why="exit status $rc"
    [[ $rc == 124 || $rc == 137 ]] && why="did not stop in time"
    result="FAILED (${why#SUMMARY: })"
    artifact=$(grep -oE 'Test unit written to [^ ]+' "$log" | head -n 1 || true)
    [[ -n $artifact ]] && result+=", input: ${artifact#Test unit written to }"
    # The report in full; only libFuzzer's progress lines ("#123  NEW ...")
    # are left out, and they stay in the log.
    progress='^#[0-9]+'$'\t''(NEW|REDUCE|pulse|RELOAD|INITED|DONE)'
    echo
    echo "== $name failed: its report ($(grep -cE "$progress" "$log" || true) progress lines left out, all in $log)"
    grep -vE "$progress" "$log" || true
  fi
  summary+=("$(printf '%-16s runs %-10s %-20s %s' "$name" "${runs:-?}" "${cov:-cov: ?}" "$result")")
done

echo
echo "== fuzz summary (${seconds}s per target)"
printf '%s\n' "${summary[@]}"
exit "$failed"
