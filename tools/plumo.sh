#!/usr/bin/env bash
# One entry for a fresh Debian 12 machine:
#   tools/plumo.sh run    install what is needed, build, start the player
#   tools/plumo.sh test   install what is needed, build, run every test
#   tools/plumo.sh bench  build and run the benchmarks (they print figures)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-run}
build=${PLUMO_BUILD_DIR:-$here/build}

bash "$here/tools/install-deps.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"

case "$mode" in
  run)
    cd "$build/bin"
    config_dir=${PLUMO_CONFIG_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/plumo}
    if [ -n "${PLUMO_SITE_HOST:-}" ] || { [ -n "${PLUMO_SITE_CONFIG:-}" ] && [ -f "$PLUMO_SITE_CONFIG" ]; } ||
       [ -f "$config_dir/plumo-site.ini" ]; then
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
  *)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
