#!/usr/bin/env bash
# The link benchmark's 69-query burst through COM5 of vexa.exe's Windows code under Wine: the
# Linux vexa-sim stands behind COM5 of the prefix (the link $WINEPREFIX/dosdevices/com5 to its
# pseudo-terminal), paced at each rate, and bench_link_com.exe runs the burst RUNS times. The
# figure includes Wine's serial layer and the pseudo-terminal behind it.
#
# usage: bash wine_com_bench.sh <wine64> <bench_link_com.exe> <Linux vexa-sim> [RUNS [RATE...]]
# (WINEPREFIX set by the caller; made with wineboot when it is not there yet)
set -u
WINE=$1
EXE=$(realpath "$2")
SIM=$(realpath "$3")
RUNS=${4:-3}
shift $(($# < 4 ? $# : 4))
RATES=("$@")
((${#RATES[@]})) || RATES=(9600 19200 38400)
PREFIX=${WINEPREFIX:?WINEPREFIX must be set}
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
[[ -x "$WINE" ]] || { echo "wine64 is not installed (Debian package wine64)" >&2; exit 1; }
[[ -d "$PREFIX/dosdevices" ]] || "$WINE" wineboot --init || exit 1
SCRATCH=$(mktemp -d)
LINE=$SCRATCH/line
COM_LINK=$PREFIX/dosdevices/com5
SIM_PID=
cleanup() {
  [[ -n "$SIM_PID" ]] && kill "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null
  rm -f "$COM_LINK"
  rm -rf "$SCRATCH"
}
trap cleanup EXIT
rc=0
for rate in "${RATES[@]}"; do
  "$SIM" --baud "$rate" --link "$LINE" </dev/null >"$SCRATCH/sim.out" 2>"$SCRATCH/sim.err" &
  SIM_PID=$!
  for ((i = 0; i < 50; i++)); do
    [[ -L "$LINE" && -c "$LINE" && -s "$SCRATCH/sim.out" ]] && break
    sleep 0.1
  done
  [[ -c "$LINE" ]] || { echo "vexa-sim gave no device: $(cat "$SCRATCH/sim.err")" >&2; exit 1; }
  ln -sfn "$LINE" "$COM_LINK"
  echo "COM5 under Wine ($("$WINE" --version 2>/dev/null)):"
  # Wine's own notes on stderr are kept out of the figures, shown only when the run fails.
  if ! "$WINE" "$EXE" COM5 "$rate" "$RUNS" 2>"$SCRATCH/wine.err"; then
    rc=1
    cat "$SCRATCH/wine.err" >&2
  fi
  kill "$SIM_PID" 2>/dev/null
  wait "$SIM_PID" 2>/dev/null
  SIM_PID=
done
exit $rc
