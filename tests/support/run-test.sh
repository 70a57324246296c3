#!/usr/bin/env bash
# Runs one test program in a fresh temporary folder that serves as working
# directory, HOME, PUBLIC and configuration folder; the folder is removed after.
set -u
exe="$1"; shift
work=$(mktemp -d "${TMPDIR:-/tmp}/plumo-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/public" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home"
export PUBLIC="$work/public"
export PLUMO_CONFIG_DIR="$work/config"
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
export PLUMO_TEST_WORKDIR="$work"
cd "$work" || exit 1
"$exe" "$@"
