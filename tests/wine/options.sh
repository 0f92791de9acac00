#!/usr/bin/env bash
# vexa.exe's command line under Wine: --help, --version, a bad option, a bad language, the port list, a command
# on a COM port that is not there, a command on the simulated drive, a trace file that cannot be
# made, a COM port as the trace (refused before anything is sent), each with its exit code and the
# first line it prints; a file name outside the ANSI code page.
#
# usage: bash options.sh <wine64> <vexa.exe> <source dir>   (WINEPREFIX set by the caller)
source "$(dirname "$0")/lib/wine.bash" "$@"

failed=0
# arguments | exit code | stream | text the first line of that stream starts with
cases=(
  "--help|0|out|Usage: vexa [OPTIONS]"
  "--version|0|out|vexa 1.0.0"
  "--bogus|2|err|vexa: unknown option '--bogus' (try --help)"
  "--com1|2|err|vexa: "
  "--lang fr|2|err|vexa: option --lang needs de or en (try --help)"
  "--lang en --sim --port 1 --baud 9600 --address 1 get P41|0|out|P41=1000.0000"
  "--list-ports|0|out|"
  "--sim --port 1 --baud 9600 --address 1 get P41|0|out|P41=1000.0000"
  "--sim --port 1 --baud 9600 --address 1 get P99999|1|err|vexa: P99999: drive 1 (COM1 Simulation, 9600 baud) gave no value"
  "--com1 COM9 get P41|3|err|vexa: cannot open COM1 COM9: "
  "--trace no/such/folder/line.log|1|err|vexa: cannot write the trace: no/such/folder/line.log: "
  "--sim --port 1 --baud 9600 --trace COM1 get P41|2|err|vexa: cannot write the trace COM1: a device, not a file"
)
scratch=$(mktemp -d)
wine_at_exit 'rm -rf "$scratch"'
for c in "${cases[@]}"; do
  IFS='|' read -r args code stream text <<<"$c"
  # shellcheck disable=SC2086
  timeout 60 "$WINE" "$EXE" $args >"$scratch/out" 2>"$scratch/err" </dev/null
  got=$?
  first=$(head -n 1 "$scratch/$stream" | tr -d '\r')
  if [[ $got != "$code" ]]; then
    echo "FAIL [$args]: exit code $got, expected $code"
    failed=1
  elif [[ "$first" != "$text"* ]]; then
    echo "FAIL [$args]: first line on std$stream is \"$first\", expected \"$text...\""
    failed=1
  fi
  # A refusal is one line, and nothing goes to the other stream.
  if [[ $stream == err ]] && [[ $(wc -l <"$scratch/err") -ne 1 || -s "$scratch/out" ]]; then
    echo "FAIL [$args]: expected one line on stderr and nothing on stdout"
    cat "$scratch/err" "$scratch/out"
    failed=1
  fi
  # The port list: Wine knows the ports of its prefix's dosdevices links (COM1 to /dev/ttyS0 and
  # so on) or none; every line names one port, and says whether it could be opened.
  if [[ $args == --list-ports ]]; then
    if [[ -s "$scratch/err" ]]; then
      echo "FAIL [$args]: printed on stderr:"
      cat "$scratch/err"
      failed=1
    fi
    port_line='^COM[0-9]+ +.*\((serial [^,]+, )?(free|in use|cannot be opened)\)$'
    if ! tr -d '\r' <"$scratch/out" | grep -Eqx 'No serial ports found\.' &&
       tr -d '\r' <"$scratch/out" | grep -Evq "$port_line"; then
      echo "FAIL [$args]: a line is not a port:"
      cat "$scratch/out"
      failed=1
    fi
    [[ -s "$scratch/out" ]] || { echo "FAIL [$args]: printed nothing"; failed=1; }
  fi
done

# The arguments come as UTF-16 (wmain): a file name with letters outside the ANSI code page (ł, ą,
# Ω; Wine's is 1252) is written under that name.
name='Włącznik-Ω.par'
(cd "$scratch" && timeout 60 "$WINE" "$EXE" --sim --port 1 --baud 9600 --address 1 params read "$name" \
  >"$scratch/out" 2>"$scratch/err" </dev/null)
got=$?
if [[ $got != 0 || ! -s "$scratch/$name" ]]; then
  echo "FAIL [params read $name]: exit code $got, files: $(ls "$scratch")"
  cat "$scratch/err"
  failed=1
elif ! grep -q '^P41=1000.0000' "$scratch/$name"; then
  echo "FAIL [params read $name]: the file is not the drive's:"
  head -3 "$scratch/$name"
  failed=1
fi
exit $failed
