#!/usr/bin/env bash
# vexa.exe's commands without the screen under Wine, against the Linux vexa-sim behind COM6 of the
# prefix (the link $WINEPREFIX/dosdevices/com6 to its pseudo-terminal; COM5 is the COM5 script's,
# which may run at the same time) at 19200 baud: scan, get, set, params read / diff, program
# upload / download, each checked by its output, its exit code and what the drive holds
# afterwards; output files that cannot be written, a silent drive, a missing port and bad usage
# end with their exit codes before anything is sent or with nothing printed; the device gone in
# the middle of a command is told; Ctrl+C (SIGINT to the process) ends a params read with 130 and no file.
# Lines printed on stdout end in CR LF as Windows text does; files written to stdout ("-") are
# the file's bytes exactly.
#
# usage: bash commands.sh <wine64> <vexa.exe> <source dir>   (WINEPREFIX set by the caller)
# The Linux vexa-sim is taken from $VEXA_LINUX_SIM, else <source dir>/build/vexa-sim.
source "$(dirname "$0")/lib/wine.bash" "$@"
wine_scratch
STEP=start

fail() {
  echo "FAIL [$STEP]: $*"
  echo "--- exit $RC, stdout ---"
  printf '%s' "$OUT" | od -c | head -20
  echo "--- stderr ---"
  printf '%s\n' "$ERR"
  exit 1
}
step() { STEP=$*; }

# vexa.exe ARGS in the working directory: RC, OUT (bytes as written, CR kept), ERR. A command
# that has not ended after 120 s is a hang.
RC=0 OUT= ERR=
vexa() {
  (cd "$WORK" && timeout -s KILL 120 "$WINE" "$EXE" "$@" >"$CTL/out" 2>"$CTL/err" </dev/null)
  RC=$?
  OUT=$(cat "$CTL/out"; echo x) OUT=${OUT%x}
  ERR=$(tr -d '\r' <"$CTL/err")
  ((RC != 137)) || fail "vexa.exe $* did not end within 120 s"
}
# Through COM6 at the drive's rate, drive 1.
on_com6() { vexa --com1 COM6 --baud 19200 --address 1 "$@"; }
expect_rc() { ((RC == $1)) || fail "exit code $RC, expected $1"; }
expect_out() { [[ "$OUT" == "$1" ]] || fail "stdout is not $(printf '%q' "$1")"; }
expect_err() { [[ "$ERR" == "$1" ]] || fail "stderr is not \"$1\""; }
# Every --json document ends with the link used and the tool's version.
LINK='"device": "COM1 COM6", "baud": 19200, "address": 1, "version": "'
expect_json() { [[ "$OUT" == "$1$LINK"*$'"}\r\n' ]] || fail "stdout is not $(printf '%q' "$1")... with the link"; }

sim_start --baud 19200 --control "$PIPE" </dev/null
[[ -p "$PIPE" ]] || fail "vexa-sim made no named pipe at $PIPE"
wine_com 6

step "scan through COM6: the rate and both drives, VEXA.CFG left alone"
sim_ctl "address add 2"
cfg=$'[auto search limit address]\r\n2\r\n\r\n[Interface Parameter]\r\n$3F8\r\n9600\r\n0\r\n'
printf '%s' "$cfg" >"$WORK/VEXA.CFG"
vexa --com1 COM6 scan
expect_rc 0
expect_out $'19200 1 2\r\n'
expect_err ""
printf '%s' "$cfg" | cmp -s - "$WORK/VEXA.CFG" || fail "the scan changed VEXA.CFG"
rm "$WORK/VEXA.CFG"
sim_ctl "address remove 2"

step "get: the drive's own values"
sim_ctl "set P41=1234.5"
on_com6 get P41 P1019
expect_rc 0
expect_out $'P41=1234.5000\r\nP1019=100\r\n'
expect_err ""

step "set: sent and read back, held by the drive"
on_com6 set P41=2000 P1019=150
expect_rc 0
expect_out $'P41=2000.0000\r\nP1019=150\r\n'
on_com6 --json get P41 P1019
expect_rc 0
expect_json '{"ok": true, "P41": "2000.0000", "P1019": "150", '

step "params read into a file and to stdout, the same bytes"
on_com6 params read drive.par
expect_rc 0
expect_out ""
[[ -f "$WORK/drive.par" ]] || fail "no drive.par"
(($(grep -c $'\r$' "$WORK/drive.par") == 64 && $(wc -l <"$WORK/drive.par") == 64)) ||
  fail "drive.par has not 64 lines ending in CR LF"
grep -qx $'P41=2000.0000\r' "$WORK/drive.par" || fail "drive.par has not the drive's P41"
grep -qx $'P1019=150\r' "$WORK/drive.par" || fail "drive.par has not the drive's P1019"
on_com6 params read -
expect_rc 0
printf '%s' "$OUT" | cmp -s - "$WORK/drive.par" || fail "stdout is not drive.par byte for byte"

