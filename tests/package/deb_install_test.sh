#!/usr/bin/env bash
# The Debian package as a user meets it, in a fresh Debian 12 root (debootstrap --variant=minbase
# bookworm, with man-db and tmux as the user's tools):
#   - `apt-get install ./vexa_….deb` installs it and what it depends on from the mirror;
#   - every file of data/ arrives byte for byte in /usr/share/vexa;
#   - `vexa --version`, `vexa-sim --help` and `man vexa` / `man vexa-sim` work;
#   - `vexa --sim` in tmux reaches the splash, and its help screen shows the installed help text
#     when started in directories without one;
#   - `apt-get remove` and `purge` (then autoremove) leave the root as it was before.
#
# usage: bash tests/package/deb_install_test.sh DEB SOURCE_DIR
#
# Exit 0 passed, 1 failed, 77 skipped: not root, no debootstrap, no mount namespace, or the Debian
# mirror cannot be reached. The mirror is the one the machine's apt uses for bookworm (else
# deb.debian.org); VEXA_DEB_MIRROR overrides it. The debootstrap result is kept as a tar file in
# VEXA_DEB_CACHE (default /var/cache/vexa-test) for a month, so later runs start from a copy of it
# in seconds; the package lists are updated on every run.
set -u
export LC_ALL=C.UTF-8

skip() {
  echo "SKIP: Debian package install test: $*"
  exit 77
}

[[ $# -eq 2 ]] || { echo "usage: deb_install_test.sh DEB SOURCE_DIR" >&2; exit 2; }
DEB=$(realpath "$1")
SRC=$(realpath "$2")
[[ -f "$DEB" ]] || { echo "FAIL: no package $DEB (make deb builds it)"; exit 1; }
CACHE=${VEXA_DEB_CACHE:-/var/cache/vexa-test}
SUITE=bookworm
TOOLS=man-db,tmux

# The mirror apt uses here for the suite: deb822 .sources (URIs + Suites) and one-line .list.
apt_mirror() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    awk -v suite="$SUITE" '
      /^[ \t]*$/ { if (uri != "" && found) { print uri; exit } uri = ""; found = 0; next }
      tolower($1) == "uris:" { uri = $2 }
      tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == suite) found = 1 }
      END { if (uri != "" && found) print uri }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    sed -E 's/\[[^]]*\]//' "$f" | awk -v suite="$SUITE" '$1 == "deb" && $3 == suite { print $2 }'
  done
}

