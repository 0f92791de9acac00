# Shared helpers of the real-terminal scripts: run the built `vexa` in a tmux pane of 80 x 25 and
# read what the pane shows. Sourced by tests/terminal/screen_*.sh and signal_*.sh, which are called
# by ctest as `bash script <vexa> <vexa-sim> <source dir>`.
#
#   vt_init NAME                 scratch directories, a private tmux socket, cleanup at exit
#   vt_cfg LIMIT BAUD ADDR...    writes VEXA.CFG into the working directory
#   vt_start ARGS...             starts `vexa ARGS` in the pane (working directory $WORK); the pane
#                                is 80 x 25 unless VT_COLS / VT_ROWS say otherwise
#   vt_start_online ARGS...      `vexa --sim ARGS` up to the main menu, the link of VEXA.CFG taken
#   expect_rendition COL ROW "B U R"  bold, underline, reverse of a cell (terminals without colour)
#   wait_for TEXT [S]            polls the screen until it shows TEXT (fixed string), fails after S s
#   wait_at COL ROW TEXT [S]     the same for TEXT standing at a position
#   expect_at COL ROW TEXT       fails unless TEXT stands at (COL, ROW), both counted from 1
#   expect_attr COL ROW HEX      fails unless the cell has the PC text attribute HEX (e.g. 3A)
#   key KEYS... / type_text T    tmux key names / literal text to the pane
#   wait_exit CODE [S]           waits for vexa to end and checks its exit code
#   expect_restored              the terminal is as before vexa started
#   send_signal SIG              kill -SIG to vexa; vt_end_session ends the pane for a new start
#
# Every wait polls; nothing depends on a fixed sleep being long enough. On failure the screen is
# dumped (with the attribute of the row asked about) and the script exits 1.
set -u
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Without tmux the script cannot run: exit 77, which ctest reports as skipped.
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed (Debian package tmux); the real-terminal tests need it"
  exit 77
fi

# Absolute: vexa runs in its own working directory.
VEXA=$(realpath "$1")
VEXA_SIM=$(realpath "$2")
SRC=$(realpath "$3")

vt_cleanup() {
  tmux -L "$SOCK" -f /dev/null kill-server >/dev/null 2>&1
  local pid
  for pid in "${VT_PIDS[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$CTL"
}

# Scratch directories: $CTL holds the runner and its notes, $WORK is vexa's working directory and
# holds nothing but the files the tool reads and writes (the program file pick list lists it).
vt_init() {
  SOCK="vexa-$1-$$-$RANDOM"
  CTL=$(mktemp -d)
  WORK=$CTL/work
  mkdir "$WORK"
  VT_PIDS=()
  VT_ENV=()
  VT_STEP=start
  trap vt_cleanup EXIT
  cp "$SRC/data/VEXAHILF.TXT" "$WORK/"
}

tm() { tmux -L "$SOCK" -f /dev/null "$@"; }

# The step being checked, named in a failure.
step() { VT_STEP=$*; }

# VEXA.CFG as the tool writes it: search limit, base "$3F8", baud rate, the listed drives.
cfg_bytes() {
  local limit=$1 baud=$2 base=${VT_BASE:-\$3F8}
  shift 2
  printf '[auto search limit address]\r\n%s\r\n\r\n[Interface Parameter]\r\n%s\r\n%s\r\n%s\r\n' \
    "$limit" "$base" "$baud" "$#"
  local a
  for a in "$@"; do printf '%s\r\n' "$a"; done
}
vt_cfg() { cfg_bytes "$@" >"$WORK/VEXA.CFG"; }