step "an output file that cannot be written: exit 2 before anything is sent"
mkdir "$WORK/folder"
: >"$WORK/fixed.par"
chmod a-w "$WORK/fixed.par"
sim_read() { sed -n 's/^rchar: //p' "/proc/$SIM_PID/io"; }
# file argument | the reason after "vexa: cannot write FILE: "
bad_outputs=(
  'nofolder\drive.par|No such file or directory'
  'nofolder/drive.par|No such file or directory'
  'folder|is a directory'
  'fixed.par|Permission denied'
)
for c in "${bad_outputs[@]}"; do
  IFS='|' read -r file reason <<<"$c"
  for command in "params read" "program download"; do
    before=$(sim_read)
    # shellcheck disable=SC2086
    on_com6 $command "$file"
    expect_rc 2
    expect_err "vexa: cannot write $file: $reason"
    (($(sim_read) == before)) || fail "$command $file sent to the drive before refusing"
  done
done

step "params diff: none, then the one the drive changed"
on_com6 params diff drive.par
expect_rc 0
expect_out ""
sim_ctl "set P1019=120"
on_com6 params diff drive.par
expect_rc 1
expect_out $'P1019: file 150, drive 120\r\n'

step "program upload and download"
printf '#p1031=1\r\n#D=100\r\n#p1031=0\r\n' >"$WORK/move.prg"
on_com6 program upload move.prg
expect_rc 0
expect_out $'3\r\n'
on_com6 program download back.prg
expect_rc 0
want=$(for ((n = 1; n <= 99; n++)); do
  case $n in
    1) l='#p1031=1' ;; 2) l='#D=100' ;; 3) l='#p1031=0' ;; *) l= ;;
  esac
  printf '%-24s\r\n' "$l"
done; echo x)
[[ "$(cat "$WORK/back.prg"; echo x)" == "$want" ]] || fail "back.prg is not the uploaded program as a program file"
on_com6 program download -
expect_rc 0
[[ "${OUT}x" == "$want" ]] || fail "the program on stdout is not the program file's bytes"
on_com6 --json program download
expect_rc 0
expect_json '{"ok": true, "program": ["#p1031=1", "#D=100", "#p1031=0"], '

step "a silent drive: exit 3"
sim_ctl "silent on"
on_com6 get P41
expect_rc 3
expect_out ""
[[ -n "$ERR" ]] || fail "nothing said about the silent drive"
sim_ctl "silent off"

step "a COM port that is not there: exit 3 with the reason"
vexa --com1 COM9 --baud 19200 get P41
expect_rc 3
[[ "$ERR" == "vexa: cannot open COM1 COM9: "* ]] || fail "no reason for COM9"

step "bad usage: exit 2, nothing sent"
vexa --com1 COM6 program jump
expect_rc 2
[[ "${ERR%%$'\n'*}" == "vexa: unknown program command 'jump'" ]] || fail "not the usage error"
vexa --com1 COM6 --sim get P41
expect_rc 2

# A params read at 1200 baud into FILE in the background (its pid in $pid), returned once the
# reading is under way: vexa-sim has read a good part of the commands from its pseudo-terminal
# (its read bytes, /proc/PID/io), the address command and several queries.
slow_read() {
  sim_ctl "baud 1200"
  (cd "$WORK" && exec "$WINE" "$EXE" --com1 COM6 --baud 1200 --address 1 params read "$1" \
    >"$CTL/out" 2>"$CTL/err" </dev/null) &
  pid=$!
  local before i
  before=$(sim_read)
  for ((i = 0; i < 600; i++)); do
    (($(sim_read) > before + 60)) && break
    sleep 0.1
  done
  (($(sim_read) > before + 60)) || fail "the read did not start within 60 s"
}
# Waits up to S s for the background read to end (else kills it and fails with WHY); RC, OUT, ERR.
read_ended() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  kill -0 $pid 2>/dev/null && { kill -KILL $pid; fail "$2"; }
  wait $pid
  RC=$? OUT=$(cat "$CTL/out") ERR=$(tr -d '\r' <"$CTL/err")
}

step "Ctrl+C during params read: exit 130, no file"
# Slow answers keep the read going long enough to be interrupted in the middle.
slow_read cut.par
kill -INT $pid
read_ended 30 "vexa.exe did not end on Ctrl+C"
expect_rc 130
expect_err "vexa: interrupted (SIGINT)"
[[ -z "$(ls "$WORK" | grep -i cut)" ]] || fail "a file of the interrupted read is left: $(ls "$WORK")"
sim_ctl "baud 19200"
on_com6 get P41
expect_rc 0

step "the device gone in the middle of params read: exit 3, the loss told, no file"
slow_read gone.par
# vexa-sim ends and takes its pseudo-terminal with it, as an adapter pulled out.
sim_stop
read_ended 60 "vexa.exe did not end after the device went away"
expect_rc 3
[[ "$ERR" == *"vexa: COM1 COM6: the connection to the device was lost"* ]] || fail "the loss is not told"
[[ -z "$(ls "$WORK" | grep -i gone)" ]] || fail "a file of the broken read is left: $(ls "$WORK")"
echo "all commands through COM6 as expected"
