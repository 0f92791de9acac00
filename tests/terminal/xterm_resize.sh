#!/usr/bin/env bash
# In a real xterm (under Xvfb) that allows window operations: a window of 80 x 24 grows to
# 80 x 25 when vexa starts and gets its old size back when vexa ends (here by SIGTERM, the path
# a closed session takes). Skipped (exit 77) where xterm or Xvfb is not installed.
#
# usage: bash xterm_resize.sh <vexa> <vexa-sim> <source dir>
set -u
VEXA=$(realpath "$1")
if ! command -v xterm >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "SKIP: xterm or Xvfb not installed"
  exit 77
fi
CTL=$(mktemp -d)
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$CTL"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# A display number of Xvfb's own choosing, so that scripts run side by side.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$CTL/display" 2>/dev/null &
PIDS+=($!)
for ((i = 0; i < 100; i++)); do
  [[ -s "$CTL/display" ]] && break
  sleep 0.1
done
[[ -s "$CTL/display" ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$CTL/display")

# Inside the xterm: the size before, while vexa runs (once it has grown, or after 5 s) and after
# it ended (once it is back, or after 5 s).
mkdir "$CTL/work"
cat >"$CTL/run.sh" <<END_OF_RUNNER
stty size >"$CTL/before"
size_until() {
  local i
  for ((i = 0; i < 50; i++)); do
    [[ "\$(stty size </dev/tty)" == "\$1" ]] && break
    sleep 0.1
  done
  stty size </dev/tty >"\$2"
}
( size_until "25 80" "$CTL/during"; kill -TERM "\$(cat "$CTL/vexa.pid")" ) &
cd "$CTL/work"
sh -c 'echo \$\$ >"$CTL/vexa.pid"; exec "$VEXA" --sim'
echo \$? >"$CTL/exit"
size_until "24 80" "$CTL/after"
END_OF_RUNNER
xterm -xrm 'XTerm*allowWindowOps: true' -geometry 80x24 -e bash "$CTL/run.sh" 2>/dev/null &
PIDS+=($!)
for ((i = 0; i < 200; i++)); do
  [[ -s "$CTL/after" ]] && break
  sleep 0.1
done
[[ -s "$CTL/after" ]] || fail "vexa did not end in the xterm (before: $(cat "$CTL/before" 2>/dev/null))"
[[ "$(cat "$CTL/before")" == "24 80" ]] || fail "the xterm opened at $(cat "$CTL/before"), not 24 rows"
[[ "$(cat "$CTL/during")" == "25 80" ]] || fail "the xterm did not grow: $(cat "$CTL/during") while vexa ran"
[[ "$(cat "$CTL/exit")" == "143" ]] || fail "vexa ended with $(cat "$CTL/exit"), expected 143 (SIGTERM)"
[[ "$(cat "$CTL/after")" == "24 80" ]] || fail "the old size did not come back: $(cat "$CTL/after")"
echo "ok"
