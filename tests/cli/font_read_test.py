#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""pixtrate-cli read on fonts: for a table of fonts, layouts and formats,
the font's code written by `font`, then drawn back by `read --text`, pixel
for pixel against the same text placed by the Python references of each
layout (tests/support/), with the picture's rule written out again here:
the first baseline as far down as the font's tallest ink reaches, the
picture as far as the ink reaches, grey 255 - level * 255 / (levels - 1).
Then the sheet of every glyph (16 cells a row, each as wide as the widest
advance), and damaged fonts refused with exit status 1, nothing written.

Run: ctest -R CliFontRead, or
/usr/bin/python3 tests/cli/font_read_test.py build/dev/app/pixtrate-cli
"""
import re
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from gfx_font_reference import render_glyphs, set_interpreter_35  # noqa: E402
from u8g2_font_reference import FreeTypeGlyphs  # noqa: E402

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FREESERIF = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf"
TERMINUS = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz"

CHARS = "32-126,0xB0,0xF6"
# '\u20ac' is not asked for: it draws nothing and leaves the pen.
TEXT = "Hello, W\u00f6rld!\n\u20acAgj (1) 30\u00b0\n\n  .,;"

# font, its size options, layout, format
CASES = [
    (DEJAVU, ["--size", "14"], "gfx", "mono"),
    (DEJAVU, ["--size", "14"], "u8g2", "mono"),
    (DEJAVU, ["--size", "14"], "pixtrate", "mono"),
    (DEJAVU, ["--size", "14"], "pixtrate", "grey4"),
    (FREESERIF, ["--size", "12pt"], "gfx", "mono"),
    (FREESERIF, ["--size", "12pt"], "u8g2", "mono"),
    (FREESERIF, ["--size", "12pt"], "pixtrate", "grey8"),
    (TERMINUS, [], "gfx", "mono"),
    (TERMINUS, [], "u8g2", "mono"),
    (TERMINUS, [], "pixtrate", "grey2"),
]
LEVELS = {"mono": 2, "grey2": 4, "grey4": 16, "grey8": 256}


def codes_asked():
    return sorted(set(range(32, 127)) | {0xB0, 0xF6})


def reference_font(path, options, layout, levels):
    """{code: (width, height, left, row of the top from the baseline row,
    advance, levels)}, the line height: the GFX rule's glyphs for gfx and
    pixtrate (top row at baseline + 1 - top), u8g2's trimmed boxes with its
    own rule (top row at baseline - (h + y))."""
    glyphs, _, line = render_glyphs(path, options, codes_asked(), levels)
    if layout != "u8g2":
        return {c: (w, h, left, 1 - top, adv, px)
                for c, (w, h, left, top, adv, px) in glyphs.items()}, line
    faces = FreeTypeGlyphs(path, options)
    placed = {}
    for code in codes_asked():
        glyph = faces.glyph(code)
        if glyph is None:
            continue
        w, h, x, y, advance, rows = glyph
        pixels = tuple(v for row in rows for v in row)
        placed[code] = (w, h, x, -(h + y), advance, pixels)
    heights = faces.heights()
    return placed, heights["ascent_a"] - heights["descent_g"]


def ascent(font):
    """How far down the first baseline goes: the tallest ink at row 0."""
    rows = [rise + n // w for w, h, _, rise, _, px in font.values()
            for n, v in enumerate(px) if v]
    return -min(rows) if rows else 0


def expected_text(font, line, levels, text):
    """The grey picture (width, height, bytes) of `text`."""
    lit, y = {}, ascent(font)
    for part in text.split("\n"):
        x = 0
        for code in map(ord, part):
            if code not in font:
                continue
            w, h, left, rise, advance, pixels = font[code]
            for n, v in enumerate(pixels):
                if v:
                    at = (x + left + n % w, y + rise + n // w)
                    lit[at] = max(lit.get(at, 0), v)
            x += advance
        y += line
    if not lit:
        return 1, 1, bytes([255])
    x0 = min(0, min(x for x, _ in lit))
    y0 = min(0, min(y for _, y in lit))
    width = max(x for x, _ in lit) + 1 - x0
    height = max(y for _, y in lit) + 1 - y0
    grey = bytearray([255] * (width * height))
    for (x, y), v in lit.items():
        grey[(y - y0) * width + x - x0] = 255 - (v * 255 + (levels - 1) // 2) // (levels - 1)
    return width, height, bytes(grey)


def expected_sheet_size(font, line):
    width = max(1, max(g[4] for g in font.values()))
    top = ascent(font)
    height = max([1, line] + [top + rise + n // w + 1 for w, h, _, rise, _, px in font.values()
                              for n, v in enumerate(px) if v])
    count = len(font)
    return min(count, 16) * width, (count + 15) // 16 * height


def run(cli, *args):
    return subprocess.run([cli, *args], capture_output=True)


def check_case(cli, folder, path, options, layout, fmt):
    name = f"{Path(path).name} {' '.join(options)} {layout} {fmt}"
    code = folder / f"{layout}_{fmt}.h"
    done = run(cli, "font", path, *options, "--chars", CHARS, "--layout",
               layout, "--format", fmt, "-o", str(code))
    if done.returncode != 0:
        return [f"{name}: font exit {done.returncode} {done.stderr.decode()}"]
    font, line = reference_font(path, options, layout, LEVELS[fmt])
    failures = []
    text_png = folder / "text.png"
    done = run(cli, "read", str(code), "--text", TEXT, "-o", str(text_png))
    if done.returncode != 0:
        return [f"{name}: read exit {done.returncode} {done.stderr.decode()}"]
    got = Image.open(text_png)
    want = expected_text(font, line, LEVELS[fmt], TEXT)
    if got.mode != "L" or got.size != want[:2] or got.tobytes() != want[2]:
        failures.append(f"{name}: the text is {got.mode} {got.size}, "
                        f"wanted {want[:2]}, or its pixels differ")
    sheet_png = folder / "sheet.png"
    done = run(cli, "read", str(code), "-o", str(sheet_png))
    if done.returncode != 0:
        return failures + [f"{name}: sheet exit {done.returncode}"]
    sheet = Image.open(sheet_png)
    if sheet.size != expected_sheet_size(font, line):
        failures.append(f"{name}: the sheet is {sheet.size}, wanted "
                        f"{expected_sheet_size(font, line)}")
    return failures


def damaged(text, layout):
    """(what, damaged code) pairs of a font's code text."""
    if layout == "gfx":
        last_entry = re.compile(r"\r\n  \{[^\n]*\} +//[^\n]*(?=\r\n\};)")
        offset = re.compile(r"\{ +\d+,(?=[^\n]*\} +//[^\n]*\r\n\};)")
        return [("an entry short", last_entry.sub("", text, count=1)),
                ("an offset past the bitmaps", offset.sub("{ 65000,", text))]
    if layout == "u8g2":
        body = text.index('"') + 1
        return [("the string cut short",
                 text[:body + (len(text) - body) // 2] + '";\r\n')]
    offset = re.compile(r"  0x[0-9A-F]{2}, 0x[0-9A-F]{2},((?: 0x[0-9A-F]{2},){5})"
                        r"  // 0x21 '!'")
    return [("the bitmaps cut short", re.sub(r",( 0x[0-9A-F]{2})+\r\n\};",
                                             "\r\n};", text)),
            ("an offset past the bitmaps",
             offset.sub(r"  0xFF, 0xFF,\1  // 0x21 '!'", text))]


def check_damaged(cli, folder):
    failures = []
    for layout in ("gfx", "u8g2", "pixtrate"):
        code = folder / f"good_{layout}.h"
        run(cli, "font", DEJAVU, "--size", "12", "--layout", layout, "-o",
            str(code))
        text = code.read_bytes().decode()
        for what, bad in damaged(text, layout):
            if bad == text:
                failures.append(f"{layout}, {what}: the damage did not apply")
                continue
            code.write_bytes(bad.encode())
            out = folder / "out.png"
            out.write_text("old")
            done = run(cli, "read", str(code), "-o", str(out))
            if done.returncode != 1 or out.read_text() != "old" or \
                    layout not in done.stderr.decode():
                failures.append(f"{layout}, {what}: exit {done.returncode} "
                                f"({done.stderr.decode().strip()})")
    return failures


def main():
    cli = sys.argv[1]
    set_interpreter_35()
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        failures = []
        for case in CASES:
            failures += check_case(cli, folder, *case)
        failures += check_damaged(cli, folder)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(CASES)} fonts read back, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
