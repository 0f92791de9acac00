#!/bin/sh
# Runs a Wine test with its output going to a file, then prints the file and exits as the test did.
#
# Wine's own background processes (services, the device drivers behind Winsock and others) are
# started by the first program of the prefix that needs them; they inherit that program's output
# and live as long as the prefix's wineserver, which the next tests keep alive. Left on ctest's
# pipe they make ctest wait for the last Wine test of the run, and count all that time, and its
# time-out, against the test that happened to start them.
#
# usage: run_logged.sh LOG COMMAND [ARGS...]
log=$1
shift
"$@" >"$log" 2>&1
rc=$?
cat "$log"
exit $rc
