#!/usr/bin/env bash
# Builds Dayweave and runs every test. BUILD_TYPE=CI (the default here) builds with
# AddressSanitizer and UndefinedBehaviorSanitizer. Then the fuzz targets are built with clang and
# each runs briefly over its corpus (tools/fuzz.sh). First the sources must be formatted as
# .clang-format says (tools/format.sh), and after the build clang-tidy (.clang-tidy) must find
# nothing in src/core (tools/tidy.sh). Beside the tests the Debian package is made from a
# RelWithDebInfo build that compiles every source of src/ alone (tools/package.sh, lintian), and the
# planner it installs is started from an unpacked copy (tools/check-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/format.sh --check
build_type=${BUILD_TYPE:-CI}
build_dir=${BUILD_DIR:-build-${build_type,,}}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type"
cmake --build "$build_dir"
# The tests leave the processors idle much of the time (servers, timers, waits for windows), so
# clang-tidy, the fuzz build and the package build run beside them, at the lowest priority: they take
# only what the tests leave. The fuzz runs come after the tests: their inputs time out by the clock.
beside_log="$build_dir/beside-tests.log"
(nice -n 19 tools/tidy.sh "$build_dir" && nice -n 19 tools/fuzz.sh --build && nice -n 19 tools/package.sh \
  && tools/check-package.sh) >"$beside_log" 2>&1 &
beside=$!
export QT_QPA_PLATFORM=offscreen
tests=0
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" || tests=$?
if ! wait "$beside"; then
  cat "$beside_log" >&2
  echo "clang-tidy, the fuzz build or the package failed (log above, also in $beside_log)" >&2
  exit 1
fi
echo "clang-tidy found nothing in src/core; fuzz targets built; package made and checked (log: $beside_log)"
[ "$tests" -eq 0 ] || exit "$tests"
tools/fuzz.sh --brief
