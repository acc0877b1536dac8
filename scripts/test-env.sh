#!/usr/bin/env bash
# Starts a private X server (Xvfb) and a private PulseAudio server with a null sink,
# exports DISPLAY and PULSE_SERVER, and stops both by PID at the end. Two ways to use it:
#   source scripts/test-env.sh          the servers live until the sourcing shell exits
#   scripts/test-env.sh COMMAND [ARG...] runs COMMAND with them, exits with its status
#                                        (e.g. scripts/test-env.sh ctest --test-dir build -R host)
#   CINELARK_NO_AUDIO=1   skip the sound server (playback then uses a discarding sink)

cinelark_env_wrapper=0
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  cinelark_env_wrapper=1
  if [ $# -eq 0 ]; then
    echo "usage: scripts/test-env.sh COMMAND [ARG...]   (or: source scripts/test-env.sh)" >&2
    exit 2
  fi
fi

cinelark_env_dir=$(mktemp -d "${TMPDIR:-/tmp}/cinelark-env.XXXXXX")
cinelark_env_pids=()

cinelark_env_stop() {
  local pid
  for pid in "${cinelark_env_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${cinelark_env_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$cinelark_env_dir"
}
# Quietly: bash may report a child it has already reaped as "No record of process".
trap 'cinelark_env_stop 2>/dev/null' EXIT

cinelark_env_wait_for() {  # cinelark_env_wait_for FILE TEST...: poll up to 10 s
  local file=$1 i
  shift
  for i in $(seq 1 200); do
    if "$@" "$file"; then return 0; fi
    sleep 0.05
  done
  return 1
}

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1920x1080x24 \
  3>"$cinelark_env_dir/display" 2>"$cinelark_env_dir/xvfb.log" &
cinelark_env_pids+=($!)
if ! cinelark_env_wait_for "$cinelark_env_dir/display" test -s; then
  echo "Xvfb did not start:" >&2
  cat "$cinelark_env_dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$cinelark_env_dir/display")"

if [ "${CINELARK_NO_AUDIO:-0}" != 1 ] && command -v pulseaudio >/dev/null; then
  export XDG_RUNTIME_DIR="$cinelark_env_dir/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  pulseaudio --daemonize=no --exit-idle-time=-1 -n --disable-shm=yes \
    --load="module-null-sink sink_name=nullsink rate=48000 channels=2" \
    --load=module-native-protocol-unix >"$cinelark_env_dir/pulse.log" 2>&1 &
  cinelark_env_pids+=($!)
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  if cinelark_env_wait_for "$XDG_RUNTIME_DIR/pulse/native" test -S; then
    # An idle null sink stalls the clock for a second or more at each playback start;
    # a recorder that never stops keeps the sink running.
    parec -d nullsink.monitor --latency-msec=10 >/dev/null 2>&1 &
    cinelark_env_pids+=($!)
  else
    echo "note: PulseAudio did not start; tests run without a sound server" >&2
    unset PULSE_SERVER
  fi
fi

if [ $cinelark_env_wrapper = 1 ]; then
  "$@"
  exit $?  # the EXIT trap stops the servers; the command's status stays
fi
