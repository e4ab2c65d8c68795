#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over the files of a build's compilation database; fails on any finding.
#   tools/tidy.sh BUILD_DIR           src/core, as tools/test.sh runs it
#   tools/tidy.sh BUILD_DIR src       every file of src/ (about twice the processor time)
# Run it after the build: some sources include the moc files the build generates.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:?usage: tools/tidy.sh BUILD_DIR [FOLDER]}
folder=${2:-src/core}
log="$build_dir/clang-tidy.log"
if ! run-clang-tidy -p "$build_dir" -j "$(nproc)" -quiet "^$PWD/$folder/" >"$log" 2>&1; then
  grep -vE '^(clang-tidy|[0-9]+ warnings? generated|Suppressed|Use -header-filter)' "$log" >&2 || true
  echo "clang-tidy: findings above (all in $log)" >&2
  exit 1
fi
