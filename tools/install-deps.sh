#!/usr/bin/env bash
# Installs, from Debian 12 packages, everything Dayweave needs to build, test and run.
# Does nothing when all is there; uses sudo only when not root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  fonts-nanum qt6-translations-l10n adwaita-icon-theme
  unrtf
  libicu-dev
  python3 openssl
  xvfb xauth
  weston xwayland qt6-wayland
  at-spi2-core python3-pyatspi dbus-daemon openbox
  libxcb1-dev x11-utils
  clang libclang-rt-dev llvm
  clang-format clang-tidy
  dpkg-dev file lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "install-deps: these packages are missing and this user cannot install them (not root, no sudo):" >&2
  echo "  ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
"${run[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
