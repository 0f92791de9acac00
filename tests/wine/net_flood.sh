#!/usr/bin/env bash
# vexa.exe's commands on a network serial server that sends IAC WILL ECHO without pause and never
# reads: over RFC 2217 the command ends by itself (no drive answers, exit 3), over raw TCP the
# flood is a wrong echo (exit 1), and Ctrl+C (SIGINT to the process) in the middle of the
# connection's set-up ends it with 130.
#
# usage: bash net_flood.sh <wine64> <vexa.exe> <source dir>   (WINEPREFIX set by the caller)
source "$(dirname "$0")/lib/wine.bash" "$@"
if ! command -v python3 >/dev/null; then
  echo "SKIP: python3 is not installed (the flooding server)"
  exit 77
fi
CTL=$(mktemp -d)
wine_at_exit 'rm -rf "$CTL"'

# The server: prints its port, notes every connection in $CTL/connections, floods each.
python3 - "$CTL/connections" >"$CTL/port" <<'PY' &
import socket, sys, threading
marker = sys.argv[1]
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(4)
print(listener.getsockname()[1], flush=True)
flood = b"\xff\xfb\x01" * 20000
def serve(client):
    with open(marker, "a") as f:
        f.write("connected\n")
    try:
        while True:
            client.sendall(flood)
    except OSError:
        pass
while True:
    client, _ = listener.accept()
    threading.Thread(target=serve, args=(client,), daemon=True).start()
PY
SERVER=$!
wine_at_exit 'kill $SERVER 2>/dev/null'
for ((i = 0; i < 100; i++)); do
  [[ -s "$CTL/port" ]] && break
  sleep 0.1
done
PORT=$(head -1 "$CTL/port")
[[ -n "$PORT" ]] || fail "the flooding server did not start"

RC=0 ERR=
run() {
  (cd "$CTL" && timeout -s KILL 120 "$WINE" "$EXE" "$@" >"$CTL/out" 2>"$CTL/err" </dev/null)
  RC=$?
  ERR=$(tr -d '\r' <"$CTL/err")
  ((RC != 137)) || fail "vexa.exe $* did not end within 120 s"
}

run --com1 "rfc2217:127.0.0.1:$PORT" --baud 9600 --address 1 get P41
((RC == 3)) || fail "rfc2217 flood: exit $RC, expected 3 ($ERR)"
run --com1 "tcp:127.0.0.1:$PORT" --baud 9600 --address 1 get P41
((RC == 1)) || fail "tcp flood: exit $RC, expected 1 ($ERR)"

# Ctrl+C once the server has the connection, while the set-up is being flooded.
: >"$CTL/connections"
(cd "$CTL" && exec "$WINE" "$EXE" --com1 "rfc2217:127.0.0.1:$PORT" --baud 9600 --address 1 get P41 \
  >"$CTL/out" 2>"$CTL/err" </dev/null) &
pid=$!
for ((i = 0; i < 600; i++)); do
  [[ -s "$CTL/connections" ]] && break
  sleep 0.1
done
[[ -s "$CTL/connections" ]] || { kill -KILL $pid; fail "vexa.exe did not connect within 60 s"; }
kill -INT $pid
for ((i = 0; i < 300; i++)); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill -0 $pid 2>/dev/null && { kill -KILL $pid; fail "vexa.exe did not end within 30 s of Ctrl+C"; }
wait $pid
RC=$?
ERR=$(tr -d '\r' <"$CTL/err")
((RC == 130)) || fail "Ctrl+C: exit $RC, expected 130 ($ERR)"
[[ "$ERR" == *"vexa: interrupted"* ]] || fail "Ctrl+C: stderr is '$ERR'"
echo "PASS"
