#!/usr/bin/env bash
# The jog screen on `vexa --sim` in a real terminal: its 23 windows, a slow left jog started and
# stopped with F3 (lit box, moving position, in-position mark), the motor switched on with F1,
# output 1 with Ctrl+F1, a speed typed in, and the save questions on leaving with the parameter
# file they write. The drive's own answers in the terminal show what reached it.
#
# usage: bash screen_jog.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
vt_init jog

vt_cfg 1 9600 1
vt_start_online
bar=$VT_MENU_BAR

step "jog screen"
key M
wait_for "Antrieb Nr." 10
wait_for "In Position" 5
expect_at 1 3 "┌──────────────────────────┐┌───-F1-──┐┌───-F2-──┐      ┌-Strg_F1-┐┌-Strg_F2-┐"
expect_at 2 4 "Geschwindigkeit in U/min  "
expect_at 2 5 "Hand langsam :*100 "
expect_at 2 6 "Hand schnell : 500 "
expect_at 30 4 "  Motor  "
expect_at 30 5 "   Ein   "
expect_at 58 4 "Out1:Aus "
expect_at 2 11 "Beschleunigung in rad/s2"
expect_at 2 17 "Weg: 0.0000"
expect_at 29 11 "┌─shift F3┐┌─shift F4┐"
expect_at 52 18 "┌───────VEXA-Meldungen──────┐"
expect_at 53 19 "F:o.k."
expect_at 53 20 "W:o.k."
expect_at 61 13 "┌────Strg A───┐"
expect_at 62 14 "Antrieb Nr."
expect_at 62 15 "     1"
expect_at 1 22 "┌────────Eingänge────────┐"
expect_at 2 23 "I1 I2 I3 I4 I5 I6 I7 I8"
expect_at 2 24 " 0  0  0  0  0  0  0  0"
expect_at 58 23 "Pos:0.0000 "
expect_at 58 24 "In Position"
# "Geschwindigkeit" in white, the rest of the window blue on cyan; the motor is off: box 2 lit.
expect_attr 2 4 3F
expect_attr 2 5 31
expect_attr 41 4 71
expect_attr 30 4 31
expect_attr 1 3 38

step "F3: slow left jog"
key F3
wait_attr 30 8 71
wait_gone "In Position" 5
expect_at 30 8 "  links  "
expect_at 30 9 " langsam "
pos() { text_at 62 23 12 | tr -d ' '; }
wait_at 58 23 "Pos:-" 5
p1=$(pos)
sleep 0.3
wait_gone "Pos:$p1 " 5
key F3
wait_attr 30 8 31
wait_for "In Position" 5
p2=$(pos)
settle
[[ "$(pos)" == "$p2" ]] || fail "the position moves after the jog stopped ($p2, then $(pos))"

step "F1: motor on"
key F1
wait_attr 30 4 71
wait_attr 41 4 31

step "Ctrl+F1: output 1"
key C-F1
wait_at 58 4 "Out1:Ein "

step "value entry"
type_text 5
wait_at 17 5 "5 "
type_text 0
wait_at 17 5 "50 "
key Enter
wait_at 17 5 "50.0000 "
# The mark moves on to the next speed.
expect_at 16 5 " "
expect_at 16 6 "*"

step "leaving: no EEPROM save, a parameter file"
key Escape
wait_for "Parameter in VEXA-EEPROM speichern (Y/N)"
expect_at 20 5 "┌─────────────────────────────────────────┐"
expect_at 21 6 "Parameter in VEXA-EEPROM speichern (Y/N)"
expect_attr 21 6 31
expect_attr 20 5 1F
key n
wait_for "Parameter in File Speichern ?"
expect_at 21 6 "Parameter in File Speichern ?"
expect_at 21 7 "           J/N"
key j
wait_for "File ? (VEXA.PAR)"
type_text JOG
key Enter
wait_gone "File ? (VEXA.PAR)"
wait_at 1 3 "                                        " 5
wait_gone "Antrieb Nr."
[[ -f "$WORK/JOG.par" ]] || fail "JOG.par not written"
[[ "$(sed -n 36p "$WORK/JOG.par")" == $'P1019=50.0000\r' ]] || fail "JOG.par line 36: $(sed -n 36p "$WORK/JOG.par" | od -c)"
[[ "$(sed -n 60p "$WORK/JOG.par")" == $'P1201=1\r' ]] || fail "JOG.par line 60: $(sed -n 60p "$WORK/JOG.par" | od -c)"
expect_dir VEXA.CFG VEXAHILF.TXT JOG.par

step "the drive holds the changes"
drive_answer() {
  key T
  wait_for "Beenden mit ESC"
  type_text "#$1?"
  key Enter
  wait_at 1 2 "#$1?" 5
  wait_for "$2" 5
  [[ "$(row 3)" == "$2" ]] || fail "the drive's answer to #$1?: expected \"$2\", found \"$(row 3)\""
  key Escape
  wait_gone "Beenden mit ESC"
  wait_at 1 1 "$bar"
}
drive_answer P1019 "P1019=50"
drive_answer P1201 "P1201=1"
drive_answer P134 "ON"

step "Ende"
key Right Right Right
wait_attr 71 1 3A
key Enter
wait_exit 0
expect_restored
echo "ok"
