#!/usr/bin/env bash
# Installs the Debian packages that a make target needs, when they are missing.
#
#   tools/deps.sh run     compiler, CMake, Ninja, ncurses: enough to build and start the tool
#   tools/deps.sh test    the same plus GoogleTest, Google Benchmark, tmux and ser2net
#   tools/deps.sh ci      the same plus what .ci/run uses on top (valgrind, groff, strace, clang,
#                         xterm and Xvfb, the Debian packaging tools)
#   tools/deps.sh windows the cross compiler MinGW-w64, GoogleTest's sources and Wine, for
#                         make windows and make test-windows
#   tools/deps.sh deb     what the build needs plus dpkg-dev, lintian and debootstrap, for make deb
#                         and make test-deb
#   tools/deps.sh --check TARGET   only says what is missing (exit 1 when something is)
#
# Missing packages are installed with apt-get (apt-get update first), through sudo when not run
# as root. On a system without dpkg and apt-get the list is printed and the script stops: install
# the equivalents by hand and call make with DEPS=skip.
#
# Only shell builtins and the package tools are used, so that a test can put stand-ins for
# dpkg-query, apt-get, sudo and id first in PATH (or leave them out) and see what would be done.
set -u

RUN_PACKAGES=(g++ cmake ninja-build libncurses-dev)
TEST_PACKAGES=("${RUN_PACKAGES[@]}" libgtest-dev libbenchmark-dev tmux ser2net)
# groff-base checks the manual pages, strace holds a save in the middle for the signal test,
# clang and its runtime build the fuzz targets, xterm under Xvfb is the terminal that is asked
# to grow to 25 rows; dpkg-dev (dpkg-shlibdeps), lintian and debootstrap build, check and
# install-test the Debian package.
CI_PACKAGES=("${TEST_PACKAGES[@]}" valgrind groff-base strace clang libclang-rt-14-dev xterm xvfb
  dpkg-dev lintian debootstrap)
# vexa.exe is built with MinGW-w64's posix-thread compiler and GoogleTest from its Debian sources;
# wine64 runs the tests, tmux the console script under Wine, and python3 the flooding network
# server of tests/wine/net_flood.sh and the pseudo-terminal that nobody reads for the COM port's
# waits (tests/wine/com_waits.sh).
WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest wine64 wine tmux python3)
DEB_PACKAGES=("${RUN_PACKAGES[@]}" dpkg-dev lintian debootstrap)

usage() {
  echo "usage: tools/deps.sh [--check] run|test|ci|windows|deb" >&2
  exit 2
}

check_only=0
if [[ "${1:-}" == "--check" ]]; then
  check_only=1
  shift
fi
[[ $# -eq 1 ]] || usage
case "$1" in
  run) wanted=("${RUN_PACKAGES[@]}") ;;
  test) wanted=("${TEST_PACKAGES[@]}") ;;
  ci) wanted=("${CI_PACKAGES[@]}") ;;
  windows) wanted=("${WINDOWS_PACKAGES[@]}") ;;
  deb) wanted=("${DEB_PACKAGES[@]}") ;;
  *) usage ;;
esac
target=$1

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "deps: this system has no apt-get/dpkg; 'make $target' needs these Debian packages" \
    "or their equivalents:"
  echo "  ${wanted[*]}"
  echo "deps: install them by hand, then run: make $target DEPS=skip"
  exit 1
fi

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null)
  [[ "$status" == "installed" ]] || missing+=("$pkg")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "deps: every package for '$target' is installed"
  exit 0
fi
echo "deps: missing for '$target': ${missing[*]}"
((check_only)) && exit 1

as_root=()
if [[ "$(id -u)" != 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "deps: not root and no sudo; as root run:"
    echo "  apt-get update && apt-get install ${missing[*]}"
    exit 1
  fi
  as_root=(sudo)
  echo "deps: installing through sudo (it may ask for your password)"
fi

# No questions from the packages' configuration: CI runs without a terminal.
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update || { echo "deps: apt-get update failed"; exit 1; }
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}" || {
  echo "deps: apt-get install failed for: ${missing[*]}"
  exit 1
}
echo "deps: installed ${missing[*]}"
