#!/usr/bin/env bash
# vexa.exe on a network serial server under Wine, in a real console (tmux): the Linux vexa-sim
# on its pseudo-terminal behind ser2net on 127.0.0.1, vexa.exe's COM1 on ser2net's port.
#  - raw TCP (`tcp:`): the drive search (answer "1") finds the drive and the status line shows
#    it; the server's port keeps its own rate, so the drive answers whatever rate the tool sets.
#  - RFC 2217 (`rfc2217:`): the search's rate changes reach the server's port, so the drive is
#    found at its own rate of 19200; ser2net stopped, the jog screen shows "kein Antrieb";
#    started again on the same port, the screen connects again by itself. Idle at the menu on
#    the open connection, the tool uses next to no CPU.
#
# usage: bash rfc2217_scan.sh <wine64> <vexa.exe> <source dir>   (WINEPREFIX set by the caller)
# The Linux vexa-sim is taken from $VEXA_LINUX_SIM, else <source dir>/build/vexa-sim.
source "$(dirname "$0")/lib/wine.bash" "$@"
wine_need tmux sim
SER2NET=
for p in /usr/sbin/ser2net /usr/bin/ser2net /usr/local/sbin/ser2net /usr/local/bin/ser2net; do
  [[ -x "$p" ]] && SER2NET=$p && break
done
if [[ -z "$SER2NET" ]]; then
  echo "SKIP: ser2net is not installed (Debian package ser2net)"
  exit 77
fi
wine_console winenet sim
SER2NET_PID=
ser2net_stop() {
  [[ -n "$SER2NET_PID" ]] || return 0
  kill "$SER2NET_PID" 2>/dev/null
  wait "$SER2NET_PID" 2>/dev/null
  SER2NET_PID=
}
wine_at_exit ser2net_stop

# Whether something listens on 127.0.0.1:$1, read from /proc without connecting: ser2net opens
# the device for each connection, and a probe would hold it.
listening() {
  local want
  want=$(printf '0100007F:%04X' "$1")
  awk -v w="$want" '$2 == w && $4 == "0A" { found = 1 } END { exit !found }' /proc/net/tcp
}

# A port on 127.0.0.1 that nobody listens on now.
free_port() {
  local p
  while :; do
    p=$((20000 + RANDOM % 40000))
    listening "$p" || break
  done
  echo "$p"
}

# ser2net_start MODE PORT: ser2net in the foreground (-n), no lock files (-u), for the pty link
# $LINE; its port starts at 9600 baud. Byte for byte, no holding back (chardelay off): the
# protocol sends one byte and waits for its echo.
ser2net_start() {
  local mode=$1 port=$2 accepter=tcp i
  [[ "$mode" == rfc2217 ]] && accepter="telnet(rfc2217),tcp"
  cat >"$CTL/ser2net.yaml" <<YAML
connection: &vexa
  accepter: $accepter,127.0.0.1,$port
  connector: serialdev,$LINE,9600n81,local
  options:
    chardelay: false
YAML
  "$SER2NET" -n -u -P "$CTL/ser2net.pid" -c "$CTL/ser2net.yaml" >"$CTL/ser2net.log" 2>&1 &
  SER2NET_PID=$!
  for ((i = 0; i < 100; i++)); do
    listening "$port" && return 0
    kill -0 "$SER2NET_PID" 2>/dev/null || fail "ser2net ended at start: $(cat "$CTL/ser2net.log")"
    sleep 0.1
  done
  fail "ser2net does not listen on port $port: $(cat "$CTL/ser2net.log")"
}

# search SPEC [BAUD]: the splash, answer "1", the search through the server (the rate found
# shown, when given) to the main menu bar.
search() { wine_search "through $1" "${2:-}" 120 30 20; }

# From the bar: File -> "Ende"; the tool ends with 0.
end_through_file() {
  key PageUp
  wait_attr 4 1 3A
  key Enter
  wait_for "Öffnen Programm VEXA"
  key E
  key Enter
  wait_exit 0
}

# Raw TCP: the server's port stays at 9600, the drive's rate; the rates the tool tries do not
# reach it, so the rate the search settles on is its own choice and not checked.
sim_start --baud 9600
PORT=$(free_port)
ser2net_start raw "$PORT"
SPEC="tcp:127.0.0.1:$PORT"

step "drive search through $SPEC"
vt_start --com1 "$SPEC"
search "$SPEC"
wait_at 1 25 " COM1 $SPEC   " 5
row 25 | grep -qF "Baud   Antrieb 1" || fail "the status line shows no drive: $(row 25)"
echo "status line: $(row 25)"
step "end"
end_through_file
vt_end_session
ser2net_stop
sim_stop

# RFC 2217: the drive answers at 19200 only; the search's rate changes reach the server's port.
sim_start --baud 19200
PORT=$(free_port)
ser2net_start rfc2217 "$PORT"
SPEC="rfc2217:127.0.0.1:$PORT"
rm -f "$WORK/VEXA.CFG"

step "drive search through $SPEC"
vt_start --com1 "$SPEC"
search "$SPEC" 19200
grep -qx $'19200\r' "$WORK/VEXA.CFG" || fail "VEXA.CFG has not the rate found: $(od -c "$WORK/VEXA.CFG")"
wait_at 1 25 " COM1 $SPEC   19200 Baud   Antrieb 1" 5
echo "status line: $(row 25)"

step "idle at the menu on the open connection"
# The socket's event is waited on with the console: nothing spins while the line is quiet.
expect_idle 5 10

step "jog screen with the drive"
key M
wine_jog_drive 15

step "server gone: kein Antrieb"
ser2net_stop
wine_wait_offline
expect_alive
echo "server stopped: kein Antrieb"

step "server back: the jog screen connects again through $SPEC"
ser2net_start rfc2217 "$PORT"
# A connection is tried again at most every 2 s, inside the screen's reconnect attempts.
wine_jog_drive $(($(waits_limit 3) + 5))
expect_none "Fehler Lesen" "Antrieb meldet" "Kommunikation"
expect_alive
echo "server started again: connected, $(text_at 58 23 10)"
