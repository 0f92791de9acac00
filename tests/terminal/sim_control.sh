#!/usr/bin/env bash
# vexa-sim's control commands, given through its named pipe (--control) while `vexa --com1` talks
# to it in a real terminal (tmux, 80 x 25). vexa-sim runs in the background with standard input
# at its end at once, and goes on serving without using the CPU while idle. Each command is answered "ok" on vexa-sim's output;
# what it does is read off the tool's screen:
#   - jog screen: "set P1300=5" lights inputs I1 and I3; "silent on" brings "Fehler Lesen" and
#     then "kein Antrieb", "silent off" lets the screen reconnect; "echo wrong" fails one poll;
#   - the address command of Parameter -> "VEXA Parameter": "silent on" gives the box
#     "Antrieb meldet" / "sich nicht !", "error E12" the error window with "*E12",
#     "echo wrong" the box "Fehler" / "Kommunikation !";
#   - terminal mode, the bytes as they come: a value set from outside, "error E12 always" and
#     "error off", a drive message, a drive added at address 7, a rate change (no answer at the
#     old rate, answers again when changed back);
#   - a refused command is answered "error:" with the usage; --version and a bad option read as
#     vexa's do; the pipe vexa-sim made is gone after it ends.
#
# usage: bash sim_control.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"
vt_init simctl
dev_init

bar="   File     Parameter   Manuell   Terminal   Optionen     Hilfe       Ende"
PIPE=$CTL/control

answers() { grep -c -E "^$1" "$CTL/sim.out"; }

# Gives a control command and waits for its "ok".
ctl() {
  local ok errors i
  ok=$(answers 'ok$') errors=$(answers 'error:')
  printf '%s\n' "$1" >"$PIPE"
  for ((i = 0; i < 50; i++)); do
    (($(answers 'ok$') > ok)) && return 0
    (($(answers 'error:') > errors)) && fail "vexa-sim refused '$1': $(grep '^error:' "$CTL/sim.out" | tail -1)"
    sleep 0.1
  done
  fail "vexa-sim did not answer '$1'"
}

# The jog screen's polls fail ("Fehler Lesen", closed by any key, at most three) until window 23
# says the drive is gone.
go_offline() {
  local boxes=0 i
  wait_for "Fehler Lesen" 6
  while screen | grep -qF "Fehler Lesen"; do
    ((++boxes <= 3)) || fail "more than 3 read failures before the screen went off-line"
    key Space
    wait_gone "Fehler Lesen" 3
    for ((i = 0; i < 40; i++)); do
      screen | grep -qF "Fehler Lesen" && break
      [[ "$(text_at 62 14 12)" == "kein Antrieb" ]] && break
      sleep 0.1
    done
  done
  wait_at 62 14 "kein Antrieb" 5
}

# Esc on the jog screen; on-line it asks its two save questions first, both answered "n".
leave_jog() {
  local i
  key Escape
  for ((i = 0; i < 100; i++)); do
    if screen | grep -qF "Parameter in VEXA-EEPROM speichern (Y/N)"; then
      key n
      wait_for "Parameter in File Speichern ?" 5
      key n
    fi
    screen | grep -qF "Eingänge" || break
    sleep 0.1
  done
  wait_gone "Eingänge" 1
  wait_at 1 1 "$bar" 5
}

# The jog screen entered (and left) puts the drive on-line again after a failed transaction.
relink() {
  key M
  wait_at 62 14 "Antrieb Nr." 15
  leave_jog
}

# Parameter -> "VEXA Parameter" up to its address dialog; the fault is given while it waits, so
# that the address command is the next command the drive hears.
address_dialog() {
  key P
  wait_for "VEXA Parameter"
  key Down
  wait_attr 13 4 3A
  key Enter
  wait_for "Adresse" 5
  ctl "$1"
  key Enter
}

# After the failed address command the editor works off-line; leaving it asks its two questions.
leave_editor() {
  wait_at 2 3 "P11: Fehler - Klasse-1:" 10
  key Escape
  wait_for "Parameter in VEXA-EEPROM speichern (Y/N)" 5
  key n
  wait_for "VEXA-Parameter in File speichern (Y/N)" 5
  key n
  wait_gone "VEXA-Parameter in File speichern" 5
  wait_for "VEXA Parameter" 5
  key Escape
  wait_gone "VEXA Parameter" 5
}

