#!/usr/bin/env bash
# Runs one test program in a fresh temporary folder that serves as working
# directory, HOME, PUBLIC and configuration, data and cache folder; the folder is
# removed after, and nothing a person keeps under their own folders is touched.
set -u
exe="$1"; shift
work=$(mktemp -d "${TMPDIR:-/tmp}/plumo-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/public" "$work/config" "$work/runtime" "$work/data" "$work/cache"
chmod 700 "$work/runtime"
export HOME="$work/home"
export PUBLIC="$work/public"
export PLUMO_CONFIG_DIR="$work/config"
export XDG_CONFIG_HOME="$work/config"
export XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime"
export PLUMO_TEST_WORKDIR="$work"
cd "$work" || exit 1
"$exe" "$@"
