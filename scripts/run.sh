#!/usr/bin/env bash
# The main job: installs what is missing, builds the optimised tree, then runs
# the controller against the loopback frame of our own (tools/loopback_frame)
# for a short demonstration. The frame listens on an address of its own in
# 127.0.0.0/8; the controller runs in a data folder of its own
# (build/run/data), whose system variables name that frame. Shown as it
# happens: the start-up steps, the frame connected, its state mirrored, and
# the changes the frame makes by itself (as an operator at another panel
# would) arriving in the controller's mirror. The controller run is the
# demonstration's build of it (tools/panel_demo): the same process, with an
# in-memory keyboard and transition board on an emulated bus and a small
# core of its own that logs each logical event before it hands it to the
# panel router, so that a programme button press and a T-bar move show
# reaching the controller, the press changing the frame's programme, and the
# button's lamp following the frame's programme at the emulated keyboard.
# After ZRM_DEMO_SECONDS
# (default 15), or on Ctrl-C, both stop cleanly; the whole logs stay in
# build/run/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh release

seconds=${ZRM_DEMO_SECONDS:-15}
controller=$PWD/build/release/tools/panel_demo/zrmcontroller_panel_demo
frame=$PWD/build/release/tools/loopback_frame/loopback_frame
run=$PWD/build/run
data=$run/data
controller_log=$run/controller.log
frame_log=$run/loopback_frame.log
rm -rf "$data"
mkdir -p "$data"

# An address of this run's own, so that two runs on one machine do not meet.
addr=127.0.$((RANDOM % 250 + 1)).$((RANDOM % 250 + 2))
cat >"$data/SysVar.txt" <<EOF
<?xml version="1.0"?>
<SysVars Num="0">
	<FrameIP>$addr</FrameIP>
	<FramePort>9876</FramePort>
	<FrameASyncPort>9877</FrameASyncPort>
</SysVars>
EOF

frame_pid=
controller_pid=
display_pids=()
stop_all() {
  local peak
  trap - INT TERM
  if [[ -n $controller_pid ]] && kill -0 "$controller_pid" 2>/dev/null; then
    local key value _
    while read -r key value _; do
      [[ $key == VmHWM: ]] && peak="$((value / 1024)) MB"
    done <"/proc/$controller_pid/status" 2>/dev/null || true
    [[ -z $peak ]] || echo "  (the controller's peak resident memory so far: $peak)"
    kill -TERM "$controller_pid" 2>/dev/null || true
  fi
  local status=0
  if [[ -n $controller_pid ]]; then
    wait "$controller_pid" || status=$?
  fi
  if [[ -n $frame_pid ]] && kill -0 "$frame_pid" 2>/dev/null; then
    kill -TERM "$frame_pid" 2>/dev/null || true
  fi
  [[ -z $frame_pid ]] || wait "$frame_pid" 2>/dev/null || true
  # The displays end with their programs.
  for pid in "${display_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  echo
  if ((status == 0)) && grep -q "^Exiting main complete\.$" "$controller_log"; then
    echo "The controller stopped cleanly."
  else
    echo "The controller ended with status $status." >&2
  fi
  echo "Whole logs: $controller_log and $frame_log"
  exit "$status"
}
trap stop_all INT TERM

"$frame" --address "$addr" --change-every-ms 2000 >"$frame_log" 2>&1 &
frame_pid=$!
for _ in $(seq 50); do
  grep -q "listening on" "$frame_log" 2>/dev/null && break
  kill -0 "$frame_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q "listening on" "$frame_log"; then
  cat "$frame_log" >&2
  echo "The loopback frame did not start." >&2
  exit 1
fi
echo "== loopback frame on $addr (ports 9876, 9877, 9880); controller data folder: $data"

# The network servers listen on this run's own loopback address only, and
# the host's network interfaces are left alone.
(cd "$data" && ZRM_SERVER_ADDRESS=$addr ZRM_NETWORK_INTERFACES=none exec "$controller") >"$controller_log" 2>&1 &
controller_pid=$!

# What an engineer watches, from both logs as they grow; each display ends
# with its program.
tail --pid="$controller_pid" -n +1 -f "$controller_log" 2>/dev/null |
  grep --line-buffered -E '^(---- Start Init|Start-up|Frame [0-9]|Mirror: |Panel demo: |Caught signal|Exiting main)' |
  sed -u 's/^/  controller | /' &
display_pids+=($!)
tail --pid="$frame_pid" -n +1 -f "$frame_log" 2>/dev/null |
  grep --line-buffered -E '^loopback frame: (M/E|aux)' |
  sed -u 's/^loopback frame: /  frame      | /' &
display_pids+=($!)

# Ctrl-C ends this sleep and runs the trap (the programs run in the
# background, where a script's children ignore it).
sleep "$seconds" || true
stop_all
