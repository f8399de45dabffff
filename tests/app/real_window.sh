#!/usr/bin/env bash
# The windowed game in a real X window (a virtual X server): it opens and draws, a real mouse
# click through SDL's event path starts the level, F11 toggles fullscreen, the window resizes,
# and SIGTERM (what a desktop sends on logout) quits it cleanly with its save written. Then a run
# recorded headless is played back with --replay in the window, to its win, and the game quits.
# Usage: real_window.sh GAME_BINARY
set -euo pipefail
game=$1
if [ -z "${REAL_WINDOW_INSIDE:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "real_window: xvfb-run is missing (Debian's xvfb)"; exit 1; }
  export REAL_WINDOW_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x1400x24" bash "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
"$game" --window 540x1168 --data-dir "$work/data" --journal "$work/journal.jsonl" >"$work/out.txt" 2>&1 &
pid=$!
fail() { echo "real_window: $*"; cat "$work/out.txt"; kill "$pid" 2>/dev/null || true; exit 1; }
# Waits up to 30 s (a loaded machine, a sanitizer build) for a journal line matching $1.
await() {
  for _ in $(seq 300); do grep -q "$1" "$work/journal.jsonl" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Slopeshift$' | head -1) || fail "no window appeared"
await '"value":"Home"' || fail "the game did not reach its home screen"
sleep 0.5
# The play button: reference (624, 2268) of 1248 x 2688, letterboxed into 540 x 1168.
xdotool mousemove --window "$win" 270 984 click 1
await '"value":"Playing"' || fail "a click on Play did not start the level"
xdotool key --window "$win" F11
await 'window: fullscreen on' || fail "F11 did not turn fullscreen on"
xdotool key --window "$win" F11
await 'window: fullscreen off' || fail "F11 did not turn fullscreen off"
xdotool windowsize "$win" 450 974
await 'window: 450x974' || fail "the resize did not reach the game"
kill -TERM "$pid"
code=0
wait "$pid" || code=$?
[ "$code" -eq 0 ] || fail "the game exited with $code after SIGTERM"
[ -f "$work/data/save.sqlite" ] || fail "no save was written at quit"
echo "real_window: opened, clicked, toggled fullscreen, resized and quit cleanly"

# A winning run of the first level, recorded headless, then replayed in the window.
scenario=$(cd "$(dirname "$0")/../scenarios/levels" && pwd)/Map0.json
SDL_VIDEODRIVER=offscreen "$game" --headless --data-dir "$work/recorded" --scenario "$scenario" \
  >"$work/out.txt" 2>&1 || fail "the recorded level did not win headless"
best=$(ls "$work"/recorded/replays/best-L1-*.json 2>/dev/null | head -1)
[ -n "$best" ] || fail "the winning run was not kept as the best run"
timeout 120 "$game" --window 540x1168 --replay "$best" --journal "$work/replay.jsonl" >"$work/out.txt" 2>&1 ||
  fail "the replay in the window exited with $?"
grep -q '"value":"Win"' "$work/replay.jsonl" || fail "the replay in the window did not win"
echo "real_window: a recorded run played back in the window to its win"
