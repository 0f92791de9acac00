#!/usr/bin/env bash
# The link benchmark's 69-query burst through COM5 of vexa.exe's Windows code under Wine: the
# Linux vexa-sim stands behind COM5 of the prefix (the link $WINEPREFIX/dosdevices/com5 to its
# pseudo-terminal), paced at each rate, and bench_link_com.exe runs the burst RUNS times; then
# the bare Win32 client (bare_com_client.exe, beside it) runs the same queries RUNS times on the
# same port, and the medians of both are set side by side. Both figures include Wine's serial
# layer and the pseudo-terminal behind it; what differs is the tool's own cost.
#
# usage: bash wine_com_bench.sh <wine64> <bench_link_com.exe> <Linux vexa-sim> [RUNS [RATE...]]
# (WINEPREFIX set by the caller; made with wineboot when it is not there yet)
set -u -o pipefail
WINE=$1
EXE=$(realpath "$2")
BARE=$(dirname "$EXE")/bare_com_client.exe
SIM=$(realpath "$3")
RUNS=${4:-3}
shift $(($# < 4 ? $# : 4))
RATES=("$@")
((${#RATES[@]})) || RATES=(9600 19200 38400)
PREFIX=${WINEPREFIX:?WINEPREFIX must be set}
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
[[ -x "$WINE" ]] || { echo "wine64 is not installed (Debian package wine64)" >&2; exit 1; }
[[ -f "$BARE" ]] || { echo "no $BARE (cmake --build build-windows --target bare_com_client)" >&2; exit 1; }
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
# The median of the "measured N ms" figures of a run's lines.
median() {
  sed -n 's/.*measured *\([0-9.]*\) ms.*/\1/p' "$1" | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}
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
  if ! "$WINE" "$EXE" COM5 "$rate" "$RUNS" 2>"$SCRATCH/wine.err" | tee "$SCRATCH/tool.out"; then
    rc=1
    cat "$SCRATCH/wine.err" >&2
  fi
  if ! "$WINE" "$BARE" COM5 "$rate" "$RUNS" 2>"$SCRATCH/wine.err" | tee "$SCRATCH/bare.out"; then
    rc=1
    cat "$SCRATCH/wine.err" >&2
  fi
  tool_ms=$(median "$SCRATCH/tool.out")
  bare_ms=$(median "$SCRATCH/bare.out")
  if [[ -n "$tool_ms" && -n "$bare_ms" ]]; then
    awk -v r="$rate" -v t="$tool_ms" -v b="$bare_ms" \
      'BEGIN { printf "median   %5d baud: tool %8.1f ms, bare client %8.1f ms, tool %+.1f %%\n", r, t, b, 100 * (t - b) / b }'
  fi
  kill "$SIM_PID" 2>/dev/null
  wait "$SIM_PID" 2>/dev/null
  SIM_PID=
done
exit $rc
