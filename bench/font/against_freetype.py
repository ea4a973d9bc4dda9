# SPDX-License-Identifier: MIT
"""How long `pixtrate-cli font` takes next to a minimal program that loads
the same font and renders the same glyphs with FreeType and writes nothing
(bench/font/freetype_only.cc, built as font_freetype_only with the
benchmarks). The two commands of a row run one after the other, in turns
(which goes first alternates), for many rounds; the ratio is of the median
wall times.

Usage: /usr/bin/python3 bench/font/against_freetype.py BUILD_DIR [ROUNDS]
(BUILD_DIR configured with -DPIXTRATE_BENCHMARKS=ON.) Needs Debian's
fonts-freefont-ttf. Run it when `uptime` shows little load. Exit status 1
when a target is missed.
"""
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

FREESANS = "/usr/share/fonts/truetype/freefont/FreeSans.ttf"

# name, the CLI's arguments after the font, the floor's SIZE DPI FIRST LAST,
# target ratio
ROWS = [
    ("printable ASCII at 12 pt", ["--size", "12pt"], ["12", "141", "32", "126"],
     2.0),
]


def wall(args):
    start = time.perf_counter()
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    build = Path(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 41
    cli = build / "app" / "pixtrate-cli"
    floor = build / "bench" / "font_freetype_only"
    print(f"load before: {os.getloadavg()[0]:.2f}")
    missed = 0
    for name, options, floor_args, target in ROWS:
        ours = [str(cli), "font", FREESANS, *options, "-o", os.devnull]
        theirs = [str(floor), FREESANS, *floor_args]
        times = {"ours": [], "floor": []}
        for i in range(rounds):
            pair = [("ours", ours), ("floor", theirs)]
            for key, args in pair if i % 2 == 0 else reversed(pair):
                times[key].append(wall(args))
        a = statistics.median(times["ours"])
        b = statistics.median(times["floor"])
        ratio = a / b
        missed += ratio > target
        print(f"{name}: {a * 1000:.2f} ms against {b * 1000:.2f} ms, "
              f"{ratio:.2f}x (target {target}x){'' if ratio <= target else ' MISSED'}")
    print(f"load after: {os.getloadavg()[0]:.2f}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
