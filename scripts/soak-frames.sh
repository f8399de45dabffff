#!/usr/bin/env bash
# Frame-time soak: plays the solved levels in a loop (headless, release build) for SECONDS of wall time
# (default 600), each run with a fresh save folder on the disk, and reports the distribution of
# frame times (median, p99, p99.9, worst; frames over 2 x median + 1 ms) and each run's peak RSS.
# Each run's first frame is the game starting (scene built, first layout: the cold start, which
# startup_bench measures); it is reported on its own line and the verdict is on the frames of play.
# Usage: scripts/soak-frames.sh [SECONDS] [DATA_PARENT]   (DATA_PARENT: where the save folders go;
# default a temporary folder on the disk; /dev/shm measures a memory folder)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
parent="${2:-${TMPDIR:-/tmp}}"
cmake --preset release >/dev/null
cmake --build --preset release --target slopeshift --parallel 4
game=build/release/src/app/slopeshift
work="$(mktemp -d "$parent/slopeshift-soak-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cmake -DLEVELS=tests/scenarios/levels -DOUT="$work/levels.json" -P scripts/soak-scenario.cmake
end=$(( $(date +%s) + seconds ))
runs=0; failed=0; : > "$work/times"; : > "$work/rss"; : > "$work/startup"; : > "$work/long"
timer=()
[ -x /usr/bin/time ] && timer=(/usr/bin/time -f "%M" -o "$work/run-rss")
while [ "$(date +%s)" -lt "$end" ]; do
  rm -rf "$work/data"; mkdir -p "$work/data"
  rm -f "$work/run-rss"
  if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "${timer[@]}" \
       "$game" --headless --scenario "$work/levels.json" --data-dir "$work/data" --frame-times "$work/run-times" \
       > "$work/run-log" 2>&1; then
    failed=$((failed + 1))
  fi
  head -n 1 "$work/run-times" >> "$work/startup"
  tail -n +2 "$work/run-times" >> "$work/times"
  # Frames over 1 ms, by their number in the run: the same number in many runs is the same moment
  # of play (the scenario repeats exactly), which says where to look.
  awk 'NR > 1 && $1 > 1000 { print NR - 1, $1 }' "$work/run-times" >> "$work/long"
  if [ -s "$work/run-rss" ]; then tail -n 1 "$work/run-rss" >> "$work/rss"; fi
  runs=$((runs + 1))
done
sort -n "$work/times" > "$work/sorted"
count=$(wc -l < "$work/sorted")
if [ "$count" -eq 0 ]; then echo "no frames measured (see $work/run-log)"; exit 1; fi
at() { sed -n "$(( ($1 * (count - 1)) / 1000 + 1 ))p" "$work/sorted"; }
median=$(at 500); p99=$(at 990); p999=$(at 999); worst=$(tail -n 1 "$work/sorted")
limit=$(( 2 * median + 1000 ))
over=$(awk -v l="$limit" '$1 > l' "$work/sorted" | wc -l)
echo "soak: ${seconds} s, ${runs} runs (${failed} ended with a failed expectation), ${count} frames, data in ${parent}"
echo "frame time (us): median ${median}, p99 ${p99}, p99.9 ${p999}, worst ${worst}"
echo "start-up frames (each run's first): median $(sort -n "$work/startup" | sed -n "$(( ($(wc -l < "$work/startup") + 1) / 2 ))p"), worst $(sort -n "$work/startup" | tail -n 1)"
echo "worst frame vs 2 x median + 1 ms (${limit} us): $([ "$worst" -le "$limit" ] && echo within || echo OVER), ${over} frames over"
if [ "$over" -gt 0 ]; then
  echo "frames over the limit, by frame number in the run (count, frame, worst us):"
  awk -v l="$limit" '$2 > l { n[$1]++; if ($2 > w[$1]) w[$1] = $2 } END { for (f in n) print n[f], f, w[f] }' "$work/long" |
    sort -rn | head -n 12 | sed 's/^/  /'
fi
[ -s "$work/rss" ] && echo "peak RSS per run (KiB): first $(head -n 1 "$work/rss"), last $(tail -n 1 "$work/rss"), max $(sort -n "$work/rss" | tail -n 1)"
[ "$worst" -le "$limit" ]
