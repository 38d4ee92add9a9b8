#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, tests, benchmarks and
# fuzzing use today, when any of them is missing. Idempotent; run as root.
# A library joins this list with the code that needs it. The package
# manager's output is kept in a log and shown only when it fails.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache          # compiler and build
  libpugixml-dev                                    # the data model's XML
  qt6-base-dev                                      # the controller process: Qt 6 Core and Network
  libusb-1.0-0-dev pkg-config                       # the USB panel boards
  libcurl4-openssl-dev                              # the FTP upload client
  libhttp-parser-dev                                # the remote panels' HTTP
  libgtest-dev libgmock-dev libbenchmark-dev        # tests and benchmarks
  clang libclang-rt-14-dev llvm lld                 # the checked builds and fuzzing; llvm-symbolizer names a crash's frames
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
((${#missing[@]})) || exit 0

echo "Installing: ${missing[*]}"
log=$(mktemp "${TMPDIR:-/tmp}/deps.XXXXXX.log")
export DEBIAN_FRONTEND=noninteractive
if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "package installation failed (log: $log)" >&2
  exit 1
fi
rm -f "$log"
echo "Installed them (and what they depend on)"
