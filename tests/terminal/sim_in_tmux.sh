#!/usr/bin/env bash
# Runs the built `vexa --sim` in a real terminal (tmux, 80 x 25) and reads what it draws: the
# splash, the connection question, the menu bar, and in terminal mode the simulated drive's echo
# and answer to "#P41?". Ends through " Ende" and checks the exit code and the restored screen.
#
# usage: bash sim_in_tmux.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
vt_init sim

# A configuration file naming drive 1 at 9600 baud, so that answer "2" puts the simulated drive
# on-line without the search.
vt_cfg 10 9600 1
vt_start --sim

wait_for "BRAXOLT"
[[ "$(row 10)" == *"│     BRAXOLT     │"* ]] || fail "splash row 1"
[[ "$(row 12)" == *"│      GmbH       │"* ]] || fail "splash row 3"
[[ "$(row 9)" == *"┌─────────────────┐"* ]] || fail "splash frame (box characters as Unicode)"
key Space

wait_for "(1) Baudrate und Adressen"
wait_for "(3) oder kein Antrieb angeschlossen"
key 2

bar="   File     Parameter   Manuell   Terminal   Optionen     Hilfe       Ende"
wait_for "Optionen" 30
[[ "$(row 1)" == "$bar"* ]] || fail "menu bar"
# The bar is drawn once the start-up has read the drive's parameters.
key T
wait_for "Beenden mit ESC"
key -l '#P41?'
key Enter
wait_for "P41=1000.0000"
[[ "$(row 2)" == "#P41?"* ]] || fail "the drive's echo"
[[ "$(row 3)" == "P41=1000.0000"* ]] || fail "the drive's answer"

key Escape
wait_for "Optionen"
[[ "$(row 1)" == "$bar"* ]] || fail "menu bar after the terminal"
screen | grep -qF "Beenden mit ESC" && fail "the terminal left its text on the screen"

# "Terminal" is highlighted: three to the right is " Ende".
key Right
key Right
key Right
key Enter
wait_exit 0
screen | grep -qF "Optionen" && fail "the terminal was not restored"
expect_restored
echo "ok"
exit 0
