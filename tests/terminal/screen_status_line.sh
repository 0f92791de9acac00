#!/usr/bin/env bash
# The link on row 25 under the menu bar in a real terminal: port, device, rate and drive while
# the bar waits, nothing while a pull-down is open.
#
# usage: bash screen_status_line.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
vt_init status

vt_cfg 1 9600 1
vt_start_online
bar=$VT_MENU_BAR

step "bar with nothing open"
wait_at 1 25 " COM1 Simulation   9600 Baud   Antrieb 1" 5
expect_attr 1 25 30
expect_attr 40 25 30

step "File pull-down open"
key Enter
wait_for "Öffnen Programm VEXA" 5
wait_gone "Baud" 5

step "closed again"
key Escape
wait_at 1 25 " COM1 Simulation   9600 Baud   Antrieb 1" 5
echo "ok"
