#!/usr/bin/env bash
# Installs what is missing, builds the planner (RelWithDebInfo, build-run/) and starts it.
# Arguments are passed to plandesk; DAYWEAVE_HOME, when set, names the program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-run --target plandesk
exec build-run/bin/plandesk "$@"
