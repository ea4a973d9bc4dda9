#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""pixtrate-cli font --layout u8g2 against FreeType itself: for a table of
fonts, sizes and characters (codes past 255 among them), every glyph is
found in the written font by the library's own walk (the offsets of 'A' and
'a', the Unicode lookup table), decoded run by run, and compared with the
glyph derived again from FreeType's Python binding and trimmed to its ink;
the header's bit widths, ink box and reference heights (and so the four font
positions) are derived again too; the font must be no more than 2 % larger
than the smallest the format allows for those glyphs, and than what the
library's converter makes of them. Values the format cannot hold are
refused.

Run: ctest -R CliFont, or
/usr/bin/python3 tests/cli/u8g2_font_test.py build/dev/app/pixtrate-cli
"""
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import u8g2_font_reference as u8g2  # noqa: E402
from gfx_font_reference import set_interpreter_35  # noqa: E402

FREEFONT = "/usr/share/fonts/truetype/freefont"
DEJAVU = "/usr/share/fonts/truetype/dejavu"
TERMINUS_PCF = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz"
TERMINUS_OTB = "/usr/share/fonts/opentype/terminus/terminus-normal.otb"

# font, options: byte codes and wide ones, one lookup entry and several,
# fonts without 'A' or without any code below 256, bitmap fonts, and glyphs
# large enough for wide run fields.
CASES = [
    (f"{DEJAVU}/DejaVuSans.ttf",
     ["--size", "12", "--chars", "32-126,0xB0,0x416-0x44F,0x20AC,0x4E00"]),
    (f"{DEJAVU}/DejaVuSansMono.ttf", ["--size", "9pt", "--chars", "32-0x24F"]),
    (f"{FREEFONT}/FreeSerif.ttf", ["--size", "18pt"]),
    (f"{FREEFONT}/FreeMono.ttf", ["--size", "10", "--text", "0123456789:"]),
    (TERMINUS_PCF, ["--chars", "32-255,0x2500-0x257F"]),
    (TERMINUS_OTB, ["--size", "20", "--chars", "0x391-0x3A9,0x3B1-0x3C9"]),
    (f"{DEJAVU}/DejaVuSerif-Bold.ttf", ["--size", "40", "--chars", "65-90"]),
]
# Codes looked up besides those asked for: each must be found only when asked.
PROBES = [0x20, 0x41, 0x61, 0x7E, 0xFF, 0x100, 0x416, 0x2500, 0xFFFD]


def asked_codes(options):
    codes = set()
    if "--chars" in options:
        for part in options[options.index("--chars") + 1].split(","):
            ends = [int(n, 0) for n in part.split("-")]
            codes.update(range(ends[0], ends[-1] + 1))
    if "--text" in options:
        codes.update(ord(c) for c in options[options.index("--text") + 1])
    return sorted(codes or range(32, 127))


def check_glyphs(name, font, header, ft, codes):
    failures, glyphs = [], {}
    for code in sorted(set(codes) | set(PROBES)):
        want = ft.glyph(code) if code in codes else None
        try:
            at = u8g2.find_glyph(font, header, code)
        except IndexError:
            failures.append(f"{name}: the walk to U+{code:04X} leaves the font")
            continue
        if (at is None) != (want is None):
            failures.append(f"{name}: U+{code:04X} is {'not ' * (at is None)}in the font")
            continue
        if want is None:
            continue
        glyphs[code] = want
        try:
            got = u8g2.decode_glyph(font, header, at)
        except (ValueError, IndexError) as error:
            failures.append(f"{name}: U+{code:04X}: {error}")
            continue
        # Where a glyph without ink would be is never read.
        same = got == want if want[0] else got[:2] + got[4:] == want[:2] + want[4:]
        if not same:
            failures.append(f"{name}: U+{code:04X} is {got[:5]}, not {want[:5]}"
                            f"{' (pixels differ)' if got[:5] == want[:5] else ''}")
    return failures, glyphs


def check_header(name, header, ft, glyphs):
    failures = []
    heights = ft.heights()
    for key, value in heights.items():
        if header[key] != value:
            failures.append(f"{name}: {key} {header[key]}, not {value}")
    for position in ["baseline", "top", "center", "bottom"]:
        got = u8g2.reference_offset(position, header["ascent_a"], header["descent_g"])
        want = u8g2.reference_offset(position, heights["ascent_a"], heights["descent_g"])
        if got != want:
            failures.append(f"{name}: the {position} position puts the baseline "
                            f"{got} below y, not {want}")
    # The converter's box: the first glyph's, grown over every other and
    # left past their advances; a glyph without ink is the point (left, top).
    boxes = list(glyphs.values())
    x0, y0 = boxes[0][2], boxes[0][3]
    x1, y1 = x0 + boxes[0][0], y0 + boxes[0][1]
    for w, h, x, y, advance, _ in boxes[1:]:
        x0, y0 = min(x0, x, advance), min(y0, y)
        x1, y1 = max(x1, x + w), max(y1, y + h)
    box = (x1 - x0, y1 - y0, x0, y0)
    if (header["box_w"], header["box_h"], header["box_x"], header["box_y"]) != box:
        failures.append(f"{name}: the ink box is not {box}")
    blank_placed = [g if g[0] else (0, 0, 0, 0, g[4], []) for g in glyphs.values()]
    fields = [header[k] for k in ("bits_w", "bits_h", "bits_x", "bits_y", "bits_d")]
    if fields != u8g2.field_bits(blank_placed):
        failures.append(f"{name}: field widths {fields}, not {u8g2.field_bits(blank_placed)}")
    if header["count"] != len(glyphs) & 0xFF or header["bbx_mode"] != 0:
        failures.append(f"{name}: glyph count {header['count']} or mode "
                        f"{header['bbx_mode']} wrong")
    return failures


def check_size(name, font, glyphs):
    codes = sorted(glyphs)
    smallest = u8g2.smallest_size(codes, glyphs)
    converter = u8g2.smallest_size(codes, glyphs, converter=True)
    print(f"{name}: {len(font)} bytes, smallest {smallest}, converter {converter}")
    if len(font) > 1.02 * min(smallest, converter):
        return [f"{name}: {len(font)} bytes, more than 2 % over {min(smallest, converter)}"]
    return []


def check_cases(cli):
    failures = []
    for path, options in CASES:
        name = f"{Path(path).name} {' '.join(options)}"
        ft = u8g2.FreeTypeGlyphs(path, options)
        done = subprocess.run([cli, "font", path, "--layout", "u8g2", *options],
                              capture_output=True)
        if done.returncode != 0:
            failures.append(f"{name}: exit {done.returncode}, {done.stderr.decode().strip()}")
            continue
        lacked = [code for code in asked_codes(options) if ft.glyph(code) is None]
        first = lacked and (f"0x{lacked[0]:02X}" if lacked[0] <= 0xFF else f"U+{lacked[0]:04X}")
        if lacked and (first not in done.stderr.decode() or "left out" not in done.stderr.decode()):
            failures.append(f"{name}: the codes the font lacks, from {first}, are not named")
        _, declared, font = u8g2.parse_code(done.stdout.decode())
        if declared != len(font):
            failures.append(f"{name}: declared {declared} bytes, holds {len(font)}")
        header = u8g2.read_header(font)
        found, glyphs = check_glyphs(name, font, header, ft, asked_codes(options))
        failures += found + check_header(name, header, ft, glyphs)
        failures += check_size(name, font, glyphs)
    return failures


def check_refusals(cli, folder):
    """Values past the format's fields, glyphs past a size byte, grey
    formats and codes past U+FFFD exit as they should, writing nothing."""
    failures = []
    out = folder / "refused.h"
    sans = f"{DEJAVU}/DejaVuSans.ttf"
    for args, status, words in [
        ([sans, "--size", "200"], 1, "height"),
        ([sans, "--size", "100", "--chars", "64"], 1, "bytes"),
        ([sans, "--size", "12", "--format", "grey2"], 2, "--layout u8g2"),
        ([sans, "--size", "12", "--chars", "0x1F600"], 2, "--layout u8g2"),
    ]:
        out.write_text("old")
        done = subprocess.run([cli, "font", *args, "--layout", "u8g2", "-o", str(out)],
                              capture_output=True)
        if done.returncode != status or words not in done.stderr.decode():
            failures.append(f"{' '.join(args[1:])}: exit {done.returncode} "
                            f"({done.stderr.decode().strip()}), wanted {status} naming {words}")
        if out.read_text() != "old":
            failures.append(f"{' '.join(args[1:])}: the output was written")
    return failures


def main():
    cli = sys.argv[1]
    set_interpreter_35()
    with tempfile.TemporaryDirectory() as name:
        failures = check_cases(cli) + check_refusals(cli, Path(name))
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(CASES)} fonts, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
