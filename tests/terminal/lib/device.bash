# Helpers of the scripts in which the drive's device goes away and comes back: `vexa-sim` keeps a
# symbolic link to its pseudo-terminal at $LINE, vexa opens that path as COM1. Stopping vexa-sim
# closes the pty master, which is what the tool sees of a USB adapter pulled out (reads fail, the
# descriptor hangs up, the path is gone); starting it again puts a new device under the same path.
# Sourced after lib/tmux.bash and vt_init.
#
#   dev_init                     $LINE in the scratch directory, cleanup of vexa-sim at exit
#   sim_start [ARGS...]          starts vexa-sim ARGS --link $LINE in the background, pid kept
#   sim_stop                     stops it by its pid
#   expect_alive                 vexa still runs (no crash, no exit)
#   expect_idle S PERCENT        vexa uses at most PERCENT of one CPU over the next S seconds
#   expect_none TEXT...          none of the texts is on the screen
#   wait_change COL ROW TEXT [S] waits until the text at (COL, ROW) is no longer TEXT

# Limits of the waits on a drive that does not answer, from the tool's own cadence: a
# transaction gives up on a character when the time-of-day seconds have gone on by two, after 1
# to 2 s, or after 3 to 4 s when the wait starts in second 58 or 59 of a minute. A failed poll
# costs one such wait, a reconnect attempt one per listed drive; of the waits in a row only one
# can take the long form. SLACK_S is what a slow, busy machine adds to a step (the redraw, tmux
# reading the pane, the scheduler).
CHAR_WAIT_S=2
MINUTE_WRAP_S=2
SLACK_S=5
# The longest that N failed character waits in a row keep the tool busy, with the slack.
waits_limit() { echo $(($1 * CHAR_WAIT_S + MINUTE_WRAP_S + SLACK_S)); }

dev_init() {
  LINE=$CTL/line
  SIM_PID=
  trap dev_cleanup EXIT
}

dev_cleanup() {
  if [[ -n "$SIM_PID" ]]; then
    kill "$SIM_PID" 2>/dev/null
    wait "$SIM_PID" 2>/dev/null
  fi
  SIM_PID=
  vt_cleanup
}

# The link appears once the pty is open; vexa-sim prints the device as its first line.
sim_start() {
  "$VEXA_SIM" "$@" --link "$LINE" >"$CTL/sim.out" 2>"$CTL/sim.err" &
  SIM_PID=$!
  local i
  for ((i = 0; i < 50; i++)); do
    [[ -L "$LINE" && -c "$LINE" && -s "$CTL/sim.out" ]] && return 0
    sleep 0.1
  done
  fail "vexa-sim gave no device at $LINE: $(cat "$CTL/sim.err")"
}

# vexa-sim ends on SIGTERM and takes its link away: the path leads nowhere until the next start.
sim_stop() {
  kill "$SIM_PID" 2>/dev/null || fail "vexa-sim (pid $SIM_PID) was not running"
  wait "$SIM_PID" 2>/dev/null
  SIM_PID=
  local i
  for ((i = 0; i < 30; i++)); do
    [[ -e "$LINE" || -L "$LINE" ]] || return 0
    sleep 0.1
  done
  fail "vexa-sim left its link at $LINE"
}

# State and CPU time (utime + stime, in clock ticks) of a process; the command name in
# parentheses may hold blanks, so the fields are counted after the last ")".
proc_state() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  local f
  read -ra f <<<"$stat"
  echo "${f[0]} $((f[11] + f[12]))"
}

expect_alive() {
  local pid st
  pid=$(vexa_pid)
  st=$(proc_state "$pid") || fail "vexa (pid $pid) has ended"
  [[ "${st%% *}" != Z ]] || fail "vexa (pid $pid) has ended"
  screen | grep -qF "VEXA-EXIT=" && fail "vexa has ended"
  return 0
}

expect_idle() {
  local seconds=$1 percent=$2 pid before after hz used limit
  pid=$(vexa_pid)
  hz=$(getconf CLK_TCK)
  before=$(proc_state "$pid") || fail "vexa (pid $pid) has ended"
  sleep "$seconds"
  after=$(proc_state "$pid") || fail "vexa (pid $pid) has ended"
  used=$((${after#* } - ${before#* }))
  limit=$((seconds * hz * percent / 100))
  ((used <= limit)) ||
    fail "vexa used $used clock ticks of CPU in $seconds s ($hz per second; at most $limit allowed)"
  expect_alive
}

expect_none() {
  local text
  for text in "$@"; do
    screen | grep -qF -- "$text" && fail "\"$text\" is shown"
  done
  return 0
}

wait_change() {
  local col=$1 r=$2 text=$3 limit=${4:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    [[ "$(text_at "$col" "$r" "${#text}")" != "$text" ]] && return 0
    sleep 0.1
  done
  fail "\"$text\" at column $col, row $r did not change within $limit s"
}

# The start with answer "2": VEXA.CFG lists the drive, the tool addresses it and comes up on-line.
dev_online_start() {
  step "on-line start"
  wait_for "BRAXOLT"
  key Space
  wait_for "(2) oder Daten aus Config-File"
  key 2
  wait_at 1 1 "   File     Parameter   Manuell   Terminal   Optionen     Hilfe       Ende" 30
  wait_gone "Bitte warten" 15
}

# From the bar: File -> "Ende" (the bar's " File" starts with a blank: no letter chooses it;
# PgUp does); the tool ends with 0 and the terminal is as it was.
dev_end_through_file() {
  key PageUp
  wait_attr 4 1 3A
  key Enter
  wait_for "Öffnen Programm VEXA"
  key E
  key Enter
  wait_exit 0
  expect_restored
}

# Each loss of the device is noted once when the tool ends, not once per reconnect attempt.
expect_loss_notes() {
  local n
  n=$(screen | grep -c "Verbindung zum Gerät verloren")
  ((n == $1)) || fail "the lost device is reported $n times"
}
