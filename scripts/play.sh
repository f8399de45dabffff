#!/usr/bin/env bash
# Installs what is missing, builds the game (only the game: no tests or benchmarks) with the release
# preset and starts it. Extra arguments go to it. Without a display it says how to play anyway.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target slopeshift --parallel "$(nproc)"
headless=0
for arg in "$@"; do [ "$arg" = "--headless" ] && headless=1; done
if [ "$headless" = 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  cat >&2 <<'MSG'
play.sh: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set). Either
  - run it under a virtual X server:  xvfb-run -a bash scripts/play.sh      (apt-get install xvfb)
  - or run it headless, for example:  bash scripts/play.sh --headless --frames 600 --screenshot shot.png
  - or play a scenario headless:      bash scripts/play.sh --headless --scenario tests/scenarios/levels/Map0.json
MSG
  exit 2
fi
exec ./build/release/src/app/slopeshift "$@"
