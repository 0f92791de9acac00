#!/usr/bin/env bash
# Terminals as they come: on a vt100 (no colours) the selected menu item and a lit jog box are
# still told apart by their renditions; a dumb terminal is refused at once; a terminal one row
# short (80 x 24) is asked to grow, and where it does not (tmux does not) the notice says so
# until the window is large enough.
#
# usage: bash screen_plain_terminals.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
vt_init plain

vt_cfg 1 9600 1
bar="   File     Parameter   Manuell   Terminal   Optionen     Hilfe       Ende"

step "vt100: menu bar"
VT_ENV=(TERM=vt100)
vt_start --sim
wait_for "BRAXOLT"
key Space
wait_for "(2) oder Daten aus Config-File"
key 2
wait_at 1 1 "$bar" 15
settle
# The selected item is bold and underlined, the others plain.
expect_rendition 4 1 "1 1 0"
expect_rendition 14 1 "0 0 0"
key Right
for ((i = 0; i < 50; i++)); do
  [[ "$(rendition_at 14 1)" == "1 1 0" ]] && break
  sleep 0.1
done
expect_rendition 14 1 "1 1 0"
expect_rendition 4 1 "0 0 0"

step "vt100: jog boxes"
key M
wait_for "In Position" 10
settle
# The motor is off: box 2 is lit (reverse), box 1 is not.
expect_at 41 5 "   Aus   "
expect_rendition 43 5 "0 0 1"
expect_rendition 32 5 "0 0 0"
key F1
for ((i = 0; i < 50; i++)); do
  [[ "$(rendition_at 32 5)" == "0 0 1" ]] && break
  sleep 0.1
done
expect_rendition 32 5 "0 0 1"
expect_rendition 43 5 "0 0 0"
vt_end_session

step "dumb terminal"
VT_ENV=(TERM=dumb)
vt_start --sim
wait_for "cannot place the cursor" 5
wait_exit 1 5
vt_end_session

step "80 x 24: asked to grow, the notice where it does not"
VT_ROWS=24
vt_start --sim
wait_for "Terminal zu klein: 80 x 24" 5
tm resize-window -t vexa -x 80 -y 25
wait_for "BRAXOLT" 5
[[ "$(row 10)" == *"│     BRAXOLT     │"* ]] || fail "splash drawn anew"
echo "ok"
