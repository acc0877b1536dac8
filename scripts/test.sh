#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Cinelark, and runs every test: once in a normal
# build and once in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
#   scripts/test.sh [--no-sanitize] [CTEST-ARGS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

sanitize=1
if [ "${1:-}" = --no-sanitize ]; then sanitize=0; shift; fi

bash scripts/install-deps.sh
jobs=$(nproc)

build() {  # build DIR CMAKE-ARGS...
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
}

build build

# Formatting of the whole tree and clang-tidy on the files this change touches (see
# scripts/lint.sh for what "this change" is); a finding fails the run after the tests.
lint_status=0
bash scripts/lint.sh --build-dir build || lint_status=1

if [ $sanitize = 1 ]; then
  build build-asan -DCINELARK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCINELARK_BUILD_BENCH=OFF
fi

# shellcheck source=scripts/test-env.sh
source scripts/test-env.sh
export QT_QPA_PLATFORM=xcb

status=$lint_status

# run_suite BUILD-DIR EXCLUDED-LABEL CTEST-ARGS...: the tests that need not hear anything
# run side by side with no sound server (the device then plays into a discarding sink
# whose clock runs in real time), so their timing never depends on a server shared by
# dozens of players; the tests labelled audio, which listen to what is played, run
# afterwards with the server, a few at a time. EXCLUDED-LABEL (may be empty) keeps
# tests out of both runs.
run_suite() {
  local dir=$1 excluded=$2
  shift 2
  local keep_out=()
  [ -z "$excluded" ] || keep_out=(--label-exclude "^$excluded\$")
  PULSE_SERVER="unix:$cinelark_env_dir/no-sound-server" \
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" \
      --label-exclude "^(audio${excluded:+|$excluded})\$" "$@" || status=1
  ctest --test-dir "$dir" --output-on-failure --parallel 4 \
    --label-regex '^audio$' "${keep_out[@]}" "$@" || status=1
}

# The command interpreter under libFuzzer (clang, ASan, UBSan) for a bounded time, from
# the seed corpus that the build generates from the verb table.
if [ $sanitize = 1 ] && command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCINELARK_FUZZ=ON -DCINELARK_SANITIZE=ON \
    -DCINELARK_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
  # The target list is read once: `grep -q` stops reading early, and under pipefail the
  # writer's broken pipe would fail the test and skip a target at random.
  fuzz_targets=$(cmake --build build-fuzz --target help)
  if grep -q cinelark-fuzz-commands <<<"$fuzz_targets"; then
    fuzz_work=$(mktemp -d)
    if ! cmake --build build-fuzz --target cinelark-fuzz-commands; then
      echo "fuzz: the fuzz target did not build" >&2
      status=1
    elif ! build-fuzz/bin/cinelark-fuzz-commands -max_total_time=60 -timeout=5 -rss_limit_mb=2048 \
      -dict=build-fuzz/tests/reliability/fuzz.dict -artifact_prefix=build-fuzz/ \
      "$fuzz_work" build-fuzz/tests/reliability/fuzz-seeds \
      >build-fuzz/fuzz.log 2>&1; then
      tail -n 40 build-fuzz/fuzz.log
      status=1
    else
      echo "fuzz: 60 s of the command interpreter under libFuzzer found nothing"
    fi
    rm -rf "$fuzz_work"
  fi
  # The registry entry reader, the control's reply decoders (on the scripted service,
  # which the control binds by name) and Variant/dispatch conversion, 20 s each; their
  # work corpora, logs and any failing input stay in build-fuzz.
  for target in entry replies dispatch; do
    grep -q "cinelark-fuzz-$target" <<<"$fuzz_targets" || continue
    mkdir -p "build-fuzz/fuzz-work/$target"
    if ! cmake --build build-fuzz --target "cinelark-fuzz-$target"; then
      echo "fuzz: the fuzz target $target did not build" >&2
      status=1
    elif ! LD_LIBRARY_PATH="$root/build-fuzz/lib/scripted" "build-fuzz/bin/cinelark-fuzz-$target" \
      -max_total_time=20 -timeout=5 -rss_limit_mb=2048 -artifact_prefix="build-fuzz/fuzz-$target-" \
      "build-fuzz/fuzz-work/$target" "build-fuzz/tests/reliability/fuzz-more-seeds/$target" \
      >"build-fuzz/fuzz-$target.log" 2>&1; then
      tail -n 40 "build-fuzz/fuzz-$target.log"
      status=1
    else
      echo "fuzz: 20 s of the $target fuzz target under libFuzzer found nothing"
    fi
  done
fi

run_suite build "" --timeout 300 "$@"

if [ $sanitize = 1 ]; then
  # GStreamer, GLib and Qt keep process-lifetime allocations that LeakSanitizer would
  # report; the leak suite runs LeakSanitizer itself with its own suppressions. Strict
  # string checks stay off: they flag libxkbcommon's correct strndup of an unterminated
  # buffer whenever Qt sets up the keyboard.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-asan nosan --timeout 600 "$@"
fi

# Cinelark as an SDK, from the normal build: its Debian packages, an install into a
# fresh prefix with the build folder moved away, and each example built against that
# prefix alone and run (scripts/check-sdk.sh says what it checks).
bash scripts/check-sdk.sh build || status=1

exit $status
