#!/usr/bin/env bash
# The drive's device is away when the user asks for the drive's parameters from the main menu,
# and comes back later under the same path (vexa-sim on a fixed link, stopped and started again).
# Expected: the address command finds no drive ("Antrieb meldet" / "  sich nicht !", closed by
# Enter) and the link goes off-line, the parameter editor opens on the values the tool holds, and
# "VEXA Parameter" then does nothing. With the device back, Parameter -> "Schnittstelle" ->
# "Automatisch" opens the port again and finds the drive, and "VEXA Parameter" reads it.
#
# usage: bash device_menu_relink.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"
vt_init devrelink
dev_init


# Leaves the parameter editor without saving; the Parameter pull-down opens again after it.
leave_parameter_editor() {
  key Escape
  wait_for "Parameter in VEXA-EEPROM speichern (Y/N)" 5
  key n
  wait_for "VEXA-Parameter in File speichern (Y/N)" 5
  key n
  wait_gone "VEXA-Parameter in File speichern" 5
  wait_gone "P11: Fehler" 5
  wait_at 12 4 "│VEXA Parameter   │" 5
}

vt_cfg 1 9600 1
sim_start
vt_start --com1 "$LINE"

dev_online_start

step "device gone: VEXA Parameter"
sim_stop
key P
wait_for "VEXA Parameter"
key Down
wait_attr 13 4 3A
key Enter
wait_for "Adresse" 5
key Enter
# The address command's "#" gets no echo: one failed character wait.
wait_for "Antrieb meldet" "$(waits_limit 1)"
expect_at 31 12 "  sich nicht !"
# The box waits for Enter: no CPU meanwhile.
expect_idle 3 10
key Enter
wait_gone "Antrieb meldet" 3
# Off-line, the editor shows the values read at the start; nothing more is asked of the line.
wait_at 2 3 "P11: Fehler - Klasse-1:" 10
expect_at 51 5 "1000.0000"
expect_none "Fehler Lesen" "Antrieb meldet" "Kommunikation"
leave_parameter_editor

step "off-line: VEXA Parameter does nothing"
sim_start
key Enter
settle
expect_at 12 4 "│VEXA Parameter   │"
expect_none "Adresse" "P11: Fehler" "Antrieb meldet"
expect_alive

step "device back: Schnittstelle -> Automatisch"
key Up
wait_attr 13 3 3A
key Enter
wait_for "Manuell Einstellen" 5
expect_at 26 5 "│Automatisch        │"
key Enter
wait_for "Baudrate: 9600" 15
wait_at 31 13 "Adresse :1 " 15
wait_for "Bitte warten - Initialisierung" 15
wait_gone "Bitte warten" 20
wait_gone "Manuell Einstellen" 5
expect_none "Antrieb meldet" "Kommunikation" "Fehler Lesen"
expect_file VEXA.CFG < <(cfg_bytes 1 9600 1)

step "VEXA Parameter with the drive found again"
wait_at 12 4 "│VEXA Parameter   │" 5
key Down
wait_attr 13 4 3A
key Enter
wait_for "Adresse" 5
key Enter
wait_at 2 3 "P11: Fehler - Klasse-1:" 30
expect_at 51 3 "o.k."
expect_at 51 5 "1000.0000"
expect_none "Fehler Lesen" "Antrieb meldet" "Kommunikation"
leave_parameter_editor

step "end"
key Escape
wait_gone "VEXA Parameter" 5
dev_end_through_file
echo "ok"
exit 0
