# SPDX-License-Identifier: MIT
"""Draws converted pictures with firmware/pixtrate_image.h (the default
layout) and with the byte and bit rules of the display libraries (the other
layouts), and compares every pixel with the picture that `pixtrate-cli read`
gives of the same array: on a simulated ATmega328P (avr-gcc, simavr) and on
the host (gcc as C, g++ as C++).

Usage (CTest runs one case per test; see CMakeLists.txt):
  /usr/bin/python3 reader_test.py --list avr|host
  /usr/bin/python3 reader_test.py avr|host CASE --cli PIXTRATE_CLI --work DIR
      [--corpus DIR] [--avr-gcc PATH] [--avr-gxx PATH] [--simavr PATH]
      [--cc PATH] [--cxx PATH] [--host-flags FLAGS]
Exit status 0 when every pixel matches, 1 on a difference or a failure,
77 when the case needs the public image suites and they are missing.
"""
import random
import re
import shlex
import subprocess
import sys
from dataclasses import dataclass, field
from pathlib import Path

import test_runner
from test_runner import SKIP, Failure, Skip  # noqa: F401  (the other scripts take them from here)

HERE = Path(__file__).resolve().parent
FIRMWARE_DIR = HERE.parents[1] / "firmware"
PROGRAM = HERE / "print_picture.c"
DRAW_LEFT, DRAW_TOP = -3, 7
SIMAVR_SECONDS = 120


# --- pictures ----------------------------------------------------------------
# Each helper returns a function (work folder, corpus folder) -> picture path.

def generated(name, make):
    def locate(work, corpus):
        path = work / name
        make(path)
        return path
    return locate


def image_module():
    # Imported when a picture is made, so that --list works without Pillow.
    from PIL import Image
    return Image


def noise(width, height, seed, file=None):
    """Random colours: every pixel is dark or light independently, so a
    misplaced bit anywhere shows."""
    def make(path):
        data = random.Random(seed).randbytes(width * height * 3)
        image_module().frombytes("RGB", (width, height), data).save(path)
    return generated(file or f"{width}x{height}.png", make)


def widths(seed):
    """Five pictures, 1, 7, 8, 13 and 130 pixels wide, for one convert call:
    their arrays are named after their files."""
    sizes = ((1, 9), (7, 5), (8, 8), (13, 10), (130, 20))
    return {f"_{w}x{h}": noise(w, h, seed + w) for w, h in sizes}


def transparent(width, height, seed, file=None):
    """32-bit picture whose transparent and half-transparent pixels hold dark
    and light colours alike (colour decides, alpha does not)."""
    def make(path):
        rng = random.Random(seed)
        pixels = bytearray()
        for _ in range(width * height):
            pixels += rng.randbytes(3)
            pixels.append(rng.choice((0, 0, 128, 255)))
        image_module().frombytes("RGBA", (width, height), bytes(pixels)).save(path)
    return generated(file or f"{width}x{height}_rgba.png", make)


