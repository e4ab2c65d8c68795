#!/usr/bin/env bash
# The fuzz targets of fuzz/ (libFuzzer, built with clang in build-fuzz/).
#   tools/fuzz.sh NAME SECONDS [libFuzzer options]   runs fuzz_NAME for that long
#   tools/fuzz.sh --brief [RUNS]                     runs every target RUNS times over its corpus
#                                                    (what tools/test.sh does); fails when one fails
#   tools/fuzz.sh --build                            only builds the targets
# The seeds in fuzz/corpus/NAME are read, never changed; what a run finds goes to
# build-fuzz/corpus/NAME, and an input that breaks a target to build-fuzz/crashes/. Reduce such an
# input (-minimize_crash=1) and add it to fuzz/corpus/NAME as regress-<what>.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() { echo "usage: tools/fuzz.sh NAME SECONDS [options] | tools/fuzz.sh --brief [RUNS] | tools/fuzz.sh --build" >&2; exit 2; }
[ $# -ge 1 ] || usage

tools/install-deps.sh
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz -DDAYWEAVE_FUZZ=ON >/dev/null
cmake --build "$build_dir" --target fuzz_all
if [ "$1" = --build ]; then exit 0; fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build_dir/crashes"

# run NAME WORK [options]: the target over its committed seeds, adding what it finds to WORK.
run() {
  local name=$1 work=$2; shift 2
  mkdir -p "$work"
  "$build_dir/bin/fuzz_$name" -timeout=10 -artifact_prefix="$build_dir/crashes/$name-" "$@" "$work" "fuzz/corpus/$name"
}

# brief NAME RUNS: one target a fixed number of runs, from a fresh work folder with a fixed seed, so
# that a failure here is one anybody can repeat; its log stays in crashes/NAME.log.
brief() {
  local name=$1 runs=$2 work
  work=$(mktemp -d)
  if run "$name" "$work" -runs="$runs" -seed=1 -print_final_stats=0 >"$build_dir/crashes/$name.log" 2>&1; then
    rm -f "$build_dir/crashes/$name.failed"
  else
    touch "$build_dir/crashes/$name.failed"
  fi
  rm -rf "$work"
}

if [ "$1" = --brief ]; then
  runs=${2:-1000}
  jobs=${FUZZ_JOBS:-2}
  names=()
  for source in fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp); names+=("${name#fuzz_}")
  done
  echo "fuzz: ${#names[@]} targets, $runs runs each, $jobs at a time"
  for name in "${names[@]}"; do
    rm -f "$build_dir/crashes/$name.failed"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    brief "$name" "$runs" &
  done
  wait
  failed=()
  for name in "${names[@]}"; do
    if [ -e "$build_dir/crashes/$name.failed" ]; then
      failed+=("$name")
      echo "fuzz: $name failed:" >&2
      grep -A 3 -m 1 -E 'property broken|ERROR:' "$build_dir/crashes/$name.log" >&2 || tail -n 20 "$build_dir/crashes/$name.log" >&2
    fi
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: failed: ${failed[*]} (logs and inputs in $build_dir/crashes/)" >&2
    exit 1
  fi
  echo "fuzz: every target passed"
  exit 0
fi

[ $# -ge 2 ] || usage
name=$1; seconds=$2; shift 2
[ -x "$build_dir/bin/fuzz_$name" ] || { echo "fuzz: no target fuzz_$name" >&2; exit 2; }
run "$name" "$build_dir/corpus/$name" -max_total_time="$seconds" -print_final_stats=1 "$@"
