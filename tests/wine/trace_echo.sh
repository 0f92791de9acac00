#!/usr/bin/env bash
# vexa.exe's line options under Wine, in a real console (tmux), with the Linux vexa-sim behind
# COM7 of the prefix ($WINEPREFIX/dosdevices/com7 leads to its pseudo-terminal):
#   --trace FILE    the on-line start writes every byte sent and received, in the form the Linux
#                   tool writes, with the drive's own values in its answers;
#   --local-echo    behind an adapter that gives back every byte (vexa-sim --adapter-echo), the
#                   drive search finds the drive at its rate and address; the trace shows the
#                   adapter's copies that the tool left out;
#   a COM port as the trace (--trace COM1): refused before it is opened, the window says so
#                   once, the tool goes on and ends with 0, and the reason follows on stderr
#                   (a full disk: the file tests of tests/wine/full_disk.sh).
#
# usage: bash trace_echo.sh <wine64> <vexa.exe> <source dir>   (WINEPREFIX set by the caller)
# The Linux vexa-sim is taken from $VEXA_LINUX_SIM, else <source dir>/build/vexa-sim.
source "$(dirname "$0")/lib/wine.bash" "$@"
wine_console winetrace sim
# COM7 of this prefix is this script's (com_port.sh has COM5, commands.sh COM6): it leads to the
# simulated drive's link while it runs.
wine_com 7

# The texts of the trace's records in one direction, joined in their order: what went over the
# line that way, however the quiet times cut it into records.
trace_joined() { tr -d '\r' <"$1" | sed -n "s/^[0-9:.]\{12\} COM1 $2 //p" | tr -d '\n'; }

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

step "--trace: the on-line start through COM7"
sim_start --baud 19200 --control "$PIPE"
# A value of the drive's own that no default has, to find in its answer.
sim_ctl "set P41=4321"
vt_cfg 1 19200 1
vt_start --com1 COM7 --trace line.trc
wait_for "BRAXOLT" 60
key Space
wait_for "(2) oder Daten aus Config-File" 10
key 2
wait_at 1 1 "$BAR" 60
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
# A Windows text file: every line ends in CR LF, and there is no other CR; the lines are the
# Linux trace's.
[[ $(grep -c $'\r$' "$TRACE") == $(wc -l <"$TRACE") ]] || fail "a line of the trace does not end in CR LF"
[[ $(tr -cd '\r' <"$TRACE" | wc -c) == $(wc -l <"$TRACE") ]] || fail "the trace has a CR that ends no line"
LF_TRACE=$WORK/line-lf.trc
tr -d '\r' <"$TRACE" >"$LF_TRACE"
TRACE=$LF_TRACE
[[ "$(sed -n 1p "$TRACE")" =~ ^#\ vexa\ line\ trace,\ started\ ([0-9]{4}-[0-9]{2}-[0-9]{2})\ ([0-9]{2}):([0-9]{2}):([0-9]{2})$ ]] ||
  fail "the first line is no heading: $(sed -n 1p "$TRACE")"
started=$((10#${BASH_REMATCH[2]} * 3600 + 10#${BASH_REMATCH[3]} * 60 + 10#${BASH_REMATCH[4]}))
[[ "$(sed -n 2p "$TRACE")" == "# > sent by the tool, < received; bytes other than printable ASCII (and <) as <hex>" ]] ||
  fail "the second line: $(sed -n 2p "$TRACE")"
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
wine_end_ende 20
vt_end_session
sim_stop

step "--local-echo: the search behind an echoing adapter"
# The adapter's copy of each probe comes back at every rate; only the drive's echo at its own
# rate may count. Without the option the copies pass for an echo at every rate, and the search
# settles on a wrong one.
sim_start --baud 9600 --adapter-echo --control "$PIPE"
rm -f "$WORK/VEXA.CFG"
vt_start --com1 COM7 --local-echo --trace echo.trc
wine_search "through COM7 with --local-echo" 9600 60 30 30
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
wine_end_ende 20
vt_end_session
sim_stop

step "a COM port as the trace: refused, the window once, the reason after the end"
vt_start --com1 COM199 --trace COM1
wait_for "BRAXOLT" 60
key Space
wait_for "(3) oder kein Antrieb angeschlossen" 10
key 3
wait_for "Protokoll kann nicht geschrieben werden:" 10
wait_for 'COM1: ein Gerät, keine Datei' 2
key Enter
wait_gone "Protokoll kann nicht geschrieben werden:" 5
# The COM port that is not there has its own window, once.
wait_for "Gerät nicht gefunden (COM199)" 10
key Space
wait_at 1 1 "$BAR" 10
wait_gone "nicht gefunden" 5
expect_none "Protokoll kann nicht"
wine_end_ende 20
# The reason with its umlaut: the message goes to the console as characters, not as bytes that
# the console would read in its own code page.
n=$(screen | grep -cF 'vexa: Protokoll COM1 kann nicht geschrieben werden: ein Gerät, keine Datei')
((n == 1)) || fail "the trace's failure is on stderr $n times"
echo "ok"
