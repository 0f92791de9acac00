#!/usr/bin/env bash
# vexa.exe on a COM port under Wine, in a real console (tmux): Wine maps COM5 to a Unix device
# through the link $WINEPREFIX/dosdevices/com5, and the Linux vexa-sim stands behind it on its
# pseudo-terminal. The drive search (answer "1") finds the drive at 19200 baud through COM5 and
# writes what it found; the jog screen shows the drive and a jog moves it; the simulated drive
# stopped shows "kein Antrieb" there, and started again the screen reconnects by itself and reads
# the new drive's position.
#
# usage: bash com_port.sh <wine64> <vexa.exe> <source dir>   (WINEPREFIX set by the caller)
# The Linux vexa-sim is taken from $VEXA_LINUX_SIM, else <source dir>/build/vexa-sim.
WINE=$1
EXE=$(realpath "$2")
SIM=${VEXA_LINUX_SIM:-$3/build/vexa-sim}
if [[ ! -x "$WINE" ]]; then
  echo "SKIP: wine64 is not installed (Debian package wine64)"
  exit 77
fi
if ! command -v tmux >/dev/null; then
  echo "SKIP: tmux is not installed"
  exit 77
fi
if [[ ! -x "$SIM" ]]; then
  echo "SKIP: no Linux vexa-sim at $SIM (make build)"
  exit 77
fi
PREFIX=${WINEPREFIX:?WINEPREFIX must be set}
RUNNER_DIR=$(mktemp -d)
cat >"$RUNNER_DIR/vexa" <<RUNNER
#!/bin/sh
exec env WINEPREFIX=$(printf '%q' "$PREFIX") WINEDEBUG=-all \
  WINEDLLOVERRIDES=mscoree,mshtml= $(printf '%q' "$WINE") $(printf '%q' "$EXE") "\$@"
RUNNER
chmod +x "$RUNNER_DIR/vexa"
set -- "$RUNNER_DIR/vexa" "$SIM" "$3"
source "$(dirname "$0")/../terminal/lib/tmux.bash"
source "$(dirname "$0")/../terminal/lib/device.bash"
vt_init winecom
dev_init
COM_LINK=$PREFIX/dosdevices/com5
[[ -d "$PREFIX/dosdevices" ]] || fail "no Wine prefix at $PREFIX"
# COM5 of this prefix is this script's: it leads to the simulated drive's link while it runs.
ln -sfn "$LINE" "$COM_LINK"
trap 'dev_cleanup; rm -f "$COM_LINK"; rm -rf "$RUNNER_DIR"' EXIT

# The search tries the rates from 1200 up; each rate without an answer costs a few failed
# character waits, so 19200 is reached after a while.
sim_start --baud 19200
vt_start --com1 COM5

step "drive search through COM5"
wait_for "BRAXOLT" 60
key Space
wait_for "(1) Baudrate und Adressen" 10
started=$(date +%s%N)
key 1
wait_at 31 11 "Baudrate: 19200" 90
wait_at 31 13 "Adresse :1 " 60
bar="   File     Parameter   Manuell   Terminal   Optionen     Hilfe       Ende"
wait_at 1 1 "$bar" 30
wait_gone "Bitte warten" 20
echo "search and start through COM5 under Wine: $((($(date +%s%N) - started) / 1000000)) ms"
# The search wrote what it found: 19200 baud, drive 1 (Windows line ends).
grep -qx $'19200\r' "$WORK/VEXA.CFG" || fail "VEXA.CFG has not the rate found: $(od -c "$WORK/VEXA.CFG")"
wait_at 1 25 " COM1 COM5   19200 Baud   Antrieb 1" 5

step "jog screen with the drive"
key M
wait_at 62 14 "Antrieb Nr." 15
expect_at 62 15 "     1"
wait_at 58 23 "Pos:0.0000" 10
key F3
wait_change 58 23 "Pos:0.0000" 10
key F3

step "drive gone: kein Antrieb"
sim_stop
limit=$(waits_limit 1)
for ((i = 0; i < 6 * limit * 10; i++)); do
  # Each failed poll is a box closed by a key: mostly "Fehler Lesen"; on a busy machine Wine
  # passes the hang-up on late, and the poll under way then ends as no answer or a communication
  # error (their boxes close with "ok", Enter; the read-error box with any key).
  for box in "Fehler Lesen" "Kommunikation !" "sich nicht !"; do
    if screen | grep -qF "$box"; then
      key Enter
      wait_gone "$box" "$SLACK_S"
    fi
  done
  [[ "$(text_at 62 14 12)" == "kein Antrieb" ]] && break
  sleep 0.1
done
wait_at 62 14 "kein Antrieb" 1
expect_alive

step "drive back: the jog screen reconnects through COM5"
sim_start --baud 19200
# The port is looked for again at most every 2 s; the next attempt then finds the drive.
wait_at 62 14 "Antrieb Nr." $(($(waits_limit 2) + 2))
expect_at 62 15 "     1"
wait_at 58 23 "Pos:0.0000" 10
expect_none "Fehler Lesen" "Antrieb meldet" "Kommunikation"
expect_alive
