#!/usr/bin/env bash
# Builds the Debian package build-package/dayweave_<version>_amd64.deb (installs what is missing first,
# with sudo when not root). The build is RelWithDebInfo and compiles every source of src/ alone (no
# unity batches), so a header that lacks an include fails here; tests and benchmarks are not built.
# Then lintian checks the package: an error fails. BUILD_DIR names the build folder
# (build-package/build by default).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
out=build-package
build_dir=${BUILD_DIR:-$out/build}
# Debian's hardening flags (stack protector, fortified functions, read-only relocations bound at start)
# on top of RelWithDebInfo's own.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAYWEAVE_UNITY_BUILD=OFF \
  -DBUILD_TESTING=OFF -DDAYWEAVE_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
cmake --build "$build_dir" ${BUILD_JOBS:+-j "$BUILD_JOBS"}
rm -f "$out"/dayweave_*.deb
cpack --config "$build_dir/CPackConfig.cmake" -B "$out"
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/dayweave_*_amd64.deb)
# Errors fail; warnings and notes are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "package: $deb"
