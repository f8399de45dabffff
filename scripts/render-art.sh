#!/usr/bin/env bash
# Turns the editable art sources under art/ into the pictures the game loads (committed, so a build
# needs no converter). Run it after changing a source; it needs rsvg-convert (Debian's librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "render-art: rsvg-convert is missing; install Debian's librsvg2-bin" >&2
  exit 1
fi
mkdir -p assets/Resources/Sprites/I18n
for svg in art/flags/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -w 192 -h 128 -o "assets/Resources/Sprites/I18n/$name.png" "$svg"
done
echo "render-art: $(ls art/flags/*.svg | wc -l) flags rendered into assets/Resources/Sprites/I18n"
# The UI icons: white shapes on a clear ground, tinted by the widget that shows them. 192 pixels
# covers the largest icon at the reference resolution (a 300-pixel pedal shows a 190-pixel icon).
mkdir -p assets/Resources/UI/Icons
for svg in art/icons/*.svg; do
  name=$(basename "$svg" .svg)
  name="$(tr '[:lower:]' '[:upper:]' <<<"${name:0:1}")${name:1}"
  rsvg-convert -w 192 -h 192 -o "assets/Resources/UI/Icons/$name.png" "$svg"
done
echo "render-art: $(ls art/icons/*.svg | wc -l) icons rendered into assets/Resources/UI/Icons"
# The world's decor and clouds: at twice their SVG size, so a tree a few metres tall stays sharp at
# the 1248 x 2688 reference (themes give decor its height in metres).
mkdir -p assets/Resources/Sprites/World
for svg in art/world/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -z 2 -o "assets/Resources/Sprites/World/$name.png" "$svg"
done
echo "render-art: $(ls art/world/*.svg | wc -l) world pictures rendered into assets/Resources/Sprites/World"
