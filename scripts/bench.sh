#!/usr/bin/env bash
# Builds the benchmarks, generates the media and prints one table of figures: Cinelark
# beside gst-play-1.0 (and mpv where it is installed) and a bare GStreamer pipeline, all
# measured in the same run on the same files, under a private Xvfb and sound server.
#   scripts/bench.sh [--runs N]      N whole-program runs per figure (default 5)
# The build goes to build-bench/ (or $CINELARK_BENCH_BUILD); raw rows and Google
# Benchmark's own report are kept beside it in bench-results.tsv and bench-micro.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

runs=5
if [ "${1:-}" = --runs ]; then runs=${2:?--runs needs a number}; shift 2; fi
case $runs in ''|*[!0-9]*) echo "bench.sh: --runs needs a whole number" >&2; exit 2 ;; esac

bash scripts/install-deps.sh --bench
build=${CINELARK_BENCH_BUILD:-$root/build-bench}
cmake -S . -B "$build" -G Ninja -DCINELARK_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target cinelark-bench
media=$build/test-media
bash tests/media/make-media.sh "$media"
export CINELARK_BENCH_MEDIA=$media

# shellcheck source=scripts/test-env.sh
source scripts/test-env.sh
# GStreamer builds its plugin registry on first use; keep that out of every figure.
gst-inspect-1.0 playbin >/dev/null

results=$build/bench-results.tsv
: >"$results"
run=("$build/bin/cinelark-bench-run" --runs "$runs")
mcish=$build/bin/mcish
have() { command -v "$1" >/dev/null 2>&1 || [ -x "$1" ]; }

open_figures() {  # open_figures FILE: process start to first frame ready
  local file=$media/$1 figure="open to first frame, $1 (whole program)"
  "${run[@]}" --figure "$figure" --subject gst-play-1.0 --marker Prerolled. --stop-at-marker \
    -- gst-play-1.0 --no-interactive --videosink=ximagesink "$file"
  if have mpv; then
    "${run[@]}" --figure "$figure" --subject mpv --stop-at-marker \
      --marker "[cplayer] first video frame after restart shown" \
      -- mpv --no-config --vo=x11 --pause --msg-level=cplayer=v "$file"
  fi
  if have "$mcish"; then
    "${run[@]}" --figure "$figure" --subject "cinelark (mcish)" --marker $'0\t' \
      --stdin "open \"$file\" type mpegvideo alias movie"$'\n'"close movie"$'\n' \
      -- "$mcish" --tsv
  fi
}

playback_figures() {  # CPU seconds and peak RSS over the whole 10 s 1080p clip, in a window
  local file=$media/clip1080.mp4 figure="10 s 1080p playback"
  local usage=(--report usage --timeout-s 60)
  "${run[@]}" "${usage[@]}" --figure "$figure" --subject gst-play-1.0 \
    -- gst-play-1.0 --no-interactive --videosink=ximagesink "$file"
  if have mpv; then
    "${run[@]}" "${usage[@]}" --figure "$figure" --subject mpv -- mpv --no-config --vo=x11 "$file"
  fi
  if have "$mcish"; then
    "${run[@]}" "${usage[@]}" --figure "$figure" --subject "cinelark (mcish)" \
      --stdin "open \"$file\" type mpegvideo alias movie"$'\n'"play movie wait"$'\n'"close movie"$'\n' \
      -- "$mcish" --tsv -e
  fi
  if have "$build/bin/cinelark-bench-demo"; then
    "${run[@]}" "${usage[@]}" --figure "$figure" --subject "cinelark (demo)" \
      -- "$build/bin/cinelark-bench-demo" "$file"
  fi
}

{
  open_figures clip1080.mp4
  open_figures clip320.webm
  playback_figures
  "$build/bin/cinelark-bench-micro" --benchmark_color=false 2>"$build/bench-micro.log"
} | tee -a "$results" >/dev/null

awk -f bench/table.awk "$results"