# Starts vexa in a fresh pane. The runner notes the terminal modes before and after the run, prints
# a mark that the restored screen must show again, and execs vexa under its own pid.
# VT_ENV (an array of NAME=value) is put into vexa's environment for this start.
vt_start() {
  local arg args=""
  for arg in "${VT_ENV[@]}"; do args+=" $(printf '%q' "$arg")"; done
  [[ -n "$args" ]] && args=" env$args"
  for arg in "$VEXA" "$@"; do args+=" $(printf '%q' "$arg")"; done
  cat >"$CTL/run.sh" <<EOF
cd $(printf '%q' "$WORK") || exit 99
stty -g >$(printf '%q' "$CTL/stty.before")
echo "VEXA-START-MARK"
# sh's \$0 is the pid file and x a placeholder that shift drops; exec keeps the pid for vexa.
sh -c 'echo \$\$ >"\$0"; shift; exec "\$@"' $(printf '%q' "$CTL/vexa.pid") x$args
echo "VEXA-EXIT=\$?"
stty -g >$(printf '%q' "$CTL/stty.after")
echo "VEXA-AFTER-MARK"
exec sleep 600
EOF
  tm new-session -d -s vexa -x "${VT_COLS:-80}" -y "${VT_ROWS:-25}" "bash $(printf '%q' "$CTL/run.sh")" || fail "tmux did not start"
  local i
  for ((i = 0; i < 50; i++)); do
    [[ -s "$CTL/vexa.pid" ]] && break
    sleep 0.1
  done
  [[ -s "$CTL/vexa.pid" ]] || fail "vexa did not start"
}

# The main menu's bar, as the screen scripts look for it.
VT_MENU_BAR="   File     Parameter   Manuell   Terminal   Optionen     Hilfe       Ende"

# vt_start_online ARGS...: `vexa --sim ARGS` past the splash, with the link of VEXA.CFG (written
# by vt_cfg) taken at the start-up question, up to the main menu's bar.
vt_start_online() {
  vt_start --sim "$@"
  wait_for "BRAXOLT"
  key Space
  wait_for "(2) oder Daten aus Config-File"
  key 2
  wait_at 1 1 "$VT_MENU_BAR" 15
}

vexa_pid() { cat "$CTL/vexa.pid"; }

# Ends the pane (and what still runs in it) so that the next vt_start begins afresh.
vt_end_session() {
  tm kill-session -t vexa >/dev/null 2>&1
  local i
  for ((i = 0; i < 50; i++)); do
    tm has-session -t vexa 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$CTL/vexa.pid" "$CTL/stty.before" "$CTL/stty.after"
  VT_ENV=()
}

# Sends a signal to vexa by its pid.
send_signal() { kill -s "$1" "$(vexa_pid)" || fail "vexa is not running to receive SIG$1"; }

screen() { tm capture-pane -p -t vexa 2>/dev/null; }
screen_e() { tm capture-pane -p -e -t vexa 2>/dev/null; }
row() { screen | sed -n "${1}p"; }

fail() {
  echo "FAIL [$VT_STEP]: $*"
  echo "--- screen ---"
  screen | cat -n
  echo "--- working directory ---"
  ls -la "$WORK" 2>/dev/null
  exit 1
}

# Text of LEN characters from (COL, ROW); the pane is read as UTF-8, one character per cell.
# capture-pane drops the blanks at the end of a row: they are put back.
text_at() {
  local line
  line="$(row "$2")$(printf '%80s' '')"
  printf '%s' "${line:$(($1 - 1)):$3}"
}

expect_at() {
  local got
  got=$(text_at "$1" "$2" "${#3}")
  [[ "$got" == "$3" ]] || fail "at column $1, row $2: expected \"$3\", found \"$got\""
}

