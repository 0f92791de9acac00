#!/usr/bin/env bash
# `vexa.exe --sim` in Wine's console on a real terminal (tmux, 80 x 25): Windows has no
# pseudo-terminals, so the simulated drive is served on a line inside the process. One start for
# all of it: the drive search (answer "1") finds the drive at 9600 baud, address 1, and writes
# VEXA.CFG; the parameter editor shows the drive's values (the simulated drive's defaults); the
# jog screen moves the position; a program is typed, written into the drive, started there and
# runs to its end (the drive's own message says so), and is listed back out of the drive; the
# end through " Ende".
#
# usage: bash sim.sh <wine64> <vexa.exe> <source dir>   (WINEPREFIX set by the caller)
source "$(dirname "$0")/lib/wine.bash" "$@"
wine_console winesim

vt_start --sim

step "drive search on the simulated line"
# The rates from 1200 up, twice, then the addresses 0 to 10: every address without a drive costs
# its time limit of 1 to 2 s (on a loaded machine more).
wine_search "on the simulated line" 9600 90 90 20
wait_at 1 25 " COM1 Simulation   9600 Baud   Antrieb 1" 5
# The search wrote what it found: 9600 baud, one drive, address 1 (Windows line ends).
grep -qx $'9600\r' "$WORK/VEXA.CFG" || fail "VEXA.CFG has not the rate found: $(od -c "$WORK/VEXA.CFG")"
[[ "$(tail -n 2 "$WORK/VEXA.CFG")" == $'1\r\n1\r' ]] || fail "VEXA.CFG has not drive 1 listed: $(od -c "$WORK/VEXA.CFG")"

step "parameter editor: the drive's values"
# Values stand from column 51 of the editor.
VALUE=51
key P
wait_for "VEXA Parameter"
key Down
wait_attr 13 4 3A
key Enter
wait_for "Adresse" 5
wait_at 39 14 "1"
started=$(date +%s%N)
key Enter
wait_for "Nächste Seite (Pgdn)" 60
echo "catalogue read on the simulated line under Wine: $((($(date +%s%N) - started) / 1000000)) ms"
# The simulated drive's defaults: P11 no error, P41 1000, P44 the first weighting, P147 bit 1.
expect_at 2 3 "P11: Fehler - Klasse-1:"
expect_at $VALUE 3 "o.k."
expect_at 2 5 "P41: Referenzfahr-Geschwindigkeit:"
expect_at $VALUE 5 "1000.0000 "
expect_at 2 7 "P44: Wichtungsart fuer Geschwindigkeitsdaten:"
expect_at $VALUE 7 "inkr.  U/min   - Motor"
expect_at 2 22 "P147: Referenzfahr-Parameter:"
expect_at $VALUE 22 "1 "
key PageDown
wait_for "Vorherige Seite (Pgup)" 10
expect_at 2 8 "P1004: EEPROM init_default:"
key Escape
wait_for "Parameter in VEXA-EEPROM speichern (Y/N)" 10
key n
wait_for "VEXA-Parameter in File speichern (Y/N)" 10
key n
wait_gone "speichern (Y/N)" 10
wait_at 13 4 "VEXA Parameter" 5
key Escape
wait_gone "VEXA Parameter"
wait_at 1 1 "$BAR" 5

step "jog screen: the position moves"
key M
wine_jog_drive 15
wait_at 58 24 "In Position" 10
key F3
wait_attr 30 8 71 10
wait_change 58 23 "Pos:0.0000" 10
wait_at 58 23 "Pos:-" 5
key F3
wait_attr 30 8 31 10
wait_for "In Position" 10
pos=$(text_at 58 23 16)
settle
[[ "$(text_at 58 23 16)" == "$pos" ]] || fail "the position moves after the jog stopped ($pos, then $(text_at 58 23 16))"
key Escape
# Leaving the jog screen with a drive asks about the EEPROM and the file.
wait_for "Parameter in VEXA-EEPROM speichern (Y/N)" 10
key n
wait_for "Parameter in File Speichern ?" 10
key n
wait_gone "Parameter in File Speichern ?" 10
wait_at 1 1 "$BAR" 10

step "program typed"
key Left Left
wait_attr 4 1 3A
key Enter
wait_for "Öffnen Programm VEXA"
wait_attr 2 3 3A
key Enter
wait_for "alt+e=Ende  alt+s=Speichern" 10
wait_at 1 25 "1:1 " 5
# Output 1 on, 100 further, the end of the program: the drive reports it.
prog=("#p1201=1" "#P47=100" "#e")
wine_type_program "${prog[@]}"
expect_at 66 4 "Out1:Aus"

step "F4: written into the drive; F5: run there to its end"
key F4
wait_gone "Programm wird in die VEXA" 30
settle
pos=$(text_at 61 22 16)
key F5
wait_at 66 4 "Out1:Ein" 10
wait_change 61 22 "$pos" 10
wait_for "Programm Ende" 15
expect_at 31 16 "Programm Ende"
key Space
wait_gone "Programm Ende" 5
settle
expect_none "Fehler"

step "the program listed back out of the drive"
key M-e
wait_for "(J/N)" 5
key n
wait_for "Öffnen Programm VEXA" 5
key Down Down
wait_attr 2 5 3A
key Enter
wait_for "Adresse" 5
key Enter
wait_for "alt+e=Ende  alt+s=Speichern" 30
n=1
for l in "${prog[@]}"; do
  wait_at 2 $((n + 2)) "$(printf '%2d:%-24s' "$n" "$l")" 10
  n=$((n + 1))
done
expect_at 2 $((n + 2)) "$(printf '%2d:%-24s' "$n" "")"

step "Ende"
key M-e
wait_for "(J/N)" 5
key n
wait_for "Öffnen Programm VEXA" 5
key Escape
wait_gone "Öffnen Programm VEXA"
wine_end_ende 30
echo "ok"
