#!/usr/bin/env bash
# Installs the Debian 12 packages the build, tests, benchmarks and fuzzing
# need, when any of them is missing. Idempotent; run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libpugixml-dev qt6-base-dev libusb-1.0-0-dev libcurl4-openssl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
