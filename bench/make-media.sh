#!/usr/bin/env bash
# Generates the benchmark-only media into the folder given as $1, beside the test media,
# and keeps it there: a file that exists is not made again. Every file is made from
# ffmpeg's synthetic sources with fast presets; the long and the 4K files repeat a short
# encoded segment (stream copy), so making them takes seconds, and decoding them costs
# what decoding a file of that length and rate costs.
#
#   clip4k30-h264.mp4 clip4k60-h264.mp4   20 s 3840x2160 H.264 at 30 / 60 fps, a key
#   clip4k30-hevc.mp4 clip4k60-hevc.mp4   frame a second, + AAC stereo
#   long720-gop10s-65min.mp4              65 min / 2 h 1280x720 30 fps H.264 with a key
#   long720-gop10s-2h.mp4                 frame every 10 s, no sound
#   clip720.mp4                           5 s 1280x720 30 fps H.264 + AAC
set -euo pipefail
out=${1:?usage: make-media.sh OUTPUT-DIR}
mkdir -p "$out"
cd "$out"

ff=(ffmpeg -hide_banner -loglevel error -nostdin -y)
tones=(-f lavfi -i "sine=frequency=440:sample_rate=48000" -f lavfi -i "sine=frequency=1000:sample_rate=48000")
say() { echo "bench media: $*" >&2; }

# repeat SEGMENT TIMES OUT: OUT is SEGMENT played TIMES times over, without re-encoding.
repeat() {
  "${ff[@]}" -stream_loop $(($2 - 1)) -i "$1" -c copy -movflags +faststart "$3.part.mp4"
  mv "$3.part.mp4" "$3"
}

# clip4k FPS CODEC: 2 s encoded once, repeated to 20 s.
clip4k() {
  local fps=$1 codec=$2 file=clip4k$1-$2.mp4 segment
  [ -f "$file" ] && return 0
  say "$file"
  segment=$(mktemp --suffix=.mp4)
  local video=(-c:v libx264 -preset ultrafast -b:v 20M -g "$fps")
  [ "$codec" = hevc ] && video=(-c:v libx265 -preset ultrafast -b:v 15M -tag:v hvc1
                                -x265-params "keyint=$fps:log-level=error")
  "${ff[@]}" -f lavfi -i "testsrc2=size=3840x2160:rate=$fps:duration=2" "${tones[@]}" \
    -filter_complex "[1:a][2:a]join=inputs=2:channel_layout=stereo[a]" -map 0:v -map '[a]' \
    "${video[@]}" -pix_fmt yuv420p -c:a aac -b:a 128k -t 2 "$segment"
  repeat "$segment" 10 "$file"
  rm -f "$segment"
}

for fps in 30 60; do
  for codec in h264 hevc; do clip4k "$fps" "$codec"; done
done

if [ ! -f long720-gop10s-2h.mp4 ] || [ ! -f long720-gop10s-65min.mp4 ]; then
  say "long720-gop10s-65min.mp4, long720-gop10s-2h.mp4"
  segment=$(mktemp --suffix=.mp4)
  "${ff[@]}" -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=60" -c:v libx264 \
    -preset ultrafast -b:v 1M -g 300 -pix_fmt yuv420p "$segment"
  repeat "$segment" 65 long720-gop10s-65min.mp4
  repeat "$segment" 120 long720-gop10s-2h.mp4
  rm -f "$segment"
fi

if [ ! -f clip720.mp4 ]; then
  say clip720.mp4
  "${ff[@]}" -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=5" "${tones[@]}" \
    -filter_complex "[1:a][2:a]join=inputs=2:channel_layout=stereo[a]" -map 0:v -map '[a]' \
    -c:v libx264 -preset ultrafast -g 30 -pix_fmt yuv420p -c:a aac -b:a 128k -t 5 \
    -movflags +faststart clip720.part.mp4
  mv clip720.part.mp4 clip720.mp4
fi
