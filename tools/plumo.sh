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
    exec ./Plumo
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
