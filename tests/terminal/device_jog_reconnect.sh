#!/usr/bin/env bash
# The drive's device goes away while the jog screen is open and comes back under the same path.
# vexa runs on `vexa-sim --link <scratch>/line`; the simulated drive is stopped (its pty closes,
# the link is removed) and started again (a new pty behind the same link). Expected:
#   - the failed polls report "Fehler Lesen" (one to three boxes); after them window 23 shows
#     "kein Antrieb" / "  vorhanden" in red, the program keeps running and, while it tries the
#     drive again and again, uses next to no CPU;
#   - with the device back, the screen reconnects by itself: "Antrieb Nr." and the drive number
#     in window 23, the position of the new drive (which starts at 0) in window 16, and a jog
#     moves it again. The drive runs at 19200 baud and vexa-sim sets up its new pty at 9600: the
#     drive answers only because the tool programmed the line again as it was;
#   - lost a second time, the screen is left off-line with Esc (no save questions), and entered
#     again once the device is back it reconnects on its own.
#
# usage: bash device_jog_reconnect.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"
vt_init devjog
dev_init

# The polls are read transactions: each failure is a box, closed by any key. The inputs poll or
# the position refresh takes the link off-line; a status query (P11, P12, P134) that fails first
# costs one more box. Then window 23 says so. Each box comes after one failed character wait.
go_offline() {
  local boxes=0 i limit
  limit=$(waits_limit 1)
  wait_for "Fehler Lesen" "$limit"
  while screen | grep -qF "Fehler Lesen"; do
    ((++boxes <= 3)) || fail "more than 3 read failures before the screen went off-line"
    expect_alive
    key Space
    wait_gone "Fehler Lesen" "$SLACK_S"
    for ((i = 0; i < limit * 10; i++)); do
      screen | grep -qF "Fehler Lesen" && break
      [[ "$(text_at 62 14 12)" == "kein Antrieb" ]] && break
      sleep 0.1
    done
  done
  wait_at 62 14 "kein Antrieb" 1
}

# Search limit 1 and the drive's rate: answer "2" connects without a search.
vt_cfg 1 19200 1
sim_start --baud 19200
vt_start --com1 "$LINE"

dev_online_start

step "jog screen with the drive"
key M
wait_at 62 14 "Antrieb Nr." 15
expect_at 62 15 "     1"
wait_at 58 23 "Pos:0.0000" 10
# A slow left jog, toggled on and off: the position line follows the drive.
key F3
wait_change 58 23 "Pos:0.0000" 10
key F3
settle

step "device gone"
sim_stop
go_offline
expect_at 62 15 "  vorhanden"
expect_attr 62 14 34
expect_attr 62 15 34
expect_at 61 13 "┌─────────────┐"
expect_none "Fehler Lesen"

step "off-line: quiet reconnect attempts, no CPU spin"
expect_idle 5 10
# The attempts are quiet: no further box while the device is away.
expect_none "Fehler Lesen" "Antrieb meldet" "Kommunikation"
expect_at 62 14 "kein Antrieb"

step "device back: the screen reconnects by itself"
sim_start --baud 19200
# The attempt under way fails, the next one finds the drive and gives it 500 ms.
wait_at 62 14 "Antrieb Nr." $(($(waits_limit 1) + 1))
expect_at 62 15 "     1"
expect_at 61 13 "┌────Strg A───┐"
# The new drive stands at 0: the position line is read from it again.
wait_at 58 23 "Pos:0.0000" 5
expect_none "Fehler Lesen" "Antrieb meldet" "Kommunikation"
key F3
wait_change 58 23 "Pos:0.0000" 10
key F3
settle
expect_at 62 14 "Antrieb Nr."

step "device gone again: leaving the jog screen off-line"
sim_stop
go_offline
# Without a drive Esc closes the screen without the save questions, at the end of its cycle: the
# attempt under way when Esc comes, and the cycle that reads Esc tries each listed drive once more
# (one here).
key Escape
# The jog screen's notice is gone; the bar's link line says the same.
wait_at 1 25 " COM1 $LINE   19200 Baud   kein Antrieb" "$(waits_limit 2)"
[[ "$(text_at 62 14 12)" != "kein Antrieb" ]] || fail "the jog screen's notice is still shown"
expect_none "Parameter in VEXA-EEPROM" "Parameter in File"
wait_at 1 1 "   File     Parameter   Manuell" 1
expect_alive

step "device back: the jog screen entered off-line reconnects"
sim_start --baud 19200
key M
wait_at 62 14 "Antrieb Nr." 15
expect_at 62 15 "     1"
wait_at 58 23 "Pos:0.0000" 5
expect_none "Fehler Lesen" "Antrieb meldet" "Kommunikation"

step "leaving the jog screen on-line"
key Escape
wait_for "Parameter in VEXA-EEPROM speichern (Y/N)" 10
key n
wait_for "Parameter in File Speichern ?" 5
key n
wait_gone "Antrieb Nr." 5
expect_at 1 1 "   File     Parameter   Manuell"

step "end"
dev_end_through_file
expect_loss_notes 2
echo "ok"
exit 0
