#!/usr/bin/env bash
# Saves and the line trace of the Windows build onto a full disk: a small tmpfs, mounted here (as root) and reached
# by Wine through its Z: drive, is named to the file tests in VEXA_SMALL_DISK. Without root or
# without a mount the test skips (exit 77).
#
# usage: bash full_disk.sh <wine64> <vexa.exe> <source dir>   (WINEPREFIX set by the caller)
source "$(dirname "$0")/lib/wine.bash" "$@"
TESTS=$(dirname "$EXE")/test_windows.exe
[[ -x "$TESTS" ]] || fail "no $TESTS"
if ((EUID != 0)); then
  echo "SKIP: mounting a small disk needs root"
  exit 77
fi
DISK=$(mktemp -d)
wine_at_exit 'rmdir "$DISK"'
if ! mount -t tmpfs -o size=64k,mode=0777 tmpfs "$DISK"; then
  echo "SKIP: cannot mount a tmpfs here"
  exit 77
fi
wine_at_exit 'umount -l "$DISK"'
out=$(VEXA_SMALL_DISK="Z:${DISK//\//\\}" timeout -s KILL 120 "$WINE" "$TESTS" \
        --gtest_filter='WindowsFullDisk.*:WindowsTraceFile.FullDisk*' --gtest_brief=0 2>&1)
rc=$?
printf '%s\n' "$out" | tr -d '\r'
((rc == 0)) || fail "the full-disk tests failed (exit $rc)"
grep -q '\[  PASSED  \] 2 tests' <<<"$(tr -d '\r' <<<"$out")" || fail "the full-disk test did not run"
echo "PASS"
