#!/usr/bin/env bash
# Sets everything up, builds and runs the whole test suite, then again under ASan + UBSan.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
echo "== formatting"
bash "$here/scripts/check-format.sh"
jobs="$(nproc)"
for kind in release asan; do
  echo "== $kind build"
  bash "$here/scripts/build.sh" "$kind"
  echo "== $kind tests"
  ctest --test-dir "$here/build/$kind" --output-on-failure --parallel "$jobs" --timeout 600
done
