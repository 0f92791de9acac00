#!/usr/bin/env bash
# vexa.exe in Wine's console on a real terminal (tmux, 80 x 25), as a person meets it: the splash,
# the connection question answered "3", the device window of a COM port that is not there, the
# bar and both pull-downs with their colours, the help viewer paging, the parameter editor off-line
# with a parameter file loaded, edited, saved and loaded again, the program editor with a program
# typed, saved and loaded through the pick list, and the end with the terminal restored.
#
# A console too small gets the notice and Ctrl+C ends the tool there; a larger one shows the screen
# at the top left. Elsewhere on the screen Ctrl+C is a key and ends nothing.
#
# usage: bash console.sh <wine64> <vexa.exe> <source dir>   (WINEPREFIX set by the caller)
source "$(dirname "$0")/lib/wine.bash" "$@"
wine_console wine

# Wine starts slowly the first time in a prefix: the first screen gets a generous limit.
step "too small a console: the notice, Ctrl+C ends the tool"
VT_COLS=70 VT_ROWS=20 vt_start
wait_for "Terminal zu klein: 70 x 20" 60
expect_at 1 2 "Benötigt: 80 x 25 Zeichen"
expect_at 1 4 "Strg+C beendet das Programm."
key C-c
wait_exit 130
vt_end_session

step "a larger console: the screen at the top left, the rest blank"
VT_COLS=100 VT_ROWS=30 vt_start
wait_for "BRAXOLT" 30
expect_at 30 10 "│     BRAXOLT     │"
for ((r = 1; r <= 30; r++)); do
  line=$(row "$r")
  [[ "${line:80}" =~ ^\ *$ ]] || fail "row $r beyond column 80 is not blank: [${line:80}]"
done
for ((r = 26; r <= 30; r++)); do
  [[ "$(row "$r")" =~ ^\ *$ ]] || fail "row $r below the screen is not blank"
done
vt_end_session

# COM1 of a Wine prefix leads to /dev/ttyS0, which may be there; a port the prefix has no link
# for is missing on every machine.
vt_start --com1 COM199
step "splash"
wait_for "BRAXOLT" 30
expect_at 30 9 "┌─────────────────┐"
expect_at 30 10 "│     BRAXOLT     │"
expect_at 30 17 "└─────────────────┘"
expect_attr 31 10 31
expect_attr 30 9 33
key Space

step "connection question"
wait_for "(3) oder kein Antrieb angeschlossen"
expect_at 20 10 "(1) Baudrate und Adressen"
expect_at 20 13 "(3) oder kein Antrieb angeschlossen"
key 3

step "a COM port that is not there"
wait_for "Gerät nicht gefunden (COM199)"
key Space
wait_at 1 1 "$BAR" 10
wait_gone "nicht gefunden"
expect_attr 4 1 3A
expect_attr 15 1 38

# Wine raises a control event for Ctrl+C (no key record), as any program on a Windows console may:
# on the screen it is the key 03h, PgDn of the bar (the last item), and Ctrl+R (12h, PgUp) goes
# back to the first; the tool goes on with the next keys.
step "Ctrl+C is a key on the screen"
key C-c
wait_attr 71 1 3A
expect_attr 4 1 38
key C-r
wait_attr 4 1 3A

step "File pull-down"
key Enter
wait_for "Öffnen Programm VEXA"
expect_at 1 2 "┌────────────────────┐"
expect_at 1 3 "│Neu                 │"
expect_at 1 5 "│Öffnen Programm VEXA│"
expect_at 1 7 "└────────────────────┘"
expect_attr 2 3 3A
expect_attr 2 4 38
key Down
wait_attr 2 4 3A
expect_attr 2 3 38
key Escape
wait_gone "Öffnen Programm VEXA"
expect_attr 4 1 3A

step "Parameter pull-down"
key P
wait_for "Parameter File"
expect_at 12 2 "┌─────────────────┐"
expect_at 12 3 "│Schnittstelle    │"
expect_at 12 5 "│Parameter File   │"
expect_attr 13 3 3A
expect_attr 14 1 3A
expect_attr 4 1 38
key Escape
wait_gone "Parameter File"

step "help viewer"
key Right Right Right Right
wait_attr 60 1 3A
key Enter
wait_for "VEXA Hilfe"
help=$WORK/VEXAHILF.TXT
expect_at 2 3 "$(cp437_line "$help" 1)"
expect_at 2 23 "$(cp437_line "$help" 21)"
expect_attr 2 3 31
key PageDown
wait_at 2 23 "$(cp437_line "$help" 42)"
expect_at 2 3 "$(cp437_line "$help" 22)"
key Down
wait_at 2 23 "$(cp437_line "$help" 43)"
key Escape
wait_at 1 2 "                                        "
wait_gone "VEXA Hilfe"

step "parameter file loaded off-line"
names="P41 P42 P44 P47 P51 P76 P91 P101 P102 P103 P108 P121 P122 P123 P138 P147 P160 P265 P336"
names+=" P403 P1003"
for n in $(seq 1005 1037) 1050 1101 1102 1103 1110 1201 1202 1203 1204 1300; do names+=" P$n"; done
for n in $names; do
  case $n in P41) v=1000.0000 ;; P42) v=5.000 ;; *) v=1 ;; esac
  printf '%s=%s\r\n' "$n" "$v"
