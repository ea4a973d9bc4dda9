# SPDX-License-Identifier: MIT
"""Rebuilds the memory of the displays that a program on the simulated AVR
printed (memory_output.h: display, window and fill records), turns each
stored value into the colour the display shows, and compares it with
`pixtrate-cli read` of the array that was drawn. Used by format_test.py and,
for the sketches of the grey and colour formats, by sketch_test.py.

A stored value becomes a colour by the rules of the formats:
  grey2, grey4, grey8: level q of L -> grey q * 255 / (L - 1);
  rgb565: each channel q of 2^n levels -> (510 q + m) div 2m, m = 2^n - 1;
  black-red, black-yellow: 0 white, 1 black, 2 red (255, 0, 0) or
  yellow (255, 255, 0).
"""
import re
from dataclasses import dataclass, field

from reader_test import Failure, run

DIGITS = {"grey2": 1, "grey4": 1, "grey8": 2, "rgb565": 4, "black-red": 1, "black-yellow": 1}
LEVELS = {"grey2": 4, "grey4": 16, "grey8": 256}
INKS = {"black-red": (255, 0, 0), "black-yellow": (255, 255, 0)}
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
HEX_LINE = re.compile(r"[0-9A-F]*")


def colour(pixel_format, value):
    if pixel_format in LEVELS:
        grey = value * 255 // (LEVELS[pixel_format] - 1)
        return (grey, grey, grey)
    if pixel_format == "rgb565":
        def widen(q, m):
            return (510 * q + m) // (2 * m)
        return (widen(value >> 11, 31), widen(value >> 5 & 63, 63), widen(value & 31, 31))
    return {0: WHITE, 1: BLACK, 2: INKS[pixel_format]}[value]


@dataclass
class Display:
    width: int
    height: int
    pixel_format: str
    # From a `picture NAME X Y BACKGROUND` record: what was drawn where, on
    # which stored background.
    picture: tuple = None
    values: list = field(default_factory=list)  # rows; None where nothing was written

    def write(self, x, y, value):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.values[y][x] = value

    def colours(self):
        return [[None if v is None else colour(self.pixel_format, v) for v in row]
                for row in self.values]


