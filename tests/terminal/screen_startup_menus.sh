#!/usr/bin/env bash
# The start-up with the drive search, the menu bar and both pull-downs, the link dialog (manual
# setting), the options dialog (search limit and interface), the help viewer and the terminal, on
# `vexa --sim` in a real terminal. Reads the texts at their places, the highlighted item's colour
# and VEXA.CFG as each step writes it.
#
# usage: bash screen_startup_menus.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
vt_init menus

# Search limit 1: the search tries addresses 0 and 1 only (0 costs one echo time-out).
vt_cfg 1 1200
vt_start --sim

step "splash"
wait_for "BRAXOLT"
expect_at 30 9 "┌─────────────────┐"
expect_at 30 10 "│     BRAXOLT     │"
expect_at 30 11 "│ Antriebstechnik │"
expect_at 30 14 "│  VEXA ... V01   │"
expect_at 30 16 "│  Version 0198   │"
expect_at 30 17 "└─────────────────┘"
expect_attr 31 10 31
expect_attr 30 9 33
key Space

step "connection question"
wait_for "(1) Baudrate und Adressen"
expect_at 20 10 "(1) Baudrate und Adressen"
expect_at 20 11 "    automatisch erkennen?"
expect_at 20 12 "(2) oder Daten aus Config-File"
expect_at 20 13 "(3) oder kein Antrieb angeschlossen"
key 1

step "drive search"
wait_for "Baudrate: 9600" 10
expect_at 30 10 "┌─────────────────┐"
expect_at 31 11 "Baudrate: 9600"
wait_at 31 13 "Adresse :1 " 10
expect_at 31 12 "                 "
wait_for "Bitte warten - Initialisierung" 12
expect_at 25 12 "Bitte warten - Initialisierung"

step "menu bar after the start"
bar="   File     Parameter   Manuell   Terminal   Optionen     Hilfe       Ende"
wait_at 1 1 "$bar" 15
wait_gone "Bitte warten" 5
# The bar item chosen is drawn light green on cyan, the others dark grey on cyan.
expect_attr 4 1 3A
expect_attr 15 1 38
expect_attr 77 1 38
# The successful search wrote the link: limit 1, 9600 baud, drive 1.
expect_file VEXA.CFG < <(cfg_bytes 1 9600 1)

step "File pull-down"
key Enter
wait_for "Öffnen Programm VEXA"
expect_at 1 2 "┌────────────────────┐"
expect_at 1 3 "│Neu                 │"
expect_at 1 4 "│Öffnen file         │"
expect_at 1 5 "│Öffnen Programm VEXA│"
expect_at 1 6 "│Ende                │"
expect_at 1 7 "└────────────────────┘"
expect_attr 2 3 3A
expect_attr 2 4 38
expect_attr 10 3 35
key Down
wait_attr 2 4 3A
expect_attr 2 3 38
# Left and Right keep the pull-down open on its item.
key Right
settle
expect_at 1 4 "│Öffnen file         │"
expect_attr 2 4 3A
key Escape
wait_gone "Öffnen Programm VEXA"
expect_at 1 2 "                      "
expect_attr 4 1 3A

step "Parameter pull-down"
key P
wait_for "VEXA Parameter"
expect_at 12 2 "┌─────────────────┐"
expect_at 12 3 "│Schnittstelle    │"
expect_at 12 4 "│VEXA Parameter   │"
expect_at 12 5 "│Parameter File   │"
expect_attr 13 3 3A
expect_attr 14 1 3A
expect_attr 4 1 38

