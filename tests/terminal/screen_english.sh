#!/usr/bin/env bash
# `vexa --sim --lang en` in a real terminal: every screen walked in English (splash, connection
# question, bar and status line, both pull-downs, the link and options dialogs, parameter editor
# with a choice list, jog screen, program editor, terminal, help), each checked to hold no German word of the screens'
# texts and to keep the frames where the German screens have them. VEXA_LANG=de is set as well:
# the option wins. A second start with VEXA_LANG=en alone, in a terminal one row short at first,
# comes up in English too, its size notice included.
#
# usage: bash screen_english.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
vt_init english
cp "$SRC/data/VEXAHELP.TXT" "$WORK/"

# Fails when a German word of the screens' texts stands on the screen.
no_german() {
  local left
  left=$(screen | perl "$SRC/tests/terminal/lib/german_left.pl" "$SRC") || fail "the word list could not be read"
  [[ -z "$left" ]] || fail "German words on the English screen: $(echo $left)"
}

vt_cfg 1 9600 1
VT_ENV=(VEXA_LANG=de)
vt_start --sim --lang en

step "splash"
wait_for "BRAXOLT"
expect_at 30 9 "┌─────────────────┐"
expect_at 31 11 " Drive Systems"
no_german

step "connection question"
key Space
wait_for "(2) or settings from config file"
expect_at 19 9 "┌────────────────────────────────────┐"
expect_at 20 10 "(1) Detect baud rate and"
no_german

step "bar and status line"
key 2
bar="   File     Parameter   Manual    Terminal   Options      Help        Exit"
wait_at 1 1 "$bar" 15
wait_for "Drive 1" 5
no_german

step "File pull-down"
key Enter
wait_for "Open program VEXA"
expect_at 2 3 "New  "
expect_at 2 4 "Open file"
no_german
key Escape
wait_gone "Open program VEXA"

step "program editor"
key Enter
wait_for "Open program VEXA"
key Enter
wait_for "alt+e=Exit  alt+s=Save" 5
wait_at 1 25 "1:1 " 5
expect_at 40 3 "┌───-F1-───┐┌───-F2-───┐"
wait_for "In position" 10
no_german
key M-e
wait_for "(Y/N)"
expect_at 35 15 "   (Y/N)"
no_german
key n
wait_for "Open program VEXA"
key Escape
wait_gone "Open program VEXA"

step "Parameter pull-down, the link dialog"
key P
wait_for "VEXA parameters"
no_german
key Enter
wait_for "Set manually"
expect_at 27 5 "Automatic"
no_german
key Escape
wait_gone "Set manually"
wait_for "VEXA parameters"
key Down
wait_attr 13 4 3A
key Enter
wait_for "Address"
expect_at 36 12 "┌────────┐"
no_german
key Enter
wait_for "Next page (PgDn)" 15
expect_at 2 3 "P11: Error - class-1:"
expect_at 51 3 "o.k."
expect_at 2 7 "P44: Scaling velocity dates:"
expect_at 51 7 "incr.  rev/min - motor"
no_german

step "parameter editor: a choice list"
# P44 is the fifth row: Return four times, then Space opens its choices. The editor's cursor
# stands on the value column (51) of the row it is on.
cursor() { tm display -p -t vexa '#{cursor_x} #{cursor_y}'; }
wait_row() {
  local want="50 $(($1 + 1))" i
  for ((i = 0; i < 50; i++)); do
    [[ "$(cursor)" == "$want" ]] && return 0
    sleep 0.1
  done
  fail "cursor not on page row $1 (0-based $want, found $(cursor))"
}
key Enter Enter Enter Enter
wait_row 5
key Space
wait_for "Choice"
no_german
key Escape
wait_gone "Choice"
key PageDown
wait_for "Previous page (PgUp)" 5
no_german
key Escape
wait_for "Save parameters in VEXA EEPROM (Y/N)" 5
no_german
key n
wait_for "Save VEXA parameters to file (Y/N)" 5
no_german
key n
wait_gone "Save VEXA parameters to file (Y/N)"
wait_at 1 1 "$bar" 5

step "jog screen"
key M
wait_for "Drive no." 10
wait_for "In position" 5
expect_at 1 3 "┌──────────────────────────┐┌───-F1-──┐┌───-F2-──┐      ┌-Ctrl_F1-┐┌-Ctrl_F2-┐"
expect_at 2 4 "Velocity in rev/min"
expect_at 2 5 "Manual slow  :*100 "
expect_at 30 5 "   On    "
expect_at 58 4 "Out1:Off "
expect_at 52 18 "┌───────VEXA messages───────┐"
expect_at 53 19 "E:o.k."
expect_at 1 22 "┌─────────Inputs─────────┐"
no_german
[[ -n "${VT_CAPTURE:-}" ]] && screen >"$VT_CAPTURE"
key F3
wait_attr 30 8 71
expect_at 30 8 "  left   "
expect_at 30 9 "  slow   "
key F3
wait_attr 30 8 31
key Escape
wait_for "Save parameters in VEXA EEPROM (Y/N)" 5
no_german
key n
wait_for "Save parameters to file ?" 5
expect_at 21 7 "           Y/N"
no_german
key n
wait_gone "Drive no."
wait_at 1 1 "$bar" 5

step "terminal"
key T
wait_for "Quit with ESC"
no_german
key Escape
wait_gone "Quit with ESC"
wait_at 1 1 "$bar" 5

step "options dialog"
key O
wait_for "Max addr. auto search"
expect_at 46 3 "Max addr. auto search"
expect_at 46 4 "Interface address"
no_german
key Escape
wait_gone "Max addr. auto search"
wait_at 1 1 "$bar" 5

step "help"
key Right
wait_attr 60 1 3A
key Enter
wait_for "VEXA Help - Overview"
no_german
key Escape
wait_gone "VEXA Help - Overview"

step "Exit"
key Right
wait_attr 71 1 3A
key Enter
wait_exit 0
expect_restored
vt_end_session

step "VEXA_LANG=en without the option, in a terminal too small at first"
VT_ENV=(VEXA_LANG=en)
VT_ROWS=24
vt_start --sim
wait_for "Terminal too small: 80 x 24" 5
no_german
tm resize-window -t vexa -x 80 -y 25
wait_for "BRAXOLT"
wait_for " Drive Systems"
key Space
wait_for "(3) or no drive connected"
key 3
wait_at 1 1 "$bar" 15
wait_for "no drive" 5
no_german
key Right Right Right Right Right Right
wait_attr 71 1 3A
key Enter
wait_exit 0
expect_restored
