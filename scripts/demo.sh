#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Cinelark, makes a sample clip and plays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --parallel "$(nproc)"
media="$root/build/test-media"
tests/media/make-media.sh "$media"
echo "Sample clips are in $media (clip320.mp4, clip1080.mp4, ...)."
if [ -z "${DISPLAY:-}" ]; then
  echo "No X display (DISPLAY is not set). Run it under Xvfb, for example:" >&2
  echo "  xvfb-run -a scripts/demo.sh" >&2
  exit 1
fi
build/bin/mcish -e "open \"$media/clip320.mp4\" type mpegvideo alias movie" \
  "play movie wait" "status movie position" "close movie"
