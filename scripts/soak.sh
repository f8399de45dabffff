#!/usr/bin/env bash
# Soak run: one game process plays levels in a loop for MINUTES (default 10), headless, and the
# script reports how its resident memory grew and the slowest frame. The loop is one scenario:
# the shipped level solutions one after the other (each won and followed by Next), then, until the
# time is used, rounds of play, drive, back to the home screen on the level reached. A calibration
# run of the solutions first measures how fast this machine plays, to size the loop, and how many
# solutions still win when played in a row (a solution is written for a fresh start: a level whose
# solution does not win after the others ends the chain, and the rounds play that level).
#
#   bash scripts/soak.sh [MINUTES] [PRESET]        # preset: release (default) or dev (sanitisers)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
preset=${2:-release}
command -v python3 >/dev/null || { echo "soak: needs python3 to write its scenario (apt-get install python3)" >&2; exit 2; }
bash scripts/install-deps.sh >/dev/null
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target slopeshift --parallel "$(nproc)" >/dev/null
game=build/$preset/src/app/slopeshift
work=build/$preset/soak
rm -rf "$work" && mkdir -p "$work"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# make_scenario OUT ROUNDS [LEVELS]: the first LEVELS solutions (all by default) in a row, then
# ROUNDS rounds of play and back.
make_scenario() {
  python3 - "$1" "$2" "${3:-1000}" <<'PY'
import glob, json, re, sys
out, rounds, levels = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
maps = sorted(glob.glob("tests/scenarios/levels/Map*.json"), key=lambda f: int(re.search(r"Map(\d+)", f).group(1)))
maps = maps[:levels]
steps = [{"wait": 0.5}]
for f in maps:
    level = json.load(open(f))["steps"]
    if level and "wait" in level[0]:
        level = level[1:]  # the start-up wait: once is enough
    # Expectations name levels and counters, which differ once the levels are chained.
    steps += [s for s in level if "expect" not in s]
    steps += [{"axis": {"Horizontal": 0}}, {"wait": 0.5}, {"tap": "MenuWin/bNext"},
              {"until": "state == Home", "timeout": 5}, {"wait": 0.2}]
for _ in range(rounds):
    steps += [{"tap": "MenuHome/bPlay"}, {"until": "state == Playing", "timeout": 2},
              {"axis": {"Horizontal": 1}}, {"wait": 1.5}, {"axis": {"Horizontal": 0}}, {"wait": 60},
              {"tap": "MenuGame/bBack"}, {"until": "state == Home", "timeout": 3}, {"wait": 0.2}]
json.dump({"seed": 7, "store": {"LEVEL1": 1}, "steps": steps}, open(out, "w"), indent=1)
PY
}

# run SCENARIO LOG: plays it, sampling the resident memory every second into LOG.rss.
run() {
  local scenario=$1 log=$2
  rm -rf "$work/data" && mkdir -p "$work/data"
  "$game" --headless --scenario "$scenario" --data-dir "$work/data" --journal "$log.journal" >"$log" 2>&1 &
  local pid=$! start
  start=$(date +%s)
  : >"$log.rss"
  while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(( $(date +%s) - start )) $rss" >>"$log.rss"
    sleep 1
  done
  wait "$pid"
}

make_scenario "$work/calibrate.json" 0
start=$(date +%s.%N)
run "$work/calibrate.json" "$work/calibrate.log" || true
chain=$(python3 -c "print(round($(date +%s.%N) - $start, 2))")
levels=$(grep -c '"event":"tap".*"MenuWin/bNext"' "$work/calibrate.log.journal" || true)
if [ "$levels" -eq 0 ]; then
  tail -n 20 "$work/calibrate.log" >&2
  echo "soak: not even the first level was won (see $work/calibrate.log)" >&2
  exit 1
fi
# The time of a round on this machine: the chain again with 200 rounds, less the chain alone.
make_scenario "$work/calibrate2.json" 200 "$levels"
start=$(date +%s.%N)
run "$work/calibrate2.json" "$work/calibrate2.log" || { tail -n 20 "$work/calibrate2.log" >&2; exit 1; }
per_round=$(python3 -c "print(max(0.0005, ($(date +%s.%N) - $start - $chain) / 200))")
rounds=$(python3 -c "print(max(1, int(($minutes * 60 - $chain) / $per_round)))")
chain_game=$(grep -o 'after [0-9]* frames' "$work/calibrate.log" | grep -o '[0-9]*' || echo 0)
echo "soak: calibration took ${chain} s (${chain_game} frames, ${levels} levels won in a row);" \
  "playing them, then ${rounds} rounds, for about ${minutes} min"

make_scenario "$work/soak.json" "$rounds" "$levels"
start=$(date +%s)
status=0
run "$work/soak.json" "$work/soak.log" || status=$?
took=$(( $(date +%s) - start ))
summary=$(grep -E '^scenario .*(passed|failed)' "$work/soak.log" || true)
python3 - "$work/soak.log.rss" "$took" "$summary" <<'PY'
import sys
rows = [tuple(map(int, l.split())) for l in open(sys.argv[1]) if l.strip()]
took, summary = sys.argv[2], sys.argv[3]
print(f"soak: ran {took} s; {summary}")
if len(rows) >= 4:
    # Growth is measured after the first tenth (start-up and the first loads), to the end.
    settle = rows[len(rows) // 10]
    last, peak = rows[-1], max(r[1] for r in rows)
    span = max(1, last[0] - settle[0])
    print(f"soak: RSS {settle[1] // 1024} MiB at {settle[0]} s, {last[1] // 1024} MiB at {last[0]} s, peak {peak // 1024} MiB;"
          f" growth {(last[1] - settle[1]) / 1024:.1f} MiB ({(last[1] - settle[1]) / span * 60:.0f} KiB/min)")
PY
echo "soak: log $work/soak.log, RSS samples $work/soak.log.rss"
exit $status
