#!/usr/bin/env bash
# Runs `vexa-sim --baud 1200` on a pseudo-terminal and the built `vexa --com1 <its device>` in a
# real terminal (tmux, 80 x 25). Started without a drive, the link keeps its defaults (COM1,
# 1200 baud), so terminal mode talks to the simulated drive through the real serial code: typing
# "#P41?" and Enter shows the drive's echo and its answer.
#
# usage: bash com1_pty_in_tmux.sh <vexa> <vexa-sim> <source dir>
set -u
vexa=$1
sim=$2

export LANG=C.UTF-8 LC_ALL=C.UTF-8
sock="vexa-com1-test-$$-$RANDOM"
work=$(mktemp -d)
sim_pid=
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  if [[ -n "$sim_pid" ]]; then
    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

screen() { tm capture-pane -p -t vexa 2>/dev/null; }
fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  screen
  exit 1
}
wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "\"$text\" not shown within $limit s"
}
row() { screen | sed -n "${1}p"; }
key() { tm send-keys -t vexa "$@"; }

# The simulated drive prints the device to open as its first line.
"$sim" --baud 1200 --link "$work/drive" >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
for ((i = 0; i < 50; i++)); do
  [[ -s "$work/sim.out" ]] && break
  sleep 0.1
done
device=$(head -n 1 "$work/sim.out")
[[ -c "$device" ]] || { echo "FAIL: vexa-sim gave no device: '$device'"; cat "$work/sim.err"; exit 1; }
[[ -L "$work/drive" ]] || { echo "FAIL: vexa-sim kept no link"; exit 1; }

tm new-session -d -s vexa -x 80 -y 25 -c "$work" \
  "\"$vexa\" --com1 \"$device\"; echo VEXA-EXIT=\$?; sleep 60" || fail "tmux did not start"

wait_for "BRAXOLT"
key Space
wait_for "(1) Baudrate und Adressen"
key 3
wait_for "Optionen"

key T
wait_for "Beenden mit ESC"
key -l '#P41?'
key Enter
wait_for "P41=1000.0000"
[[ "$(row 2)" == "#P41?"* ]] || fail "the drive's echo"
[[ "$(row 3)" == "P41=1000.0000"* ]] || fail "the drive's answer"

key Escape
wait_for "Optionen"
# File -> "Ende": PgUp selects the first item of the bar.
key PageUp
key Enter
wait_for "Öffnen Programm VEXA"
key E
key Enter
wait_for "VEXA-EXIT=0"
echo "ok"
exit 0
