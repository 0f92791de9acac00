#!/usr/bin/env bash
# Text pasted into the program editor on `vexa --sim` (the simulated drive at 9600 baud) in a real
# terminal: the whole text reaches the terminal in one burst while the editor is busy polling the
# drive, and every character must arrive in the program, in order. Pasted once as typed text
# (send-keys -l) and once from a paste buffer holding two lines; then the first line is sent to
# the drive with F1 and read back in the terminal.
#
# usage: bash screen_program_paste.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"  # expect_none, dev_end_through_file
vt_init paste

vt_cfg 1 9600 1
vt_start_online
bar=$VT_MENU_BAR

# Window 2 shows "line:column" of the cursor at the bottom left; line n stands on row n + 2.
editor_at() { wait_at 1 25 "$1 " "${2:-5}"; }

step "File → Neu, on-line"
key Enter
wait_for "Öffnen Programm VEXA"
key Enter
wait_for "alt+e=Ende  alt+s=Speichern" 5
wait_at 42 22 "Antriebs Nr." 5
wait_at 2 3 " 1:_" 5
editor_at "1:1"

step "a line pasted as typed text"
type_text "#p47=500"
editor_at "1:9"
expect_at 2 3 " 1:#p47=500_"
key Enter
editor_at "2:1"

step "two lines pasted from a paste buffer"
# paste-buffer turns each line feed into a CR: the editor's Enter.
tm set-buffer -- $'#p41=100\n#p42=7'
tm paste-buffer -t vexa
editor_at "3:7"
expect_at 2 3 " 1:#p47=500 "
expect_at 2 4 " 2:#p41=100 "
expect_at 2 5 " 3:#p42=7_"
# Only the current line is white: the lines passed over in the burst are black again.
expect_attr 5 3 30
expect_attr 5 4 30
expect_attr 5 5 3F

step "the pasted line sent with F1 reaches the drive whole"
key PageUp
editor_at "1:7"
key F1
editor_at "2:1"
wait_gone "Monitor" 5
expect_none "Antrieb meldet" "Kommunikation" "Fehler VEXA"
key M-e
wait_for "(J/N)"
key n
wait_for "Öffnen Programm VEXA"
key Escape
wait_gone "Öffnen Programm VEXA"
key T
wait_for "Beenden mit ESC"
type_text "#P47?"
key Enter
wait_for "P47=" 5
[[ "$(row 3)" == P47=500* ]] || fail "the drive holds P47 as: $(row 3)"
key Escape
wait_gone "Beenden mit ESC"
wait_at 1 1 "$bar"

step "Ende"
dev_end_through_file
echo "ok"
