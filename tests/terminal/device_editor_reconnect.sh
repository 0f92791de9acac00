#!/usr/bin/env bash
# The drive's device goes away while the program editor is open and comes back under the same
# path (vexa-sim on a fixed link, stopped and started again). The editor reads the inputs on every
# pass and has no off-line state of its own: while the device is away each pass ends in the read
# transaction's "Fehler Lesen" box, the program keeps running and uses next to no CPU; once the
# device is back the next pass talks to the new drive by itself: no box any more, and a line sent
# with F1 refreshes the outputs window from the new drive.
#
# usage: bash device_editor_reconnect.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"
vt_init deveditor
dev_init

# The editor reads an ordinary key and drops the keys typed behind it: one key at a time, each
# waited for on the screen. Line n of the program stands on row n + 2 from column 5.
type_line() {
  local r=$1 text=$2 i
  for ((i = 0; i < ${#text}; i++)); do
    type_text "${text:i:1}"
    wait_at 5 "$r" "${text:0:i+1}" 5
  done
}

vt_cfg 1 9600 1
sim_start
vt_start --com1 "$LINE"

step "on-line start"
wait_for "BRAXOLT"
key Space
wait_for "(2) oder Daten aus Config-File"
key 2
wait_at 1 1 "   File     Parameter   Manuell" 30
wait_gone "Bitte warten" 15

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

step "device gone"
sim_stop
wait_for "Fehler Lesen" 6
expect_alive
# The box waits for a key; then the next pass asks again and fails again.
expect_idle 3 10
key Space
wait_gone "Fehler Lesen" 3
expect_idle 4 10
wait_for "Fehler Lesen" 4
# The editor keeps its text and its windows.
expect_at 5 3 "#p1201=1"
expect_at 42 22 "Antriebs Nr."

step "device back: the next pass talks to the new drive"
sim_start
key Space
wait_gone "Fehler Lesen" 3
# A pass takes a fraction of a second with a drive: a few seconds without a box are many good
# reads of the inputs.
sleep 4
expect_none "Fehler Lesen"
expect_alive
expect_at 43 18 " 0  0  0  0  0  0  0  0"
# The new drive starts with every output off: F1 on line 2 switches output 2 on, and the outputs
# window shows what the new drive holds (output 1 off, output 2 on).
type_line 4 "#p1202=1"
key F1
wait_at 66 7 "Out2:Ein" 10
wait_at 66 4 "Out1:Aus" 5
wait_gone "Monitor" 5
expect_none "Fehler Lesen" "Antrieb meldet" "Kommunikation"

step "leaving the editor"
key M-e
wait_for " Speichern" 5
expect_at 35 14 " Speichern"
key n
wait_for "Öffnen Programm VEXA" 5
key E
key Enter
wait_exit 0
expect_restored
n=$(screen | grep -c "Verbindung zum Gerät verloren")
((n == 1)) || fail "the lost device is reported $n times"
echo "ok"
exit 0
