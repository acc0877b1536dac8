#!/usr/bin/env bash
# Builds Cinelark's Debian packages from a build folder (built first if needed):
# libcinelark-mci1, libcinelark-com1, cinelark-tools and libcinelark-dev.
#   scripts/package.sh [BUILD-DIR [OUTPUT-DIR]]   defaults: build, BUILD-DIR/packages
# Install them with: apt-get install ./OUTPUT-DIR/*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-build}
out=${2:-$build/packages}

if [ ! -f "$build/CPackConfig.cmake" ]; then
  echo "package: configuring $build"
  cmake -S . -B "$build" -G Ninja >/dev/null
fi
echo "package: building what the packages hold"
cmake --build "$build" --parallel "$(nproc)" --target cinelark-mci cinelark-com Cinelark \
  cinelark-install-entry mcish cinelark-regsvr Cinelark_Example
echo "package: making the Debian packages in $out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log" >&2
  exit 1
}
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
