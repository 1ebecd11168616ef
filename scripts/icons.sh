#!/usr/bin/env bash
# Renders the program's icon, resources/quorvel2.svg, into the PNG sizes of the desktop's hicolor theme
# (resources/icons/hicolor/SIZE/apps). Run it after changing the SVG and commit what it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --icons
for size in 16 22 24 32 48 64 128 256; do
  folder=resources/icons/hicolor/${size}x${size}/apps
  mkdir -p "$folder"
  rsvg-convert --width "$size" --height "$size" --format png --output "$folder/org.quorvel.Quorvel2.png" \
    resources/quorvel2.svg
done
