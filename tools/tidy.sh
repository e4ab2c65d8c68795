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
# A unity build (CMakeLists.txt) lists its batches in the compilation database, not their sources:
# clang-tidy gets a database of its own that gives each source of a batch the batch's command, so that
# every source is still checked on its own.
database="$build_dir/tidy"
mkdir -p "$database"
python3 - "$build_dir/compile_commands.json" "$database/compile_commands.json" <<'END'
import json, re, sys
entries = []
for entry in json.load(open(sys.argv[1])):
    batch = entry["file"]
    if not re.search(r"/Unity/unity_[0-9]+_cxx\.cxx$", batch):
        entries.append(entry)
        continue
    for source in re.findall(r'^#include "([^"]+)"', open(batch).read(), re.M):
        entries.append(dict(entry, file=source, command=entry["command"].replace(batch, source)))
json.dump(entries, open(sys.argv[2], "w"), indent=1)
END
if ! run-clang-tidy -p "$database" -j "$(nproc)" -quiet "^$PWD/$folder/" >"$log" 2>&1; then
  grep -vE '^(clang-tidy|[0-9]+ warnings? generated|Suppressed|Use -header-filter)' "$log" >&2 || true
  echo "clang-tidy: findings above (all in $log)" >&2
  exit 1
fi
