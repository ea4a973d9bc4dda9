# SPDX-License-Identifier: MIT
"""Draws pictures converted to the grey, colour and three-colour formats on a
simulated ATmega328P with the calls their users make, into frame buffers
that the program prints (draw_formats.cpp), and compares every pixel of each
buffer with the picture that `pixtrate-cli read` gives of the same array,
placed where the program drew it on its background:
  grey8 (msb-rows)   Adafruit GFX drawGrayscaleBitmap into a GFXcanvas8, from
                     PROGMEM and through the RAM overload;
  rgb565 (words)     drawRGBBitmap into a GFXcanvas16, both ways;
  grey4 (msb-rows)   rows copied into a 4-bit frame buffer (SSD1322, SSD1327);
  grey2 (msb-rows)   rows copied into a 2-bit four-grey e-paper buffer;
  black-red, black-yellow (msb-rows)
                     drawBitmap of the black array, then of the ink array,
                     into a three-colour canvas.
The Adafruit GFX calls are the stand-ins of stand_ins/, written from the
library's documentation.

Usage (CTest runs one case per test; see CMakeLists.txt):
  /usr/bin/python3 format_test.py --list
  /usr/bin/python3 format_test.py CASE --cli PIXTRATE_CLI --work DIR
      [--corpus DIR] [--avr-gxx PATH] [--simavr PATH]
Exit status 0 when every pixel matches, 1 on a difference or a failure,
77 when the case needs the public image suites and they are missing.
"""
import random
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

import display_memory
import reader_test
import test_runner
import sketch_test
from reader_test import Failure, generated, run

HERE = Path(__file__).resolve().parent
PROGRAM = HERE / "draw_formats.cpp"


