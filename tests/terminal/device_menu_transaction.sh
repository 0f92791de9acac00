#!/usr/bin/env bash
# The drive's device goes away while the main menu waits for a key and comes back under the same
# path (vexa-sim on a fixed link, stopped and started again). Nothing talks to the drive meanwhile,
# so the tool cannot notice the loss before the next transaction; that transaction finds the new
# device under the path and works: Parameter -> "VEXA Parameter" reads the new drive's values
# without a failure box.
#
# usage: bash device_menu_transaction.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"
vt_init devmenu
dev_init

bar="   File     Parameter   Manuell   Terminal   Optionen     Hilfe       Ende"

vt_cfg 1 9600 1
sim_start
vt_start --com1 "$LINE"

dev_online_start

step "a value of the first drive changed in the terminal"
# The new drive will have the default 1000.0000 again: the editor then shows it, not 1234.
key T
wait_for "Beenden mit ESC"
type_text '#P41=1234'
key Enter
type_text '#P41?'
key Enter
wait_for "P41=1234.0000" 5
key Escape
wait_at 1 1 "$bar" 5

step "device gone and back while the menu waits"
sim_stop
expect_idle 2 10
sim_start
expect_alive

step "Parameter -> VEXA Parameter"
key P
wait_for "VEXA Parameter"
key Down
wait_attr 13 4 3A
key Enter
# The address dialog sends its address command: the first transaction after the device came back.
wait_for "Adresse" 5
key Enter
wait_at 2 3 "P11: Fehler - Klasse-1:" 30
expect_none "Fehler Lesen" "Antrieb meldet" "Kommunikation"
expect_at 51 3 "o.k."
expect_at 2 5 "P41: Referenzfahr-Geschwindigkeit:"
expect_at 51 5 "1000.0000"
expect_at 2 9 "P51: Positions-Istwert:"
expect_at 51 9 "0.0000"

step "leaving the parameter editor"
key Escape
wait_for "Parameter in VEXA-EEPROM speichern (Y/N)" 5
key n
wait_for "VEXA-Parameter in File speichern (Y/N)" 5
key n
wait_gone "VEXA-Parameter in File speichern" 5
wait_gone "P11: Fehler" 5
# The Parameter pull-down opens again after its action; Esc closes it.
wait_for "VEXA Parameter" 5
key Escape
wait_gone "VEXA Parameter" 5

step "end"
dev_end_through_file
expect_loss_notes 1
echo "ok"
exit 0
