#!/usr/bin/env bash
# The main job: installs what is missing, builds the optimised tree, then runs
# the controller against the loopback frame of our own (tools/loopback_frame)
# for a short demonstration. The frame listens on an address of its own in
# 127.0.0.0/8; the controller runs in a data folder of its own
# (build/run/data), whose system variables name that frame, and its network
# servers listen on that address only. Shown as it happens: the start-up
# steps, the frame connected, its state mirrored, and the first changes the
# frame makes by itself (as an operator at another panel would) arriving in
# the controller's mirror. The controller run is the demonstration's build of
# it (tools/panel_demo): the same process, with an in-memory keyboard and
# transition board on an emulated bus and a small core of its own that logs
# each logical event before it hands it to the panel router. Its script: a
# programme button press and a T-bar move; a remote-command client sending
# CUT, then ATRN, with the server's replies; a memory stored on the
# transition board's keypad, the programme changed, the memory recalled.
# Each step waits (bounded) for its effect on the frame's mirror or the
# controller, and the controller's log says "done" or "DID NOT HAPPEN" for
# it; a keypad key is let go as soon as its press has reached the
# controller, and the next key waits for the one before to take effect.
# After each step the frame reports its programme, preview and tally outputs,
# and the controller the keyboard's lamps and its tally; then the controller
# shuts down in order by itself, and the last lines say whether the recall
# brought the programme back. ZRM_DEMO_SECONDS (default 40) bounds the whole
# run; Ctrl-C stops it earlier. The whole logs stay in build/run/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh release

seconds=${ZRM_DEMO_SECONDS:-40}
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
peak=
# The controller's peak resident memory, while it runs.
sample_peak() {
  local key value _
  [[ -n $controller_pid ]] || return 0
  while read -r key value _; do
    [[ $key == VmHWM: ]] && peak="$((value / 1024)) MB"
  done <"/proc/$controller_pid/status" 2>/dev/null || true
}
stop_all() {
  trap - INT TERM
  if [[ -n $controller_pid ]] && kill -0 "$controller_pid" 2>/dev/null; then
    sample_peak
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
  [[ -z $peak ]] || echo "The controller's peak resident memory: $peak"
  if ((status == 0)) && grep -q "^Exiting main complete\.$" "$controller_log"; then
    echo "The controller stopped cleanly."
  else
    echo "The controller ended with status $status." >&2
  fi
  # The script's word on the recall, or that it never came to it.
  local recall="the keypad recalls memory 7 ("
  if grep -qF "Panel demo: done: $recall" "$controller_log"; then
    echo "The recall of memory 7 brought the programme back."
  elif grep -qF "Panel demo: DID NOT HAPPEN: $recall" "$controller_log"; then
    echo "The recall of memory 7 did not bring the programme back (the lines marked DID NOT HAPPEN say why)." >&2
  else
    echo "The script did not come to the recall of memory 7 within the run's $seconds s (ZRM_DEMO_SECONDS)." >&2
  fi
  if grep -q "^Panel demo: DID NOT HAPPEN: " "$controller_log"; then
    echo "Steps that did not happen:" >&2
    grep "^Panel demo: DID NOT HAPPEN: " "$controller_log" | sed 's/^Panel demo: DID NOT HAPPEN: /  /' >&2
  fi
  echo "Data folder: $data"
  echo "Whole logs: $controller_log and $frame_log"
  exit "$status"
}
trap stop_all INT TERM

# Each log is made empty before its program and its display start: the
# display follows the file from its first line (a log that did not exist
# yet would end it at once), and a previous run's lines are not shown again
# or taken for this run's.
: >"$frame_log"
: >"$controller_log"
"$frame" --address "$addr" --change-every-ms 1000 --changes 3 >>"$frame_log" 2>&1 &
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
(cd "$data" && ZRM_SERVER_ADDRESS=$addr ZRM_NETWORK_INTERFACES=none exec "$controller") >>"$controller_log" 2>&1 &
controller_pid=$!

# What an engineer watches, from both logs as they grow; each display ends
# with its program.
tail --pid="$controller_pid" -n +1 -f "$controller_log" 2>/dev/null |
  grep --line-buffered -E '^(---- Start Init|Start-up|Frame [0-9]|Mirror: |Panel demo: |Caught signal|Exiting main)' |
  sed -u 's/^/  controller | /' &
display_pids+=($!)
tail --pid="$frame_pid" -n +1 -f "$frame_log" 2>/dev/null |
  grep --line-buffered -E '^loopback frame: (M/E|aux|tally)' |
  sed -u 's/^loopback frame: /  frame      | /' &
display_pids+=($!)

# Until the controller has ended by itself, or the time is up. Ctrl-C ends
# a sleep and runs the trap (the programs run in the background, where a
# script's children ignore it).
deadline=$((SECONDS + seconds))
while ((SECONDS < deadline)) && kill -0 "$controller_pid" 2>/dev/null; do
  sample_peak
  sleep 0.2 || true
done
stop_all
