#!/usr/bin/env bash
# Builds and starts the local games API peer on 127.0.0.1:3000 (the development address), keeping
# what it receives in build/games-api-peer.sqlite. Extra arguments go to it, for example
#   scripts/games-api-peer.sh --fault 500        misbehave on purpose
#   scripts/games-api-peer.sh --print            print the stored sessions and quit
# Then start the game against it:  scripts/play.sh --games-api http://127.0.0.1:3000/v
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target games_api_peer
exec ./build/release/src/app/games_api_peer --db build/games-api-peer.sqlite "$@"
