#!/usr/bin/env bash
# Proves that Cinelark works as an SDK, from a finished build folder:
#   1. builds the Debian packages and checks their files and dependencies (dpkg-deb);
#   2. installs the build into a fresh prefix and moves the build folder away, so
#      nothing can reach into it;
#   3. builds each example under examples/ against that prefix alone (find_package and
#      pkg-config) and runs each on a generated clip; the Qt host, and the README's C++
#      snippet built as a program, are checked by the pixels inside their window, before
#      and after a resize.
# Needs an X server: run it under scripts/test-env.sh, as scripts/test.sh does.
#   scripts/check-sdk.sh [BUILD-DIR]   default: build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-build}
[ -f "$build/CPackConfig.cmake" ] || { echo "sdk: $build is not a build folder" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "sdk: no X server (run under scripts/test-env.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/cinelark-sdk.XXXXXX")
prefix=$work/prefix
away=$build.away-$$
host_pid=
finish() {
  [ -z "$host_pid" ] || kill "$host_pid" 2>/dev/null || true
  [ ! -d "$away" ] || mv "$away" "$build"
  rm -rf "$work"
}
trap finish EXIT

step() { echo "sdk: $*"; }
fail() {
  echo "sdk: FAILED: $*" >&2
  exit 1
}
started=$SECONDS

# --- 1. Debian packages ----------------------------------------------------------
step "building the Debian packages"
bash scripts/package.sh "$build" "$work/debs" >/dev/null
deb_of() { ls "$work/debs/$1"_*.deb; }
# check_deb PACKAGE FILE-REGEX... : each regex matches a file of the package, and no
# file of it names the build folder.
check_deb() {
  local deb files regex
  deb=$(deb_of "$1") || fail "no package $1"
  shift
  files=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for regex in "$@"; do
    grep -Eq "$regex" <<<"$files" || fail "$(basename "$deb") has no file matching $regex"
  done
  if dpkg-deb --fsys-tarfile "$deb" | tar -xO | grep -aqF "$root/$build"; then
    fail "$(basename "$deb") names the build folder $root/$build"
  fi
}
# check_depends PACKAGE REGEX... : each regex matches one of its dependencies.
check_depends() {
  local depends regex
  depends=$(dpkg-deb -f "$(deb_of "$1")" Depends | tr ',' '\n' | sed 's/^ *//')
  shift
  for regex in "$@"; do
    grep -Eq "^($regex)( |$)" <<<"$depends" || fail "$1 does not depend on $regex: $depends"
  done
}
check_deb libcinelark-mci1 '/usr/lib/.*libcinelark-mci\.so\.1$' '/usr/lib/.*libcinelark-mci\.so\.1\.[0-9]+\.[0-9]+$'
check_deb libcinelark-com1 '/usr/lib/.*libcinelark-com\.so\.1$' '/usr/lib/(.*/)?cinelark/libCinelark\.so$' \
  '/usr/share/cinelark/registry/cinelark\.cvideoplayer\.entry$'
check_deb cinelark-tools '/usr/bin/mcish$' '/usr/bin/cinelark-regsvr$' '/usr/bin/Cinelark_Example$' \
  '/man1/mcish\.1$' '/man1/cinelark-regsvr\.1$' '/applications/.*\.desktop$' \
  '/icons/hicolor/scalable/apps/.*\.svg$' '/metainfo/.*\.metainfo\.xml$'
check_deb libcinelark-dev '/usr/include/cinelark/mci\.h$' '/usr/include/cinelark/com\.h$' \
  '/usr/include/cinelark/video_player_ids\.h$' '/cmake/Cinelark/CinelarkConfig\.cmake$' \
  '/cmake/Cinelark/CinelarkConfigVersion\.cmake$' '/pkgconfig/cinelark-mci\.pc$' \
  '/pkgconfig/cinelark-com\.pc$' '/usr/lib/.*libcinelark-mci\.so$'
if dpkg-deb -c "$(deb_of libcinelark-dev)" | grep '/src/' >/dev/null; then fail "the -dev package holds a src/ folder"; fi
check_depends libcinelark-mci1 'libc6' 'libgstreamer1\.0-0' 'libgstreamer-plugins-base1\.0-0' 'libx11-6' 'libxi6' \
  'libswscale[0-9]+'
check_depends libcinelark-com1 'libcinelark-mci1' 'libqt6widgets6' 'libstdc\+\+6'
check_depends cinelark-tools 'libcinelark-com1' 'libcinelark-mci1' 'libqt6widgets6' 'libedit2'
check_depends libcinelark-dev 'libcinelark-com1' 'libcinelark-mci1'
step "4 packages hold what they should and depend on what they use"

# --- 2. A fresh prefix; the build folder out of reach -------------------------------
step "installing into $prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
mv "$build" "$away"
step "moved $build away; from here on only $prefix is there"
unset LD_LIBRARY_PATH
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# Only the installation's own class registry: no per-user or system-wide entries.
export XDG_DATA_HOME=$work/no-user-data XDG_DATA_DIRS=$work/no-system-data
grep -q '^library=\.\.' "$prefix/share/cinelark/registry/cinelark.cvideoplayer.entry" ||
  fail "the installed class entry does not name the control relative to itself"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml >/dev/null ||
  fail "appstreamcli refuses the metainfo"
