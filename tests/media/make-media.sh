#!/usr/bin/env bash
# Generates the test media into the folder given as $1 (created if needed).
# Every file is made from ffmpeg's synthetic sources; nothing is downloaded or committed.
#
#   clip320.mp4     5 s 320x240 25 fps H.264 + AAC stereo; the frame number is drawn as a
#                   16-bit barcode in rows 0..19 (bit 15 leftmost, 20 px per bit, white = 1);
#                   left channel 440 Hz, right channel 1000 Hz.
#   clip320.webm    the same picture and sound as VP8 + Vorbis.
#   clip1080.mp4    10 s 1920x1080 30 fps H.264 + AAC (same tones).
#   audio.ogg       5 s Vorbis stereo, 440 Hz left and 1000 Hz right, no video.
#   truncated.mp4   the first 40 % of clip320.mp4 (its index is in front, so it opens and ends early).
#   headless.mp4    the last 60 % of clip320.mp4 (no container header: cannot be decoded).
#   notmedia.txt    plain text.
set -euo pipefail
out=${1:?usage: make-media.sh OUTPUT-DIR}
mkdir -p "$out"
cd "$out"
stamp=.complete-v1
[ -f "$stamp" ] && exit 0

ff=(ffmpeg -hide_banner -loglevel error -nostdin -y)
barcode="color=black:size=320x20:rate=25:duration=5,format=gray,geq=lum='if(bitand(N\,pow(2\,15-floor(X/20)))\,255\,0)'"
tones="[2:a][3:a]join=inputs=2:channel_layout=stereo[a]"

small_inputs=(-f lavfi -i "testsrc2=size=320x240:rate=25:duration=5"
              -f lavfi -i "$barcode"
              -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=5"
              -f lavfi -i "sine=frequency=1000:sample_rate=48000:duration=5")
small_graph="[0:v][1:v]overlay=0:0:format=auto,format=yuv420p[v];$tones"

"${ff[@]}" "${small_inputs[@]}" -filter_complex "$small_graph" -map '[v]' -map '[a]' \
  -c:v libx264 -preset veryfast -crf 18 -g 25 -pix_fmt yuv420p -c:a aac -b:a 128k \
  -movflags +faststart clip320.mp4
"${ff[@]}" "${small_inputs[@]}" -filter_complex "$small_graph" -map '[v]' -map '[a]' \
  -c:v libvpx -b:v 1M -g 25 -deadline realtime -cpu-used 8 -c:a libvorbis clip320.webm

"${ff[@]}" -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=10" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" \
  -f lavfi -i "sine=frequency=1000:sample_rate=48000:duration=10" \
  -filter_complex "[1:a][2:a]join=inputs=2:channel_layout=stereo[a]" -map 0:v -map '[a]' \
  -c:v libx264 -preset ultrafast -g 30 -pix_fmt yuv420p -c:a aac -b:a 128k \
  -movflags +faststart clip1080.mp4

"${ff[@]}" -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=5" \
  -f lavfi -i "sine=frequency=1000:sample_rate=48000:duration=5" \
  -filter_complex "[0:a][1:a]join=inputs=2:channel_layout=stereo[a]" -map '[a]' \
  -c:a libvorbis audio.ogg

size=$(stat -c %s clip320.mp4)
head -c $((size * 40 / 100)) clip320.mp4 > truncated.mp4
tail -c $((size * 60 / 100)) clip320.mp4 > headless.mp4
printf 'This is a text file, not media.\n' > notmedia.txt

touch "$stamp"
