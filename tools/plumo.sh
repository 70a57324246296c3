#!/usr/bin/env bash
# One entry for a fresh Debian 12 machine:
#   tools/plumo.sh run    install what is needed, build, start the player
#   tools/plumo.sh test   install what is needed, build, run every test
#   tools/plumo.sh bench  build and run the benchmarks (they print figures)
#   tools/plumo.sh sanitize
#                         build with AddressSanitizer and UndefinedBehaviorSanitizer
#                         (clang) into build-sanitize, run every test and replay
#                         every fuzz corpus under them
#   tools/plumo.sh fuzz [SECONDS]
#                         fuzz every target of the sanitizer build for SECONDS
#                         (default 60) each and report crashes, hangs and memory hogs
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-run}
build=${PLUMO_BUILD_DIR:-$here/build}
sanitize_build=${PLUMO_SANITIZE_BUILD_DIR:-$here/build-sanitize}

bash "$here/tools/install-deps.sh"

# Whether a site is configured for the player; without one, `run` serves the
# sample site.
site_configured() {
  local config_dir=${PLUMO_CONFIG_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/plumo}
  [ -n "${PLUMO_SITE_HOST:-}" ] || { [ -n "${PLUMO_SITE_CONFIG:-}" ] && [ -f "$PLUMO_SITE_CONFIG" ]; } ||
    [ -f "$config_dir/plumo-site.ini" ]
}

case "$mode" in
  sanitize | fuzz)
    # The sanitizers' settings for everything run from here on, the build's own
    # code generators included. Suppressions cover faults inside Debian's
    # libraries only; each line of the files says why.
    # Allocation stacks are taken the slow way so that a leak inside a library
    # built without frame pointers (Qt) still shows the library's frames, which
    # the leak suppressions name.
    export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:strict_init_order=1:detect_stack_use_after_return=1"
    export LSAN_OPTIONS="suppressions=$here/fuzz/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="suppressions=$here/fuzz/ubsan.supp:print_stacktrace=1:halt_on_error=1"
    cmake -S "$here" -B "$sanitize_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMO_SANITIZE=ON \
      -DPLUMO_BUILD_BENCHMARKS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    cmake --build "$sanitize_build" -j"$(nproc)"
    ;;
  run)
    # Only what the player needs (its updater included), and the sample site
    # when no site is configured; the test command builds the rest.
    targets=(Plumo PlumoAutoUpdate)
    site_configured || targets+=(samplesite samplesite-serve)
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
    ;;
  *)
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$build" -j"$(nproc)"
    ;;
esac

case "$mode" in
  run)
    cd "$build/bin"
    if site_configured; then
      exec ./Plumo
    fi
    # No site configured: serve the sample site on a free port of 127.0.0.1
    # while the player runs.
    site_log=$(mktemp)
    ./samplesite-serve "$build/samplesite" >"$site_log" 2>&1 &
    site_pid=$!
    trap 'kill "$site_pid" 2>/dev/null || true; wait "$site_pid" 2>/dev/null || true; rm -f "$site_log"' EXIT
    site_url=""
    for _ in $(seq 100); do
      site_url=$(sed -n 's/^serving .* at \(http:\/\/127\.0\.0\.1:[0-9]*\)$/\1/p' "$site_log")
      [ -n "$site_url" ] && break
      kill -0 "$site_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -z "$site_url" ]; then
      echo "the sample site did not start:" >&2
      cat "$site_log" >&2
      exit 1
    fi
    echo "no site configured: using the sample site at $site_url"
    status=0
    PLUMO_SITE_HOST=${site_url#http://} PLUMO_SITE_KEY=706C756D6F2D3031 ./Plumo || status=$?
    exit "$status"
    ;;
  test)
    cd "$build"
    status=0
    ctest --output-on-failure -j"$(nproc)" --timeout 600 || status=$?
    # A skipped test says why (the audio tests: PulseAudio did not start).
    if grep -q "^SKIP: " Testing/Temporary/LastTest.log 2>/dev/null; then
      echo "Skipped tests said:"
      grep -A 20 "^SKIP: " Testing/Temporary/LastTest.log | grep -v "^----" | head -n 60
    fi
    exit "$status"
    ;;
  bench)
    for b in "$build"/bench/*; do
      case "$(basename "$b")" in soak_*) continue ;; esac # soaks run on their own, for minutes
      if [ -f "$b" ] && [ -x "$b" ]; then
        echo "== $(basename "$b")"
        (cd "$build" && "$b")
      fi
    done
    ;;
  sanitize)
    # The whole test suite, then every fuzz corpus replayed once (label "fuzz";
    # nothing new is generated, so the run is the same every time). Time
    # limits are scaled for the sanitizers by the build itself.
    cd "$sanitize_build"
    status=0
    ctest --output-on-failure -j"$(nproc)" -LE fuzz || status=$?
    ctest --output-on-failure -j"$(nproc)" -L fuzz || status=$?
    exit "$status"
    ;;
  fuzz)
    # Each target for SECONDS, PLUMO_FUZZ_JOBS (default 1) targets at a time.
    # New inputs go to a scratch corpus in the build folder, not into the
    # repository's seeds; findings go to fuzz-run/<target>/.
    seconds=${2:-60}
    jobs=${PLUMO_FUZZ_JOBS:-1}
    out="$sanitize_build/fuzz-run"
    mkdir -p "$out"
    fuzz_one() {
      local program=$1 name
      name=$(basename "$program")
      name=${name#fuzz_}
      rm -rf "$out/$name/findings"
      mkdir -p "$out/$name/corpus" "$out/$name/findings"
      # Leaks are checked after every input. The quick frame-pointer stacks are
      # enough where the leaks to be told apart are ours; the JSON readers keep
      # the slow full stacks, as Qt's JSON parser leaks inside Qt (suppressed by
      # its name) and would otherwise fill the memory limit.
      local asan=${ASAN_OPTIONS/:fast_unwind_on_malloc=0/}
      case "$name" in page_json | station_json) asan=$ASAN_OPTIONS ;; esac
      ASAN_OPTIONS=$asan "$program" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=512 -print_final_stats=1 \
        -artifact_prefix="$out/$name/findings/" "$out/$name/corpus" "$here/fuzz/corpus/$name" \
        >"$out/$name/log" 2>&1 || true
    }
    running=0
    for program in "$sanitize_build"/fuzz/fuzz_*; do
      [ -f "$program" ] && [ -x "$program" ] || continue
      fuzz_one "$program" &
      running=$((running + 1))
      if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
      fi
    done
    wait
    status=0
    for program in "$sanitize_build"/fuzz/fuzz_*; do
      [ -f "$program" ] && [ -x "$program" ] || continue
      name=$(basename "$program")
      name=${name#fuzz_}
      runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name/log" | tail -n 1)
      findings=$(ls "$out/$name/findings")
      if [ -z "$findings" ]; then
        echo "$name: ${runs:-?} inputs, nothing found"
      else
        status=1
        echo "$name: ${runs:-?} inputs, found (crash-, timeout- over 2 s, oom- over 512 MiB, leak-):"
        for f in $findings; do echo "  $out/$name/findings/$f"; done
        grep -m 1 -E "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:" "$out/$name/log" | sed 's/^/  /' || true
      fi
    done
    exit "$status"
    ;;
  *)
    echo "usage: $0 run|test|bench|sanitize|fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
