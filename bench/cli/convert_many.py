# SPDX-License-Identifier: MIT
"""How much faster `pixtrate-cli convert` makes the headers of many pictures
in one call than in one call per picture, as a build does it: 200 pictures of
128 x 64 pixels (PNG), converted with --header into one file, against 200
calls that write one header each; also the one call held to one core, to
show what converting in parallel brings. Best of several runs of each; the
target is one call at least 1.8 times as fast as 200.

Usage: /usr/bin/python3 bench/cli/convert_many.py BUILD_DIR [RUNS]
(BUILD_DIR holds app/pixtrate-cli; the pictures are made in a temporary
folder of the current one.) Exit status 1 when the target is missed.
"""
import os
import random
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from PIL import Image

COUNT = 200
WIDTH, HEIGHT = 128, 64
TARGET = 1.8


def make_pictures(folder):
    """Icon-like pictures: shapes on a plain background with a little noise,
    so that PNG compresses them as it does real artwork."""
    rng = random.Random(200)
    paths = []
    for i in range(COUNT):
        image = Image.new("RGB", (WIDTH, HEIGHT), (255, 255, 255))
        pixels = image.load()
        cx, cy, r = rng.randrange(WIDTH), rng.randrange(HEIGHT), rng.randrange(8, 40)
        for y in range(HEIGHT):
            for x in range(WIDTH):
                inside = (x - cx) ** 2 + (y - cy) ** 2 < r * r
                v = (40 if inside else 230) + rng.randrange(-20, 20)
                pixels[x, y] = (v, v, (v + x) & 255)
        path = folder / f"picture-{i:03}.png"
        image.save(path)
        paths.append(path)
    return paths


def best_of(runs, action):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        action()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def one_core():
    os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})


def measure(cli, pictures, out, runs):
    """Best times of one call for all pictures (on all cores, and on one),
    and of one call per picture, each writing its headers into `out`."""
    def one_call(preexec=None):
        subprocess.run([cli, "convert", *pictures, "--header", "-o", out / "all.h"],
                       check=True, preexec_fn=preexec)

    def call_each():
        for picture in pictures:
            subprocess.run([cli, "convert", picture, "--header", "--name",
                            picture.stem.replace("-", "_"), "-o", out / (picture.stem + ".h")],
                           check=True)

    return (best_of(runs, one_call), best_of(runs, lambda: one_call(one_core)),
            best_of(runs, call_each))


def main():
    cli = Path(sys.argv[1]).resolve() / "app" / "pixtrate-cli"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    # A build writes into its build folder, on disk: every header written
    # is synced, once per call. In memory (/dev/shm) that cost is gone and
    # the start of each call remains.
    folders = {"on disk": None}
    if Path("/dev/shm").is_dir():
        folders["in memory"] = "/dev/shm"
    print(f"{COUNT} pictures of {WIDTH} x {HEIGHT} (PNG), {os.cpu_count()} cores, best of {runs}")
    print(f"{'output':<11}{'one call':>10}{'on 1 core':>11}{COUNT:>5} calls{'faster':>9}")
    worst = None
    with tempfile.TemporaryDirectory(dir=Path.cwd()) as name:
        pictures = make_pictures(Path(name))
        for label, parent in folders.items():
            with tempfile.TemporaryDirectory(dir=parent or name) as out:
                one, one_on_one_core, each = measure(cli, pictures, Path(out), runs)
            ratio = each / one
            worst = ratio if worst is None else min(worst, ratio)
            print(f"{label:<11}{one * 1000:>8.1f}ms{one_on_one_core * 1000:>9.1f}ms"
                  f"{each * 1000:>9.0f}ms{ratio:>8.1f}x")
    print(f"one call at least {worst:.1f}x faster (target {TARGET}x)")
    return 0 if worst >= TARGET else 1


if __name__ == "__main__":
    sys.exit(main())
