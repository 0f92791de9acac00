#!/usr/bin/env bash
# The COM port's waits under Wine on a line that takes nothing: COM4 of the prefix leads to a
# pseudo-terminal whose other end is held open and never read. test_windows.exe (beside vexa.exe)
# writes into it until every byte has to wait, and each wait, the idle reader and the close must
# end within their limits (tests/windows/com_device_test.cpp).
#
# usage: bash com_waits.sh <wine64> <vexa.exe> <source dir>   (WINEPREFIX set by the caller)
source "$(dirname "$0")/lib/wine.bash" "$@"

command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
PREFIX=${WINEPREFIX:?WINEPREFIX must be set}
[[ -d "$PREFIX/dosdevices" ]] || fail "no Wine prefix at $PREFIX"
TEST_EXE=$(dirname "$EXE")/test_windows.exe
[[ -f "$TEST_EXE" ]] || fail "no $TEST_EXE (make windows)"
SCRATCH=$(mktemp -d)
COM_LINK=$PREFIX/dosdevices/com4
wine_at_exit 'rm -rf "$SCRATCH"'

# The holder makes the link itself once the pseudo-terminal is there, says so, and sleeps.
python3 - "$COM_LINK" >"$SCRATCH/holder.out" <<'PY' &
import os, pty, sys, time
master, slave = pty.openpty()
link = sys.argv[1]
if os.path.lexists(link):
    os.remove(link)
os.symlink(os.ttyname(slave), link)
print("ready", flush=True)
time.sleep(300)
PY
HOLDER=$!
wine_at_exit 'kill "$HOLDER" 2>/dev/null; wait "$HOLDER" 2>/dev/null; rm -f "$COM_LINK"'
for ((i = 0; i < 100; i++)); do
  grep -q ready "$SCRATCH/holder.out" && break
  sleep 0.1
done
grep -q ready "$SCRATCH/holder.out" || fail "the pseudo-terminal holder did not start"

VEXA_SILENT_COM=COM4 timeout 120 "$WINE" "$TEST_EXE" --gtest_filter='WindowsComPort.*' --gtest_brief=1 \
  >"$SCRATCH/test.out" 2>&1 </dev/null
rc=$?
grep -v -e '^Running main' -e '^$' "$SCRATCH/test.out"
grep -q 'SKIPPED' "$SCRATCH/test.out" && fail "the test did not find the silent port"
((rc == 0)) || fail "test_windows.exe ended with $rc"
echo ok
