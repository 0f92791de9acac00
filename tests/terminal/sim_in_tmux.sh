#!/usr/bin/env bash
# Runs the built `vexa --sim` in a real terminal (tmux, 80 x 25) and reads what it draws: the
# splash, the connection question, the menu bar, and in terminal mode the simulated drive's echo
# and answer to "#P41?". Ends through " Ende" and checks the exit code and the restored screen.
#
# usage: bash sim_in_tmux.sh <vexa> <vexa-sim> <source dir>
set -u
vexa=$1
src=$3

export LANG=C.UTF-8 LC_ALL=C.UTF-8
sock="vexa-sim-test-$$-$RANDOM"
work=$(mktemp -d)
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

screen() { tm capture-pane -p -t vexa 2>/dev/null; }
fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  screen
  exit 1
}
# Waits until the screen shows the text (fixed string), at most $2 seconds.
wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "\"$text\" not shown within $limit s"
}
row() { screen | sed -n "${1}p"; }
key() { tm send-keys -t vexa "$@"; }

# The demo working directory: the help text, and a configuration file naming drive 1 at 9600
# baud, so that answer "2" puts the simulated drive on-line without the search.
cp "$src/data/VEXAHILF.TXT" "$work/"
printf '[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n$3F8\r\n9600\r\n1\r\n1\r\n' >"$work/VEXA.CFG"

tm new-session -d -s vexa -x 80 -y 25 -c "$work" \
  "\"$vexa\" --sim; echo VEXA-EXIT=\$?; sleep 60" || fail "tmux did not start"

wait_for "BRAXOLT"
[[ "$(row 10)" == *"│     BRAXOLT     │"* ]] || fail "splash row 1"
[[ "$(row 12)" == *"│      GmbH       │"* ]] || fail "splash row 3"
[[ "$(row 9)" == *"┌─────────────────┐"* ]] || fail "splash frame (box characters as Unicode)"
key Space

wait_for "(1) Baudrate und Adressen"
wait_for "(3) oder kein Antrieb angeschlossen"
key 2

bar="   File     Parameter   Manuell   Terminal   Optionen     Hilfe       Ende"
wait_for "Optionen" 30
[[ "$(row 1)" == "$bar"* ]] || fail "menu bar"
# The bar is drawn once the start-up has read the drive's parameters.
key T
wait_for "Beenden mit ESC"
key -l '#P41?'
key Enter
wait_for "P41=1000.0000"
[[ "$(row 2)" == "#P41?"* ]] || fail "the drive's echo"
[[ "$(row 3)" == "P41=1000.0000"* ]] || fail "the drive's answer"

key Escape
wait_for "Optionen"
[[ "$(row 1)" == "$bar"* ]] || fail "menu bar after the terminal"
screen | grep -qF "Beenden mit ESC" && fail "the terminal left its text on the screen"

# "Terminal" is highlighted: three to the right is " Ende".
key Right
key Right
key Right
key Enter
wait_for "VEXA-EXIT=0"
screen | grep -qF "Optionen" && fail "the terminal was not restored"
echo "ok"
exit 0
