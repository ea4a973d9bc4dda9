#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A JPEG converted alone is decided on a second thread while it is still
being decoded; converted beside another picture, it is decided after its
load. Both roads must give the same bytes, for every kind of JPEG (4:2:0,
4:4:4, progressive, grey, CMYK, and one cut short, whose missing rows are
black) and every dithering and format. strace shows that the first road
does start its thread.

Run: ctest -R CliEarlyDecision, or
/usr/bin/python3 tests/cli/early_decision_test.py build/test/app/pixtrate-cli
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image

OPTION_SETS = [
    [],
    ["--dither", "floyd-steinberg"],
    ["--dither", "atkinson", "--invert"],
    ["--dither", "bayer", "--threshold", "90"],
    ["--format", "grey4", "--dither", "floyd-steinberg"],
    ["--format", "rgb565", "--dither", "atkinson", "--layout", "words"],
    ["--format", "black-red", "--dither", "floyd-steinberg", "--pack"],
]


def make_pictures(folder):
    """JPEGs large enough to be decided on a second thread."""
    rng = random.Random(11)
    width, height = 411, 263
    photo = Image.new("RGB", (width, height))
    photo.putdata([((x + rng.randrange(60)) % 256, (y * 3 + rng.randrange(40)) % 256,
                    (x * y + rng.randrange(90)) % 256)
                   for y in range(height) for x in range(width)])
    pictures = {
        "sub420": dict(quality=90, subsampling=2),
        "sub444": dict(quality=90, subsampling=0),
        "progressive": dict(quality=80, progressive=True),
    }
    for name, settings in pictures.items():
        photo.save(folder / f"{name}.jpg", "JPEG", **settings)
    photo.convert("L").save(folder / "grey.jpg", "JPEG", quality=85)
    photo.convert("CMYK").save(folder / "cmyk.jpg", "JPEG", quality=85)
    whole = (folder / "sub420.jpg").read_bytes()
    (folder / "cut.jpg").write_bytes(whole[: len(whole) * 2 // 3])
    Image.new("RGB", (3, 2), (90, 90, 90)).save(folder / "other.bmp")
    return ["sub420", "sub444", "progressive", "grey", "cmyk", "cut"]


def convert(cli, args, out):
    run = subprocess.run([cli, "convert", *args, "-o", str(out)],
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"convert {' '.join(args)}: {run.stderr}")
    return out.read_bytes()


def thread_started(cli, args, out):
    """Whether a convert run made a thread, as strace saw it."""
    # LeakSanitizer cannot run under a tracer: in a sanitizer build, the
    # leak check is left to the other tests.
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"),
                                                 "detect_leaks=0"]))
    run = subprocess.run(["strace", "-f", "-e", "trace=clone,clone3", cli, "convert",
                          *args, "-o", str(out)], capture_output=True, text=True,
                         env=env)
    return run.returncode == 0 and "CLONE_THREAD" in run.stderr


def main():
    cli = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        for picture in make_pictures(folder):
            path = str(folder / f"{picture}.jpg")
            for options in OPTION_SETS:
                alone = convert(cli, [path, "--name", picture, *options],
                                folder / "alone.h")
                beside = convert(cli, [path, str(folder / "other.bmp"), *options],
                                 folder / "beside.h")
                if not alone or not beside.startswith(alone):
                    failures.append(f"{picture} {' '.join(options)}: the picture "
                                    "decided as it loads differs")
        if shutil.which("strace") is None:
            failures.append("strace is missing: scripts/install-deps.sh test installs it")
        elif subprocess.run(["strace", "-o", os.devnull, "true"],
                            capture_output=True).returncode != 0:
            # A container without the right to trace: the bytes above are
            # still compared.
            print("skipped: strace cannot trace processes here, so the "
                  "thread is not looked for")
        else:
            if not thread_started(cli, [str(folder / "sub420.jpg")], folder / "t.h"):
                failures.append("a large JPEG alone was not decided on a thread")
            if thread_started(cli, [str(folder / "other.bmp")], folder / "t.h"):
                failures.append("a BMP, whose rows are not reported, started a thread")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(OPTION_SETS)} option sets, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
