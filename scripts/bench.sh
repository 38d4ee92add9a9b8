#!/usr/bin/env bash
# Runs every benchmark of an already built optimised tree (scripts/build.sh release).
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
ran=0
for b in build/release/bench/*; do
  if [[ -x "$b" && -f "$b" ]]; then
    echo "== $(basename "$b")"
    "$b" "$@"
    ran=1
  fi
done
((ran)) || echo "no benchmarks built"
