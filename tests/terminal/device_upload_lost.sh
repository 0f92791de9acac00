#!/usr/bin/env bash
# The drive's device goes away in the middle of F4, the upload of a 99-line program (vexa-sim on
# a fixed link, stopped once line 20 has gone out). Expected:
#   - one failure box, closed with Enter; the lines after the one in progress are not tried, so
#     no further box comes and the upload window closes within a few seconds of the Enter;
#   - the editor is then off-line (window 11 "kein Antrieb"), and Alt+E leaves it;
#   - the line trace shows no program line begun after the one that failed.
#
# usage: bash device_upload_lost.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"
vt_init uploadlost
dev_init

TRACE=$CTL/trace
# The program file: 99 lines of 24 columns and CR LF, line n "#p41=n".
for ((n = 1; n <= 99; n++)); do printf '%-24s\r\n' "#p41=$n"; done >"$WORK/PROG99"

# Line numbers of the program lines the trace shows as sent, in order.
sent_lines() { grep -o 'COM1 > #p41=[0-9]*' "$TRACE" | sed 's/.*=//'; }
boxes_shown() { screen | grep -cE 'Antrieb meldet|Kommunikation !'; }

vt_cfg 1 9600 1
sim_start
vt_start --com1 "$LINE" --trace "$TRACE"
dev_online_start

step "the 99-line program in the editor"
key Enter
wait_for "Öffnen Programm VEXA"
key Down
wait_attr 2 4 3A
key Enter
wait_for "PROG99" 5
find_text "PROG99"
col=$FOUND_COL r=$FOUND_ROW
key P
wait_attr "$col" "$r" 3A 3
key Enter
wait_for "alt+e=Ende  alt+s=Speichern" 5
wait_at 2 3 " 1:#p41=1" 5
wait_at 42 22 "Antriebs Nr." 5

step "F4, and the device gone after line 20"
key F4
for ((i = 0; i < 200; i++)); do
  sent_lines | grep -qx 20 && break
  sleep 0.05
done
sent_lines | grep -qx 20 || fail "line 20 was not sent within 10 s"
sim_stop
lost_at=$(date +%s.%N)
for ((i = 0; i < 80; i++)); do
  (($(boxes_shown) > 0)) && break
  sleep 0.1
done
(($(boxes_shown) > 0)) || fail "no failure box within 8 s of the loss"
expect_alive
# The line whose answer did not come is the last one the trace shows begun (perhaps only its
# first characters).
begun=$(sent_lines | wc -l)
failed=$(sent_lines | tail -1)
((begun < 99)) || fail "the whole program went out before the device was gone"
key Enter
wait_gone "Antrieb meldet" 3
wait_gone "Kommunikation !" 1

step "no further box: the upload has ended"
# The quiet "#p0=0" holds the window for its time limit (up to 4 s across a full minute).
wait_gone "Programm wird in die VEXA" 8
back_at=$(date +%s.%N)
wait_at 42 22 "kein Antrieb" 3
# Every further line would have shown its box within its 1-2 s time limit.
for ((i = 0; i < 40; i++)); do
  (($(boxes_shown) == 0)) || fail "a second failure box"
  sleep 0.1
done
(($(sent_lines | wc -l) == begun)) ||
  fail "program lines begun after the one that failed: $(sent_lines | tail -n +$((begun + 1)) | tr '\n' ' ')"
echo "device lost after line 20: one box; editor back $(awk "BEGIN { printf \"%.1f\", $back_at - $lost_at }") s after the loss (one Enter); $begun lines begun, the last (\"#p41=$failed\") failed"

step "Alt+E leaves the off-line editor"
key M-e
wait_for " Speichern" 3
key n
wait_for "Öffnen Programm VEXA" 5
key E
key Enter
wait_exit 0
expect_restored
expect_loss_notes 1
echo "ok"
exit 0
