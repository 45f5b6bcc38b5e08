#!/usr/bin/env bash
# build.sh [release|asan]: configures and builds into build/<kind>.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-release}"
case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSINKHOLE_SANITIZE=ON) ;;
  *) echo "build.sh: unknown build kind '$kind' (release or asan)" >&2; exit 2 ;;
esac
# Our own builds keep every warning an error (a plain cmake build does not).
flags+=(-DSINKHOLE_WARNINGS_AS_ERRORS=ON)
cmake -S "$here" -B "$here/build/$kind" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$here/build/$kind" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
