#!/usr/bin/env bash
# Formats the C++ sources as .clang-format says (clang-format 14, Debian 12).
#   tools/format.sh           rewrites the files in place
#   tools/format.sh --check   changes nothing; fails and names the files that differ (tools/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
[ "${1:-}" = --check ] && mode=(--dry-run -Werror)
find src tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z | xargs -0 -P "$(nproc)" -n 20 clang-format "${mode[@]}"