# Where TEXT first stands on the screen: sets FOUND_COL and FOUND_ROW; fails when it is not shown.
find_text() {
  local r=0 line prefix
  while IFS= read -r line; do
    r=$((r + 1))
    if [[ "$line" == *"$1"* ]]; then
      prefix=${line%%"$1"*}
      FOUND_COL=$((${#prefix} + 1)) FOUND_ROW=$r
      return 0
    fi
  done < <(screen)
  fail "\"$1\" not on the screen"
}

wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "\"$text\" not shown within $limit s"
}

wait_gone() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    screen | grep -qF -- "$text" || return 0
    sleep 0.1
  done
  fail "\"$text\" still shown after $limit s"
}

wait_at() {
  local col=$1 r=$2 text=$3 limit=${4:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    [[ "$(text_at "$col" "$r" "${#text}")" == "$text" ]] && return 0
    sleep 0.1
  done
  fail "\"$text\" not shown at column $col, row $r within $limit s (found \"$(text_at "$col" "$r" "${#text}")\")"
}

# Waits until the screen stops changing for a moment (the program waits for a key); fails when it
# is still changing after S s (default 10).
settle() {
  local last="" now i same=0 limit=${1:-10}
  for ((i = 0; i < limit * 10; i++)); do
    now=$(screen_e)
    if [[ "$now" == "$last" ]]; then
      ((++same >= 3)) && return 0
    else
      same=0
      last=$now
    fi
    sleep 0.1
  done
  fail "the screen still changes after $limit s"
}

key() { tm send-keys -t vexa "$@"; }
type_text() { tm send-keys -t vexa -l -- "$1"; }

# The SGR colours of one cell as "fg bg" (30-37/90-97, 40-47/100-107; 39/49 for the defaults);
# bold on a dark foreground is read as its bright form, which is how 8-colour terminals show it.
# capture-pane -e writes only the changes, and a row goes on with the colours the row above ended
# with, so the rows above are read for their colour changes first.
sgr_apply() {
  local p j
  IFS=';' read -ra p <<<"${1:-0}"
  ((${#p[@]} == 0)) && p=(0)
  for ((j = 0; j < ${#p[@]}; j++)); do
    case ${p[j]:-0} in
      0) SGR_FG=39 SGR_BG=49 SGR_BOLD=0 SGR_UL=0 SGR_REV=0 ;;
      1) SGR_BOLD=1 ;;
      22) SGR_BOLD=0 ;;
      4) SGR_UL=1 ;;
      24) SGR_UL=0 ;;
      7) SGR_REV=1 ;;
      27) SGR_REV=0 ;;
      3[0-7] | 9[0-7]) SGR_FG=${p[j]} ;;
      39) SGR_FG=39 ;;
      4[0-7] | 10[0-7]) SGR_BG=${p[j]} ;;
      49) SGR_BG=49 ;;
      38 | 48)
        if [[ "${p[j + 1]:-}" == 5 ]]; then
          local idx=${p[j + 2]:-0} base=30
          [[ ${p[j]} == 48 ]] && base=40
          if ((idx < 8)); then idx=$((base + idx)); else idx=$((base + 60 + idx - 8)); fi
          if [[ ${p[j]} == 38 ]]; then SGR_FG=$idx; else SGR_BG=$idx; fi
          j=$((j + 2))
        fi
        ;;
    esac
  done
}

