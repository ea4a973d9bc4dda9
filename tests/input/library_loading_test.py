#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Which image libraries pixtrate-cli opens, as the dynamic linker itself
reports it (LD_DEBUG=files): none of them before main, then, for a picture,
only its format's library; and libpng when `read` writes a PNG file. A
library that cannot be loaded refuses its format with a message that names
it, while the other formats still convert.

Run: ctest -R LibraryLoading, or
/usr/bin/python3 tests/input/library_loading_test.py build/test/app/pixtrate-cli
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image

IMAGE_LIBRARIES = {"libjpeg", "libpng16", "libtiff", "libopenjp2", "libwebp",
                   "libwebpdemux", "libgif"}

# Suffix, what Pillow writes it as, the libraries its reader opens.
FORMATS = [
    ("bmp", "BMP", set()),
    ("tga", "TGA", set()),
    ("jpg", "JPEG", {"libjpeg"}),
    ("png", "PNG", {"libpng16"}),
    ("tif", "TIFF", {"libtiff"}),
    ("gif", "GIF", {"libgif"}),
    ("webp", "WEBP", {"libwebp", "libwebpdemux"}),
    ("j2k", "JPEG2000", {"libopenjp2"}),
]

LINE = re.compile(r"file=(\S+) \[\d+\];\s+(needed|dynamically loaded) by (\S+)")


def base_name(soname):
    return soname.split(".so")[0]


def opened_by_program(by, cli):
    """Whether a dlopen came from the program: under the sanitizers, their
    runtime intercepts dlopen, and the dynamic linker names it instead."""
    name = Path(by).name
    return name == Path(cli).name or name.startswith(("libasan.", "libubsan."))


def opened(cli, picture, env=None, args=None):
    """The run, the image libraries opened before main, and those the
    program itself opened afterwards, each soname by its base name."""
    args = args or ["convert", str(picture), "-o", os.devnull]
    run = subprocess.run([cli, *args],
                         env=dict(os.environ, LD_DEBUG="files", **(env or {})),
                         capture_output=True, text=True)
    at_start, later, started = {}, {}, False
    for line in run.stderr.splitlines():
        if "transferring control:" in line:
            started = True
        match = LINE.search(line)
        if match is None:
            continue
        soname, how, by = match.groups()
        if not started:
            at_start[base_name(soname)] = soname
        elif how == "dynamically loaded" and opened_by_program(by, cli):
            later[base_name(soname)] = soname
    return run, at_start, later


def main():
    cli = sys.argv[1]
    failures = []
    sonames = {}
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        picture = Image.new("RGB", (5, 3), (200, 40, 90))
        for suffix, kind, wanted in FORMATS:
            path = folder / f"5x3.{suffix}"
            picture.save(path, kind)
            run, at_start, later = opened(cli, path)
            if run.returncode != 0:
                failures.append(f"{suffix}: exit status {run.returncode}: {run.stderr[-300:]}")
                continue
            early = set(at_start) & IMAGE_LIBRARIES
            if early:
                failures.append(f"{suffix}: opened before main: {sorted(early)}")
            got = set(later) & IMAGE_LIBRARIES
            if got != wanted:
                failures.append(f"{suffix}: opened {sorted(got)}, wanted {sorted(wanted)}")
            sonames.update(later)

        # read drawing an array back as a PNG file opens libpng to write it.
        code = folder / "5x3.h"
        subprocess.run([cli, "convert", str(folder / "5x3.bmp"), "-o", str(code)],
                       check=True)
        run, at_start, later = opened(cli, None, args=["read", str(code), "-o",
                                                       str(folder / "back.png")])
        got = (set(at_start) | set(later)) & IMAGE_LIBRARIES
        if run.returncode != 0 or got != {"libpng16"} or "libpng16" in at_start:
            failures.append(f"read to PNG: status {run.returncode}, opened "
                            f"{sorted(later)} after start, {sorted(at_start)} before")
        elif Image.open(folder / "back.png").size != (5, 3):
            failures.append("read to PNG: not a 5 x 3 picture")

        # A libgif that is no library: GIF files are refused with its name,
        # other files still convert.
        soname = sonames.get("libgif")
        if soname is None:
            failures.append("no soname of libgif seen")
        else:
            broken = folder / "broken"
            broken.mkdir()
            (broken / soname).write_text("not a library\n")
            env = {"LD_LIBRARY_PATH": str(broken)}
            run, _, _ = opened(cli, folder / "5x3.gif", env)
            message = f"GIF: its library {soname} cannot be loaded"
            if run.returncode != 1 or message not in run.stderr:
                failures.append(f"broken libgif: status {run.returncode}, "
                                f"wanted 1 and '{message}' in: {run.stderr[-300:]}")
            run, _, _ = opened(cli, folder / "5x3.png", env)
            if run.returncode != 0:
                failures.append(f"broken libgif: a PNG gave status {run.returncode}")
            shutil.rmtree(broken)

    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(FORMATS)} formats, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
