#!/usr/bin/env bash
# vexa.exe's line options under Wine, in a real console (tmux), with the Linux vexa-sim behind
# COM7 of the prefix ($WINEPREFIX/dosdevices/com7 leads to its pseudo-terminal):
#   --trace FILE    the on-line start writes every byte sent and received, in the form the Linux
#                   tool writes, with the drive's own values in its answers;
#   --local-echo    behind an adapter that gives back every byte (vexa-sim --adapter-echo), the
#                   drive search finds the drive at its rate and address; the trace shows the
#                   adapter's copies that the tool left out;
#   a trace file that takes nothing (Wine's Z:\dev\full): the window says so once, the tool goes
#                   on and ends with 0, and the reason follows on stderr.
#
# usage: bash trace_echo.sh <wine64> <vexa.exe> <source dir>   (WINEPREFIX set by the caller)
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
vt_init winetrace
dev_init
[[ -d "$PREFIX/dosdevices" ]] || fail "no Wine prefix at $PREFIX"
# COM7 of this prefix is this script's (com_port.sh has COM5, commands.sh COM6): it leads to the simulated drive's
# link while it runs.
COM_LINK=$PREFIX/dosdevices/com7
ln -sfn "$LINE" "$COM_LINK"
trap 'dev_cleanup; rm -f "$COM_LINK"; rm -rf "$RUNNER_DIR"' EXIT

bar="   File     Parameter   Manuell   Terminal   Optionen     Hilfe       Ende"

# A control command to the running vexa-sim, waited for until it is answered "ok".
sim_ctl() {
  local before i
  before=$(grep -c '^ok$' "$CTL/sim.out")
  printf '%s\n' "$1" >"$CTL/ctl"
  for ((i = 0; i < 50; i++)); do
    (($(grep -c '^ok$' "$CTL/sim.out") > before)) && return 0
    sleep 0.1
  done
  fail "vexa-sim did not take \"$1\": $(cat "$CTL/sim.out")"
}

# The texts of the trace's records in one direction, joined in their order: what went over the
# line that way, however the quiet times cut it into records.
trace_joined() { sed -n "s/^[0-9:.]\{12\} COM1 $2 //p" "$1" | tr -d '\n'; }

