#!/usr/bin/env bash
# The drive's device goes away while the program editor is open and comes back under the same
# path (vexa-sim on a fixed link, stopped and started again). Expected:
#   - the failed poll of the inputs costs one "Fehler Lesen" box; after it the editor is off-line:
#     window 11 shows "kein Antrieb" / "  vorhanden" in red, no further box comes, every key
#     reaches the editor and the program uses next to no CPU while it tries the drive quietly;
#   - with the device back, the editor is on-line again by itself: "Antriebs Nr." and the drive
#     number in window 11, and a line sent with F1 refreshes the outputs from the new drive;
#   - lost a second time, Alt+E leaves the off-line editor at once.
#
# usage: bash device_editor_reconnect.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"
vt_init deveditor
dev_init

# One key at a time, each waited for on the screen (a failing key shows where it went). Line n
# of the program stands on row n + 2 from column 5.
type_line() {
  local r=$1 text=$2 i
  for ((i = 0; i < ${#text}; i++)); do
    type_text "${text:i:1}"
    wait_at 5 "$r" "${text:0:i+1}" "$(waits_limit 1)"
  done
}

vt_cfg 1 9600 1
sim_start
vt_start --com1 "$LINE"

dev_online_start

step "program editor with the drive"
key Enter
wait_for "Öffnen Programm VEXA"
key Enter
wait_for "alt+e=Ende" 10
wait_at 42 22 "Antriebs Nr." 5
expect_at 42 23 "     1"
expect_at 43 17 "I1 I2 I3 I4 I5 I6 I7 I8"
expect_at 43 18 " 0  0  0  0  0  0  0  0"
expect_at 66 4 "Out1:Aus"
# Output 1 on through a line sent with F1; the outputs window is read back after it.
type_line 3 "#p1201=1"
key F1
wait_at 66 4 "Out1:Ein" 10
wait_gone "Monitor" 5
expect_none "Fehler Lesen"

step "device gone: one box, then off-line"
sim_stop
wait_for "Fehler Lesen" "$(waits_limit 1)"
expect_alive
key Space
wait_gone "Fehler Lesen" "$SLACK_S"
wait_at 42 22 "kein Antrieb" "$SLACK_S"
expect_at 42 23 "  vorhanden"
expect_attr 42 22 34
expect_attr 42 23 34

step "off-line: quiet attempts, keys reach the editor, no CPU spin"
expect_idle 5 10
expect_none "Fehler Lesen" "Antrieb meldet" "Kommunikation"
# An attempt holds the editor for one character wait while the drive is away; a key typed
# meanwhile waits for it and is not lost.
type_line 4 "#p41=5"
key Enter
wait_at 1 25 "3:1 " "$(waits_limit 1)"
expect_none "Fehler Lesen" "Antrieb meldet" "Kommunikation"
# The editor keeps its text and its windows.
expect_at 5 3 "#p1201=1"
expect_at 42 22 "kein Antrieb"

step "device back: the editor is on-line again by itself"
sim_start
# The attempt under way fails, the next one finds the drive.
wait_at 42 22 "Antriebs Nr." $(($(waits_limit 1) + 1))
expect_at 42 23 "     1"
expect_attr 42 22 31
# A pass takes a fraction of a second with a drive: a few seconds without a box are many good
# reads of the inputs.
sleep 3
expect_none "Fehler Lesen" "Antrieb meldet" "Kommunikation"
expect_alive
expect_at 43 18 " 0  0  0  0  0  0  0  0"
# The new drive starts with every output off: F1 on line 3 switches output 2 on, and the outputs
# window shows what the new drive holds (output 1 off, output 2 on).
type_line 5 "#p1202=1"
key F1
wait_at 66 7 "Out2:Ein" 10
wait_at 66 4 "Out1:Aus" 5
wait_gone "Monitor" 5
expect_none "Fehler Lesen" "Antrieb meldet" "Kommunikation"

step "device gone again: Alt+E leaves the off-line editor"
sim_stop
wait_for "Fehler Lesen" "$(waits_limit 1)"
key Space
wait_gone "Fehler Lesen" "$SLACK_S"
wait_at 42 22 "kein Antrieb" "$SLACK_S"
key M-e
# At once, or after the one quiet attempt that may be under way.
wait_for " Speichern" "$(waits_limit 1)"
expect_at 35 14 " Speichern"
key n
wait_for "Öffnen Programm VEXA" 5
expect_none "Fehler Lesen"

step "end"
key E
key Enter
wait_exit 0
expect_restored
expect_loss_notes 2
echo "ok"
exit 0