step "link dialog, manual setting"
key Enter
wait_for "Manuell Einstellen"
expect_at 26 4 "┌───────────────────┐"
expect_at 26 5 "│Automatisch        │"
expect_at 26 6 "│Manuell Einstellen │"
expect_attr 27 5 3A
key Down
wait_attr 27 6 3A
key Enter
wait_for "19200"
# The title "Baudrate" does not fit between the corners: asterisks.
expect_at 26 10 "┌******┐"
expect_at 26 11 "│1200  │"
expect_at 26 16 "│38400 │"
expect_attr 27 11 3A
key Down Down Down
wait_attr 27 14 3A
expect_at 27 14 "9600"
key Enter
wait_for "Adresse?"
expect_at 26 10 "┌─Adresse─┐"
expect_at 27 11 "Adresse?"
# 0 is no drive address: asked again.
type_text 0
key Enter
settle
expect_at 27 11 "Adresse?"
expect_at 27 12 "         "
type_text 1
key Enter
wait_gone "Adresse?"
wait_gone "Monitor" 5
wait_at 13 3 "Schnittstelle" 5
expect_attr 13 3 3A
# Drive 1 was listed already; the file is written again only at the end.
expect_file VEXA.CFG < <(cfg_bytes 1 9600 1)
key Escape
wait_gone "VEXA Parameter"

step "options dialog, search limit"
key O
wait_for "Max Adr. Auto-Suchen"
expect_at 45 2 "┌──────────────────────┐"
expect_at 45 3 "│Max Adr. Auto-Suchen  │"
expect_at 45 4 "│Adresse Schnittstelle │"
expect_attr 46 3 3A
expect_attr 47 1 3A
key Enter
wait_for "Adresse?"
expect_at 45 10 "┌*********┐"
expect_at 46 11 "Adresse?"
# 200 is beyond the search: asked again.
type_text 200
key Enter
settle
expect_at 46 11 "Adresse?"
expect_at 46 12 "         "
type_text 3
key Enter
wait_gone "Max Adr. Auto-Suchen"
expect_file VEXA.CFG < <(cfg_bytes 3 9600 1)

step "options dialog, interface"
key O
wait_for "Adresse Schnittstelle"
key Down
wait_attr 46 4 3A
key Enter
wait_for "COM2-2F8(hex)"
expect_at 46 3 "COM1-3F8(hex)"
expect_at 46 4 "COM2-2F8(hex)"
# The second pick starts from the item just chosen.
expect_attr 46 4 3A
key Up
wait_attr 46 3 3A
key Enter
wait_gone "COM1-3F8(hex)"
expect_file VEXA.CFG < <(cfg_bytes 3 9600 1)

step "help viewer"
key Right
wait_attr 60 1 3A
key Enter
wait_for "VEXA Hilfe"
help=$WORK/VEXAHILF.TXT
expect_at 1 2 "┌──────────────────────────────────────────────────────────────────────────────┐"
expect_at 2 3 "$(cp437_line "$help" 1)"
expect_at 2 23 "$(cp437_line "$help" 21)"
expect_attr 2 3 31
expect_attr 1 2 18
# PgDn: the next 21 lines scroll in; Down: one more.
key PageDown
wait_at 2 23 "$(cp437_line "$help" 42)"
expect_at 2 3 "$(cp437_line "$help" 22)"
key Down
wait_at 2 23 "$(cp437_line "$help" 43)"
expect_at 2 3 "$(cp437_line "$help" 23)"
# PgUp walks back 43 lines, but turns at the heading of line 27: the page starts after it.
[[ "$(cp437_line "$help" 27)" == "VEXA Hilfe"* ]] || fail "the help file's second heading moved"
key PageUp
wait_at 2 3 "$(cp437_line "$help" 28)"
expect_at 2 23 "$(cp437_line "$help" 48)"
key Escape
wait_at 1 2 "                                        "
wait_gone "Programm sein Titelbild"

step "terminal"
key T
wait_for "Beenden mit ESC"
expect_at 1 1 "Beenden mit ESC"
type_text '#P44?'
key Enter
wait_for "P44=" 5
expect_at 1 2 "#P44?"
[[ "$(row 3)" == P44=* ]] || fail "the drive's answer to #P44?"
key Escape
wait_gone "Beenden mit ESC"
wait_at 1 1 "$bar"
expect_attr 38 1 3A

step "Ende"
key Right Right Right
wait_attr 71 1 3A
key Enter
wait_exit 0
expect_restored
# The link was established during the run: the file is written once more, unchanged.
expect_file VEXA.CFG < <(cfg_bytes 3 9600 1)
expect_dir VEXA.CFG VEXAHILF.TXT
echo "ok"
