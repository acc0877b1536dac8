#!/usr/bin/env bash
# Runs a command with an X server of its own: starts Xvfb on a free display, exports
# DISPLAY, runs the command, stops the server by PID and returns the command's status.
# Tests that read pixels back from the screen use it, so that windows of tests running
# beside them can never cover theirs.
#   with-own-display.sh [XVFB_OPTION... --] COMMAND...
# Options before `--` go to Xvfb (a server without an extension, a screen of another
# depth: `-screen 0 WxHxD` replaces the default 1920x1080x24).
set -u
options=()
if [ "${1:-}" != "${1#-}" ] && [ "$1" != "--" ]; then
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    options+=("$1")
    shift
  done
fi
[ "${1:-}" = "--" ] && shift
screen=(-screen 0 1920x1080x24)
for option in "${options[@]}"; do
  [ "$option" = "-screen" ] && screen=()
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/cinelark-x.XXXXXX")
Xvfb -displayfd 3 -noreset -nolisten tcp "${screen[@]}" "${options[@]}" \
  3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 1 200); do
  [ -s "$dir/display" ] && break
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "with-own-display: Xvfb did not start" >&2
  cat "$dir/xvfb.log" >&2
  kill "$xvfb" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
export DISPLAY=":$(head -n 1 "$dir/display")"
"$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$dir"
exit $status
