#!/usr/bin/env bash
# Runs `vexa-sim --baud 1200` on a pseudo-terminal and the built `vexa --com1 <its device>` in a
# real terminal (tmux, 80 x 25). Started without a drive, the link keeps its defaults (COM1,
# 1200 baud), so terminal mode talks to the simulated drive through the real serial code: typing
# "#P41?" and Enter shows the drive's echo and its answer.
#
# usage: bash com1_pty_in_tmux.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"
vt_init com1
dev_init

# The simulated drive prints the device to open as its first line.
sim_start --baud 1200
device=$(head -n 1 "$CTL/sim.out")
[[ -c "$device" ]] || fail "vexa-sim gave no device: '$device'"
vt_start --com1 "$device"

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
wait_exit 0
expect_restored
echo "ok"
exit 0
