# SPDX-License-Identifier: MIT
"""How long `pixtrate-cli convert` takes next to each image library's own
command-line tool on the same 2000 x 2000 picture: djpeg for JPEG, pngtopam
for PNG, tifftopnm for TIFF, each writing to /dev/null, and both programs on
a 1 x 1 PNG for the cost of starting. The two commands of a row run one after
the other, in turns (which goes first alternates), for many rounds; the
ratio is of the median wall times. The ratio of the median CPU times (user
+ system) is printed beside it, and the largest resident size of each
command, measured in runs of its own through GNU time (a child of Python
would report Python's size).

Usage: /usr/bin/python3 bench/cli/against_tools.py BUILD_DIR_OR_CLI [ROUNDS]
(BUILD_DIR holds app/pixtrate-cli, or name the program itself.) Needs
cjpeg/djpeg (libjpeg-turbo-progs), pnmtopng, pnmtotiff, pngtopam and
tifftopnm (netpbm), and /usr/bin/time (time). The machine is shared: run it when `uptime` shows little
load; the load before and after is printed. Exit status 1 when a target is
missed.
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SIDE = 2000


def make_photo(path, side):
    """A photograph-like picture: gradients with noise, as PPM."""
    rng = random.Random(7)
    rows = bytearray()
    for y in range(side):
        noise = rng.randbytes(side)
        row = bytearray(3 * side)
        for x in range(side):
            n = noise[x] % 24
            row[3 * x] = (x // 8 + n) & 255
            row[3 * x + 1] = (y // 8 + n) & 255
            row[3 * x + 2] = ((x + y) // 16 + n) & 255
        rows += row
    path.write_bytes(b"P6\n%d %d\n255\n" % (side, side) + rows)


def make_pictures(folder):
    ppm = folder / "photo.ppm"
    make_photo(ppm, SIDE)
    tiny = folder / "tiny.ppm"
    tiny.write_bytes(b"P6\n1 1\n255\n\x20\x80\xe0")

    def tool(args, out):
        with open(out, "wb") as f:
            subprocess.run(args, check=True, stdout=f, stderr=subprocess.DEVNULL)

    tool(["cjpeg", "-quality", "90", "-sample", "2x2", str(ppm)], folder / "photo420.jpg")
    tool(["cjpeg", "-quality", "90", "-sample", "1x1", str(ppm)], folder / "photo444.jpg")
    tool(["pnmtopng", str(ppm)], folder / "photo.png")
    tool(["pnmtotiff", "-lzw", "-truecolor", str(ppm)], folder / "photo.tif")
    tool(["pnmtopng", str(tiny)], folder / "tiny.png")


def rows(cli, folder):
    """(name, our command, the reference command, the target ratio or None)."""
    f = lambda name: str(folder / name)  # noqa: E731
    djpeg = lambda name: ["djpeg", "-outfile", "/dev/null", f(name)]  # noqa: E731
    convert = lambda *args: [cli, "convert", *args, "-o", "/dev/null"]  # noqa: E731
    return [
        ("JPEG 4:2:0 convert / djpeg", convert(f("photo420.jpg")), djpeg("photo420.jpg"), 1.15),
        ("PNG RGB convert / pngtopam", convert(f("photo.png")), ["pngtopam", f("photo.png")], 1.15),
        ("TIFF LZW convert / tifftopnm", convert(f("photo.tif")), ["tifftopnm", f("photo.tif")], 1.15),
        ("JPEG 4:2:0 convert --dither floyd-steinberg / djpeg",
         convert("--dither", "floyd-steinberg", f("photo420.jpg")), djpeg("photo420.jpg"), 1.35),
        ("1 x 1 PNG convert / pngtopam", convert(f("tiny.png")), ["pngtopam", f("tiny.png")], 1.5),
        # Without targets: what the sampling and the rest of convert cost.
        ("JPEG 4:4:4 convert / djpeg", convert(f("photo444.jpg")), djpeg("photo444.jpg"), None),
        # decode writes only files named .pam or .png: both write a file.
        ("JPEG 4:4:4 decode / djpeg, both to a file",
         [cli, "decode", f("photo444.jpg"), "-o", f("decoded.pam")],
         ["djpeg", "-outfile", f("decoded.ppm"), f("photo444.jpg")], None),
    ]


def run(argv):
    """Wall seconds and CPU seconds of one run."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        actions = [(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]
        start = time.perf_counter()
        pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    finally:
        os.close(devnull)
    if status != 0:
        sys.exit(f"{' '.join(argv)} failed")
    return wall, usage.ru_utime + usage.ru_stime


def peak_kib(argv, runs=3):
    """The largest resident size of the command, in KiB, over a few runs."""
    sizes = []
    for _ in range(runs):
        done = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], check=True,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        sizes.append(int(done.stderr.strip().splitlines()[-1]))
    return max(sizes)


def measure(table, rounds):
    results = {name: ([], []) for name, *_ in table}
    for r in range(rounds):
        for name, ours, reference, _ in table:
            first, second = (ours, reference) if r % 2 == 0 else (reference, ours)
            a, b = run(first), run(second)
            mine, theirs = (a, b) if r % 2 == 0 else (b, a)
            results[name][0].append(mine)
            results[name][1].append(theirs)
    return results


def main():
    target = Path(sys.argv[1]).resolve()
    cli = str(target / "app" / "pixtrate-cli" if target.is_dir() else target)
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 31
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        make_pictures(folder)
        table = rows(cli, folder)
        for _, ours, reference, _ in table:  # once each, unmeasured: files cached
            run(ours)
            run(reference)
        load_before = os.getloadavg()[0]
        results = measure(table, rounds)
        load_after = os.getloadavg()[0]
        peaks = {name: (peak_kib(ours), peak_kib(reference)) for name, ours, reference, _ in table}

    print(f"{SIDE} x {SIDE} pictures, medians of {rounds} alternating rounds; "
          f"load average {load_before:.2f} before, {load_after:.2f} after")
    print(f"{'work':<52}{'ours':>9}{'tool':>9}{'ratio':>7}{'cpu':>7}"
          f"{'peak RSS ours/tool':>20}{'target':>8}")
    missed = False
    for name, _, _, goal in table:
        mine, theirs = results[name]
        wall = [statistics.median(x[0] for x in runs) for runs in (mine, theirs)]
        cpu = [statistics.median(x[1] for x in runs) for runs in (mine, theirs)]
        rss = peaks[name]
        ratio = wall[0] / wall[1]
        verdict = ""
        if goal is not None:
            verdict = f"{'<=' if ratio <= goal else 'MISSED'} {goal}"
            missed |= ratio > goal
        print(f"{name:<52}{wall[0] * 1000:>7.1f}ms{wall[1] * 1000:>7.1f}ms{ratio:>7.2f}"
              f"{cpu[0] / cpu[1]:>7.2f}{rss[0] / 1024:>10.1f}/{rss[1] / 1024:<5.1f}MiB"
              f"  {verdict}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