# Waits until the trace holds TEXT in the direction given.
wait_traced() {
  local file=$1 dir=$2 text=$3 limit=${4:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    [[ "$(trace_joined "$file" "$dir")" == *"$text"* ]] && return 0
    sleep 0.1
  done
  echo "--- $file ---"
  cat "$file"
  fail "the trace does not show \"$text\" ($dir) within $limit s"
}

# Ends through " Ende" on the bar; the tool exits with 0.
end_tool() {
  key Right Right Right Right Right Right
  wait_attr 71 1 3A
  key Enter
  wait_exit 0 20
}

step "--trace: the on-line start through COM7"
sim_start --baud 19200 --control "$CTL/ctl"
# A value of the drive's own that no default has, to find in its answer.
sim_ctl "set P41=4321"
vt_cfg 1 19200 1
vt_start --com1 COM7 --trace line.trc
wait_for "BRAXOLT" 60
key Space
wait_for "(2) oder Daten aus Config-File" 10
key 2
wait_at 1 1 "$bar" 60
wait_gone "Bitte warten" 60
wait_at 1 25 " COM1 COM7   19200 Baud   Antrieb 1" 5
TRACE=$WORK/line.trc
# The start's last command (the language command) is written once the line has been quiet,
# while the tool waits for a key at the bar: that wait ends for the trace's quiet time too.
wait_traced "$TRACE" '<' "#1p265=0<0D><0A>ok0<0A><0D>" 5
wait_traced "$TRACE" '>' "#1<0D>" 5
wait_traced "$TRACE" '<' "#1<0D><0A>ok0<0A><0D>" 5
wait_traced "$TRACE" '>' "#P41?<0D>#P42?<0D>" 5
wait_traced "$TRACE" '<' "#P41?<0D><0A>P41=4321.0000<0A><0D>#P42?<0D><0A>P42=" 5

step "--trace: the form of the file"
[[ "$(sed -n 1p "$TRACE")" =~ ^#\ vexa\ line\ trace,\ started\ ([0-9]{4}-[0-9]{2}-[0-9]{2})\ ([0-9]{2}):([0-9]{2}):([0-9]{2})$ ]] ||
  fail "the first line is no heading: $(sed -n 1p "$TRACE")"
started=$((10#${BASH_REMATCH[2]} * 3600 + 10#${BASH_REMATCH[3]} * 60 + 10#${BASH_REMATCH[4]}))
[[ "$(sed -n 2p "$TRACE")" == "# > sent by the tool, < received; bytes other than printable ASCII (and <) as <hex>" ]] ||
  fail "the second line: $(sed -n 2p "$TRACE")"
grep -q $'\r' "$TRACE" && fail "the trace has CR bytes: its lines end with LF alone, as on Linux"
bad=$(sed 1,2d "$TRACE" | grep -Ev '^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} COM1 [<>] ([ -;=-~]|<[0-9A-F]{2}>)+$')
[[ -z "$bad" ]] || fail "lines not in the trace's form: $bad"
# Each record has the time of its first byte: the first is the address command, sent after the
# start, and every record follows the one before (on one day: the test does not run at midnight).
first=$(sed -n 3p "$TRACE")
[[ "$first" == *" COM1 > #"* ]] || fail "the first record is not the address command: $first"
prev=$((started * 1000))
while IFS= read -r line; do
  t=$(((10#${line:0:2} * 3600 + 10#${line:3:2} * 60 + 10#${line:6:2}) * 1000 + 10#${line:9:3}))
  if ((t + 1000 < prev || t > prev + 120000)); then
    fail "the record \"$line\" is not in time after $((prev / 1000)) s of the day"
  fi
  ((t > prev)) && prev=$t
done < <(sed 1,2d "$TRACE")
end_tool
vt_end_session
sim_stop

step "--local-echo: the search behind an echoing adapter"
# The adapter's copy of each probe comes back at every rate; only the drive's echo at its own
# rate may count. Without the option the copies pass for an echo at every rate, and the search
# settles on a wrong one.
sim_start --baud 9600 --adapter-echo --control "$CTL/ctl"
rm -f "$WORK/VEXA.CFG"
vt_start --com1 COM7 --local-echo --trace echo.trc
wait_for "BRAXOLT" 60
key Space
wait_for "(1) Baudrate und Adressen" 10
key 1
wait_at 31 11 "Baudrate: 9600" 90
wait_at 31 13 "Adresse :1 " 60
wait_at 1 1 "$bar" 30
wait_gone "Bitte warten" 30
wait_at 1 25 " COM1 COM7   9600 Baud   Antrieb 1" 5
expect_none "Antrieb meldet" "Kommunikation" "Fehler Lesen"
grep -qx $'9600\r' "$WORK/VEXA.CFG" || fail "VEXA.CFG has not the rate found: $(od -c "$WORK/VEXA.CFG")"
# The line had both copies of every byte; the tool saw one.
wait_traced "$WORK/echo.trc" '<' "##11<0D><0D><0A>ok0<0A><0D>" 5

step "--local-echo: the parameter editor reads the drive through the adapter"
sim_ctl "set P41=2468"
key P
wait_for "VEXA Parameter" 5
key Down
wait_attr 13 4 3A
key Enter
wait_for "Adresse" 10
key Enter
wait_at 2 3 "P11: Fehler - Klasse-1:" 30
wait_for "Nächste Seite (Pgdn)" 30
find_text "P41:"
[[ "$(row "$FOUND_ROW")" == *"2468.0000"* ]] || fail "the editor does not show the drive's P41 (2468)"
wait_traced "$WORK/echo.trc" '<' "##PP4411??<0D><0D><0A>P41=2468.0000<0A><0D>" 5
key Escape
wait_for "Parameter in VEXA-EEPROM speichern (Y/N)" 10
key n
wait_for "VEXA-Parameter in File speichern (Y/N)" 5
key n
wait_gone "VEXA-Parameter in File speichern" 5
wait_for "VEXA Parameter" 5
key Escape
wait_gone "VEXA Parameter" 5
expect_none "Antrieb meldet" "Kommunikation" "Fehler Lesen"
end_tool
vt_end_session
sim_stop

step "a trace that takes nothing: the window once, the reason after the end"
vt_start --com1 COM199 --trace 'Z:\dev\full'
wait_for "BRAXOLT" 60
key Space
wait_for "(3) oder kein Antrieb angeschlossen" 10
key 3
wait_for "Protokoll kann nicht geschrieben werden:" 10
wait_for 'Z:\dev\full: Datenträger voll' 2
key Enter
wait_gone "Protokoll kann nicht geschrieben werden:" 5
# The COM port that is not there has its own window, once.
wait_for "Gerät nicht gefunden (COM199)" 10
key Space
wait_at 1 1 "$bar" 10
wait_gone "nicht gefunden" 5
expect_none "Protokoll kann nicht"
end_tool
# The reason with its umlaut: the message goes to the console as characters, not as bytes that
# the console would read in its own code page.
n=$(screen | grep -cF 'vexa: Protokoll Z:\dev\full kann nicht geschrieben werden: Datenträger voll')
((n == 1)) || fail "the trace's failure is on stderr $n times"
echo "ok"
