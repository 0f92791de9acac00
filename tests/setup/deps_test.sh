#!/usr/bin/env bash
# The dependency step of `make run` and `make test` (tools/deps.sh) on a system as the case
# describes it: stand-ins for dpkg-query, apt-get, sudo and id are the only programs in PATH, so
# nothing is installed for real. Each case gives the installed packages, the user id, which tools
# exist and whether apt-get fails, and checks the exit code, what apt-get was asked and what the
# user was told.
#
# usage: bash deps_test.sh <tools/deps.sh>
set -u
DEPS=$(realpath "$1")
BASH_BIN=$(command -v bash)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

RUN="g++ cmake ninja-build libncurses-dev"
TEST="$RUN libgtest-dev libbenchmark-dev tmux ser2net"
CI="$TEST valgrind groff-base strace clang libclang-rt-14-dev xterm xvfb dpkg-dev lintian debootstrap"
DEB="$RUN dpkg-dev lintian debootstrap"

# The stand-ins. dpkg-query answers from FAKE_INSTALLED; apt-get and sudo note their calls in
# $LOG (sudo runs the command after it); id -u prints FAKE_UID.
mkdir "$TMP/all"
cat >"$TMP/all/dpkg-query" <<STUB
#!$BASH_BIN
pkg=\${!#}
for p in \$FAKE_INSTALLED; do
  [[ "\$p" == "\$pkg" ]] && { printf installed; exit 0; }
done
echo "dpkg-query: no packages found matching \$pkg" >&2
exit 1
STUB
cat >"$TMP/all/apt-get" <<STUB
#!$BASH_BIN
echo "apt-get \$* [DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-}]" >>"\$LOG"
[[ "\$1" == install ]] && exit "\${FAKE_APT_RC:-0}"
exit 0
STUB
cat >"$TMP/all/sudo" <<STUB
#!$BASH_BIN
printf 'sudo ' >>"\$LOG"
exec "\$@"
STUB
cat >"$TMP/all/id" <<STUB
#!$BASH_BIN
echo "\$FAKE_UID"
STUB
chmod +x "$TMP/all/"*

failures=0
n=0
# case NAME ARGS TOOLS INSTALLED UID APT_RC WANT_RC WANT_LOG WANT_SAID
#   TOOLS: the stand-ins in PATH; WANT_LOG: the apt-get calls, one per line ("" = none);
#   WANT_SAID: a text the output must hold.
check() {
  local name=$1 args=$2 tools=$3 installed=$4 uid=$5 apt_rc=$6 want_rc=$7 want_log=$8 want_said=$9
  n=$((n + 1))
  local dir=$TMP/case$n t out rc log
  mkdir -p "$dir/bin"
  for t in $tools; do ln -s "$TMP/all/$t" "$dir/bin/$t"; done
  : >"$dir/log"
  # shellcheck disable=SC2086
  out=$(PATH=$dir/bin LOG=$dir/log FAKE_INSTALLED=$installed FAKE_UID=$uid FAKE_APT_RC=$apt_rc \
        DEBIAN_FRONTEND= "$BASH_BIN" "$DEPS" $args 2>&1)
  rc=$?
  log=$(<"$dir/log")
  local bad=""
  [[ "$rc" == "$want_rc" ]] || bad+=" exit code $rc, expected $want_rc;"
  [[ "$log" == "$want_log" ]] || bad+=" apt-get calls differ;"
  [[ "$out" == *"$want_said"* ]] || bad+=" output lacks \"$want_said\";"
  if [[ -n "$bad" ]]; then
    failures=$((failures + 1))
    echo "FAIL [$name]:$bad"
    echo "--- output ---"; echo "$out"
    echo "--- apt-get calls ---"; echo "$log"
    echo "--- expected calls ---"; echo "$want_log"
  else
    echo "ok   [$name]"
  fi
}

tools="dpkg-query apt-get sudo id"
nf="[DEBIAN_FRONTEND=noninteractive]"

check "run, fresh system, root: update, then the four packages" \
  run "$tools" "" 0 0 0 \
  "apt-get update $nf
apt-get install -y --no-install-recommends $RUN $nf" \
  "missing for 'run': $RUN"

check "test, fresh system, a user: through sudo" \
  test "$tools" "" 1000 0 0 \
  "sudo apt-get update $nf
sudo apt-get install -y --no-install-recommends $TEST $nf" \
  "missing for 'test': $TEST"

check "ci, fresh system: every package CI uses" \
  ci "$tools" "" 0 0 0 \
  "apt-get update $nf
apt-get install -y --no-install-recommends $CI $nf" \
  "missing for 'ci': $CI"

check "deb after run: only the packaging tools" \
  deb "$tools" "$RUN" 0 0 0 \
  "apt-get update $nf
apt-get install -y --no-install-recommends dpkg-dev lintian debootstrap $nf" \
  "missing for 'deb': dpkg-dev lintian debootstrap"

check "test after run: only what the tests add" \
  test "$tools" "$RUN" 0 0 0 \
  "apt-get update $nf
apt-get install -y --no-install-recommends libgtest-dev libbenchmark-dev tmux ser2net $nf" \
  "missing for 'test': libgtest-dev libbenchmark-dev tmux ser2net"

check "everything installed: apt-get is not called" \
  ci "$tools" "$CI" 1000 0 0 "" \
  "every package for 'ci' is installed"

check "no apt: the list, and a stop" \
  test "id sudo" "" 0 0 1 "" \
  "$TEST"

check "no apt: the way to go on" \
  run "id" "" 0 0 1 "" \
  "make run DEPS=skip"

check "a user without sudo: the command to run as root, nothing installed" \
  run "dpkg-query apt-get id" "cmake" 1000 0 1 "" \
  "apt-get install g++ ninja-build libncurses-dev"

check "apt-get install fails: the step fails" \
  run "$tools" "" 0 100 1 \
  "apt-get update $nf
apt-get install -y --no-install-recommends $RUN $nf" \
  "apt-get install failed for: $RUN"

check "--check: says what is missing, installs nothing" \
  "--check test" "$tools" "$RUN tmux" 0 0 1 "" \
  "missing for 'test': libgtest-dev libbenchmark-dev ser2net"

check "unknown target: usage" \
  "install" "$tools" "" 0 0 2 "" \
  "usage: tools/deps.sh"

echo "$((n - failures)) passed, $failures failed"
((failures == 0))
