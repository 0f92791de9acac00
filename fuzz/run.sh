#!/usr/bin/env bash
# Runs the libFuzzer targets on their seed corpora.
#
#   fuzz/run.sh TARGET SECONDS     one target (e.g. fuzz_config, or just config)
#   fuzz/run.sh all SECONDS        every target, at most FUZZ_JOBS at once (default 8)
#
# Builds the targets first when needed (clang++, libclang-rt-14-dev) in build-fuzz/ (FUZZ_BUILD
# overrides). Each run works on a copy of fuzz/corpus/<target> in a temporary directory, so the
# repository is not filled with generated inputs; whatever a target finds is kept in
# build-fuzz/findings/<target>/ and the script exits with status 1. At the end a table gives
# every target's executions, executions per second, coverage (edges) and features.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${FUZZ_BUILD:-$ROOT/build-fuzz}"
JOBS="${FUZZ_JOBS:-8}"
CXX_BIN="${FUZZ_CXX:-clang++}"

usage() {
  echo "usage: fuzz/run.sh TARGET|all SECONDS" >&2
  exit 2
}
[ $# -eq 2 ] || usage
WHAT="$1"
SECONDS_EACH="$2"
[[ "$SECONDS_EACH" =~ ^[0-9]+$ ]] && [ "$SECONDS_EACH" -gt 0 ] || usage

all_targets() {
  for f in "$ROOT"/fuzz/fuzz_*.cpp; do basename "$f" .cpp; done
}

if [ "$WHAT" = all ]; then
  mapfile -t TARGETS < <(all_targets)
else
  t="$WHAT"
  [[ "$t" == fuzz_* ]] || t="fuzz_$t"
  [ -f "$ROOT/fuzz/$t.cpp" ] || { echo "no such target: $WHAT (have: $(all_targets | tr '\n' ' '))" >&2; exit 2; }
  TARGETS=("$t")
fi

# Configure once; the libraries are instrumented for coverage and both sanitizers.
if [ ! -f "$BUILD/build.ninja" ]; then
  command -v "$CXX_BIN" >/dev/null || { echo "fuzz/run.sh needs $CXX_BIN (Debian: clang, libclang-rt-14-dev)" >&2; exit 2; }
  cmake -S "$ROOT" -B "$BUILD" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$CXX_BIN" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    -DVEXA_FUZZ=ON -DVEXA_TESTS=OFF -DVEXA_BENCH=OFF >/dev/null
fi
ninja -C "$BUILD" "${TARGETS[@]}" >/dev/null

WORK="$(mktemp -d "${TMPDIR:-/tmp}/vexa-fuzz-run.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Larger inputs for the file readers: lines of several hundred characters, whole help texts.
max_len_of() {
  case "$1" in
    fuzz_help|fuzz_program_file|fuzz_param_file|fuzz_config) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

run_one() {
  local t="$1"
  local corpus="$WORK/$t/corpus" out="$BUILD/findings/$t"
  mkdir -p "$corpus" "$out"
  if [ -d "$ROOT/fuzz/corpus/$t" ]; then cp -r "$ROOT/fuzz/corpus/$t/." "$corpus/"; fi
  local args=(-max_total_time="$SECONDS_EACH" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048
              -max_len="$(max_len_of "$t")" -artifact_prefix="$out/" -close_fd_mask=1)
  [ -f "$ROOT/fuzz/dict/$t.dict" ] && args+=(-dict="$ROOT/fuzz/dict/$t.dict")
  local rc=0
  (cd "$WORK/$t" && "$BUILD/fuzz/$t" "${args[@]}" "$corpus") >"$WORK/$t.log" 2>&1 || rc=$?
  echo "$rc" >"$WORK/$t.rc"
}

running=0
for t in "${TARGETS[@]}"; do
  echo "running $t for ${SECONDS_EACH}s" >&2
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

status=0
printf '%-22s %12s %10s %8s %8s %8s  %s\n' target execs execs/s cov ft corpus result
for t in "${TARGETS[@]}"; do
  log="$WORK/$t.log"
  rc="$(cat "$WORK/$t.rc" 2>/dev/null || echo 99)"
  stat_of() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
  last="$(grep -E '^#[0-9]+.* cov: ' "$log" | tail -1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  corp="$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")"
  result=ok
  if [ "$rc" != 0 ]; then
    result="FINDING (exit $rc), see $BUILD/findings/$t and the log below"
    status=1
  fi
  printf '%-22s %12s %10s %8s %8s %8s  %s\n' "$t" "$(stat_of number_of_executed_units)" \
    "$(stat_of average_exec_per_sec)" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result"
done
for t in "${TARGETS[@]}"; do
  if [ "$(cat "$WORK/$t.rc" 2>/dev/null || echo 99)" != 0 ]; then
    echo "---- $t ----"
    tail -60 "$WORK/$t.log"
  fi
done
exit "$status"
