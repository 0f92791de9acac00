#!/usr/bin/env bash
# The drive's device goes away while "VEXA Parameter" reads the drive's values (vexa-sim at 1200
# baud, where the read takes many seconds, stopped a few seconds into it). The entries after the
# failure keep their defaults, so a parameter file of them would pass for a whole backup: the file
# save first says how many values came from the drive and asks again; Return there is no, and no
# VEXA.PAR is written.
#
# usage: bash device_half_read_backup.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"
vt_init devhalfread
dev_init

bar="   File     Parameter   Manuell   Terminal   Optionen     Hilfe       Ende"

sim_start --baud 1200
vt_start --com1 "$LINE"

step "off-line start, then the link set by hand: 1200 baud, address 1"
wait_for "BRAXOLT"
key Space
wait_for "(3) oder kein Antrieb angeschlossen"
key 3
wait_at 1 1 "$bar" 10
key P
wait_for "Schnittstelle"
key Enter
wait_for "Manuell Einstellen" 5
key Down
wait_attr 27 6 3A
key Enter
wait_for "38400" 5
key Enter
wait_for "Adresse?" 5
type_text 1
key Enter
wait_gone "Adresse?" 15
expect_none "Antrieb meldet" "Kommunikation"

step "VEXA Parameter, the device lost during the read"
wait_at 12 4 "│VEXA Parameter   │" 5
key Down
wait_attr 13 4 3A
key Enter
wait_for "Adresse" 5
key Enter
wait_for "Bitte warten, Daten werden aus VEXA gelesen" 10
# Some values are read meanwhile; the whole read takes far longer at 1200 baud.
sleep 3
sim_stop
wait_for "Fehler Lesen" 10
key Enter
wait_at 2 3 "P11: Fehler - Klasse-1:" 10

step "leaving the editor: the file save asks again"
key Escape
wait_for "Parameter in VEXA-EEPROM speichern (Y/N)" 10
key n
wait_for "VEXA-Parameter in File speichern (Y/N)" 10
key Enter
wait_for " von 64 Werten aus VEXA gelesen !" 5
expect_at 19 11 "Nur "
expect_at 19 12 "Die übrigen sind Vorgabewerte."
expect_at 19 13 "Trotzdem in File speichern (J/N)"
expect_none "File ? (VEXA.PAR)"
key Enter
wait_gone "Trotzdem in File speichern" 5
expect_none "File ? (VEXA.PAR)"
wait_gone "P11: Fehler" 5
[[ ! -e "$WORK/VEXA.PAR" ]] || fail "VEXA.PAR was written"

step "end"
wait_at 12 4 "│VEXA Parameter   │" 5
key Escape
wait_gone "VEXA Parameter" 5
dev_end_through_file
echo "ok"
exit 0
