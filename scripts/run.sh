#!/usr/bin/env bash
# Installs what is missing, builds the optimised tree and runs the main job.
# The controller's start-up does not exist yet: until it does, the main job is
# the benchmark suite of the data model.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh release
bash scripts/bench.sh
