#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer and UBSan; only the fuzz targets and
# the libraries they link) and runs every fuzz target, or the ones named, for SECONDS each
# (default 600) from its seed corpus: the shipped resources, the shipped scenarios, the save-value
# seeds, the shipped language tables, sample games-API answers, and every regression input under
# tests/fuzz/regressions. The corpus grows in
# build/fuzz/work/corpus between runs. A crash stops that target, leaves its input in
# build/fuzz/work/crashes/<target>/ and makes the script exit 1: once fixed, the input goes into
# tests/fuzz/regressions/<target>/, where CTest replays it in every build.
#
#   bash scripts/fuzz.sh [SECONDS] [template|scenario|save_values|language_table|http_answer ...]
#   FUZZ_JOBS=2 bash scripts/fuzz.sh 30        # what CI runs
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(template scenario save_values language_table http_answer)
jobs=${FUZZ_JOBS:-$(nproc)}

bash scripts/install-deps.sh
cmake --preset fuzz >/dev/null
start=$(date +%s)
cmake --build --preset fuzz --parallel "$jobs"
echo "fuzz: build took $(( $(date +%s) - start )) s"

work=build/fuzz/work
seeds_of() {
  case "$1" in
    template) find assets/Resources -name '*.json' ;;
    scenario) find tests/scenarios -name '*.json' ;;
    save_values) find tests/fuzz/seeds/save_values -type f ;;
    language_table) find assets/Resources -path '*I18n*' -name '*.txt' ;;
    http_answer) find tests/fuzz/seeds/http_answer -type f ;;
  esac
}

failed=0
for t in "${targets[@]}"; do
  exe=build/fuzz/tests/fuzz/fuzz_$t
  [ -x "$exe" ] || { echo "fuzz: no target \"$t\"" >&2; exit 2; }
  corpus=$work/corpus/$t seeds=$work/seeds/$t crashes=$work/crashes/$t
  mkdir -p "$corpus" "$crashes"
  rm -rf "$seeds" && mkdir -p "$seeds"
  seeds_of "$t" | while read -r f; do cp "$f" "$seeds/$(echo "$f" | tr '/' '_')"; done
  cp tests/fuzz/regressions/"$t"/* "$seeds"/ 2>/dev/null || true
  echo "fuzz: $t for ${seconds} s ($(ls "$seeds" | wc -l) seeds, $(ls "$corpus" | wc -l) in the corpus)"
  # Leaks are left to the tests' own leak checking: here a leak would stop the run as a crash.
  if ! ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
      "$exe" "$corpus" "$seeds" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
      -artifact_prefix="$crashes/" -print_final_stats=1 -detect_leaks=0 2> "$work/$t.log"; then
    failed=1
    tail -n 60 "$work/$t.log" >&2
    echo "fuzz: $t FAILED: the input is in $crashes/ (full log: $work/$t.log)" >&2
  else
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$work/$t.log" | sed "s/^/fuzz: $t /"
    grep -E "cov: [0-9]+" "$work/$t.log" | tail -n 1 | sed "s/^/fuzz: $t /"
  fi
done
exit $failed
