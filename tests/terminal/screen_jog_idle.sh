#!/usr/bin/env bash
# An idle jog screen on `vexa --sim` in a real terminal: while it polls the drive and nothing
# changes, the terminal gets nothing at all, and its cursor stays on the value field (it used to
# jump to the position window and back on every poll). The bytes the terminal receives are read
# with tmux's pipe-pane; the polls are counted in the line trace.
#
# usage: bash screen_jog_idle.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
vt_init jogidle

vt_cfg 1 9600 1
vt_start_online --trace "$CTL/line.trace"
bar=$VT_MENU_BAR

# Polls of the inputs that have reached the line so far.
polls() { grep -c 'COM1 > .*P1300?' "$CTL/line.trace" 2>/dev/null || true; }
wait_polls() {
  local want=$1 i
  for ((i = 0; i < 300; i++)); do
    (($(polls) >= want)) && return 0
    sleep 0.1
  done
  fail "only $(polls) polls of the inputs, expected $want"
}
cursor() { tm display -p -t vexa '#{cursor_x} #{cursor_y} #{cursor_flag}'; }

step "jog screen on-line"
key M
wait_for "Antrieb Nr." 10
wait_for "In Position" 10
wait_polls $(($(polls) + 2))

step "idle polls send nothing"
: >"$CTL/tty.out"
tm pipe-pane -o -t vexa "cat >>$(printf '%q' "$CTL/tty.out")" || fail "pipe-pane"
wait_polls $(($(polls) + 10))
sent=$(stat -c %s "$CTL/tty.out")
((sent == 0)) || fail "an idle jog screen sent $sent bytes to the terminal: $(head -c 200 "$CTL/tty.out" | od -c | head -5)"
# The cursor stands on the first value (window 13, "Hand langsam"), visible.
[[ "$(cursor)" == "16 4 1" ]] || fail "cursor at $(cursor), expected \"16 4 1\""

step "a key still reaches the terminal"
key Tab
for ((i = 0; i < 50; i++)); do
  (($(stat -c %s "$CTL/tty.out") > 0)) && break
  sleep 0.1
done
(($(stat -c %s "$CTL/tty.out") > 0)) || fail "nothing sent after Tab (is the pipe read?)"
tm pipe-pane -t vexa
wait_polls $(($(polls) + 2))
[[ "$(cursor)" == "16 11 1" ]] || fail "cursor after Tab at $(cursor), expected \"16 11 1\""
echo "ok"