if [[ -z "${VEXA_DEB_IN_NS:-}" ]]; then
  [[ "$(id -u)" == 0 ]] || skip "needs root (debootstrap, chroot and mounts)"
  command -v debootstrap >/dev/null 2>&1 || skip "debootstrap is not installed (Debian package debootstrap)"
  unshare --mount --propagation private true 2>/dev/null || skip "no mount namespace can be made here"
  MIRROR=${VEXA_DEB_MIRROR:-$(apt_mirror | head -1)}
  MIRROR=${MIRROR:-http://deb.debian.org/debian}
  probe=$(mktemp)
  if ! timeout 60 /usr/lib/apt/apt-helper -o Acquire::http::Timeout=15 -o Acquire::Retries=1 \
      download-file "${MIRROR%/}/dists/$SUITE/Release" "$probe" >/dev/null 2>&1; then
    rm -f "$probe"
    skip "the Debian mirror $MIRROR cannot be reached"
  fi
  rm -f "$probe"
  # Mounts made in a namespace of our own vanish with it, whatever happens to this script.
  export VEXA_DEB_IN_NS=1 MIRROR
  exec unshare --mount --propagation private bash "$0" "$@"
fi

STEP=start
step() {
  STEP=$*
  echo "-- $STEP"
}
fail() {
  echo "FAIL [$STEP]: $*"
  if [[ -n "${SOCK:-}" ]] && inroot tmux -L "$SOCK" has-session 2>/dev/null; then
    echo "--- screen ---"
    screen | cat -n
  fi
  exit 1
}

T0=$SECONDS
WORK=$(mktemp -d -p "$(dirname "$DEB")" deb-root.XXXXXX)
ROOT=$WORK/root
SOCK=""
cleanup() {
  [[ -n "$SOCK" ]] && inroot tmux -L "$SOCK" kill-server >/dev/null 2>&1
  local m
  for m in dev/ptmx dev/pts proc; do
    mountpoint -q "$ROOT/$m" 2>/dev/null && umount "$ROOT/$m"
  done
  if findmnt -rn -o TARGET | grep -qF "$ROOT/"; then
    echo "cleanup: $ROOT still has mounts; left in place"
  else
    rm -rf --one-file-system "$WORK"
  fi
}
trap cleanup EXIT

inroot() {
  chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=xterm-256color \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

# The cached fresh root: made once with debootstrap, under a lock so that two runs make it once.
step "a fresh $SUITE root (cache $CACHE)"
BASE=$CACHE/$SUITE-minbase-${TOOLS//,/-}.tar
mkdir -p "$CACHE"
(
  flock 9
  # A month-old root is made again, so that the mirror's updates stay few.
  [[ -n "$(find "$BASE" -mtime +30 2>/dev/null)" ]] && rm -f "$BASE"
  if [[ ! -s "$BASE" ]]; then
    echo "debootstrap --variant=minbase --include=$TOOLS $SUITE from $MIRROR (once; cached in $BASE)"
    tmp=$(mktemp -d -p "$CACHE")
    if ! debootstrap --variant=minbase --include="$TOOLS" "$SUITE" "$tmp/root" "$MIRROR" >"$tmp/log" 2>&1; then
      tail -20 "$tmp/log"
      rm -rf --one-file-system "$tmp"
      exit 1
    fi
    tar -C "$tmp/root" -cf "$tmp/base.tar" . && mv "$tmp/base.tar" "$BASE"
    rm -rf --one-file-system "$tmp"
  fi
) 9>"$CACHE/lock" || fail "debootstrap failed"
mkdir "$ROOT"
tar -C "$ROOT" -xf "$BASE" || fail "cannot unpack $BASE"
cp /etc/resolv.conf "$ROOT/etc/resolv.conf" 2>/dev/null
echo "deb $MIRROR $SUITE main" >"$ROOT/etc/apt/sources.list"
mount -t proc proc "$ROOT/proc" || skip "cannot mount /proc in the root"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$ROOT/dev/pts" ||
  skip "cannot mount a devpts in the root"
mount --bind "$ROOT/dev/pts/ptmx" "$ROOT/dev/ptmx" || fail "cannot bind the root's ptmx"
inroot apt-get -q update >"$WORK/update.log" 2>&1 || { cat "$WORK/update.log"; fail "apt-get update"; }

# What the root holds before the package: files (outside the package tools' own state and the
# scratch folders) and packages.
snapshot() {
  (cd "$ROOT" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./run -o \
    -path ./tmp -o -path ./root -o -path ./var/cache -o -path ./var/log -o -path ./var/lib/apt -o \
    -path ./var/lib/dpkg \) -prune -o -print | LC_ALL=C sort)
}
packages() { inroot dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | LC_ALL=C sort; }
snapshot >"$WORK/files.before"
packages >"$WORK/packages.before"

step "apt-get install ./$(basename "$DEB")"
cp "$DEB" "$ROOT/tmp/"
chmod 0644 "$ROOT/tmp/$(basename "$DEB")"
inroot apt-get -q install -y --no-install-recommends "/tmp/$(basename "$DEB")" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log"; fail "apt-get install failed"; }
[[ "$(inroot dpkg-query -W -f='${db:Status-Abbrev}' vexa)" == "ii " ]] || fail "vexa is not installed"
# Every dependency the package names is there now; those the fresh root lacked came from the mirror.
deps=$(dpkg-deb -f "$DEB" Depends)
[[ -n "$deps" ]] || fail "the package names no dependencies"
IFS=',' read -ra dep_list <<<"$deps"
for dep in "${dep_list[@]}"; do
  name=$(awk '{ print $1 }' <<<"$dep")
  [[ "$(inroot dpkg-query -W -f='${db:Status-Abbrev}' "$name" 2>/dev/null)" == "ii " ]] ||
    fail "dependency $name is not installed"
done
added=$(LC_ALL=C comm -13 "$WORK/packages.before" <(packages) | awk '$2 != "vexa" { print $2 }' | tr '\n' ' ')
echo "installed with it: ${added:-nothing}"
inroot dpkg -L vexa >"$WORK/vexa.files" || fail "dpkg -L vexa"

step "the shipped data files in /usr/share/vexa"
for f in "$SRC"/data/*; do
  cmp -s "$f" "$ROOT/usr/share/vexa/$(basename "$f")" ||
    fail "/usr/share/vexa/$(basename "$f") is missing or differs from data/$(basename "$f")"
done
for f in /usr/share/doc/vexa/copyright /usr/share/doc/vexa/README.md.gz \
  /usr/share/doc/vexa/examples/99-vexa-ftdi-latency.rules; do
  [[ -f "$ROOT$f" ]] || fail "$f is not installed"
done
# An example only: no rule of the package's is active.
grep -E '^/(etc|lib|usr/lib)/udev/' "$WORK/vexa.files" && fail "the package installs an active udev rule"

step "vexa --version, vexa-sim --help"
version=$(dpkg-deb -f "$DEB" Version)
out=$(cd / && inroot vexa --version 2>&1) || fail "vexa --version: $out"
[[ "$out" == "vexa $version"* ]] || fail "vexa --version printed \"$out\", expected vexa $version"
out=$(inroot vexa-sim --help 2>&1) || fail "vexa-sim --help: $out"

step "man vexa, man vexa-sim"
for page in vexa vexa-sim; do
  out=$(inroot env MANWIDTH=80 man -P cat "$page" 2>&1) || fail "man $page: $out"
  grep -q "^NAME" <<<"$out" || fail "man $page shows no NAME section: $(head -5 <<<"$out")"
  grep -q "$page" <<<"$out" || fail "man $page does not name $page"
done

# The screen in tmux inside the root, on a private socket.
SOCK=vexa-deb-$$
tm() { inroot tmux -L "$SOCK" -f /dev/null "$@"; }
screen() { tm capture-pane -p -t vexa 2>/dev/null; }
key() { tm send-keys -t vexa "$@"; }
wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "\"$text\" not shown within $limit s"
}
# Until the screen stops changing for a moment: vexa waits for a key.
settle() {
  local last="" now i same=0
  for ((i = 0; i < 100; i++)); do
    now=$(tm capture-pane -p -e -t vexa 2>/dev/null)
    if [[ "$now" == "$last" ]]; then
      ((++same >= 3)) && return 0
    else
      same=0
      last=$now
    fi
    sleep 0.1
  done
  fail "the screen still changes after 10 s"
}
# The first line of a help file with some 30 characters of text, as the screen shows it.
help_line() {
  tr -d '\r' <"$1" | iconv -f CP437 -t UTF-8 | awk 'length($0) >= 30 { print substr($0, 1, 30); exit }'
}

# Starts vexa --sim in DIR, answers the splash and the question (no drive), opens the help screen
# from the bar and checks that it shows LINE, then leaves through " Ende".
help_from() {
  local dir=$1 line=$2
  shift 2
  step "vexa --sim${*:+ $*} in $dir: splash, help screen"
  inroot mkdir -p "$dir"
  tm new-session -d -s vexa -x 80 -y 25 \
    "cd $dir && vexa --sim $*; echo VEXA-EXIT=\$?; sleep 600" || fail "tmux did not start"
  wait_for "BRAXOLT" 15
  key x
  settle
  key 3
  settle
  key Right Right Right Right Right
  settle
  key Enter
  wait_for "$line" 10
  key Escape
  settle
  key Right
  settle
  key Enter
  wait_for "VEXA-EXIT=0" 10
  tm kill-session -t vexa
}

# No help file in these working directories: the installed one must be found.
de_line=$(help_line "$SRC/data/VEXAHILF.TXT")
[[ -n "$de_line" ]] || fail "no line to look for in data/VEXAHILF.TXT"
help_from /root "$de_line"
help_from /tmp/elsewhere "$de_line"
# The English help file, where the tree has one and the program has the option.
if [[ -f "$SRC/data/VEXAHELP.TXT" ]] && inroot vexa --help 2>&1 | grep -q -- '--lang'; then
  help_from /tmp/elsewhere "$(help_line "$SRC/data/VEXAHELP.TXT")" --lang en
fi
tm kill-server >/dev/null 2>&1
SOCK=""

step "apt-get remove vexa, then purge and autoremove"
inroot apt-get -q remove -y vexa >"$WORK/remove.log" 2>&1 || { cat "$WORK/remove.log"; fail "apt-get remove"; }
while read -r f; do
  [[ -e "$ROOT$f" && ! -d "$ROOT$f" ]] && fail "$f is left after apt-get remove"
done <"$WORK/vexa.files"
# apt no longer knows a local package once it is removed: the purge goes to dpkg.
inroot dpkg --purge vexa >>"$WORK/remove.log" 2>&1 || { cat "$WORK/remove.log"; fail "dpkg --purge vexa"; }
inroot apt-get -q autoremove --purge -y >>"$WORK/remove.log" 2>&1 ||
  { cat "$WORK/remove.log"; fail "apt-get autoremove"; }
# Unknown to dpkg, or known as not installed (second letter n): neither installed nor with its
# configuration left.
state=$(inroot dpkg-query -W -f='${db:Status-Abbrev}' vexa 2>/dev/null)
[[ -z "$state" || "${state:1:1}" == n ]] || fail "dpkg still has vexa as \"$state\""
ls "$ROOT/var/lib/dpkg/info/" | grep -q '^vexa\.' && fail "dpkg's records of vexa are left"
packages >"$WORK/packages.after"
diff "$WORK/packages.before" "$WORK/packages.after" >"$WORK/packages.diff" ||
  { cat "$WORK/packages.diff"; fail "the packages differ from before the install"; }
snapshot >"$WORK/files.after"
diff "$WORK/files.before" "$WORK/files.after" >"$WORK/files.diff" ||
  { cat "$WORK/files.diff"; fail "the files differ from before the install"; }

echo "deb install test passed in $((SECONDS - T0)) s"
