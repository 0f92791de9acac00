#!/usr/bin/env bash
# vexa.exe's batch under Wine: the batch starts vexa.exe again for each COM port and reads each
# station's result from it. Two drives of the Linux vexa-sim on one bus behind COM8 of the prefix
# (COM5 to COM7 are the other scripts'), a third station on COM9, where nothing is: the two get
# the program, verified, one after the other; the third fails at the open; the report has a line
# for each, with the program's digest. A bad stations file starts nothing (exit 2). A program on
# standard input (binary: its CR LF kept) goes through --dry-run without a device.
#
# usage: bash batch.sh <wine64> <vexa.exe> <source dir>   (WINEPREFIX set by the caller)
source "$(dirname "$0")/lib/wine.bash" "$@"
wine_scratch
STEP=start
RC=0 OUT= ERR=
fail() {
  echo "FAIL [$STEP]: $*"
  echo "--- exit $RC, stdout ---"
  printf '%s\n' "$OUT"
  echo "--- stderr ---"
  printf '%s\n' "$ERR"
  exit 1
}
step() { STEP=$*; }
vexa() {
  (cd "$WORK" && timeout -s KILL 120 "$WINE" "$EXE" "$@" >"$CTL/out" 2>"$CTL/err" </dev/null)
  RC=$?
  OUT=$(tr -d '\r' <"$CTL/out")
  ERR=$(tr -d '\r' <"$CTL/err")
  ((RC != 137)) || fail "vexa.exe $* did not end within 120 s"
}

sim_start --baud 19200 --control "$PIPE" </dev/null
wine_com 8
rm -f "$PREFIX/dosdevices/com9"
sim_ctl "address add 2"
printf '#p1031=1\r\n#d=5\r\n#p1031=0\r\n' >"$WORK/axis.prg"
printf 'bus-1 COM8 19200 1\nbus-2 COM8 19200 2  # the same bus\nnone COM9 19200 1\n' >"$WORK/stations.txt"

step "two stations on one bus pass, the station on an empty port fails"
vexa batch stations.txt --program axis.prg --report out.jsonl
((RC == 1)) || fail "exit code $RC, expected 1"
[[ "$OUT" == "3 stations: 2 passed, 1 failed (none)" ]] || fail "summary"
sha=$(sha256sum "$WORK/axis.prg" | cut -d' ' -f1)
report=$(tr -d '\r' <"$WORK/out.jsonl")
[[ $(grep -c . <<<"$report") == 3 ]] || fail "report: $report"
for name in bus-1 bus-2; do
  grep -q "^{\"name\": \"$name\", \"device\": \"COM8\", \"baud\": 19200, .*\"result\": \"passed\".*\"sha256\": {\"program\": \"$sha\"}" <<<"$report" ||
    fail "report line of $name: $report"
  grep -q "batch: $name (COM8, drive [12]) passed" <<<"$ERR" || fail "no progress line for $name"
done
grep -q '^{"name": "none", .*"result": "failed", "failed_step": "open"' <<<"$report" || fail "report line of none: $report"
grep -q 'batch: none (COM9, drive 1) FAILED at open' <<<"$ERR" || fail "no progress line for the failed station"

step "a bad stations file starts nothing"
printf 'bus-1 COM8 19200 1\nbus-2 COM8\n' >"$WORK/bad.txt"
before=$(grep -c . "$CTL/sim.out")
vexa batch bad.txt --program axis.prg
((RC == 2)) || fail "exit code $RC, expected 2"
grep -q 'bad.txt: line 2: 2 fields' <<<"$ERR" || fail "the line is not named"
step "a program on stdin, dry run: the commands, nothing opened"
(cd "$WORK" && timeout -s KILL 120 "$WINE" "$EXE" --com1 COM9 --address 3 program upload - --dry-run \
  <axis.prg >"$CTL/out" 2>"$CTL/err")
RC=$?
OUT=$(tr -d '\r' <"$CTL/out")
ERR=$(tr -d '\r' <"$CTL/err")
((RC == 0)) || fail "exit code $RC, expected 0"
[[ "$OUT" == $'#3\n#p0=0\n#p0=2\n#p1031=1\n#d=5\n#p1031=0\n#p0=0' ]] || fail "dry-run commands"
echo "PASS"
