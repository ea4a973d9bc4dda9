#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times `pixtrate-cli convert` of a 2000 x 2000 JPEG end to end against
# `djpeg -outfile /dev/null` of the same file (decoding alone), best of N runs.
# Usage: scripts/bench-cli.sh [build folder] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
runs=${2:-15}
cli="$build/app/pixtrate-cli"
[ -x "$cli" ] || { echo "no $cli: build first"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A photograph-like picture: gradients with noise, written as PPM, then JPEG.
/usr/bin/python3 - "$work/photo.ppm" <<'PY'
import random, sys
side = 2000
random.seed(7)
rows = bytearray()
for y in range(side):
    for x in range(side):
        n = random.randrange(24)
        rows += bytes(((x // 8 + n) & 255, (y // 8 + n) & 255, ((x + y) // 16 + n) & 255))
with open(sys.argv[1], "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (side, side))
    f.write(rows)
PY
cjpeg -quality 90 -outfile "$work/photo.jpg" "$work/photo.ppm"

best() {  # best wall time in ms of running "$@" $runs times
  local best_ns=
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    local t=$((end - start))
    if [ -z "$best_ns" ] || [ "$t" -lt "$best_ns" ]; then best_ns=$t; fi
  done
  echo $((best_ns / 1000))
}

djpeg_us=$(best djpeg -outfile /dev/null "$work/photo.jpg")
cli_us=$(best "$cli" convert "$work/photo.jpg" -o /dev/null)
awk -v d="$djpeg_us" -v c="$cli_us" 'BEGIN {
  printf "djpeg -outfile /dev/null: %.1f ms\n", d / 1000
  printf "pixtrate-cli convert:     %.1f ms\n", c / 1000
  printf "ratio:                    %.2f (target 1.5 or less)\n", c / d }'
