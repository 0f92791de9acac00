#!/usr/bin/env bash
# Signals sent to `vexa --sim` on its working screens: SIGTERM in the parameter editor (waiting for
# a key), SIGINT in the program editor (whose loop asks the drive for its inputs on every pass, so
# the signal meets a transaction), SIGHUP on the jog screen while a jog runs, SIGTERM in the
# terminal. Each time vexa ends at once with 128 + the signal, the terminal is restored and the
# working directory holds only the files from before.
#
# usage: bash signal_screens.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
vt_init sigscreens

bar=$VT_MENU_BAR
vt_cfg 1 9600 1
cp "$WORK/VEXA.CFG" "$CTL/cfg.before"
expect_clean_end() {
  wait_exit "$1" 3
  expect_restored
  expect_file VEXA.CFG <"$CTL/cfg.before"
  expect_dir VEXA.CFG VEXAHILF.TXT
  vt_end_session
}

step "SIGTERM in the parameter editor"
vt_start_online
key P
wait_for "VEXA Parameter"
key Down
wait_attr 13 4 3A
key Enter
wait_for "Adresse"
key Enter
wait_for "Nächste Seite (Pgdn)" 15
send_signal TERM
expect_clean_end 143

step "SIGINT in the program editor"
vt_start_online
key Enter
wait_for "Öffnen Programm VEXA"
key Enter
wait_for "alt+e=Ende  alt+s=Speichern" 5
wait_at 2 3 " 1:_" 5
send_signal INT
expect_clean_end 130

step "SIGHUP on the jog screen during a jog"
vt_start_online
key M
wait_for "In Position" 10
key F3
wait_attr 30 8 71
wait_gone "In Position" 5
send_signal HUP
expect_clean_end 129

step "SIGTERM in the terminal"
vt_start_online
key T
wait_for "Beenden mit ESC"
send_signal TERM
expect_clean_end 143
echo "ok"
