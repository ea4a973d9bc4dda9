#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the seeds of fuzz_code_reader into fuzz/seeds/code (named .code,
# so that no check takes them for our sources): what convert
# writes in every format and layout, packed and not, as headers with
# several arrays, with frame and picture tables, as an X bitmap, and a
# font in each font layout.
# Usage: fuzz/seeds/make_code_seeds.sh PIXTRATE_CLI
set -euo pipefail
cli=$(realpath "$1")
cd "$(dirname "$0")"
out=$PWD/code
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Two small pictures: a gradient with a hole and a checker.
/usr/bin/convert -size 11x6 gradient:black-white -fill none -stroke red \
  -draw 'point 4,2' a.png
/usr/bin/convert -size 9x9 pattern:checkerboard b.png
/usr/bin/convert -size 6x4 xc:white -fill black -draw 'point 1,1' f1.gif
/usr/bin/convert -size 6x4 xc:white -fill black -draw 'point 4,2' f2.gif
/usr/bin/convert -delay 10 f1.gif -delay 30 f2.gif anim.gif
rm -rf "$out"
mkdir -p "$out"
# Every pair of format and layout; convert refuses the pairs that do not
# go together.
for format in mono grey2 grey4 grey8 rgb565 black-red black-yellow; do
  for layout in pixtrate xbm msb-rows pages sprite words; do
    "$cli" convert a.png --format "$format" --layout "$layout" \
      -o "$out/$format-$layout.code" 2>/dev/null || continue
    "$cli" convert a.png --format "$format" --layout "$layout" --pack \
      -o "$out/$format-$layout-packed.code"
  done
done
"$cli" convert a.png b.png --header --table pics -o "$out/header-table.code"
"$cli" convert anim.gif --frames --pack --header -o "$out/frames.code"
"$cli" convert b.png -o "$out/checker.xbm"
# A small font in each font layout, for the font readers.
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
"$cli" font "$font" --size 8 --chars 32-90 -o "$out/font-gfx.code"
for layout in u8g2 pixtrate; do
  "$cli" font "$font" --size 8 --chars 32-90,0x416 --layout "$layout" \
    -o "$out/font-$layout.code"
done
"$cli" font "$font" --size 8 --chars 32-90 --layout pixtrate --format grey2 \
  --storage const -o "$out/font-pixtrate-grey2.code"
ls "$out" | wc -l
