#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""pixtrate-cli font against FreeType itself: for a table of fonts, sizes
and characters, the glyph entries and bitmaps of the GFX layout are derived
again here from FreeType's Python binding, with the rules of the Adafruit
GFX converter written out independently (hinted one-bit rendering with the
TrueType interpreter of version 35, bits most significant first and running
on across rows, each glyph starting on a byte, yOffset = 1 - top), and with
the two faults of that converter mended: a code the font lacks is an empty
entry named on standard error, and a value that does not fit its field is
refused.

Run: ctest -R CliFont, or
/usr/bin/python3 tests/cli/font_reference_test.py build/test/app/pixtrate-cli
"""
import re
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from gfx_font_reference import derive, set_interpreter_35  # noqa: E402

FREEFONT = "/usr/share/fonts/truetype/freefont"
DEJAVU = "/usr/share/fonts/truetype/dejavu"
TERMINUS_PCF = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz"
TERMINUS_OTB = "/usr/share/fonts/opentype/terminus/terminus-normal.otb"

# A BDF font written here: three glyphs, one with a gap in the range.
SMALL_BDF = """STARTFONT 2.1
FONT -test-small-medium-r-normal--8-80-75-75-c-60-iso10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 6 8 0 -2
STARTPROPERTIES 4
PIXEL_SIZE 8
FONT_ASCENT 6
FONT_DESCENT 2
CHARSET_REGISTRY "ISO10646"
ENDPROPERTIES
CHARS 3
STARTCHAR A
ENCODING 65
SWIDTH 750 0
DWIDTH 6 0
BBX 5 6 0 0
BITMAP
20
50
88
F8
88
88
ENDCHAR
STARTCHAR C
ENCODING 67
SWIDTH 750 0
DWIDTH 6 0
BBX 4 6 1 0
BITMAP
70
80
80
80
80
70
ENDCHAR
STARTCHAR g
ENCODING 103
SWIDTH 750 0
DWIDTH 6 0
BBX 5 6 0 -2
BITMAP
78
88
78
08
88
70
ENDCHAR
ENDFONT
"""

# font, options, the codes asked for (None: 32..126), expected missing
CASES = [
    (f"{FREEFONT}/FreeSans.ttf", ["--size", "9pt"], None),
    (f"{FREEFONT}/FreeSerifBold.ttf", ["--size", "18pt"], None),
    (f"{FREEFONT}/FreeMono.ttf", ["--size", "12pt", "--chars", "32-255"],
     range(32, 256)),
    ("/usr/share/fonts/opentype/freefont/FreeSans.otf", ["--size", "12"],
     None),
    (f"{DEJAVU}/DejaVuSans.ttf",
     ["--size", "20", "--text", "0123456789:°C"], sorted(set("0123456789:°C"))),
    (f"{DEJAVU}/DejaVuSansMono-Bold.ttf",
     ["--size", "7pt", "--dpi", "300", "--chars", "0x41-0x5A,97-0x7A"],
     list(range(0x41, 0x5B)) + list(range(97, 0x7B))),
    (TERMINUS_PCF, [], None),
    (TERMINUS_OTB, ["--size", "20"], None),
    ("small.bdf", [], [ord("A"), ord("B"), ord("C"), ord("g")]),
]


def parse(text):
    """The entries, bitmap bytes and (first, last, yAdvance) of the code."""
    bitmaps = re.search(r"Bitmaps\[\] PROGMEM = \{(.*?)\};", text, re.S)
    data = bytes(int(h, 16) for h in re.findall(r"0x([0-9A-F]{2})",
                                                 bitmaps.group(1)))
    glyphs = re.search(r"Glyphs\[\] PROGMEM = \{(.*?)\n\};", text, re.S)
    entries = [tuple(int(n) for n in m.split(","))
               for m in re.findall(r"\{([-\d, ]+)\}", glyphs.group(1))]
    font = re.search(r"Glyphs,\s*0x([0-9A-F]+), 0x([0-9A-F]+), (\d+) \};",
                     text)
    return entries, data, tuple(int(font.group(i), 16 if i < 3 else 10)
                                for i in (1, 2, 3))


def runs_of(codes):
    """0x7F-0x9F, 0xAD: the codes as the note names them."""
    runs, start = [], 0
    for i in range(1, len(codes) + 1):
        if i == len(codes) or codes[i] != codes[i - 1] + 1:
            runs.append(f"0x{codes[start]:02X}" if i - start == 1
                        else f"0x{codes[start]:02X}-0x{codes[i - 1]:02X}")
            start = i
    return ", ".join(runs)


def run(cli, args):
    return subprocess.run([cli, "font", *args], capture_output=True)


def check_cases(cli, folder):
    failures = []
    for path, options, codes in CASES:
        if path == "small.bdf":
            path = str(folder / "small.bdf")
            Path(path).write_text(SMALL_BDF)
            options = ["--chars", "65-67,103"]
        codes = sorted(ord(c) if isinstance(c, str) else c
                       for c in (codes or range(32, 127)))
        name = f"{Path(path).name} {' '.join(options)}"
        done = run(cli, [path, *options])
        if done.returncode != 0:
            failures.append(f"{name}: exit {done.returncode}, "
                            f"{done.stderr.decode().strip()}")
            continue
        entries, data, font = parse(done.stdout.decode())
        want_entries, want_data, want_font, missing = derive(path, options,
                                                             codes)
        if entries != want_entries:
            bad = next(i for i, (a, b) in enumerate(zip(entries, want_entries))
                       if a != b) if len(entries) == len(want_entries) else -1
            failures.append(f"{name}: glyph entry {bad} differs")
        if data != want_data:
            failures.append(f"{name}: the bitmaps differ")
        if font != want_font:
            failures.append(f"{name}: range and yAdvance {font}, not {want_font}")
        if missing and runs_of(missing) not in done.stderr.decode():
            failures.append(f"{name}: the codes the font lacks, "
                            f"{runs_of(missing)}, are not named")
    return failures


def check_refusals(cli, folder):
    """Values past the GFX fields and codes past a byte exit as they should,
    writing nothing."""
    failures = []
    out = folder / "refused.h"
    big = [f"{DEJAVU}/DejaVuSans.ttf", "--size", "90pt", "-o", str(out)]
    for args, status, words in [
        (big, 1, "yOffset"),
        ([f"{DEJAVU}/DejaVuSans.ttf", "--size", "12", "--chars", "0x416",
          "-o", str(out)], 2, "--layout gfx"),
        ([f"{DEJAVU}/DejaVuSans.ttf", "--size", "256", "-o", str(out)], 2,
         "--size"),
        ([f"{DEJAVU}/DejaVuSans.ttf", "-o", str(out)], 2, "--size"),
        ([TERMINUS_OTB, "--size", "13", "-o", str(out)], 2, "12"),
    ]:
        out.write_text("old")
        done = run(cli, args)
        if done.returncode != status or words not in done.stderr.decode():
            failures.append(f"{' '.join(args[1:])}: exit {done.returncode} "
                            f"({done.stderr.decode().strip()}), wanted "
                            f"{status} naming {words}")
        if out.read_text() != "old":
            failures.append(f"{' '.join(args[1:])}: the output was written")
    return failures


def main():
    cli = sys.argv[1]
    set_interpreter_35()
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        failures = check_cases(cli, folder) + check_refusals(cli, folder)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(CASES)} fonts, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
