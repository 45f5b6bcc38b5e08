#!/usr/bin/env bash
# build.sh [release|asan]: configures and builds into build/<kind>.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-release}"
case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  # The sanitizer build uses clang, so that the code is known to build with both compilers.
  asan)    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSINKHOLE_SANITIZE=ON -DCMAKE_C_COMPILER=clang-16
                  -DCMAKE_CXX_COMPILER=clang++-16) ;;
  *) echo "build.sh: unknown build kind '$kind' (release or asan)" >&2; exit 2 ;;
esac
# A folder configured earlier with another compiler starts afresh: cmake keeps a cache's compiler.
want="$(printf '%s\n' "${flags[@]}" | sed -n 's/^-DCMAKE_CXX_COMPILER=//p')"
cache="$here/build/$kind/CMakeCache.txt"
if [ -n "$want" ] && [ -f "$cache" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\?$want\$" "$cache"; then
  rm -rf "${here:?}/build/$kind"
fi
# Our own builds keep every warning an error (a plain cmake build does not).
flags+=(-DSINKHOLE_WARNINGS_AS_ERRORS=ON)
cmake -S "$here" -B "$here/build/$kind" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$here/build/$kind" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
