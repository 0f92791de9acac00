#!/usr/bin/env bash
# A jog running on the jog screen when the tool ends: on SIGTERM, SIGHUP and SIGINT, when its
# terminal window is closed, and with Ctrl+C at the notice of a terminal made too small (which
# stops the jog before it shows, also when the terminal is made large again). vexa runs
# on `vexa-sim --link <scratch>/line`, which outlives it; the next start of vexa shows on its jog
# screen where the drive stands. Expected each time: vexa ends with 128 + the signal and the
# terminal is restored; the drive has stopped: the next jog screen shows "In Position" and a
# position that no longer changes.
#
# usage: bash signal_jog_stop.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"
vt_init sigjog
dev_init

pos_shown() { text_at 58 23 18 | sed 's/ *$//'; }

# Enters the jog screen and checks that the drive stands where the last run left it.
jog_screen_standing() {
  step "after ${ENDED:-the first start}: the drive stands"
  key M
  wait_at 62 14 "Antrieb Nr." 15
  # The drive's in-position flag: it is set only while the motor stands.
  wait_at 58 24 "In Position" 10
  local first later
  first=$(pos_shown)
  sleep 1
  later=$(pos_shown)
  [[ "$later" == "$first" ]] || fail "the drive still moves: $first, a second later $later"
  if [[ -n "${ENDED:-}" ]]; then
    echo "$ENDED: last shown while jogging $JOGGING, standing at $first"
  fi
}

# F3: a slow left jog, seen moving on the screen.
start_jog() {
  key F3
  wait_attr 30 8 71
  wait_gone "In Position" 5
  local was
  was=$(text_at 58 23 18)
  wait_change 58 23 "$was" 5
  JOGGING=$(pos_shown)
}

start_online() {
  vt_start --com1 "$LINE"
  dev_online_start
}

vt_cfg 1 9600 1
sim_start

for sig in TERM HUP INT; do
  start_online
  jog_screen_standing
  step "SIG$sig during a jog"
  start_jog
  send_signal "$sig"
  case $sig in
    TERM) code=143 ;;
    HUP) code=129 ;;
    INT) code=130 ;;
  esac
  wait_exit "$code" 5
  expect_restored
  vt_end_session
  ENDED="SIG$sig"
done

start_online
jog_screen_standing
step "terminal window closed during a jog"
start_jog
pid=$(vexa_pid)
vt_end_session
for ((i = 0; i < 50; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "vexa (pid $pid) still runs after its terminal closed"
ENDED="window closed"

start_online
jog_screen_standing
step "terminal too small during a jog, and large again"
start_jog
tm resize-window -t vexa -x 70 -y 20
wait_for "Terminal zu klein" 5
tm resize-window -t vexa -x 80 -y 25
wait_gone "Terminal zu klein" 5
# The jog was stopped before the notice; the query it cut short was asked again, without a box.
wait_at 58 24 "In Position" 5
# The position line is refreshed at the end of a cycle, the box at the key step of the next one,
# after that cycle's polls: wait for the box too.
wait_attr 30 8 31 "$SLACK_S"
expect_none "Fehler Lesen" "Antrieb meldet" "kein Antrieb"
echo "too small: last shown while jogging $JOGGING, standing at $(pos_shown)"

step "terminal too small during a jog, Ctrl+C at the notice"
start_jog
tm resize-window -t vexa -x 70 -y 20
wait_for "Terminal zu klein" 5
key C-c
wait_exit 130 5
expect_restored
vt_end_session
ENDED="Ctrl+C at the too-small notice"

start_online
jog_screen_standing
step "the end"
key Escape
wait_for "Parameter in VEXA-EEPROM speichern (Y/N)" 5
key n
wait_for "Parameter in File Speichern ?" 5
key n
wait_at 1 1 "   File     Parameter   Manuell   Terminal   Optionen     Hilfe       Ende" 5
dev_end_through_file
echo "ok"
