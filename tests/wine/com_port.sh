#!/usr/bin/env bash
# vexa.exe on a COM port under Wine, in a real console (tmux): Wine maps COM5 to a Unix device
# through the link $WINEPREFIX/dosdevices/com5, and the Linux vexa-sim stands behind it on its
# pseudo-terminal. The drive search (answer "1") finds the drive at 19200 baud through COM5 and
# writes what it found; the parameter editor shows the values the drive was given from outside
# (vexa-sim's control pipe), not the defaults; the jog screen shows the drive and a jog moves it;
# a program typed in the editor is written into the drive and listed back out of it; the simulated
# drive stopped shows "kein Antrieb" on the jog screen, whose quiet reconnect attempts use next to
# no CPU, and started again the screen reconnects by itself and reads the new drive's position.
#
# usage: bash com_port.sh <wine64> <vexa.exe> <source dir>   (WINEPREFIX set by the caller)
# The Linux vexa-sim is taken from $VEXA_LINUX_SIM, else <source dir>/build/vexa-sim.
source "$(dirname "$0")/lib/wine.bash" "$@"
wine_console winecom sim
# COM5 of this prefix is this script's: it leads to the simulated drive's link while it runs.
wine_com 5

sim_start --baud 19200 --control "$PIPE" </dev/null
[[ -p "$PIPE" ]] || fail "vexa-sim made no named pipe at $PIPE"
vt_start --com1 COM5

step "drive search through COM5"
wine_search "through COM5" 19200 60 30 20
# The search wrote what it found: 19200 baud, drive 1 (Windows line ends).
grep -qx $'19200\r' "$WORK/VEXA.CFG" || fail "VEXA.CFG has not the rate found: $(od -c "$WORK/VEXA.CFG")"
wait_at 1 25 " COM1 COM5   19200 Baud   Antrieb 1" 5

step "parameters read through COM5: the drive's own values"
# Values no default has: shown, they were read from the drive.
sim_ctl "set P41=1234.5"
sim_ctl "set P147=5"
key P
wait_for "VEXA Parameter"
key Down
wait_attr 13 4 3A
key Enter
wait_for "Adresse" 10
key Enter
wait_for "Nächste Seite (Pgdn)" 60
# The editor's text area starts at column 2, row 3; values stand from its column 51.
expect_at 2 5 "P41: Referenzfahr-Geschwindigkeit:"
expect_at 51 5 "1234.5000 "
expect_at 2 22 "P147: Referenzfahr-Parameter:"
expect_at 51 22 "5 "
key Escape
wait_for "Parameter in VEXA-EEPROM speichern (Y/N)" 10
key n
wait_for "VEXA-Parameter in File speichern (Y/N)" 10
key n
wait_gone "VEXA-Parameter in File speichern" 10
wait_for "VEXA Parameter" 10
key Escape
wait_gone "VEXA Parameter" 10
wait_at 1 1 "$BAR" 10

step "a program written into the drive through COM5 and listed back"
# The editor is open once it has written its text window; window 2 shows "line:column".
editor_at() { wait_at 1 25 "$1 " 10; }
wait_editor() {
  wait_for "alt+e=Ende  alt+s=Speichern" "$1"
  wait_at 2 3 " 1:" 10
  editor_at "1:1"
}
# Alt+E; a changed program asks whether to save it first: no.
leave_editor() {
  local i
  key M-e
  for ((i = 0; i < 100; i++)); do
    if screen | grep -qF "(J/N)"; then
      key n
      break
    fi
    screen | grep -qF "alt+e=Ende" || break
    sleep 0.1
  done
  wait_gone "alt+e=Ende" 10
  wait_for "Öffnen Programm VEXA" 10
}
prog=("#P47=100" "#p1201=1" "#ON")
key PageUp
wait_attr 4 1 3A
key Enter
wait_for "Öffnen Programm VEXA" 10
expect_attr 2 3 3A
key Enter
wait_editor 15
n=1
for l in "${prog[@]}"; do
  type_text "$l"
  editor_at "$n:$((${#l} + 1))"
  key Enter
  n=$((n + 1))
  editor_at "$n:1"
done
# The notice stands only while the lines go out, often less than one look at the screen takes:
# what the pane is sent is recorded, and the notice must be in it.
tm pipe-pane -t vexa -o "cat >>$(printf '%q' "$CTL/f4.out")" || fail "the pane output is not recorded"
key F4
for ((i = 0; i < 300; i++)); do
  sed -e $'s/\e\\[[0-9;]*m//g' -e $'s/[\x0e\x0f]//g' "$CTL/f4.out" 2>/dev/null |
    grep -qF "Programm wird in die VEXA geschrieben" && break
  sleep 0.1
done
((i < 300)) || fail "the notice of F4 was never shown"
wait_gone "Programm wird in die VEXA" 60
tm pipe-pane -t vexa
expect_none "Fehler" "Kommunikation"
leave_editor
# The editor empty again, then the drive's program read into it.
key Down Down
wait_attr 2 5 3A
key Enter
wait_for "Adresse" 10
key Enter
wait_editor 60
n=1
for l in "${prog[@]}"; do
  wait_at 2 $((n + 2)) "$(printf '%2d:%-24s' "$n" "$l")" 30
  n=$((n + 1))
done
expect_at 2 $((n + 2)) "$(printf '%2d:%-24s' "$n" "")"
leave_editor
key Escape
wait_gone "Öffnen Programm VEXA" 10
wait_at 1 1 "$BAR" 10

step "jog screen with the drive"
key M
wine_jog_drive 15
key F3
wait_change 58 23 "Pos:0.0000" 10
key F3

step "drive gone: kein Antrieb"
sim_stop
wine_wait_offline
expect_alive

step "off-line: the reconnect attempts use next to no CPU"
# Wine runs the program as one process under the pid the pane started.
expect_idle 5 10
expect_at 62 14 "kein Antrieb"

step "drive back: the jog screen reconnects through COM5"
sim_start --baud 19200
# The port is looked for again at most every 2 s; the next attempt then finds the drive.
wine_jog_drive $(($(waits_limit 2) + 2))
expect_none "Fehler Lesen" "Antrieb meldet" "Kommunikation"
expect_alive
