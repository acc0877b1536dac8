#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Cinelark, registers the player control for this
# user, makes the sample clips and starts the demo player Cinelark_Example.
#   BUILD_DIR   the build folder (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${BUILD_DIR:-build}

bash scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# The per-user class registry ($XDG_DATA_HOME/cinelark/registry) gets the control's entry.
"$build/bin/cinelark-regsvr" "$build/lib/libCinelark.so"

media="$root/$build/test-media"
tests/media/make-media.sh "$media"
echo "Sample clips are in $media; try $media/clip320.mp4 (Play, then choose it)."

if [ -z "${DISPLAY:-}" ]; then
  echo "No X display (DISPLAY is not set), so the demo window cannot open." >&2
  echo "Run it on a desktop session, or under a virtual X server, for example:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $build/bin/Cinelark_Example" >&2
  exit 1
fi
exec "$build/bin/Cinelark_Example"
