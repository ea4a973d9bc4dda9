#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes a screenshot of the window in its start-up state under Xvfb (no
# window manager, so the window shows without a frame; its client area starts
# at screen x = 216).
# Usage: scripts/screenshot.sh [output.png] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/window.png}")
build=${2:-build/dev}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target pixtrate_window_shot
xvfb-run -a -s "-screen 0 1024x640x24" \
  env QT_QPA_PLATFORM=xcb "$build/ui/pixtrate_window_shot" --shot "$out"
echo "saved $out"
