# Shared set-up of the scripts that run vexa.exe under Wine (tests/wine/*.sh), called by ctest as
# `bash script <wine64> <vexa.exe> <source dir>` with WINEPREFIX set to the build's prefix.
# Sourced first, with the script's arguments:
#
#   source "$(dirname "$0")/lib/wine.bash" "$@"
#
# It sets WINE (wine64 behind the wrapper below), EXE (absolute), SRC and SIM (the Linux vexa-sim: $VEXA_LINUX_SIM, else
# <source dir>/build/vexa-sim), exports Wine's quiet settings and skips (exit 77) without wine64.
#
#   wine_need tmux|sim...        skips (exit 77) without tmux / without the Linux vexa-sim
#   wine_console NAME [sim]      vexa.exe in a real console: lib/tmux.bash and lib/device.bash of
#                                tests/terminal, whose vt_start ARGS then starts vexa.exe ARGS in
#                                Wine in the pane; with "sim" vexa-sim at $LINE (dev_init)
#   wine_scratch                 the same scratch directories and vexa-sim helpers for a script
#                                that runs vexa.exe without a console (no tmux needed)
#   wine_com N                   COM<N> of the prefix leads to vexa-sim's $LINE while the script
#                                runs; the scripts run at the same time, each with its own number
#   wine_at_exit CMD             CMD is run at exit, before what was registered earlier
#   sim_ctl CMD                  a control command to vexa-sim through $PIPE, waited for its "ok"
#   wine_search LABEL RATE ADDR_S BAR_S GONE_S
#                                splash, answer "1": the drive found at RATE (none: not checked),
#                                address 1, the main menu bar; prints how long it took
#   wine_wait_offline            on the jog screen with the line gone: closes the failed polls'
#                                boxes until window 23 says "kein Antrieb"
#   wine_type_program LINE...    a program typed into the open editor and checked on its screen
#   wine_jog_drive S             the jog screen shows drive 1 within S s, at position 0
#   wine_end_ende [S]            " Ende" chosen on the bar, the tool ends with 0 within S s
set -u
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=

WINE=$1
EXE=$(realpath "$2")
SRC=$(realpath "$3")
SIM=${VEXA_LINUX_SIM:-$3/build/vexa-sim}
WINE_LIB=$(dirname "${BASH_SOURCE[0]}")
TERMINAL_LIB=$WINE_LIB/../../terminal/lib

if [[ ! -x "$WINE" ]]; then
  echo "SKIP: wine64 is not installed (Debian package wine64)"
  exit 77
fi

# Until the terminal helpers bring their own (with the screen) or the script defines one.
fail() {
  echo "FAIL: $*"
  exit 1
}

WINE_EXIT=()
wine_exit() {
  local cmd
  for cmd in "${WINE_EXIT[@]}"; do eval "$cmd"; done
}
wine_at_exit() {
  WINE_EXIT=("$1" "${WINE_EXIT[@]}")
  trap wine_exit EXIT
}

# The prefix's wineserver is started by the first Wine program that finds none, and keeps that
# program's standard error. The scripts run at the same time in one prefix, so that may be the
# tmux pane of one script, or the stderr file of a command another checks. The server prints its
# list of objects there on SIGHUP, and it gets one whenever a pseudo-terminal that it opened for a
# COM port is hung up (a vexa-sim ending): it takes the first one it opens as its controlling
# terminal. So WINE is a small wrapper that first starts the server apart, reading and writing
# nothing (it returns at once when the server already runs), and then execs wine64 in its place.
WINE_REAL=$WINE
WINE_BIN=$(mktemp -d)
wine_at_exit 'rm -rf "$WINE_BIN"'
WINE_SERVER=$(dirname "$WINE_REAL")/wineserver64
[[ -x "$WINE_SERVER" ]] || WINE_SERVER=$(dirname "$WINE_REAL")/wineserver
cat >"$WINE_BIN/wine64" <<WRAPPER
#!/bin/sh
[ -x $(printf '%q' "$WINE_SERVER") ] && $(printf '%q' "$WINE_SERVER") </dev/null >/dev/null 2>&1
exec $(printf '%q' "$WINE_REAL") "\$@"
WRAPPER
chmod +x "$WINE_BIN/wine64"
WINE=$WINE_BIN/wine64

wine_need() {
  local what
  for what in "$@"; do
    case $what in
      tmux)
        if ! command -v tmux >/dev/null; then
          echo "SKIP: tmux is not installed"
          exit 77
        fi
        ;;
      sim)
        if [[ ! -x "$SIM" ]]; then
          echo "SKIP: no Linux vexa-sim at $SIM (make build)"
          exit 77
        fi
        ;;
      *) fail "wine_need: unknown need '$what'" ;;
    esac
  done
}