sgr_at() {
  local col=$1 r=$2 all line i=0 n=0 c seq final esc=$'\e'
  SGR_FG=39 SGR_BG=49 SGR_BOLD=0 SGR_UL=0 SGR_REV=0
  all=$(screen_e)
  if ((r > 1)); then
    while IFS= read -r seq; do
      seq=${seq#"$esc["}
      sgr_apply "${seq%m}"
    done < <(printf '%s\n' "$all" | sed -n "1,$((r - 1))p" | grep -o $'\e\[[0-9;]*m')
  fi
  line=$(printf '%s\n' "$all" | sed -n "${r}p")
  while ((i < ${#line})); do
    c=${line:i:1}
    if [[ "$c" == "$esc" ]]; then
      if [[ "${line:i+1:1}" != "[" ]]; then
        i=$((i + 2))
        continue
      fi
      seq=${line:i+2}
      seq=${seq%%[A-Za-z]*}
      final=${line:i+2+${#seq}:1}
      i=$((i + 3 + ${#seq}))
      [[ "$final" == m ]] && sgr_apply "$seq"
      continue
    fi
    n=$((n + 1))
    if ((n == col)); then
      local fg=$SGR_FG
      if ((SGR_BOLD && fg >= 30 && fg <= 37)); then fg=$((fg + 60)); fi
      echo "$fg $SGR_BG"
      SGR_CELL="$SGR_BOLD $SGR_UL $SGR_REV"
      return
    fi
    i=$((i + 1))
  done
  echo "39 49"
}

# The renditions of one cell as "BOLD UNDERLINE REVERSE" (0 or 1 each), for terminals without
# colours.
rendition_at() {
  SGR_CELL="0 0 0"
  sgr_at "$1" "$2" >/dev/null
  echo "$SGR_CELL"
}
expect_rendition() {
  local got
  got=$(rendition_at "$1" "$2")
  [[ "$got" == "$3" ]] || fail "renditions (bold underline reverse) at column $1, row $2: expected $3, found $got"
}

# PC text attribute (background high nibble, foreground low) as the SGR pair a terminal shows:
# the PC's colour numbers run blue-green-cyan-red, the terminal's red-green-yellow-blue.
dos_sgr() {
  local a=$((16#$1)) map=(0 4 2 6 1 5 3 7)
  local f=$((a & 15)) b=$(((a >> 4) & 7))
  local fg=$((30 + map[f & 7])) bg=$((40 + map[b]))
  ((f >= 8)) && fg=$((fg + 60))
  echo "$fg $bg"
}

expect_attr() {
  local want got
  want=$(dos_sgr "$3")
  got=$(sgr_at "$1" "$2")
  if [[ "$got" != "$want" ]]; then
    echo "--- row $2 with attributes ---"
    screen_e | sed -n "${2}p" | cat -v
    fail "attribute at column $1, row $2: expected $3h ($want), found $got"
  fi
}

wait_attr() {
  local want limit=${4:-10} i
  want=$(dos_sgr "$3")
  for ((i = 0; i < limit * 10; i++)); do
    [[ "$(sgr_at "$1" "$2")" == "$want" ]] && return 0
    sleep 0.1
  done
  expect_attr "$1" "$2" "$3"
}

# Waits for vexa to end; checks its exit code.
wait_exit() {
  local code=$1 limit=${2:-10}
  wait_for "VEXA-EXIT=" "$limit"
  wait_for "VEXA-AFTER-MARK" 5
  screen | grep -qxF "VEXA-EXIT=$code" || fail "exit code: expected $code, found $(screen | grep -o 'VEXA-EXIT=[0-9]*')"
}

# The terminal is back as it was: main screen (not the alternate one) with the text from before the
# start, cursor visible, no keypad or mouse mode left on, the tty modes unchanged.
expect_restored() {
  local flags
  flags=$(tm display -p -t vexa '#{alternate_on} #{cursor_flag} #{keypad_flag} #{keypad_cursor_flag} #{mouse_any_flag} #{insert_flag}')
  [[ "$flags" == "0 1 0 0 0 0" ]] ||
    fail "terminal modes after the end (alternate cursor keypad keypad-cursor mouse insert): $flags"
  screen | grep -qxF "VEXA-START-MARK" || fail "the text from before the start is not shown again"
  cmp -s "$CTL/stty.before" "$CTL/stty.after" ||
    fail "tty modes changed: before $(cat "$CTL/stty.before"), after $(cat "$CTL/stty.after")"
}

# The bytes of a file as a file: compares it with what the command on stdin produced.
expect_file() {
  local file=$1 want
  want=$(mktemp -p "$CTL")
  cat >"$want"
  if ! cmp -s "$want" "$WORK/$file"; then
    echo "--- expected $file ---"
    od -c "$want" | head -20
    echo "--- found ---"
    od -c "$WORK/$file" 2>&1 | head -20
    fail "$file differs"
  fi
}

# The working directory holds exactly these names (no temporary or half-written files).
expect_dir() {
  local want got
  want=$(printf '%s\n' "$@" | sort)
  got=$(ls -A "$WORK" | sort)
  [[ "$want" == "$got" ]] || fail "working directory: expected [$(echo $want)], found [$(echo $got)]"
}

# A line of a CP437 file as UTF-8 (to compare with the screen), without its CR.
cp437_line() { sed -n "${2}p" "$1" | tr -d '\r' | iconv -f CP437 -t UTF-8; }
