#!/usr/bin/env bash
# The parameter editor on `vexa --sim` in a real terminal: the drive's parameters read, one change
# of each kind (status reset, number, choice, check boxes, command), the EEPROM save, the parameter
# file saved, changed on disk, loaded, edited off-line, saved under another name and written to the
# drive. The drive's own answers in the terminal show what reached it.
#
# usage: bash screen_params.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
vt_init params

# The file names drive 1 at 9600 baud: answer "2" brings the simulated drive on-line.
vt_cfg 1 9600 1
vt_start_online
bar=$VT_MENU_BAR

# The editor's text area starts at column 2, row 3; values stand from its column 50.
VALUE=51
cursor() { tm display -p -t vexa '#{cursor_x} #{cursor_y}'; }
# The editor cursor on the value column of page row R.
wait_row() {
  local want="$((VALUE - 1)) $(($1 + 1))" i
  for ((i = 0; i < 50; i++)); do
    [[ "$(cursor)" == "$want" ]] && return 0
    sleep 0.1
  done
  fail "cursor not on page row $1 (0-based $want, found $(cursor))"
}
returns() {
  local n=$1 i
  for ((i = 0; i < n; i++)); do key Enter; done
}
# The terminal's answer to a query: types it, returns the answer line.
drive_value() {
  key T
  wait_for "Beenden mit ESC"
  type_text "#$1?"
  key Enter
  wait_for "$1=" 5
  local answer
  answer=$(row 3)
  key Escape
  wait_gone "Beenden mit ESC"
  wait_at 1 1 "$bar"
  printf '%s' "$answer"
}

step "VEXA Parameter: drive choice and reading"
key P
wait_for "VEXA Parameter"
key Down
wait_attr 13 4 3A
key Enter
wait_for "Adresse"
expect_at 36 12 "┌────────┐"
expect_at 37 13 "Adresse"
expect_at 39 14 "1"
expect_attr 39 14 3A
key Enter
wait_for "Bitte warten, Daten werden aus VEXA gelesen" 5
expect_at 19 12 "Bitte warten, Daten werden aus VEXA gelesen"
wait_for "Nächste Seite (Pgdn)" 15

step "editor page 1"
expect_at 1 2 "┌───────────────────────────────────────────────────────────────────────────┐"
expect_at 2 3 "P11: Fehler - Klasse-1:"
expect_at $VALUE 3 "o.k."
expect_at 2 5 "P41: Referenzfahr-Geschwindigkeit:"
expect_at $VALUE 5 "1000.0000 "
expect_at 2 7 "P44: Wichtungsart fuer Geschwindigkeitsdaten:"
expect_at $VALUE 7 "inkr.  U/min   - Motor"
# Index 9 is on no page: row 8 is P76.
expect_at 2 10 "P76:"
expect_at 2 22 "P147: Referenzfahr-Parameter:"
expect_at $VALUE 22 "1 "
expect_at 2 23 "Bewegen mit Return       Ändern mit Leertaste         Nächste Seite (Pgdn)"
expect_attr 2 23 3E
expect_attr 2 3 31
wait_row 1

step "status reset (P11)"
key Space
wait_for "RESET (mit Return bestätigen)"
expect_at 25 10 "┌────────────Auswahl───────────┐"
key Enter
wait_gone "RESET (mit Return"
wait_row 2
expect_at $VALUE 3 "o.k."

step "number (P41)"
key Enter
wait_row 3
key Space
type_text 1500
wait_at $VALUE 5 "1500      "
key Enter
# Sent, then read back in the drive's own form.
wait_at $VALUE 5 "1500.0000 "
wait_row 3

step "choice (P44)"
returns 2
wait_row 5
key Space
wait_for "Auswahl"
expect_at 25 10 "┌────────Auswahl────────┐"
expect_at 26 11 "inkr.  U/min   - Motor"
expect_at 26 15 "rot.   U/min   - Last"
expect_attr 26 11 3A
key Down Down Down Down
wait_attr 26 15 3A
key Enter
wait_gone "Auswahl"
expect_at $VALUE 7 "rot.   U/min   - Last     "
wait_row 6

step "check boxes (P147)"
returns 14
wait_row 20
key Space
wait_for "Zeile weiter: Return     Ändern:Space     Beenden: ESC"
expect_at 26 11 "[x] Parameter 1"
expect_at 26 14 "[ ] Parameter 4"
# Untick 1, tick 2, pass 3, tick 4: 2 + 8.
key Space
wait_at 26 11 "[ ]"
key Space
wait_at 26 12 "[x]"
key Enter
key Space
wait_at 26 14 "[x]"
key Escape
wait_gone "Zeile weiter"
wait_at $VALUE 22 "10 "
wait_row 20

step "command (P1004), declined"
key PageDown
wait_for "Vorherige Seite (Pgup)"
expect_at 2 8 "P1004: EEPROM init_default:"
wait_row 1
returns 5
wait_row 6
key Space
wait_for "Standard Parameter"
expect_at 26 11 "Parameter speichern"
expect_at 26 12 "Standard Parameter"
key Down
wait_attr 26 12 3A
key Enter
wait_for "ACHTUNG"
expect_at 14 10 "┌───────────────────────ACHTUNG──────────────────────┐"
expect_at 15 11 "   Wirklich Standardwerte einstellen ? N/(J)"
expect_at 15 12 "Dadurch werden alle aktuellen Werte überschrieben !"
key n
wait_gone "ACHTUNG"
expect_at $VALUE 8 "Parameter speichern"
wait_row 7