# The terminal helpers start "vexa ARGS": here a small runner that starts vexa.exe in Wine, in the
# build's prefix, without Wine's debug output on the terminal.
wine_console() {
  local name=$1 with_sim=${2:-}
  wine_need tmux
  [[ -n "$with_sim" ]] && wine_need sim
  PREFIX=${WINEPREFIX:?WINEPREFIX must be set}
  WINE_RUNNER=$(mktemp -d)
  cat >"$WINE_RUNNER/vexa" <<RUNNER
#!/bin/sh
exec env WINEPREFIX=$(printf '%q' "$PREFIX") WINEDEBUG=-all \
  WINEDLLOVERRIDES=mscoree,mshtml= $(printf '%q' "$WINE") $(printf '%q' "$EXE") "\$@"
RUNNER
  chmod +x "$WINE_RUNNER/vexa"
  # tmux.bash takes its vexa-sim from the second argument; a script without one passes the
  # runner, which it never starts as vexa-sim.
  local sim=$WINE_RUNNER/vexa
  [[ -n "$with_sim" ]] && sim=$SIM
  source "$TERMINAL_LIB/tmux.bash" "$WINE_RUNNER/vexa" "$sim" "$SRC"
  source "$TERMINAL_LIB/device.bash"
  vt_init "$name"
  if [[ -n "$with_sim" ]]; then
    dev_init
    wine_at_exit dev_cleanup
  else
    wine_at_exit vt_cleanup
  fi
  wine_at_exit 'rm -rf "$WINE_RUNNER"'
  PIPE=$CTL/control
}

# Without a console: $CTL (the script's notes and vexa-sim's output), $WORK (vexa.exe's working
# directory), $LINE and $PIPE for vexa-sim, and device.bash's sim_start / sim_stop. The screen's
# helpers of device.bash are not for these scripts.
wine_scratch() {
  wine_need sim
  PREFIX=${WINEPREFIX:?WINEPREFIX must be set}
  VEXA_SIM=$(realpath "$SIM")
  CTL=$(mktemp -d)
  WORK=$CTL/work
  mkdir "$WORK"
  PIPE=$CTL/control
  # What tmux.bash's cleanup does when there is no pane: the scratch directory goes.
  vt_cleanup() { rm -rf "$CTL"; }
  source "$TERMINAL_LIB/device.bash"
  dev_init
  wine_at_exit dev_cleanup
}

wine_com() {
  [[ -d "$PREFIX/dosdevices" ]] || fail "no Wine prefix at $PREFIX"
  COM_LINK=$PREFIX/dosdevices/com$1
  ln -sfn "$LINE" "$COM_LINK"
  wine_at_exit 'rm -f "$COM_LINK"'
}

sim_answers() { grep -c -E "^$1" "$CTL/sim.out"; }
sim_ctl() {
  local ok errors i
  ok=$(sim_answers 'ok$') errors=$(sim_answers 'error:')
  printf '%s\n' "$1" >"$PIPE"
  for ((i = 0; i < 50; i++)); do
    (($(sim_answers 'ok$') > ok)) && return 0
    (($(sim_answers 'error:') > errors)) &&
      fail "vexa-sim refused '$1': $(grep '^error:' "$CTL/sim.out" | tail -1)"
    sleep 0.1
  done
  fail "vexa-sim did not answer '$1': $(tail -5 "$CTL/sim.out")"
}

BAR="   File     Parameter   Manuell   Terminal   Optionen     Hilfe       Ende"

# Wine starts slowly the first time in a prefix: the splash gets a generous limit. The search tries
# the rates from 1200 up; each rate without an answer costs a few failed character waits, and each
# address without a drive its time limit, so the rate and the address come after a while.
wine_search() {
  local label=$1 rate=$2 addr_s=$3 bar_s=$4 gone_s=$5 started
  wait_for "BRAXOLT" 60
  key Space
  wait_for "(1) Baudrate und Adressen" 10
  started=$(date +%s%N)
  key 1
  [[ -n "$rate" ]] && wait_at 31 11 "Baudrate: $rate" 90
  wait_at 31 13 "Adresse :1 " "$addr_s"
  wait_at 1 1 "$BAR" "$bar_s"
  wait_gone "Bitte warten" "$gone_s"
  echo "search and start $label under Wine: $((($(date +%s%N) - started) / 1000000)) ms"
}

wine_wait_offline() {
  local limit i box
  limit=$(waits_limit 1)
  for ((i = 0; i < 6 * limit * 10; i++)); do
    # Each failed poll is a box closed by a key: mostly "Fehler Lesen"; where the loss reaches
    # the tool late (on a busy machine Wine passes a pty's hang-up on late), the poll under way
    # ends as no answer or a communication error (their boxes close with "ok", Enter; the
    # read-error box with any key).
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
}

# Types the lines of a program into the editor one character at a time, each waited for in the
# editor's "line:column" window, and checks the lines as the editor shows them.
wine_type_program() {
  local line=1 n=1 l i
  for l in "$@"; do
    for ((i = 0; i < ${#l}; i++)); do
      type_text "${l:i:1}"
      wait_at 1 25 "$line:$((i + 2)) " 5
    done
    key Enter
    line=$((line + 1))
    wait_at 1 25 "$line:1 " 5
  done
  for l in "$@"; do
    expect_at 2 $((n + 2)) "$(printf '%2d:%-24s' "$n" "$l")"
    n=$((n + 1))
  done
}

# Wine's console draws a screen in pieces: the drive's number may come a moment after the window's
# title, so each text is waited for.
wine_jog_drive() {
  wait_at 62 14 "Antrieb Nr." "$1"
  wait_at 62 15 "     1" 5
  wait_at 58 23 "Pos:0.0000" 10
}

wine_end_ende() {
  key Right Right Right Right Right Right
  wait_attr 71 1 3A
  key Enter
  wait_exit 0 "${1:-10}"
}
