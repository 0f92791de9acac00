#!/usr/bin/env bash
# The program editor on `vexa --sim` in a real terminal: a program typed key by key, saved,
# run from the PC (F3), written into the drive (F4), started there (F5) and stopped (F6), listed
# back out of the drive, changed and saved again, and loaded through the file pick list. Reads the
# editor's rows, the marks and boxes and the program files byte for byte.
#
# usage: bash screen_program.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
vt_init program

vt_cfg 1 9600 1
vt_start_online
bar=$VT_MENU_BAR

# The editor is open once it has written its text window, the last thing it draws.
wait_editor() {
  wait_for "alt+e=Ende  alt+s=Speichern" "$1"
  wait_at 2 3 " 1:" 5
  editor_at "1:1"
}
# Window 2 shows "line:column" of the cursor at the bottom left.
editor_at() { wait_at 1 25 "$1 " 5; }
# Types one program line a key at a time, each waited for on the screen, then Enter.
editor_line() {
  local text=$1 line col i
  IFS=: read -r line col <<<"$(text_at 1 25 8 | tr -d ' ')"
  for ((i = 0; i < ${#text}; i++)); do
    type_text "${text:i:1}"
    editor_at "$line:$((col + i + 1))"
  done
  key Enter
  editor_at "$((line + 1)):1"
}
# The editor's rows: line numbers right-aligned in two columns, a colon, the line's 24 columns.
expect_lines() {
  local n=1 text
  for text in "$@"; do
    expect_at 2 $((n + 2)) "$(printf '%2d:%-24s' "$n" "$text")"
    n=$((n + 1))
  done
}
# Waits until the recorded output of the pane holds TEXT as one run of characters (colour changes
# between them left out); fails after 5 s. The recorder writes what the pane was sent a little
# later than the pane shows it.
sent_text() {
  local i
  for ((i = 0; i < 50; i++)); do
    sed -e $'s/\e\\[[0-9;]*m//g' -e $'s/[\x0e\x0f]//g' "$2" 2>/dev/null | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "\"$1\" was never sent to the terminal"
}
# A program file: 99 lines of 24 columns and CR LF.
program_bytes() {
  local n
  for ((n = 1; n <= 99; n++)); do
    if ((n <= $#)); then printf '%-24s\r\n' "${!n}"; else printf '%24s\r\n' ''; fi
  done
}
prog=("#p1201=1" "#P47=100" "#e" "#d=20" "#e" "#ON")

step "File → Neu"
key Enter
wait_for "Öffnen Programm VEXA"
expect_attr 2 3 3A
key Enter
wait_editor 5
expect_at 2 3 " 1:_"
expect_at 1 2 "┌────────────────────────────┐"
expect_at 2 3 " 1:_"
expect_at 40 3 "┌───-F1-───┐┌───-F2-───┐"
expect_at 41 4 "  Zeile   "
expect_at 53 8 " in VEXA  "
expect_at 66 4 "Out1:Aus"
expect_at 42 16 "┌────────Eingänge────────┐"
expect_at 43 18 " 0  0  0  0  0  0  0  0"
expect_at 42 22 "Antriebs Nr."
expect_at 42 23 "     1"
expect_at 61 22 "Pos:0.0000"

step "typing the program"
for l in "${prog[@]}"; do editor_line "$l"; done
expect_lines "${prog[@]}"
expect_at 2 9 " 7:_                        "
# Other lines black, the current one white, the cursor cell blue ("_" for a blank).
expect_attr 2 3 30
expect_attr 2 9 3F
expect_at 5 9 "_"
expect_attr 5 9 31

step "Alt+S: save"
key M-s
wait_for "Dateiname ?"
expect_at 34 12 "┌────────────┐"
expect_at 35 13 " Speichern"
expect_at 35 14 "Dateiname ?"
type_text PROG1
wait_at 35 15 "PROG1"
key Enter
wait_gone "Dateiname ?"
expect_file PROG1 < <(program_bytes "${prog[@]}")
editor_at "7:1"

step "F3: the program run from the PC"
key F3
# The box of F3 lit while the run lasts; the delay line holds it for 2 s.
wait_attr 41 8 71 3
expect_at 41 8 "Programm  "
wait_attr 41 8 31 10
# "#ON" refreshed the outputs: "#p1201=1" switched output 1 on.
wait_at 66 4 "Out1:Ein" 5
# The run ended at the first empty line.
editor_at "7:1"

step "F4: the program written into the drive"
# The notice stands only while the six lines go out (a fraction of a second, often less than one
# look at the screen takes): what the pane is sent is recorded, and the notice must be in it; the
# listing below shows what the drive stored.
tm pipe-pane -t vexa -o "cat >>$(printf '%q' "$CTL/f4.out")" || fail "the pane output is not recorded"
key F4
sent_text "Programm wird in die VEXA geschrieben" "$CTL/f4.out"
sent_text "         Bitte warten !" "$CTL/f4.out"
wait_gone "Programm wird in die VEXA" 10
tm pipe-pane -t vexa
settle

step "F5, F6: the program run in the drive and stopped"
# The host run moved twice to 200; the drive's run moves to 300, waits 2 s, would move to 400.
key F5
wait_at 61 22 "Pos:300.0000 " 5
key F6
# Longer than the program's delay: had it not stopped, it would have moved on to 400 by now.
sleep 2.5
settle
screen | grep -qF "Fehler" && fail "a message or failure window after F6"

step "Alt+E, and the drive's position in the terminal"
key M-e
wait_for "(J/N)"
expect_at 35 13 "  Vorher"
expect_at 35 14 " Speichern"
expect_at 35 15 "   (J/N)"
key n
wait_for "Öffnen Programm VEXA"
key Escape
wait_gone "Öffnen Programm VEXA"
key T
wait_for "Beenden mit ESC"
type_text "#P51?"
key Enter
wait_at 1 2 "#P51?" 5
wait_for "P51=" 5
[[ "$(row 3)" == "P51=300.0000" ]] || fail "the drive's position after F6: $(row 3)"
key Escape
wait_gone "Beenden mit ESC"
wait_at 1 1 "$bar"

step "Öffnen Programm VEXA: the listing"
key PageUp
wait_attr 4 1 3A
key Enter
wait_for "Öffnen Programm VEXA"
expect_attr 2 3 3A
key Down Down
wait_attr 2 5 3A
key Enter
wait_for "Adresse"
expect_at 20 17 "┌────────┐"
key Enter
wait_editor 10
wait_at 2 8 " 6:#ON" 5
expect_lines "${prog[@]}" ""
expect_at 61 22 "Pos:300.0000 "

step "F5: the program run in the drive to its end, and the drive's message"
# From its start again: to 400, 2 s, on towards 500, then the drive reports the end on its own.
key F5
wait_at 61 22 "Pos:400.0000 " 5
wait_for "Programm Ende" 8
expect_at 30 15 "┌─Fehler VEXA─┐"
expect_at 31 16 "Programm Ende"
expect_attr 31 16 74
key Space
wait_gone "Programm Ende"
settle
screen | grep -qF "Fehler" && fail "a failure window after the drive's message"

step "Ctrl+D and a second file"
key C-d
wait_at 2 3 " 1:#P47=100"
expect_lines "${prog[@]:1}" "" ""
key M-s
wait_for "Dateiname ?"
type_text PROG2
wait_at 35 15 "PROG2"
key Enter
wait_gone "Dateiname ?"
expect_file PROG2 < <(program_bytes "${prog[@]:1}")

step "Öffnen file: the pick list"
key M-e
wait_for "(J/N)"
key n
wait_for "Öffnen Programm VEXA"
key Up
wait_attr 2 4 3A
key Enter
wait_for "VEXAHILF.TXT"
expect_at 1 8 "┌──────────────────────────────────────────────────────────────────────────────┐"
# Every file of the directory is offered, the one at the shared selection (2) highlighted.
find_text "PROG1"
c1=$FOUND_COL r1=$FOUND_ROW
find_text "PROG2"
c2=$FOUND_COL r2=$FOUND_ROW
find_text "VEXA.CFG"
find_text "VEXAHILF.TXT"
((r1 >= 9 && r2 >= 9 && FOUND_ROW >= 9)) || fail "a name outside the pick list window"
expect_attr "$c2" "$r2" 3A
expect_attr "$c1" "$r1" 38
if [[ "$c1" == "$c2" ]]; then key Up; else key Left; fi
wait_attr "$c1" "$r1" 3A
expect_attr "$c2" "$r2" 38
key Enter
wait_editor 5
expect_lines "${prog[@]}" ""

step "Alt+E, yes, then Esc in the save dialog: closed, nothing saved"
key M-e
wait_for "(J/N)"
key j
wait_for "Dateiname ?"
type_text PROG3
key Escape
wait_for "Öffnen Programm VEXA" 5
expect_dir VEXA.CFG VEXAHILF.TXT PROG1 PROG2

step "Ende"
# The load left the chosen name's place (1) in the shared selection.
expect_attr 2 3 3A
key Down Down Down
wait_attr 2 6 3A
key Enter
wait_exit 0
expect_restored
expect_file PROG1 < <(program_bytes "${prog[@]}")
echo "ok"
