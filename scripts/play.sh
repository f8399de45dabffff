#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game. Extra arguments go to it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)"
exec ./build/release/src/app/slopeshift "$@"
