#!/usr/bin/env bash
# Builds Dayweave and runs every test. BUILD_TYPE=CI (the default here) builds with
# AddressSanitizer and UndefinedBehaviorSanitizer. Then the fuzz targets are built with clang and
# each runs briefly over its corpus (tools/fuzz.sh). First the sources must be formatted as
# .clang-format says (tools/format.sh), and after the build clang-tidy (.clang-tidy) must find
# nothing in src/core (tools/tidy.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/format.sh --check
build_type=${BUILD_TYPE:-CI}
build_dir=${BUILD_DIR:-build-${build_type,,}}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type"
cmake --build "$build_dir"
tools/tidy.sh "$build_dir"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
tools/fuzz.sh --brief