done >"$WORK/VEXA.PAR"
cp "$WORK/VEXA.PAR" "$CTL/VEXA.PAR.loaded"
VALUE=51
key P
wait_for "Parameter File"
key Down Down
wait_attr 13 5 3A
key Enter
wait_for "File ? (VEXA.PAR)"
key Enter
wait_for "Nächste Seite (Pgdn)" 10
wait_at $VALUE 5 "1000.0000 "
expect_at $VALUE 6 "5.000     "

step "parameter edited and saved under another name"
key Enter Enter Enter
wait_cursor() {
  local i
  for ((i = 0; i < 50; i++)); do
    [[ "$(tm display -p -t vexa '#{cursor_x} #{cursor_y}')" == "$1" ]] && return 0
    sleep 0.1
  done
  fail "the cursor is not at $1"
}
wait_cursor "$((VALUE - 1)) 5"
key Space
type_text 77
key Enter
wait_at $VALUE 6 "77        "
key Escape
wait_for "VEXA-Parameter in File speichern (Y/N)"
key y
wait_for "File ? (VEXA.PAR)"
type_text SAVED
key Enter
wait_gone "File ? (VEXA.PAR)"
wait_at 13 5 "Parameter File" 5
# Only the edited line differs; ".par" appended to the name; the loaded file untouched.
expect_file SAVED.par < <(sed '2s/.*/P42=77\r/' "$CTL/VEXA.PAR.loaded")
expect_file VEXA.PAR <"$CTL/VEXA.PAR.loaded"

step "the saved file loaded again"
key Enter
wait_for "File ? (VEXA.PAR)"
type_text SAVED.par
key Enter
wait_for "Nächste Seite (Pgdn)" 10
wait_at $VALUE 6 "77        "
expect_at $VALUE 5 "1000.0000 "
key Escape
wait_for "VEXA-Parameter in File speichern (Y/N)"
key n
wait_gone "speichern (Y/N)"
wait_at 13 5 "Parameter File" 5
key Escape
wait_gone "Parameter File"

step "program typed"
key Left
wait_attr 4 1 3A
key Enter
wait_for "Öffnen Programm VEXA"
wait_attr 2 3 3A
key Enter
wait_for "alt+e=Ende  alt+s=Speichern" 5
wait_at 1 25 "1:1 " 5
prog=("#P47=100" "#e" "#ON")
wine_type_program "${prog[@]}"

step "program saved"
key M-s
wait_for "Dateiname ?"
type_text PROG1
wait_at 35 15 "PROG1"
key Enter
wait_gone "Dateiname ?"
program_bytes() {
  local k
  for ((k = 1; k <= 99; k++)); do
    if ((k <= $#)); then printf '%-24s\r\n' "${!k}"; else printf '%24s\r\n' ''; fi
  done
}
expect_file PROG1 < <(program_bytes "${prog[@]}")

step "program loaded through the pick list"
key M-e
wait_for "(J/N)"
key n
wait_for "Öffnen Programm VEXA"
key Down
wait_attr 2 4 3A
key Enter
wait_for "VEXAHILF.TXT"
find_text "PROG1"
c=$FOUND_COL r=$FOUND_ROW
find_text "VEXA.PAR"
# The files sorted by their bytes, down the columns; the second one chosen (the pick lists share
# their selection), PROG1 one up from it.
find_text "SAVED.par"
((FOUND_COL == c && FOUND_ROW == r + 1)) || fail "SAVED.par is not below PROG1"
expect_attr "$FOUND_COL" "$FOUND_ROW" 3A
expect_attr "$c" "$r" 38
key Up
wait_attr "$c" "$r" 3A
expect_attr "$c" "$r" 3A
key Enter
wait_for "alt+e=Ende  alt+s=Speichern" 5
n=1
for l in "${prog[@]}"; do
  wait_at 2 $((n + 2)) "$(printf '%2d:%-24s' "$n" "$l")" 5
  n=$((n + 1))
done
key M-e
wait_for "(J/N)"
key n
wait_for "Öffnen Programm VEXA"
key Escape
wait_gone "Öffnen Programm VEXA"

step "Ende"
wine_end_ende
# Wine's console on a Unix terminal starts from a blank screen of its own and gives that back: the
# text from before the start is not Wine's to show again. The modes must all be back, and the
# tool's screen gone with its buffer.
flags=$(tm display -p -t vexa '#{alternate_on} #{cursor_flag} #{keypad_flag} #{keypad_cursor_flag} #{mouse_any_flag} #{insert_flag}')
[[ "$flags" == "0 1 0 0 0 0" ]] ||
  fail "terminal modes after the end (alternate cursor keypad keypad-cursor mouse insert): $flags"
cmp -s "$CTL/stty.before" "$CTL/stty.after" ||
  fail "tty modes changed: before $(cat "$CTL/stty.before"), after $(cat "$CTL/stty.after")"
screen | grep -qF "Parameter" && fail "the tool's screen is still shown"
# The answer "3" leaves the link settings as they were: no VEXA.CFG written.
expect_dir PROG1 SAVED.par VEXA.PAR VEXAHILF.TXT
echo "ok"
