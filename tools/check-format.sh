#!/usr/bin/env bash
# Checks that every C++ source of the tree is formatted with the committed
# .clang-format; lists the files that are not and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}" 2>/dev/null; then
  echo "not formatted (run: clang-format -i <file>):" >&2
  for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "  $f" >&2
  done
  exit 1
fi
echo "formatting: ${#files[@]} files as .clang-format gives"