def ramp(width, height, file):
    """Colours running from blue at the top-left corner through every hue
    of red and green to yellow at the bottom-right, so each channel crosses
    its levels along the rows or down the columns."""
    def make(path):
        data = bytearray()
        for y in range(height):
            for x in range(width):
                red, green = 255 * x // (width - 1), 255 * y // (height - 1)
                data += bytes((red, green, 255 - (red + green) // 2))
        reader_test.image_module().frombytes("RGB", (width, height), bytes(data)).save(path)
    return generated(file, make)


def noise(width, height, seed, file):
    """Independent pixels, half of them random greys and half random
    colours, so that a misplaced value shows anywhere and the grey formats
    see every level (the tones of random colours crowd the middle)."""
    def make(path):
        rng = random.Random(seed)
        data = bytearray()
        for _ in range(width * height):
            data += bytes([rng.randrange(256)] * 3) if rng.random() < 0.5 else rng.randbytes(3)
        reader_test.image_module().frombytes("RGB", (width, height), bytes(data)).save(path)
    return generated(file, make)


# Pictures by the name of their array: how each is made and its own convert
# options. Odd widths leave part of each row's last byte as padding in
# every packed layout.
DRAWN = {"noise13": (noise(13, 10, 13, "noise13.png"), []),
         "noise37": (noise(37, 9, 37, "noise37.png"), []),
         "gradient": (reader_test.gradient(63, 12, "gradient.png"), []),
         "ramp": (ramp(45, 11, "ramp.png"), [])}
DITHER = ["--dither", "floyd-steinberg"]
PHOTO = {"photo": (reader_test.PHOTO, ["-W", "64", "-H", "48", *DITHER])}
# Arrays in RAM share the Uno's 2 KB with the canvas: smaller pictures.
IN_RAM = {"noise13": (noise(13, 10, 113, "noise13.png"), []),
          "gradient": (reader_test.gradient(31, 9, "gradient.png"), [])}
PHOTO_IN_RAM = {"photo": (reader_test.PHOTO, ["-W", "24", "-H", "18", *DITHER])}


@dataclass
class Case:
    draw: str  # the draw_formats.cpp macro
    pixel_format: str
    layout: str
    pictures: dict
    storage: str = "progmem"


def cases():
    table = {}
    for label, draw, pixel_format, layout in (
            ("Grey8DrawGrayscaleBitmap", "DRAW_GREY8", "grey8", "msb-rows"),
            ("Rgb565DrawRGBBitmap", "DRAW_RGB565", "rgb565", "words"),
            ("Grey4RowCopy", "COPY_GREY4", "grey4", "msb-rows"),
            ("Grey2RowCopy", "COPY_GREY2", "grey2", "msb-rows"),
            ("BlackRedDrawBitmap", "DRAW_BLACK_RED", "black-red", "msb-rows"),
            ("BlackYellowDrawBitmap", "DRAW_BLACK_YELLOW", "black-yellow", "msb-rows")):
        table[label] = Case(draw, pixel_format, layout, DRAWN)
        table[label + "Photo"] = Case(draw, pixel_format, layout, PHOTO)
    for label, draw, pixel_format, layout in (
            ("Grey8DrawGrayscaleBitmapRam", "DRAW_GREY8_RAM", "grey8", "msb-rows"),
            ("Rgb565DrawRGBBitmapRam", "DRAW_RGB565_RAM", "rgb565", "words")):
        table[label] = Case(draw, pixel_format, layout, IN_RAM, "const")
        table[label + "Photo"] = Case(draw, pixel_format, layout, PHOTO_IN_RAM, "const")
    return table


CASES = cases()


def convert(args, case, work):
    """One header a picture (NAME.h, its array NAME), and pictures.h
    including them all."""
    includes = []
    for name, (locate, options) in case.pictures.items():
        picture = locate(work, args.corpus)
        header = work / f"{name}.h"
        run([args.cli, "convert", picture, "--format", case.pixel_format,
             "--layout", case.layout, "--storage", case.storage, "--name", name,
             "--header", *options, "-o", header])
        includes.append(f'#include "{header.name}"\n')
    (work / "pictures.h").write_text("".join(includes))


def run_program(args, case, work):
    elf = work / "draw_formats.elf"
    pictures = " ".join(f"{case.draw}({name})" for name in case.pictures)
    run([args.avr_gxx, *sketch_test.ARDUINO_FLAGS, f"-I{sketch_test.STAND_INS}", f"-I{HERE}",
         f"-I{work}", '-DPICTURE_FILE="pictures.h"', f"-DPICTURES={pictures}", PROGRAM,
         *sorted(sketch_test.STAND_INS.glob("*.cpp")), "-o", elf])
    try:
        result = subprocess.run([args.simavr, "-m", "atmega328p", "-f", "16000000", str(elf)],
                                capture_output=True, timeout=reader_test.SIMAVR_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"simavr did not finish {elf.name} within {reader_test.SIMAVR_SECONDS} s")
    if result.returncode != 0:
        raise Failure(f"simavr exited with {result.returncode}:\n"
                      + result.stderr.decode(errors="replace")[-4000:])
    return reader_test.uart_lines(result.stderr)


def check_screens(args, case, lines, work):
    """Each display printed must be the next picture, read back by
    `pixtrate-cli read`, at the place the program gives, on its background;
    returns the number of pixels compared."""
    displays = display_memory.assemble(lines)
    names = [display.picture[0] if display.picture else None for display in displays]
    if names != list(case.pictures):
        raise Failure(f"the program showed {names}, {list(case.pictures)} wanted "
                      f"(last lines: {lines[-3:]})")
    pixels = 0
    for display in displays:
        name, left, top, background = display.picture
        if display.pixel_format != case.pixel_format:
            raise Failure(f"{name} was drawn as {display.pixel_format}, not {case.pixel_format}")
        width, height, rows = display_memory.read_picture(
            args.cli, work / f"{name}.h", name, case.pixel_format, case.layout, work)
        if display.width < left + width or display.height < top + height:
            raise Failure(f"{name}: a {display.width}x{display.height} display cannot hold "
                          f"the {width}x{height} picture at ({left}, {top})")
        expected = display_memory.placed(
            display.width, display.height, display_memory.colour(case.pixel_format, background),
            rows, left, top)
        pixels += display_memory.compare(name, display, expected, work)
        print(f"ok: {name}, {width}x{height}, on a {display.width}x{display.height} display")
    return pixels


def main():
    args = test_runner.arguments(corpus=True)

    def check(case, work):
        convert(args, case, work)
        pixels = check_screens(args, case, run_program(args, case, work), work)
        print(f"ok: {args.case}: {pixels} pixels match")

    return test_runner.run_case(args, CASES, check)


if __name__ == "__main__":
    sys.exit(main())
