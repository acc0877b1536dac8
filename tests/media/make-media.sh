#!/usr/bin/env bash
# Generates the test media into the folder given as $1 (created if needed).
# Every file is made from ffmpeg's synthetic sources; nothing is downloaded or committed.
#
#   clip320.mp4     5 s 320x240 25 fps H.264 + AAC stereo; the frame number is drawn as a
#                   16-bit barcode in rows 0..19 (bit 15 leftmost, 20 px per bit, white = 1);
#                   left channel 440 Hz, right channel 1000 Hz.
#   clip320.webm    the same picture and sound as VP8 + Vorbis.
#   clip320.mpg     the same picture and sound as an MPEG-1 system stream (MPEG-1 video in
#                   groups of 12 pictures, MP2): its time stamps start at about 0.5 s.
#   clip1080.mp4    10 s 1920x1080 30 fps H.264 + AAC (same tones).
#   audio.ogg       5 s Vorbis stereo, 440 Hz left and 1000 Hz right, no video.
#   truncated.mp4   the first 40 % of clip320.mp4 (its index is in front, so it opens and ends early).
#   headless.mp4    the last 60 % of clip320.mp4 (no container header: cannot be decoded).
#   notmedia.txt    plain text.
#   tone.wav        2 s PCM 16-bit stereo 22050 Hz, 440 Hz left and 1000 Hz right.
#   tone8.wav       1 s PCM 8-bit mono 11025 Hz, 440 Hz.
#   adpcm.wav       2 s Microsoft ADPCM mono 22050 Hz, 440 Hz (decoded by GStreamer).
#   mulaw.wav       2 s mu-law mono 8000 Hz, 440 Hz.
#   audio.wma       3 s WMA (version 2) stereo, the two tones.
#   mpeg1.mpg       MPEG-1 system stream: 1 s of video, 3 s of MP2 audio.
#   mpeg1v.mpg      MPEG-1 system stream: 3 s of 160x120 video, 2 s of MP2 audio.
#   band43.mp4      1 s 320x240 (4:3) H.264, no sound: luma 235 inside a frame of luma 110
#                   that is 1/8 of the width wide left and right, 1/8 of the height top
#                   and bottom.
#   bandtall.mp4    the same picture at 180x320 (portrait).
#   large.mp4       1 s 2560x1440 25 fps H.264, no sound: a picture larger than 1080p.
#   large.webm      the same picture as VP8.
set -euo pipefail
out=${1:?usage: make-media.sh OUTPUT-DIR}
mkdir -p "$out"
cd "$out"
stamp=.complete-v7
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
"${ff[@]}" "${small_inputs[@]}" -filter_complex "$small_graph" -map '[v]' -map '[a]' \
  -c:v mpeg1video -q:v 2 -g 12 -c:a mp2 -b:a 192k -f mpeg clip320.mpg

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

sine() { echo "sine=frequency=$1:sample_rate=$2:duration=$3"; }
"${ff[@]}" -f lavfi -i "$(sine 440 22050 2)" -f lavfi -i "$(sine 1000 22050 2)" \
  -filter_complex "[0:a][1:a]join=inputs=2:channel_layout=stereo[a]" -map '[a]' \
  -c:a pcm_s16le tone.wav
"${ff[@]}" -f lavfi -i "$(sine 440 11025 1)" -c:a pcm_u8 tone8.wav
"${ff[@]}" -f lavfi -i "$(sine 440 22050 2)" -c:a adpcm_ms adpcm.wav
"${ff[@]}" -f lavfi -i "$(sine 440 8000 2)" -c:a pcm_mulaw mulaw.wav
"${ff[@]}" -f lavfi -i "$(sine 440 44100 3)" -f lavfi -i "$(sine 1000 44100 3)" \
  -filter_complex "[0:a][1:a]join=inputs=2:channel_layout=stereo[a]" -map '[a]' \
  -c:a wmav2 -b:a 128k audio.wma
"${ff[@]}" -f lavfi -i "testsrc2=size=320x240:rate=25:duration=1" -f lavfi -i "$(sine 440 44100 3)" \
  -c:v mpeg1video -c:a mp2 -f mpeg mpeg1.mpg
"${ff[@]}" -f lavfi -i "testsrc=size=160x120:rate=25:duration=3" -f lavfi -i "$(sine 440 44100 2)" \
  -c:v mpeg1video -c:a mp2 -f mpeg mpeg1v.mpg

band="format=gray,geq=lum='if(between(Y\\,H/8\\,7*H/8-1)*between(X\\,W/8\\,7*W/8-1)\\,235\\,110)',format=yuv420p"
for clip in band43.mp4:320x240 bandtall.mp4:180x320; do
  "${ff[@]}" -f lavfi -i "color=black:size=${clip#*:}:rate=25:duration=1,$band" \
    -c:v libx264 -preset veryfast -crf 18 -g 25 -pix_fmt yuv420p "${clip%%:*}"
done
"${ff[@]}" -f lavfi -i "testsrc2=size=2560x1440:rate=25:duration=1" \
  -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p large.mp4
"${ff[@]}" -f lavfi -i "testsrc2=size=2560x1440:rate=25:duration=1" \
  -c:v libvpx -deadline realtime -cpu-used 8 -b:v 4M -g 25 large.webm

touch "$stamp"
