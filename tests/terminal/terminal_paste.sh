#!/usr/bin/env bash
# A paste of 20 KB into the terminal screen of `vexa --sim`, then Esc: the key queue keeps a few
# hundred keys and drops the rest, and the Esc behind the paste ends the terminal screen within
# its normal time (a pass and a drain), not after one pass of 200 ms per pasted key.
#
# usage: bash terminal_paste.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"
vt_init paste

for ((i = 0; i < 2000; i++)); do printf 'abcdefghi\n'; done >"$CTL/paste.txt"

vt_start --sim
wait_for "BRAXOLT"
key Space
wait_for "(3) oder kein Antrieb angeschlossen"
key 3
wait_at 1 1 "   File     Parameter" 5
key T
wait_for "Beenden mit ESC" 5

step "20 KB pasted, then Esc"
tm load-buffer "$CTL/paste.txt" || fail "tmux took no buffer"
tm paste-buffer -t vexa
key Escape
wait_gone "Beenden mit ESC" 10
wait_at 1 1 "   File     Parameter" 5
expect_alive
dev_end_through_file
echo "ok"
exit 0