step "EEPROM save and file save"
key Escape
wait_for "Parameter in VEXA-EEPROM speichern (Y/N)"
expect_at 19 12 "Parameter in VEXA-EEPROM speichern (Y/N)"
key y
wait_for "    Parameter in EEPROM gesichert" 5
wait_for "VEXA-Parameter in File speichern (Y/N)" 12
expect_at 21 12 "VEXA-Parameter in File speichern (Y/N)"
key y
wait_for "File ? (VEXA.PAR)"
expect_at 31 11 "File ? (VEXA.PAR)"
key Enter
wait_gone "File ? (VEXA.PAR)"
wait_at 13 4 "VEXA Parameter"

# 64 lines in file order, each name=value and CR LF; the three changes among them.
names="P41 P42 P44 P47 P51 P76 P91 P101 P102 P103 P108 P121 P122 P123 P138 P147 P160 P265 P336"
names+=" P403 P1003"
for n in $(seq 1005 1037) 1050 1101 1102 1103 1110 1201 1202 1203 1204 1300; do names+=" P$n"; done
par=$WORK/VEXA.PAR
[[ -f "$par" ]] || fail "VEXA.PAR not written"
[[ "$(tr -cd '\n' <"$par" | wc -c)" == 64 ]] || fail "VEXA.PAR: $(tr -cd '\n' <"$par" | wc -c) lines, expected 64"
[[ "$(tr -cd '\r' <"$par" | wc -c)" == 64 ]] || fail "VEXA.PAR: every line ends with CR LF"
grep -qv $'\r$' "$par" && fail "VEXA.PAR: a line without CR before its LF"
[[ "$(cut -d= -f1 "$par" | tr '\n' ' ')" == "$names " ]] || fail "VEXA.PAR names: $(cut -d= -f1 "$par" | tr '\n' ' ')"
[[ "$(sed -n 1p "$par")" == $'P41=1500.0000\r' ]] || fail "VEXA.PAR line 1: $(sed -n 1p "$par" | od -c)"
[[ "$(sed -n 3p "$par")" == $'P44=66\r' ]] || fail "VEXA.PAR line 3: $(sed -n 3p "$par" | od -c)"
[[ "$(sed -n 16p "$par")" == $'P147=10\r' ]] || fail "VEXA.PAR line 16: $(sed -n 16p "$par" | od -c)"
expect_dir VEXA.CFG VEXAHILF.TXT VEXA.PAR

step "the drive holds the changes"
key Escape
wait_gone "VEXA Parameter"
[[ "$(drive_value P41)" == "P41=1500.0000" ]] || fail "P41 in the drive"
[[ "$(drive_value P147)" == "P147=10" ]] || fail "P147 in the drive"

step "Parameter File: a name that does not exist"
key P
wait_for "Parameter File"
key Down Down
wait_attr 13 5 3A
key Enter
wait_for "File ? (VEXA.PAR)"
expect_at 31 6 "File ? (VEXA.PAR)"
type_text NOFILE
key Enter
wait_for "   ungültig"
expect_at 31 11 "   ungültig"
expect_at 31 12 "(Taste drücken)"
key Space
wait_gone "ungültig"
wait_at 13 5 "Parameter File"

step "Parameter File: load a file changed on disk"
sed -i '1s/.*/P41=2222.0000\r/' "$par"
cp "$par" "$CTL/VEXA.PAR.loaded"
key Enter
wait_for "File ? (VEXA.PAR)"
key Enter
wait_for "Nächste Seite (Pgdn)" 10
wait_at $VALUE 5 "2222.0000 "
# Off-line: the typed text is kept as typed.
returns 3
wait_row 4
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
wait_for "Parameter in VEXA-EEPROM speichern (Y/N)"
# Only the edited line differs; ".par" appended to the name.
expect_file SAVED.par < <(sed '2s/.*/P42=77\r/' "$CTL/VEXA.PAR.loaded")
cmp -s "$par" "$CTL/VEXA.PAR.loaded" || fail "loading changed VEXA.PAR"

step "Parameter File: values written to the drive"
key j
wait_for "Adresse"
expect_at 30 17 "┌────────┐"
key Enter
wait_for "Parameter in VEXA mit Adresse 1 speichern ?"
expect_at 20 11 "Parameter in VEXA mit Adresse 1 speichern ?"
expect_at 20 12 "                   J/N"
key j
wait_for "Parameter in VEXA-EEPROM speichern (Y/N)" 15
key n
wait_gone "EEPROM speichern"
wait_at 13 5 "Parameter File"
key Escape
wait_gone "Parameter File"
[[ "$(drive_value P41)" == "P41=2222.0000" ]] || fail "P41 in the drive after writing the file"
[[ "$(drive_value P42)" == "P42=77.000" ]] || fail "P42 in the drive after writing the file"

step "Ende"
# The terminal was the last bar item used: three to the right is " Ende".
key Right Right Right
wait_attr 71 1 3A
key Enter
wait_exit 0
expect_restored
expect_dir VEXA.CFG VEXAHILF.TXT VEXA.PAR SAVED.par
echo "ok"
