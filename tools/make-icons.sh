#!/usr/bin/env bash
# Draws the PNG sizes of the program's icon (packaging/icons/<size>/) from its SVG with rsvg-convert.
# The PNGs are committed; run this only after changing the SVG (needs Debian's librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 16 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}"
  rsvg-convert -w "$size" -h "$size" com.vantrel.Dayweave.svg -o "${size}x${size}/com.vantrel.Dayweave.png"
done
