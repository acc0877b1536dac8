#!/usr/bin/env bash
# Builds the benchmarks, generates the media and prints one table of figures: Cinelark
# beside gst-play-1.0 (and mpv where it is installed) and a bare GStreamer pipeline, all
# measured in the same run on the same files, under a private Xvfb and sound server.
#   scripts/bench.sh [--runs N]      N whole-program runs per figure (default 5)
#   scripts/bench.sh --table [FILE]  only print the table of rows measured before
# The build goes to build-bench/ (or $CINELARK_BENCH_BUILD); raw rows and Google
# Benchmark's own report are kept beside it in bench-results.tsv and bench-micro.log.
# Each goal of the table, and each row worked out from others, is a line of
# bench/goals.tsv; a new figure is a section below printing rows, and its goal a line there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${CINELARK_BENCH_BUILD:-$root/build-bench}
results=$build/bench-results.tsv
table() { awk -v goals="$root/bench/goals.tsv" -f "$root/bench/table.awk" "$1"; }

runs=5
if [ "${1:-}" = --table ]; then table "${2:-$results}"; exit; fi
if [ "${1:-}" = --runs ]; then runs=${2:?--runs needs a number}; shift 2; fi
case $runs in ''|*[!0-9]*) echo "bench.sh: --runs needs a whole number" >&2; exit 2 ;; esac

bash scripts/install-deps.sh --bench
cmake -S . -B "$build" -G Ninja -DCINELARK_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target cinelark-bench
media=$build/test-media
echo "bench: generating media (once; kept in $media)" >&2
bash tests/media/make-media.sh "$media"
bash bench/make-media.sh "$media"
export CINELARK_BENCH_MEDIA=$media

# shellcheck source=scripts/test-env.sh
source scripts/test-env.sh
# GStreamer builds its plugin registry on first use; keep that out of every figure.
gst-inspect-1.0 playbin >/dev/null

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

# usage_figures FIGURE FILE [demo]: CPU seconds and peak RSS over the whole clip, in a
# window, for each player; with "demo" the demo window plays it too.
usage_figures() {
  local figure=$1 file=$media/$2
  local usage=(--report usage --timeout-s 90)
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
  if [ "${3:-}" = demo ] && have "$build/bin/cinelark-bench-demo"; then
    "${run[@]}" "${usage[@]}" --figure "$figure" --subject "cinelark (demo)" \
      -- "$build/bin/cinelark-bench-demo" "$file"
  fi
}

# frame_figures FIGURE FILE: real time, dropped and late frames of one play of the clip
# by each player, each from that player's own counters: for gst-play-1.0 and the service
# the video sink's (basesink's log: a frame later than its time is late, one later than
# the sink's allowed lateness is dropped); for mpv its frame-drop-count plus
# decoder-frame-drop-count, and vo-delayed-frame-count. One run each: these are counts,
# kept out of the CPU runs since the log costs time.
frame_figures() {
  local figure=$1 file=$media/$2 log=$build/bench-frames.log
  local sink='<(x(v)?imagesink|cinelarkpicturesink)[0-9]*>'
  frame_row() {  # frame_row SUBJECT START END DROPPED LATE
    awk -v f="$figure" -v s="$1" -v t="$2" -v now="$3" -v d="$4" -v l="$5" 'BEGIN {
      printf "%s: real time\t%s\t%.3f\ts\n", f, s, now - t
      printf "%s: dropped frames\t%s\t%s\tframes\n", f, s, d == "" ? "failed" : d
      printf "%s: late frames\t%s\t%s\tframes\n", f, s, l == "" ? "failed" : l
    }'
  }
  gst_counts() {  # gst_counts SUBJECT START END: the video sink's counts in $log
    frame_row "$1" "$2" "$3" "$(grep -Ec "$sink buffer is too late" "$log" || true)" \
      "$(grep -Ec "$sink clock returned [0-9-]+, jitter  [0-9]" "$log" || true)"
  }
  local start end
  start=$EPOCHREALTIME
  GST_DEBUG=basesink:5 GST_DEBUG_NO_COLOR=1 GST_DEBUG_FILE=$log timeout 90 \
    gst-play-1.0 --no-interactive --videosink=ximagesink "$file" >/dev/null 2>&1 || true
  end=$EPOCHREALTIME
  gst_counts gst-play-1.0 "$start" "$end"
  if have mpv; then
    local script=$build/bench-frames.lua counts
    cat >"$script" <<'LUA'
