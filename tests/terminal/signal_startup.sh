#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT sent to `vexa --sim` while it starts: during the baud-rate search,
# during the address search (a transaction waiting for the echo of an absent drive), and while the
# catalogue is read from the drive. Each time vexa ends at once with 128 + the signal, the terminal
# is restored (main screen with the text from before, cursor visible, tty modes as they were) and
# VEXA.CFG is either the file from before or the complete new one, with no temporary file left.
#
# usage: bash signal_startup.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
vt_init sigstart

answer() {
  wait_for "BRAXOLT"
  key Space
  wait_for "(3) oder kein Antrieb angeschlossen"
  key "$1"
  wait_gone "(3) oder kein Antrieb angeschlossen"
}

step "SIGTERM during the baud-rate search"
vt_cfg 1 1200
cp "$WORK/VEXA.CFG" "$CTL/cfg.before"
vt_start --sim
answer 1
# The rate search shows nothing: two passes of six rates, 200 ms each.
sleep 0.6
screen | grep -qF "Baudrate:" && fail "the rate search ended too early for this case"
send_signal TERM
wait_exit 143 3
expect_restored
expect_file VEXA.CFG <"$CTL/cfg.before"
expect_dir VEXA.CFG VEXAHILF.TXT
vt_end_session

step "SIGHUP while address 0 is asked (no drive answers it)"
vt_start --sim
answer 1
wait_for "scan Adresse:0" 10
send_signal HUP
wait_exit 129 3
expect_restored
expect_file VEXA.CFG <"$CTL/cfg.before"
expect_dir VEXA.CFG VEXAHILF.TXT
vt_end_session

step "SIGINT while the catalogue is read from the drive"
# From the configuration file: on-line at once, the initialisation reads every parameter.
vt_cfg 1 9600 1
vt_start --sim
answer 2
wait_for "Bitte warten - Initialisierung" 5
send_signal INT
wait_exit 130 3
expect_restored
expect_file VEXA.CFG < <(cfg_bytes 1 9600 1)
expect_dir VEXA.CFG VEXAHILF.TXT
vt_end_session

step "two signals in a row while the catalogue is read"
# A second signal before the program reached a wait ends it at once from the handler, which
# restores the terminal itself: either way the exit is by one of the two signals.
vt_start --sim
answer 2
wait_for "Bitte warten - Initialisierung" 5
send_signal TERM
kill -s HUP "$(vexa_pid)" 2>/dev/null
wait_for "VEXA-EXIT=" 3
screen | grep -qxE "VEXA-EXIT=(143|129)" || fail "exit after TERM and HUP: $(screen | grep -o 'VEXA-EXIT=[0-9]*')"
wait_for "VEXA-AFTER-MARK" 5
expect_restored
expect_dir VEXA.CFG VEXAHILF.TXT
echo "ok"
