#!/usr/bin/env bash
# fuzz.sh SECONDS [libFuzzer flags...]: builds the content fuzz target (clang-16, libFuzzer, ASan,
# UBSan) into build/fuzz and runs it for SECONDS on FUZZ_WORKERS parallel workers (default 4).
#
# Seeds: every shipped JSON file, each as an input that replaces that one file, plus the small
# content folders and overlays in fuzz/seeds/.
# The dictionary is the content's own keys and type names plus fuzz/content.dict. The corpus the
# run grows stays in build/fuzz/corpus (out of git); crashes, timeouts and out-of-memory inputs go
# to build/fuzz/findings and are run once more on their own at the end (a stalled machine can
# make a worker miss the timeout). To keep one as a regression case, minimise it and commit it under
# tests/fuzz/regressions/ (the test suite replays that folder):
#   build/fuzz/fuzz_content -minimize_crash=1 -runs=2000 -exact_artifact_path=tests/fuzz/regressions/NAME FINDING
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: fuzz.sh SECONDS [libFuzzer flags...]" >&2
  exit 2
fi
shift
workers="${FUZZ_WORKERS:-4}"
if ! [[ "$workers" =~ ^[1-4]$ ]]; then
  echo "fuzz.sh: FUZZ_WORKERS must be 1 to 4" >&2
  exit 2
fi
for tool in clang-16 clang++-16 llvm-symbolizer-16 jq; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing (bash scripts/setup.sh installs it)" >&2; exit 2; }
done

out="$here/build/fuzz"
# Warnings are held by the release and sanitizer builds; this one only has to build.
cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-16 \
  -DCMAKE_CXX_COMPILER=clang++-16 -DSINKHOLE_SANITIZE=ON -DSINKHOLE_FUZZ=ON -DSINKHOLE_WARNINGS_AS_ERRORS=OFF >/dev/null
cmake --build "$out" --target fuzz_content --parallel "$(nproc)"

# Seeds and dictionary, made again each run so that they follow the content.
seeds="$out/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$out/corpus" "$out/findings"
cp "$here"/fuzz/seeds/* "$seeds"/
# (Not scenes.json: an input that brings one is a whole content folder of its own.)
(cd "$here/content" && find . -name '*.json' ! -path ./scenes.json | sed 's|^\./||' | sort) | while read -r file; do
  { printf -- '--- %s\n' "$file"; jq -c . "$here/content/$file"; } >"$seeds/shipped-${file//\//_}"
done
dict="$out/content.dict"
{
  cat "$here/fuzz/content.dict"
  # Every key, type name and file path of the content, as the JSON strings that name them.
  {
    find "$here/content" -name '*.json' -exec jq -r '(.. | objects | keys[]), (.. | objects | .type? | strings)' {} +
    (cd "$here/content" && find . -type f | sed 's|^\./||')
  } | sort -u | jq -R -r 'tojson | gsub("\\\\"; "\\\\") | gsub("\""; "\\\"") | "\"" + . + "\""'
} >"$dict"

# A scratch folder per worker for the content copy and the store; tmpfs where there is one, as a
# fresh store on disk costs tens of milliseconds of fsync per input.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-16)"
cd "$out"
# -fork keeps going after a finding; each one still lands in findings/.
./fuzz_content -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -malloc_limit_mb=2048 -max_len=100000 \
  -dict="$dict" -artifact_prefix="$out/findings/" -print_final_stats=1 "$@" \
  "$out/corpus" "$seeds"
echo "fuzz.sh: corpus $(find "$out/corpus" -type f | wc -l) inputs"
# A loaded machine can stall a worker past the timeout: run each finding again on its own.
mapfile -t found < <(find "$out/findings" -type f -newer "$dict" ! -name '*.log' | sort)
for finding in "${found[@]}"; do
  if ./fuzz_content -timeout=60 -rss_limit_mb=2048 -malloc_limit_mb=2048 "$finding" >"$finding.log" 2>&1; then
    echo "fuzz.sh: does not fail again: $finding"
  else
    echo "fuzz.sh: finding: $finding ($(grep -m1 -E 'ERROR|SUMMARY' "$finding.log" || echo 'see the log'))"
  fi
done
