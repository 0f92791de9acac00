#!/usr/bin/env bash
# An installed vexa in a working directory without VEXAHILF.TXT: " Hilfe" shows the help text
# installed with the program instead of the notice for a missing file.
source "$(dirname "$0")/lib/tmux.bash"
vt_init installed-help

step "install into a scratch prefix"
PREFIX=$CTL/prefix
cmake --install "$(dirname "$VEXA")" --prefix "$PREFIX" >/dev/null || fail "cmake --install failed"
[[ -f $PREFIX/share/vexa/VEXAHILF.TXT ]] || fail "no installed help file"
rm -f "$WORK/VEXAHILF.TXT"
VEXA=$PREFIX/bin/vexa

step "start without a drive"
vt_start --sim
wait_for "BRAXOLT" 10
key x
wait_for "automatisch" 5
key 3
wait_for "Optionen" 5

step "the help viewer from the bar"
key Right Right Right Right Right
settle
key Enter
wait_for "VEXA Hilfe" 5
if screen | grep -q "keine Hilfe"; then fail "the notice for a missing help file was shown"; fi
key Escape
settle
step "leave through \" Ende\""
key Right
settle
key Enter
wait_exit 0 10
echo "installed help text shown"
