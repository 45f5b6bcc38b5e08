#!/usr/bin/env bash
# check-format.sh [--fix]: every C++ file git tracks follows .clang-format; --fix rewrites them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
# One version for everyone: another clang-format release formats some lines differently.
formatter="$(command -v clang-format-16 || true)"
if [ -z "$formatter" ]; then
  echo "check-format: clang-format-16 is missing (bash scripts/setup.sh installs it)" >&2
  exit 2
fi
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' '*.cc' '*.hpp')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$formatter" -i
  exit 0
fi
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$formatter" --dry-run --Werror 2>/tmp/check-format.$$; then
  grep -oE '^[^: ]+:[0-9]+:[0-9]+: error' /tmp/check-format.$$ | cut -d: -f1 | sort -u | sed 's/^/check-format: not formatted: /' >&2
  echo "check-format: run 'bash scripts/check-format.sh --fix'" >&2
  rm -f /tmp/check-format.$$
  exit 1
fi
rm -f /tmp/check-format.$$
echo "check-format: ${#files[@]} files follow .clang-format"
