#!/usr/bin/env bash
# Renders the whole game for a person to review at a glance: every screen, every level's opening
# and a moment in it, at four portrait shapes (9:16, 9:19.5, 9:21, 3:4), into a folder with an
# index page (a contact sheet). Usage: scripts/gallery.sh [FOLDER]   (default: build/gallery)
# Uses the release build (built when missing); saves go to throw-away folders, never the player's.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-build/gallery}
mkdir -p "$out"
out=$(cd "$out" && pwd)
game=build/release/src/app/slopeshift
# Built every time (nothing to do when it is up to date): a game left from an older checkout would
# show the old screens.
[ -x "$game" ] || bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target slopeshift
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
shapes=("9x16:540x960" "9x19.5:540x1170" "9x21:540x1260" "3x4:768x1024")
maps=$(ls assets/Resources/Maps | grep -E '^Map[0-9]+\.json$' | sed 's/Map\([0-9]*\)\.json/\1/' | sort -n)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # run SHAPE_DIR SIZE SCENARIO
  local dir=$1 size=$2 scenario=$3 data
  data=$(mktemp -d -p "$work")
  (cd "$dir" && "$root/$game" --headless --window "$size" --data-dir "$data" --output "$dir" \
     --scenario "$scenario" >/dev/null 2>&1) || echo "gallery: $(basename "$scenario") failed at $size" >&2
}

for shape in "${shapes[@]}"; do
  name=${shape%%:*}; size=${shape#*:}
  dir="$out/$name"; mkdir -p "$dir"
  for s in scripts/gallery/*.json; do run "$dir" "$size" "$root/$s"; done
  for m in $maps; do
    level=$((m + 1))
    cat > "$work/map$m.json" <<JSON
{ "seed": 1, "store": { "LEVEL1": $level }, "steps": [
  { "wait": 0.5 }, { "screenshot": "map${m}_opening.png" },
  { "tap": "MenuHome/bPlay" }, { "until": "state == Playing", "timeout": 2 },
  { "axis": { "Horizontal": 1 } }, { "wait": 2.5 }, { "screenshot": "map${m}_moment.png" } ] }
JSON
    run "$dir" "$size" "$work/map$m.json"
  done
done

{
  echo '<!doctype html><meta charset="utf-8"><title>Slopeshift gallery</title>'
  echo '<style>body{font-family:sans-serif;background:#1c2333;color:#eee}img{height:480px;margin:4px;border:1px solid #555}figure{display:inline-block;margin:6px;text-align:center}h2{margin-top:28px}</style>'
  echo "<h1>Slopeshift gallery</h1><p>$(date -u +%Y-%m-%dT%H:%MZ), $(git rev-parse --short HEAD 2>/dev/null || echo '')</p>"
  for picture in $(cd "$out/${shapes[0]%%:*}" && ls *.png | sort -V); do
    echo "<h2>${picture%.png}</h2>"
    for shape in "${shapes[@]}"; do
      name=${shape%%:*}
      [ -f "$out/$name/$picture" ] && echo "<figure><img src=\"$name/$picture\"><figcaption>$name</figcaption></figure>"
    done
  done
} > "$out/index.html"
echo "gallery: $(find "$out" -name '*.png' | wc -l) pictures; open $out/index.html"