def assemble(lines):
    """The displays the records describe, in order, each with what was last
    written into each pixel. A window's values fill it row after row and,
    past its end, start again at its top-left corner, as display controllers
    do."""
    displays = []
    window = None  # (display, x, y, width, height, next index)
    pending = ""
    for line in lines:
        if HEX_LINE.fullmatch(line):
            if window is None:
                if line:
                    raise Failure(f"values outside a window: {line[:60]!r}")
                continue
            display, x, y, width, height, index = window
            digits = DIGITS[display.pixel_format]
            pending += line
            count = len(pending) // digits
            for k in range(count):
                value = int(pending[k * digits:(k + 1) * digits], 16)
                at = (index + k) % (width * height)
                display.write(x + at % width, y + at // width, value)
            pending = pending[count * digits:]
            window = (display, x, y, width, height, index + count)
            continue
        words = line.split()
        if words[0] == "delay":
            # The stand-in clock's; what was written goes on.
            continue
        window, pending = None, ""
        if words[0] == "display":
            width, height = int(words[1]), int(words[2])
            if words[3] not in DIGITS:
                raise Failure(f"unknown display format: {line!r}")
            displays.append(Display(width, height, words[3],
                                    values=[[None] * width for _ in range(height)]))
        elif not displays and words[0] in ("picture", "window", "fill"):
            raise Failure(f"{words[0]} before any display: {line!r}")
        elif words[0] == "picture":
            displays[-1].picture = (words[1], int(words[2]), int(words[3]), int(words[4], 16))
        elif words[0] == "window":
            x, y, width, height = map(int, words[1:5])
            if width <= 0 or height <= 0:
                raise Failure(f"empty window: {line!r}")
            window = (displays[-1], x, y, width, height, 0)
        elif words[0] == "fill":
            x, y, width, height = map(int, words[1:5])
            value = int(words[5], 16)
            for row in range(y, y + height):
                for column in range(x, x + width):
                    displays[-1].write(column, row, value)
        elif words[0] != "end":
            raise Failure(f"unexpected output: {line[:200]!r}")
    return displays


def read_picture(cli, header, name, pixel_format, layout, work):
    """The picture that `pixtrate-cli read` makes of array (or picture) `name`:
    (width, height, rows of (r, g, b))."""
    pam = work / f"read_{name}.pam"
    command = [cli, "read", header, "--format", pixel_format, "--name", name, "-o", pam]
    if layout:
        command[3:3] = ["--layout", layout]
    run(command)
    data = pam.read_bytes()
    end = data.index(b"ENDHDR\n") + len(b"ENDHDR\n")
    fields = dict(line.split(" ", 1) for line in data[:end].decode().splitlines()[1:-1])
    width, height, depth = int(fields["WIDTH"]), int(fields["HEIGHT"]), int(fields["DEPTH"])
    samples = data[end:]
    if depth not in (1, 3) or fields["MAXVAL"] != "255" or len(samples) != width * height * depth:
        raise Failure(f"{pam}: not a {width}x{height} grey or RGB picture")
    pixels = [tuple(samples[i:i + depth]) * (3 // depth) for i in range(0, len(samples), depth)]
    return width, height, [pixels[y * width:(y + 1) * width] for y in range(height)]


def placed(width, height, background, picture_rows, left, top):
    """A display of width x height in `background` with the picture's rows
    at (left, top), cut off at the display's edges."""
    rows = [[background] * width for _ in range(height)]
    for j, picture_row in enumerate(picture_rows):
        for i, pixel in enumerate(picture_row):
            if 0 <= left + i < width and 0 <= top + j < height:
                rows[top + j][left + i] = pixel
    return rows


def text(rows):
    return ["".join("......" if p is None else "%02X%02X%02X" % p for p in row) for row in rows]


def compare(label, display, expected, work):
    """Fails with the first pixel where the display differs from `expected`
    (rows of colours), and leaves both as text (RRGGBB a pixel, '......' for
    one never written) in `work`."""
    shown = display.colours()
    if shown == expected:
        return display.width * display.height
    (work / f"{label}.shown.txt").write_text("\n".join(text(shown)) + "\n")
    (work / f"{label}.expected.txt").write_text("\n".join(text(expected)) + "\n")
    for y, (got_row, want_row) in enumerate(zip(shown, expected)):
        for x, (got, want) in enumerate(zip(got_row, want_row)):
            if got != want:
                stored = display.values[y][x]
                raise Failure(
                    f"{label}: pixel ({x}, {y}) of the {display.width}x{display.height} "
                    f"{display.pixel_format} display shows "
                    + ("nothing (never written)" if got is None else
                       f"{got} (stored {stored:0{DIGITS[display.pixel_format]}X})")
                    + f", {want} wanted (full texts in {work})")
    raise Failure(f"{label}: the display is {display.width}x{display.height}, "
                  f"{len(expected[0])}x{len(expected)} wanted")


# What a cleared display shows: emissive displays (LED matrices, OLEDs, TFTs
# filled black) are dark, e-paper is white.
CLEARED = {"grey2": WHITE, "black-red": WHITE, "black-yellow": WHITE}


def check_sketch_screen(cli, lines, header, name, pixel_format, layout, label, work):
    """A sketch's display must show the picture at its top-left corner, cut
    off at its edges, on a cleared display."""
    displays = assemble(lines)
    if not displays:
        raise Failure("the sketch showed nothing: " + repr(lines[:5]))
    display = displays[-1]
    if display.pixel_format != pixel_format:
        raise Failure(f"the display holds {display.pixel_format}, the picture is {pixel_format}")
    _, _, rows = read_picture(cli, header, name, pixel_format, layout, work)
    expected = placed(display.width, display.height, CLEARED.get(pixel_format, BLACK), rows, 0, 0)
    return compare(label, display, expected, work)
