#!/usr/bin/env bash
# The kill test at length: the game killed with SIGKILL at random moments while it plays and
# saves, KILLS times (default 500; CTest runs 50), checking after each kill that the store opens
# cleanly and holds at least the last level whose win screen was shown.
# Usage: scripts/kill-test.sh [KILLS]
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-500}"
cmake --preset dev >/dev/null
cmake --build --preset dev --target game_tests --parallel 4
SLOPESHIFT_KILL_ROUNDS="$kills" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  build/dev/tests/game_tests --gtest_filter='GameKillTest.*'