desktop-file-validate "$prefix"/share/applications/*.desktop || fail "the desktop entry is invalid"

# --- 3. The examples -----------------------------------------------------------------
step "making the clips"
make_clip() {  # make_clip FILE SECONDS: a flat green picture with a tone
  ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f lavfi -i "color=c=0x30c050:size=160x120:rate=25:duration=$2" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$2" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$1"
}
make_clip "$work/short.mp4" 1
make_clip "$work/long.mp4" 30

step "building the examples against $prefix"
cmake_example() {  # cmake_example NAME: configures and builds examples/NAME
  cmake -S "examples/$1" -B "$work/$1" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/$1" >/dev/null
}
cmake_example c-play
cmake_example qt-host
# The README's C++ snippet, pasted into the Qt host's project in place of its program.
mkdir -p "$work/snippet/src"
cp examples/qt-host/CMakeLists.txt "$work/snippet/src/"
awk '/^```cpp/ { inside = 1; next } /^```/ { if (inside) exit } inside' README.md >"$work/snippet/src/main.cpp"
cmake -S "$work/snippet/src" -B "$work/snippet" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/snippet" >/dev/null || fail "the README's C++ snippet does not build"
mkdir -p "$work/c-play-pc"
make -s -C "$work/c-play-pc" -f "$root/examples/c-play/Makefile" VPATH="$root/examples/c-play"

# run_player NAME COMMAND...: runs a player on the short clip and checks what it said.
run_player() {
  local name=$1 out
  shift
  out=$("$@" "$work/short.mp4" 2>&1) || fail "$name: $out"
  grep -Eq 'length.* 10[0-9][0-9]' <<<"$out" || fail "$name gave no length of about 1 s: $out"
  grep -q 'stopped' <<<"$out" || fail "$name did not play to the end: $out"
  grep -q 'failed with 263' <<<"$out" || fail "$name printed no error text: $out"
  step "$name played the clip"
}
run_player "c-play (find_package)" "$work/c-play/c-play"
run_player "c-play (pkg-config)" "$work/c-play-pc/c-play"
run_player "play.py (ctypes)" python3 examples/python/play.py

# The Qt host: green inside its whole window, before and after a resize.
# window_is_green ID: true when sample points across the window are all the clip's green.
window_is_green() {
  local id=$1 size w h x y fx=() rgb
  size=$(xdotool getwindowgeometry "$id" 2>/dev/null | awk '/Geometry/ {print $2}') || return 1
  w=${size%x*} h=${size#*x}
  import -window "$id" "$work/shot.png" 2>/dev/null || return 1
  for x in 4 50 96; do
    for y in 4 50 96; do
      fx+=("%[fx:p{$((w * x / 100)),$((h * y / 100))}.r*255]")
      fx+=("%[fx:p{$((w * x / 100)),$((h * y / 100))}.g*255]")
      fx+=("%[fx:p{$((w * x / 100)),$((h * y / 100))}.b*255]")
    done
  done
  rgb=$(convert "$work/shot.png" -format "${fx[*]}" info:) || return 1
  # Green is strong, red and blue weak, at every point.
  awk '{ for (i = 1; i <= NF; i += 3) if ($(i+1) < 140 || $i > 110 || $(i+2) > 140) exit 1 }' <<<"$rgb"
}
wait_for() {  # wait_for SECONDS COMMAND...: polls COMMAND until it succeeds
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}
find_host_window() { host_window=$(xdotool search --name '^Cinelark Qt host$' 2>/dev/null | head -n 1) && [ -n "$host_window" ]; }
has_size() { [ "$(xdotool getwindowgeometry "$host_window" | awk '/Geometry/ {print $2}')" = "$1" ]; }

# check_qt_host NAME PROGRAM: the video fills the window before and after a resize.
check_qt_host() {
  local name=$1 program=$2
  "$program" "$work/long.mp4" >"$work/qt-host.log" 2>&1 &
  host_pid=$!
  wait_for 30 find_host_window || fail "$name showed no window: $(cat "$work/qt-host.log")"
  wait_for 30 window_is_green "$host_window" || fail "$name: the video does not fill the window"
  step "$name: the video fills its 480x360 window"
  xdotool windowsize "$host_window" 800 600
  wait_for 10 has_size 800x600 || fail "$name: the window did not take the new size"
  wait_for 30 window_is_green "$host_window" ||
    fail "$name: after a resize the video does not fill the window"
  step "$name: after a resize to 800x600 the video fills the window again"
  kill "$host_pid"
  wait "$host_pid" 2>/dev/null || true
  host_pid=
}
check_qt_host "Qt host" "$work/qt-host/qt-host"
check_qt_host "README snippet" "$work/snippet/qt-host"

step "every check passed in $((SECONDS - started)) s"
