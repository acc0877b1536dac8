#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds what the demo player needs, registers the player
# control for this user, makes the sample clips and starts Cinelark_Example. Each step
# says what it does.
#   BUILD_DIR   the build folder (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${BUILD_DIR:-build}
step() { echo "demo: $*"; }

step "checking the Debian packages Cinelark needs (installs the missing ones with apt-get)"
bash scripts/install-deps.sh

if [ ! -f "$build/CMakeCache.txt" ]; then
  step "configuring the build in $build/"
  cmake -S . -B "$build" -G Ninja >/dev/null
fi
# The demo's own targets only: the tests and benchmarks are left for scripts/test.sh.
step "building the service, the component model, the control and the demo (a minute or two the first time)"
cmake --build "$build" --parallel "$(nproc)" --target cinelark-mci cinelark-com Cinelark \
  cinelark-regsvr Cinelark_Example

step "registering the player control for this user (cinelark-regsvr writes its class entry)"
"$build/bin/cinelark-regsvr" "$build/lib/libCinelark.so"

media="$root/$build/test-media"
step "making the sample clips in $media with ffmpeg (a few seconds)"
tests/media/make-media.sh "$media"
step "sample clips ready; try $media/clip320.mp4 (Play, then choose it)"

if [ -z "${DISPLAY:-}" ]; then
  echo "demo: no X display (DISPLAY is not set), so the demo window cannot open." >&2
  echo "Run it on a desktop session, or under a virtual X server, for example:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $build/bin/Cinelark_Example" >&2
  exit 1
fi
step "starting $build/bin/Cinelark_Example"
exec "$build/bin/Cinelark_Example"
