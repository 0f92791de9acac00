#!/usr/bin/env bash
# VEXA.CFG values the file cannot hold, met by the screens: the start answered "2" goes on-line
# with what it could take (the drive address 999 is left out of the list, the search limit 256
# keeps its setting), and after the end each is told once on stderr, on the restored terminal.
#
# usage: bash config_warnings.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"
vt_init cfgwarn

vt_cfg 256 9600 999 1
vt_start --sim
dev_online_start
step "the end: each warning once on stderr"
dev_end_through_file
joined=$(tm capture-pane -p -J -t vexa)
for w in 'vexa: warning: VEXA.CFG: search limit "256" is no number from 0 to 255; 10 kept' \
         'vexa: warning: VEXA.CFG: drive address "999" is no number from 0 to 255; left out of the list'; do
  n=$(grep -cF "$w" <<<"$joined")
  ((n == 1)) || fail "\"$w\" is on stderr $n times"
done
echo "ok"
exit 0
