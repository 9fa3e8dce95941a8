#!/usr/bin/env bash
# Renders the program's icons from quillet.svg: the hicolor PNGs and the Windows-style
# quillet.ico the program shows in its check dialog and as its windows' icon, and Windows in
# Explorer (16, 32 and 48 pixels, then 256 as PNG for its large views). Run after changing
# the drawing; the results are committed, so building needs no image tools.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for size in 16 24 32 48 64 128 256; do
    convert -background none quillet.svg -resize ${size}x${size} -strip "PNG32:icons/quillet-${size}.png"
done
convert -background none quillet.svg -define icon:auto-resize=48,32,16 -colors 16 quillet.ico
python3 add-icon-image.py quillet.ico icons/quillet-256.png
