#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times `pixtrate-cli convert` against each image library's own tool (djpeg,
# pngtopam, tifftopnm) on 2000 x 2000 pictures and on a 1 x 1 PNG, in
# alternating rounds, and prints the ratios of the medians against their
# targets; see bench/cli/against_tools.py. Exit status 1 when one is missed.
# Usage: scripts/bench-cli.sh [build folder] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
rounds=${2:-31}
[ -x "$build/app/pixtrate-cli" ] || { echo "no $build/app/pixtrate-cli: build first"; exit 1; }
exec /usr/bin/python3 bench/cli/against_tools.py "$build" "$rounds"
