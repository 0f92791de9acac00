#!/usr/bin/env bash
# `vexa --sim --trace FILE` where the trace cannot be written: a FIFO whose reader goes away while
# the tool is on-line (the next write fails with EPIPE, never a death by SIGPIPE), a file on a full
# disk (the heading already fails; a small tmpfs, as root only), a device in place of a file
# (/dev/full: refused at start, nothing written to it) and a FIFO that nobody reads (the start does
# not wait for a reader). Each time the tool goes on without the trace, says so once in a window
# naming the file and the reason, ends with 0 on a restored terminal and repeats the reason on
# stderr after the end.
#
# usage: bash trace_unwritable.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/device.bash"
vt_init trace

trace_window() {
  wait_for "Protokoll kann nicht geschrieben werden:" "${2:-10}"
  wait_for "$1" 2
  expect_none "Antrieb meldet" "Kommunikation"
  key Enter
  wait_gone "Protokoll kann nicht geschrieben werden:" 5
}

# After the end: the reason once on stderr, the terminal as it was.
expect_stderr_line() {
  local n
  n=$(screen | grep -cF "vexa: Protokoll $1 kann nicht geschrieben werden:")
  ((n == 1)) || fail "the trace's failure is on stderr $n times"
  screen | grep -qF "$2" || fail "stderr does not give the reason \"$2\""
}

step "FIFO whose reader goes away while the jog screen polls"
mkfifo "$WORK/T"
cat "$WORK/T" >/dev/null &
reader=$!
VT_PIDS+=("$reader")
vt_cfg 1 9600 1
vt_start --sim --trace T
dev_online_start
kill "$reader"
wait "$reader" 2>/dev/null
key M
trace_window "T: das lesende Programm hat die FIFO geschlossen"
wait_for "Pos:" 5
expect_alive
key Escape
wait_for "Parameter in VEXA-EEPROM speichern (Y/N)" 5
key n
wait_for "Parameter in File Speichern ?" 5
key n
wait_gone "Parameter in File Speichern ?" 5
dev_end_through_file
expect_stderr_line T "geschlossen"
vt_end_session

# A start that answers "3" (no drive) with the trace's window about FILE and REASON, then the end.
start_refused_trace() {
  vt_start --sim --trace "$1"
  wait_for "BRAXOLT"
  key Space
  wait_for "(3) oder kein Antrieb angeschlossen"
  key 3
  trace_window "$1: $2"
  wait_at 1 1 "   File     Parameter" 5
  dev_end_through_file
  expect_stderr_line "$1" "$2"
  vt_end_session
}

step "a full disk: the heading already fails"
DISK=$WORK/d  # a short name: the stderr line must fit on one row
mkdir "$DISK"
if ((EUID == 0)) && mount -t tmpfs -o size=16k tmpfs "$DISK" 2>/dev/null; then
  trap 'umount -l "$DISK" 2>/dev/null; vt_cleanup' EXIT
  head -c 1M /dev/zero >"$DISK/FILL" 2>/dev/null
  start_refused_trace d/T "Datenträger voll"
  umount -l "$DISK"
  rmdir "$DISK"
else
  rmdir "$DISK"
  echo "skipped: a small disk can be mounted by root only"
fi

step "/dev/full: a device is no trace file"
start_refused_trace /dev/full "ein Gerät, keine Datei"

step "FIFO without a reader: the start does not wait for one"
vt_start --sim --trace T
wait_for "BRAXOLT" 5
key Space
wait_for "(3) oder kein Antrieb angeschlossen"
key 3
trace_window "T: kein Programm liest die FIFO"
dev_end_through_file
expect_stderr_line T "kein Programm liest die FIFO"
echo "ok"
exit 0