local dropped, decoder, late = 0, 0, 0
local function keep(set) return function(_, v) if v then set(v) end end end
mp.observe_property("frame-drop-count", "number", keep(function(v) dropped = v end))
mp.observe_property("decoder-frame-drop-count", "number", keep(function(v) decoder = v end))
mp.observe_property("vo-delayed-frame-count", "number", keep(function(v) late = v end))
mp.register_event("shutdown", function()
  io.stdout:write(string.format("frames dropped %d late %d\n", dropped + decoder, late))
end)
LUA
    start=$EPOCHREALTIME
    counts=$(timeout 90 mpv --no-config --vo=x11 --script="$script" "$file" 2>/dev/null |
      grep '^frames dropped' || true)
    end=$EPOCHREALTIME
    frame_row mpv "$start" "$end" "$(awk '{ print $3 }' <<<"$counts")" "$(awk '{ print $5 }' <<<"$counts")"
  fi
  if have "$mcish"; then
    start=$EPOCHREALTIME
    GST_DEBUG=basesink:5 GST_DEBUG_NO_COLOR=1 GST_DEBUG_FILE=$log timeout 90 "$mcish" --tsv -e \
      <<<"open \"$file\" type mpegvideo alias movie"$'\n'"play movie wait"$'\n'"close movie" \
      >/dev/null 2>&1 || true
    end=$EPOCHREALTIME
    gst_counts "cinelark (mcish)" "$start" "$end"
  fi
  rm -f "$log"
}

# devices_script N: mcish commands that open N 720p devices in one process, play them
# together and close them when the last has played to its end.
devices_script() {
  local n=$1 i text=""
  for ((i = 1; i <= n; ++i)); do
    text+="open \"$media/clip720.mp4\" type mpegvideo alias m$i"$'\n'
  done
  for ((i = 1; i < n; ++i)); do text+="play m$i"$'\n'; done
  text+="play m$n wait"$'\n'"close all"$'\n'
  printf '%s' "$text"
}

# Peak memory of one process with 1 and with 4 playing 720p devices: the difference,
# shared by the 3 extra devices, is the memory an extra device costs.
device_memory_figure() {
  have "$mcish" || return 0
  local one four
  one=$("${run[@]}" --report usage --figure one --subject s --stdin "$(devices_script 1)" \
    -- "$mcish" --tsv -e | awk -F'\t' '/peak RSS/ { print $3 }')
  four=$("${run[@]}" --report usage --figure four --subject s --stdin "$(devices_script 4)" \
    -- "$mcish" --tsv -e | awk -F'\t' '/peak RSS/ { print $3 }')
  awk -v one="$one" -v four="$four" 'BEGIN {
    f = "peak memory per extra 720p device, 4 in one process"
    if (one == "" || four == "" || one == "failed" || four == "failed") printf "%s\tcinelark (mcish)\tfailed\tMB\n", f
    else printf "%s\tcinelark (mcish)\t%.3f\tMB\n", f, (four - one) / 3
  }'
}

progress() { echo "bench: $*" >&2; }
# Keeps each row and shows it as it comes.
record() {
  local figure subject value unit
  while IFS=$'\t' read -r figure subject value unit; do
    printf '%s\t%s\t%s\t%s\n' "$figure" "$subject" "$value" "$unit" >>"$results"
    progress "  $figure, $subject: $value $unit"
  done
}
cores=$(nproc)
{
  # The goal of the concurrent callers' row depends on it.
  printf 'cores the benchmarks ran on\tcinelark\t%s\tcores\n' "$cores"
  progress "open to first frame"
  open_figures clip1080.mp4
  open_figures clip320.webm
  progress "10 s 1080p playback"
  usage_figures "10 s 1080p playback" clip1080.mp4 demo
  for clip in clip4k30-h264 clip4k60-h264 clip4k30-hevc clip4k60-hevc; do
    progress "20 s 4K playback, $clip"
    usage_figures "20 s 4K playback, $clip" "$clip.mp4"
    frame_figures "20 s 4K playback, $clip" "$clip.mp4"
  done
  progress "memory per extra device"
  device_memory_figure
  progress "in-process figures (seeks, round trips)"
  "$build/bin/cinelark-bench-micro" --benchmark_color=false 2>"$build/bench-micro.log"
  progress "allocations per call (status, set, GetPositionInMS)"
  for kind in status set dispatch; do
    "$build/bin/cinelark-bench-micro" --calls "$kind" 1000 2>>"$build/bench-micro.log" ||
      printf '%s: C++ heap allocations per call\tcinelark\tfailed\tallocations\n' "$kind"
  done
} | record

progress "done on $cores cores (of $(getconf _NPROCESSORS_ONLN)); raw rows in $results"
table "$results"