def gradient(width, height, file=None):
    """Grey rising from the top-left corner, so the dark area is a triangle
    whose edge crosses every row at a different column."""
    def make(path):
        span = width + height - 2 or 1
        data = bytes(255 * (x + y) // span for y in range(height) for x in range(width))
        image_module().frombytes("L", (width, height), data).convert("RGB").save(path)
    return generated(file or f"{width}x{height}_gradient.png", make)


def corpus(relative):
    def locate(work, corpus_dir):
        if not corpus_dir:
            raise Skip("no public image suites given (PIXTRATE_CORPUS_DIR)")
        path = Path(corpus_dir) / relative
        if not path.is_file():
            raise Skip(f"{path} is missing: the public image suites are not there")
        return path
    return locate


PHOTO = corpus("jpeg/libjpeg-turbo/testorig.jpg")
SCREEN = ["-W", "128", "-H", "64"]


@dataclass
class Case:
    # A helper above, or {array name: helper} for several pictures converted
    # in one call, their arrays named by convert after their files.
    pictures: object
    size: list = field(default_factory=list)  # -W/-H for convert
    layout: str = "pixtrate"
    storage: str = "progmem"            # or "const": a plain array, read with PIXTRATE_IMAGE_IN_RAM
    header: bool = False                # convert --header
    options: list = field(default_factory=list)  # more convert options
    # convert --pack, and the program unpacks each array into RAM and draws
    # it there with the _ram twins
    packed: bool = False

    def arrays(self):
        return self.pictures if isinstance(self.pictures, dict) else {"imageData": self.pictures}


AVR_CASES = {
    "Width1": Case(noise(1, 9, 1)),
    "Width7": Case(noise(7, 5, 7)),
    "Width8": Case(noise(8, 8, 8)),
    "Width13": Case(noise(13, 10, 13)),
    "Width130": Case(noise(130, 20, 130)),
    "Gradient128x64": Case(gradient(128, 64)),
    # 76800 pixels: bit numbers beyond 16 bits.
    "Photo320x240": Case(PHOTO, ["-W", "320", "-H", "240"]),
    "Transparent24x11": Case(transparent(24, 11, 24)),
    "ConstInRamWidth13": Case(noise(13, 10, 113), storage="const"),
    "ConstInRamWidth130": Case(noise(130, 9, 1130), storage="const"),
    "PhotoFloydSteinberg128x64": Case(PHOTO, SCREEN, options=["--dither", "floyd-steinberg"]),
    # A header of several arrays, each drawn by its name.
    "SeveralArraysHeader": Case({"logo_big": noise(13, 10, 31, "logo-big.png"),
                                 "_8x8": noise(8, 8, 32),
                                 "rgba": transparent(9, 4, 33, "rgba.png"),
                                 "gradient": gradient(130, 12, "gradient.png")}, header=True),
    "XbmWidths": Case(widths(200), layout="xbm", header=True),
    "MsbRowsWidths": Case(widths(300), layout="msb-rows", header=True),
    "PagesWidths": Case(widths(400), layout="pages", header=True),
    "SpriteWidths": Case(widths(500), layout="sprite", header=True),
    # A full screen of a photo, as SSD1306 and Arduboy programs use one.
    "PhotoBayerPages128x64": Case(PHOTO, SCREEN, layout="pages", options=["--dither", "bayer"]),
    "PhotoAtkinsonSprite128x64": Case(PHOTO, SCREEN, layout="sprite",
                                      options=["--dither", "atkinson"]),
    "ConstInRamXbmWidths": Case(widths(600), layout="xbm", storage="const", header=True),
    # Packed in flash, drawn from RAM: a width that is no multiple of 8, and
    # a full screen (more than half the chip's RAM).
    "PackedDrawnFromRamWidth13": Case(noise(13, 10, 213), packed=True),
    "PackedDrawnFromRam128x64": Case(PHOTO, SCREEN, packed=True,
                                     options=["--dither", "atkinson"]),
}

HOST_CASES = {
    "Width13": Case(noise(13, 10, 13)),
    "Noise1999x1001": Case(noise(1999, 1001, 1999)),
    "Photo2000x2000": Case(PHOTO, ["-W", "2000", "-H", "2000"]),
    "Transparent301x7": Case(transparent(301, 7, 301)),
    # The largest sprite, and headers of several arrays, which need the const
    # storage on the host.
    "SpriteLargest255x255": Case(noise(255, 255, 255), layout="sprite", storage="const",
                                 header=True),
    "MsbRows1999x1001": Case(noise(1999, 1001, 1001), layout="msb-rows", storage="const"),
    "SeveralArraysConstHeader": Case({"logo_big": noise(13, 10, 31, "logo-big.png"),
                                      "gradient": gradient(301, 9, "gradient.png")},
                                     storage="const", header=True),
    "PackedDrawnFromRamSeveralArrays": Case({"logo_big": noise(13, 10, 41, "logo-big.png"),
                                             "gradient": gradient(301, 9, "gradient.png")},
                                            storage="const", header=True, packed=True),
}


# --- helpers -----------------------------------------------------------------

def run(command, timeout=600):
    result = subprocess.run([str(c) for c in command], capture_output=True, timeout=timeout)
    if result.returncode != 0:
        raise Failure(f"{shlex.join(str(c) for c in command)} exited with {result.returncode}:\n"
                      + result.stderr.decode(errors="replace")[-4000:])
    return result


def convert(args, case, pictures, work):
    """The code text as pixtrate-cli writes it: one call for all the case's
    pictures, the default options left out."""
    code = work / "picture.h"
    options = [*case.size, *case.options]
    if case.layout != "pixtrate":
        options += ["--layout", case.layout]
    if case.storage != "progmem":
        options += ["--storage", case.storage]
    if case.header:
        options.append("--header")
    if case.packed:
        options.append("--pack")
    run([args.cli, "convert", *pictures, *options, "-o", code])
    return code


def read_pam(path):
    """A picture that `pixtrate-cli read` wrote: rows of '#' (black, dark)
    and '-' (white, light)."""
    data = path.read_bytes()
    end = data.index(b"ENDHDR\n") + len(b"ENDHDR\n")
    header = dict(line.split(" ", 1) for line in data[:end].decode().splitlines()[1:-1])
    width, height, depth = int(header["WIDTH"]), int(header["HEIGHT"]), int(header["DEPTH"])
    pixels = data[end:]
    if depth != 1 or len(pixels) != width * height or not set(pixels) <= {0, 255}:
        raise Failure(f"{path}: not a black and white picture of {width}x{height}")
    return width, height, ["".join("#" if p == 0 else "-" for p in pixels[y * width:(y + 1) * width])
                           for y in range(height)]


def expected_rows(args, case, code, name, work):
    """The picture that array `name` holds, as `pixtrate-cli read` draws it."""
    pam = work / f"expected_{name}.pam"
    run([args.cli, "read", code, "--name", name, "--layout", case.layout, "-o", pam])
    return read_pam(pam)


def expected_output(case, code, args, work):
    lines = []
    for name in case.arrays():
        width, height, rows = expected_rows(args, case, code, name, work)
        if case.packed:
            lines.append(f"unpacked {4 + (width * height + 7) // 8}")
        lines += [f"picture {name}", f"size {width} {height}"]
        if case.layout == "pixtrate":
            lines.append("is_dark")
            lines += [row + "-" for row in rows]
            lines.append("-" * (width + 1))
            lines.append("far ----")
            lines.append(f"draw {DRAW_LEFT} {DRAW_TOP}")
            lines += rows
            lines.append("order ok")
        else:
            lines.append("rows")
            lines += rows
    lines.append("end")
    return lines


def compare(label, actual, expected, work):
    if actual == expected:
        return
    (work / f"{label}.actual.txt").write_text("\n".join(actual) + "\n")
    (work / f"{label}.expected.txt").write_text("\n".join(expected) + "\n")
    for number, (got, want) in enumerate(zip(actual, expected), 1):
        if got != want:
            column = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b),
                          min(len(got), len(want)))
            raise Failure(f"{label}: line {number} differs from column {column}:\n"
                          f"  got  {got[:160]!r}\n  want {want[:160]!r}\n"
                          f"(full texts in {work})")
    raise Failure(f"{label}: {len(actual)} lines, {len(expected)} expected (full texts in {work})")


