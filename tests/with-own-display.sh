#!/usr/bin/env bash
# Runs a command with an X server of its own: starts Xvfb on a free display, exports
# DISPLAY, runs the command, stops the server by PID and returns the command's status.
# Tests that read pixels back from the screen use it, so that windows of tests running
# beside them can never cover theirs.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/cinelark-x.XXXXXX")
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1920x1080x24 \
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
