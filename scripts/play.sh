#!/usr/bin/env bash
# Sets everything up, builds and starts the game. Extra arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh" release
exec "$here/build/release/sinkhole" "$@"