step "version and a bad option, as vexa says them"
want="vexa-sim $("$VEXA" --version | sed 's/^vexa //')"
got=$("$VEXA_SIM" --version)
[[ "$got" == "$want" && "$got" =~ ^vexa-sim\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "vexa-sim --version: '$got' (expected '$want')"
"$VEXA_SIM" --bogus 2>"$CTL/bad.err" && fail "a bad option was taken"
[[ "$(cat "$CTL/bad.err")" == "vexa-sim: unknown option '--bogus' (try --help)" ]] ||
  fail "vexa-sim on a bad option: $(cat "$CTL/bad.err")"
"$VEXA" --bogus 2>"$CTL/bad.err" && fail "vexa took a bad option"
grep -qF "(try --help)" "$CTL/bad.err" || fail "vexa on a bad option: $(cat "$CTL/bad.err")"
"$VEXA_SIM" --help | grep -qF "message TEXT" || fail "vexa-sim --help lists no control commands"

vt_cfg 1 9600 1
sim_start --control "$PIPE" </dev/null
[[ -p "$PIPE" ]] || fail "vexa-sim made no named pipe at $PIPE"
vt_start --com1 "$LINE" --trace "$CTL/line.trc"
dev_online_start

step "vexa-sim waits without spinning: its standard input has ended, the pipe has no writer"
hz=$(getconf CLK_TCK)
before=$(proc_state "$SIM_PID") || fail "vexa-sim has ended"
sleep 2
after=$(proc_state "$SIM_PID") || fail "vexa-sim has ended"
used=$((${after#* } - ${before#* }))
((used <= 2 * hz / 10)) || fail "vexa-sim used $used clock ticks of CPU in 2 s while the line was idle"

step "a refused command"
printf 'baud 300\n' >"$PIPE"
for ((i = 0; i < 50; i++)); do
  (($(answers 'error:') > 0)) && break
  sleep 0.1
done
grep -qF "error: bad baud rate '300'" "$CTL/sim.out" || fail "no error answer: $(cat "$CTL/sim.out")"
grep -qF "address add N | remove N" "$CTL/sim.out" || fail "the error answer has no usage"

step "jog screen: inputs set from outside"
key M
wait_at 62 14 "Antrieb Nr." 15
wait_at 1 24 "│ 0  0  0  0  0  0  0  0 │" 5
ctl "set P1300=5"
wait_at 1 24 "│ 1  0  1  0  0  0  0  0 │" 5

step "jog screen: silent drive, back again"
ctl "silent on"
go_offline
ctl "silent off"
wait_at 62 14 "Antrieb Nr." 15
expect_none "Fehler Lesen"

step "jog screen: one wrong echo"
ctl "echo wrong"
wait_for "Fehler Lesen" 6
key Space
wait_gone "Fehler Lesen" 3
leave_jog
# One poll failed, which may have taken the link off-line: the next entry finds the drive.
relink

step "address command: silent drive"
address_dialog "silent on"
wait_for "Antrieb meldet" 6
wait_for "sich nicht !" 1
key Enter
wait_gone "Antrieb meldet" 3
leave_editor
ctl "silent off"
relink

step "address command: error report"
address_dialog "error E12"
# The report's window is as wide as the report: its title does not fit and shows as asterisks.
wait_for "│*E12│" 6
expect_none "Antrieb meldet" "Kommunikation !"
key Space
wait_gone "│*E12│" 3
leave_editor
relink

step "address command: wrong echo"
address_dialog "echo wrong"
wait_for "Kommunikation !" 6
key Enter
wait_gone "Kommunikation !" 3
leave_editor
relink

step "terminal: the bytes"
key T
wait_for "Beenden mit ESC"
ctl "set P41=5"
type_text '#P41?'
key Enter
wait_for "P41=5.0000" 5
ctl "error E12 always"
type_text '#P47?'
key Enter
wait_for "*E12" 5
screen | grep -qF "P47=" && fail "an answer in place of the error report"
ctl "error off"
type_text '#P91?'
key Enter
wait_for "P91=1000.0000" 5
ctl "message E07 Endschalter"
wait_for "E07 Endschalter" 5
ctl "address add 7"
type_text '#7'
key Enter
wait_for "ok0" 5
ctl "baud 19200"
# The tool's trace holds a record of what it sent once the line has been quiet after it (the
# terminal sends as it is typed, a record a character). Only once the CR is in it is the rate
# changed back, so that the drives have had the whole command at the wrong rate.
crs() { grep -cE "COM1 > .*<0D>$" "$CTL/line.trc"; }
sent=$(crs)
answered=$(grep -F "COM1 <" "$CTL/line.trc" | grep -cF "P138=")
type_text '#P138?'
key Enter
for ((i = 0; i < 100; i++)); do
  (($(crs) > sent)) && break
  sleep 0.1
done
(($(crs) > sent)) || fail "the tool's trace does not show #P138? sent"
ctl "baud 9600"
type_text '#P42?'
key Enter
wait_for "P42=1000.000" 5
(($(grep -F "COM1 <" "$CTL/line.trc" | grep -cF "P138=") == answered)) ||
  fail "the drive answered at the old rate: $(grep -F 'P138' "$CTL/line.trc")"
screen | grep -qF "P138" && fail "the drive answered at the old rate"
key Escape
wait_at 1 1 "$bar" 5

step "end"
dev_end_through_file
sim_stop
[[ -e "$PIPE" ]] && fail "vexa-sim left its named pipe"
echo "ok"
exit 0