def program_flags(case, code):
    macro = "PRINT_" + case.layout.upper().replace("-", "_")
    pictures = " ".join(f"{macro}({name})" for name in case.arrays())
    flags = [f"-I{FIRMWARE_DIR}", f"-I{HERE}", f"-I{code.parent}",
             f'-DPICTURE_FILE="{code.name}"', f"-DPICTURES={pictures}",
             f"-DDRAW_LEFT={DRAW_LEFT}", f"-DDRAW_TOP={DRAW_TOP}"]
    if case.storage == "const":
        flags.append("-DPIXTRATE_IMAGE_IN_RAM")
    if case.packed:
        flags.append("-DUNPACK_TO_RAM")
    return flags


# Strict, as some firmware projects build: the header must stay quiet there.
WARNINGS = ["-Wall", "-Wextra", "-Wpedantic", "-Wconversion", "-Wsign-conversion", "-Wshadow",
            "-Werror"]
LANGUAGES = {"c": ["-x", "c", "-std=c99"], "c++": ["-x", "c++", "-std=c++11"]}


# --- the simulated ATmega328P ------------------------------------------------

UART_CHUNK = re.compile(rb"\x1b\[32m(.*?)\n\x1b\[0m", re.S)


def uart_lines(stderr):
    """simavr prints the UART on standard error in green pieces of at most
    256 characters, a control character shown as '.'; joined up, every '.' is
    the end of a line."""
    text = b"".join(UART_CHUNK.findall(stderr)).decode("ascii", errors="replace")
    lines = text.split(".")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def run_avr(args, case, code, work, language):
    compiler = args.avr_gcc if language == "c" else args.avr_gxx
    elf = work / f"print_picture_{language}.elf"
    run([compiler, "-mmcu=atmega328p", "-DF_CPU=16000000UL", "-Os", *WARNINGS,
         *LANGUAGES[language], *program_flags(case, code), PROGRAM, "-o", elf])
    try:
        result = subprocess.run([args.simavr, "-m", "atmega328p", "-f", "16000000", str(elf)],
                                capture_output=True, timeout=SIMAVR_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"simavr did not finish {elf.name} within {SIMAVR_SECONDS} s")
    if result.returncode != 0:
        raise Failure(f"simavr exited with {result.returncode}:\n"
                      + result.stderr.decode(errors="replace")[-4000:])
    leftover = UART_CHUNK.sub(b"", result.stderr).strip()
    if leftover:
        print(f"simavr said: {leftover.decode(errors='replace')[:2000]}")
    return uart_lines(result.stderr)


# --- the host ------------------------------------------------------------------

def run_host(args, case, code, work, language):
    compiler = args.cc if language == "c" else args.cxx
    program = work / f"print_picture_{language}"
    run([compiler, "-O2", *WARNINGS, *LANGUAGES[language],
         *program_flags(case, code), *shlex.split(args.host_flags), PROGRAM, "-o", program])
    return run([program]).stdout.decode("ascii").split("\n")[:-1]


def main():
    args = test_runner.arguments(targets=True, corpus=True)
    cases = AVR_CASES if args.target == "avr" else HOST_CASES

    def check(case, work):
        pictures = [locate(work, args.corpus) for locate in case.arrays().values()]
        code = convert(args, case, pictures, work)
        expected = expected_output(case, code, args, work)
        runner = run_avr if args.target == "avr" else run_host
        for language in LANGUAGES:
            compare(f"{args.target}-{language}", runner(args, case, code, work, language),
                    expected, work)
            print(f"ok: {args.case} on {args.target} as {language}")

    return test_runner.run_case(args, cases, check)


if __name__ == "__main__":
    sys.exit(main())
