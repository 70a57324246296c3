#!/usr/bin/env bash
# Runs one test program against a PulseAudio of its own: a null sink
# "plumo_test" and the native protocol on a socket in the test's private
# runtime folder ($XDG_RUNTIME_DIR, made by run-test.sh). The server is stopped
# when the test ends. When PulseAudio cannot start, the test is skipped (exit
# code 77) with the reason printed: it never passes without having played.
#
#   run-test.sh /bin/bash with-pulseaudio.sh <test program> [arguments]
set -u
exe="$1"
shift
skip() {
  echo "SKIP: $*"
  exit 77
}
command -v pulseaudio >/dev/null || skip "pulseaudio is not installed (tools/install-deps.sh installs it)"
command -v pactl >/dev/null || skip "pactl is not installed (pulseaudio-utils)"
runtime="${XDG_RUNTIME_DIR:?run through run-test.sh}"
socket="$runtime/pulse-native"
log="$PWD/pulseaudio.log"
pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes \
  --log-target="file:$log" \
  -L "module-null-sink sink_name=plumo_test rate=44100 channels=2" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT
export PULSE_SERVER="unix:$socket"
for _ in $(seq 1 100); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
  echo "SKIP: PulseAudio did not start; its log:"
  tail -n 20 "$log" 2>/dev/null
  exit 77
fi
export PLUMO_TEST_SINK=plumo_test
unset PLUMO_NULL_AUDIO
"$exe" "$@"
