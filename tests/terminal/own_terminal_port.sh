#!/usr/bin/env bash
# The tool's own terminal given as COM1: `vexa --com1 /dev/tty` and `vexa --com1 <the pane's own
# pts>`. The first open refuses it with the device window ("Weiter ohne Antrieb": the line stays
# silent), and after the end the terminal is restored, not left in the line's raw settings.
#
# usage: bash own_terminal_port.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"
vt_init ownterm

# Starts vexa with COM1 on the pane's own tty, found by the shell that runs it.
cat >"$CTL/own-tty.sh" <<EOF
#!/bin/sh
exec $(printf '%q' "$VEXA") --com1 "\$(tty)" "\$@"
EOF
chmod +x "$CTL/own-tty.sh"

for case in /dev/tty pts; do
  step "COM1 on the own terminal ($case)"
  if [[ $case == pts ]]; then
    REAL_VEXA=$VEXA
    VEXA=$CTL/own-tty.sh
    vt_start
    VEXA=$REAL_VEXA
  else
    vt_start --com1 /dev/tty
  fi
  wait_for "BRAXOLT"
  key Space
  wait_for "(3) oder kein Antrieb angeschlossen"
  key 3
  wait_for "COM1 kann nicht geöffnet werden:" 5
  find_text "ist das eigene Terminal"
  [[ $case == pts ]] || wait_for "Gerät ist das eigene Terminal (/dev/tty)" 1
  [[ $case == /dev/tty ]] || wait_for "Gerät ist das eigene Terminal (/dev/pts/" 1
  key Enter
  wait_at 1 1 "   File     Parameter" 5
  dev_end_through_file
  vt_end_session
done
echo "ok"
exit 0
