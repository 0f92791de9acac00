#!/usr/bin/env bash
# Signals sent to `vexa --sim` while it saves a file: in the name dialogs (nothing may be written)
# and in the middle of writing the program file, the parameter file and VEXA.CFG. To meet the
# middle of a save for certain, strace holds the save's fsync for a while and the signal is sent
# then; the file being replaced must still be the old one at that moment, and afterwards the new
# one, complete, with no temporary file left. Without strace (or without leave to trace) the
# signal follows the key that starts the save as closely as it can.
#
# usage: bash signal_save.sh <vexa> <vexa-sim> <source dir>
source "$(dirname "$0")/lib/tmux.bash"
vt_init sigsave

bar=$VT_MENU_BAR
vt_cfg 1 9600 1
program_bytes() {
  local n
  for ((n = 1; n <= 99; n++)); do
    if ((n <= $#)); then printf '%-24s\r\n' "${!n}"; else printf '%24s\r\n' ''; fi
  done
}
open_editor() {
  key Enter
  wait_for "Öffnen Programm VEXA"
  key Enter
  wait_for "alt+e=Ende  alt+s=Speichern" 5
  wait_at 2 3 " 1:_" 5
}
# Types a line into the program editor a key at a time, each waited for on the screen.
editor_type() {
  local text=$1 i
  for ((i = 0; i < ${#text}; i++)); do
    type_text "${text:i:1}"
    wait_at 1 25 "1:$((i + 2)) " 5
  done
}

# Holds vexa's next fsync for two seconds. Returns 1 when strace cannot do it here.
STRACE_OK=1
command -v strace >/dev/null || STRACE_OK=0
# LeakSanitizer cannot run under ptrace: in a sanitizer build, the traced runs go without it.
traced_env() { ((STRACE_OK)) && VT_ENV=("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"); }
hold_fsync() {
  ((STRACE_OK)) || return 1
  rm -f "$CTL/strace.out" "$CTL/strace.err"
  strace -f -p "$(vexa_pid)" -e trace=fsync -e inject=fsync:delay_enter=2000000 \
    -o "$CTL/strace.out" 2>"$CTL/strace.err" &
  VT_PIDS+=($!)
  local i
  for ((i = 0; i < 50; i++)); do
    grep -q "attached" "$CTL/strace.err" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "note: strace cannot trace vexa here ($(head -c 200 "$CTL/strace.err")); signals follow the key"
  STRACE_OK=0
  return 1
}
# After the key that starts the save: waits until the save is held in its fsync.
wait_held() {
  local i
  for ((i = 0; i < 50; i++)); do
    grep -q "fsync(" "$CTL/strace.out" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the save did not reach its fsync"
}
# The working directory while the save is held: the names given plus exactly one temporary file,
# and the file being replaced unchanged.
expect_held_state() {
  local file=$1 old=$2
  shift 2
  local extra
  extra=$(comm -13 <(printf '%s\n' "$@" | sort) <(ls -A "$WORK" | sort))
  [[ $(printf '%s\n' "$extra" | grep -c .) == 1 ]] ||
    fail "while the save is held: expected one temporary file besides [$*], found [$(echo $extra)]"
  if [[ -n "$old" ]]; then
    cmp -s "$old" "$WORK/$file" || fail "while the save is held, $file is no longer the old file"
  fi
}

step "program save dialog: SIGTERM with a name typed"
program_bytes "#p1201=0" >"$WORK/PROG1"
cp "$WORK/PROG1" "$CTL/prog.old"
vt_start_online
open_editor
editor_type "#P47=5"
key M-s
wait_for "Dateiname ?"
type_text PROG1
wait_at 35 15 "PROG1"
send_signal TERM
wait_exit 143 3
expect_restored
expect_file PROG1 <"$CTL/prog.old"
expect_dir VEXA.CFG VEXAHILF.TXT PROG1
vt_end_session

step "program file: SIGINT in the middle of the save"
traced_env
vt_start_online
open_editor
editor_type "#P47=5"
key M-s
wait_for "Dateiname ?"
type_text PROG1
wait_at 35 15 "PROG1"
if hold_fsync; then
  key Enter
  wait_held
  expect_held_state PROG1 "$CTL/prog.old" VEXA.CFG VEXAHILF.TXT PROG1
  send_signal INT
else
  key Enter
  send_signal INT
fi
wait_exit 130 8
expect_restored
if ((STRACE_OK)); then
  expect_file PROG1 < <(program_bytes "#P47=5")
else
  cmp -s "$WORK/PROG1" "$CTL/prog.old" || expect_file PROG1 < <(program_bytes "#P47=5")
fi
expect_dir VEXA.CFG VEXAHILF.TXT PROG1
vt_end_session

# The parameter editor's flow up to its file name question.
to_par_question() {
  key P
  wait_for "VEXA Parameter"
  key Down
  wait_attr 13 4 3A
  key Enter
  wait_for "Adresse"
  key Enter
  wait_for "Nächste Seite (Pgdn)" 15
  key Escape
  wait_for "Parameter in VEXA-EEPROM speichern (Y/N)"
  key n
  wait_for "VEXA-Parameter in File speichern (Y/N)"
  key y
  wait_for "File ? (VEXA.PAR)"
}
# An old parameter file that differs from the drive's values in every line.
for n in $(seq 64); do printf 'P0=old%s\r\n' "$n"; done >"$WORK/VEXA.PAR"
cp "$WORK/VEXA.PAR" "$CTL/par.old"

step "parameter file name question: SIGHUP"
vt_start_online
to_par_question
send_signal HUP
wait_exit 129 3
expect_restored
expect_file VEXA.PAR <"$CTL/par.old"
expect_dir VEXA.CFG VEXAHILF.TXT PROG1 VEXA.PAR
vt_end_session

step "parameter file: SIGTERM in the middle of the save"
traced_env
vt_start_online
to_par_question
if hold_fsync; then
  key Enter
  wait_held
  expect_held_state VEXA.PAR "$CTL/par.old" VEXA.CFG VEXAHILF.TXT PROG1 VEXA.PAR
  send_signal TERM
else
  key Enter
  send_signal TERM
fi
wait_exit 143 8
expect_restored
par=$WORK/VEXA.PAR
if ((STRACE_OK)) || ! cmp -s "$par" "$CTL/par.old"; then
  [[ "$(tr -cd '\n' <"$par" | wc -c)" == 64 ]] || fail "VEXA.PAR: $(tr -cd '\n' <"$par" | wc -c) lines"
  [[ "$(sed -n 1p "$par")" == $'P41=1000.0000\r' ]] || fail "VEXA.PAR line 1: $(sed -n 1p "$par" | od -c)"
  [[ "$(sed -n 64p "$par")" == P1300=*$'\r' ]] || fail "VEXA.PAR line 64: $(sed -n 64p "$par" | od -c)"
fi
expect_dir VEXA.CFG VEXAHILF.TXT PROG1 VEXA.PAR
vt_end_session

step "VEXA.CFG: SIGHUP in the middle of the save of a new search limit"
cp "$WORK/VEXA.CFG" "$CTL/cfg.old"
traced_env
vt_start_online
key O
wait_for "Max Adr. Auto-Suchen"
key Enter
wait_for "Adresse?"
type_text 5
if hold_fsync; then
  key Enter
  wait_held
  expect_held_state VEXA.CFG "$CTL/cfg.old" VEXA.CFG VEXAHILF.TXT PROG1 VEXA.PAR
  send_signal HUP
else
  key Enter
  send_signal HUP
fi
wait_exit 129 8
expect_restored
if ((STRACE_OK)); then
  expect_file VEXA.CFG < <(cfg_bytes 5 9600 1)
elif ! cmp -s "$WORK/VEXA.CFG" "$CTL/cfg.old"; then
  expect_file VEXA.CFG < <(cfg_bytes 5 9600 1)
fi
expect_dir VEXA.CFG VEXAHILF.TXT PROG1 VEXA.PAR
vt_end_session

step "VEXA.CFG: a second SIGTERM in the middle of the save"
# The first signal is taken while the temporary file is opened (held there), the second while its
# fsync is held: a second signal before the program reaches a wait ends it from the handler.
if ((STRACE_OK)); then
  cp "$WORK/VEXA.CFG" "$CTL/cfg.old"
  traced_env
  vt_start_online
  key O
  wait_for "Max Adr. Auto-Suchen"
  key Enter
  wait_for "Adresse?"
  type_text 7
  rm -f "$CTL/strace.out" "$CTL/strace.err"
  strace -f -p "$(vexa_pid)" -e trace=openat,fsync -e inject=openat:delay_enter=1000000 \
    -e inject=fsync:delay_enter=2000000 -o "$CTL/strace.out" 2>"$CTL/strace.err" &
  VT_PIDS+=($!)
  for ((i = 0; i < 50; i++)); do
    grep -q "attached" "$CTL/strace.err" 2>/dev/null && break
    sleep 0.1
  done
  key Enter
  for ((i = 0; i < 50; i++)); do
    grep -q "openat(" "$CTL/strace.out" 2>/dev/null && break
    sleep 0.1
  done
  send_signal TERM
  wait_held
  send_signal TERM
  wait_exit 143 8
  expect_restored
  expect_file VEXA.CFG <"$CTL/cfg.old"
  # The handler ends the program at once, and removes the temporary file of the save on its way.
  expect_dir VEXA.CFG VEXAHILF.TXT PROG1 VEXA.PAR
fi
echo "ok"
