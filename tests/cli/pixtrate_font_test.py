#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""pixtrate-cli font --layout pixtrate against FreeType itself: for a table
of fonts, sizes, formats and codes (past 0xFF, and codes the fonts lack),
the array is read back by tests/support/pixtrate_font_reader.py, written
from docs/font-format.md, and every glyph must be the one derived again from
FreeType's Python binding (tests/support/gfx_font_reference.py), with no
glyph for a code the font lacks; then the fields that do not fit are
refused.

Run: ctest -R CliFont, or
/usr/bin/python3 tests/cli/pixtrate_font_test.py build/dev/app/pixtrate-cli
"""
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from gfx_font_reference import (render_glyphs, requested_codes,  # noqa: E402
                                set_interpreter_35)
from pixtrate_font_reader import BadFont, array_bytes, read_font  # noqa: E402

FREEFONT = "/usr/share/fonts/truetype/freefont"
DEJAVU = "/usr/share/fonts/truetype/dejavu"
TERMINUS_PCF = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz"
LEVELS = {"mono": 2, "grey2": 4, "grey4": 16, "grey8": 256}
GREEK = "Ωμέγα → €5 ✓ Ж"

# font, options, format, codes asked for (--chars, --text)
CASES = [
    (f"{FREEFONT}/FreeSans.ttf", ["--size", "9pt"], "mono", "32-126", None),
    (f"{FREEFONT}/FreeSerifBold.ttf", ["--size", "18pt"], "grey4", "32-126",
     None),
    # 0x7F-0x9F are missing: the range breaks there.
    (f"{DEJAVU}/DejaVuSans.ttf", ["--size", "12"], "grey2", "32-255", None),
    (f"{DEJAVU}/DejaVuSans.ttf", ["--size", "12"], "mono", "32-255", None),
    # Codes past 0xFFFF, and U+10FFFD and U+E000 that the font lacks.
    (f"{DEJAVU}/DejaVuSans.ttf", ["--size", "16"], "grey4",
     "0x30-0x39,0xE000,0x1D400-0x1D403,0x10FFFD", GREEK),
    (f"{DEJAVU}/DejaVuSansMono-Bold.ttf", ["--size", "20"], "grey8",
     "0x41-0x5A,0x416-0x44F", None),
    (TERMINUS_PCF, [], "mono", "32-126,0x410-0x44F,0x2500-0x257F", None),
    # A bitmap font in grey: its one-bit pixels become full ink.
    (TERMINUS_PCF, [], "grey4", "0x20-0x7E", GREEK),
]


def check_case(cli, path, options, pixel_format, chars, text):
    args = [cli, "font", path, *options, "--layout", "pixtrate", "--format",
            pixel_format, "--chars", chars, "--name", "font"]
    if text:
        args += ["--text", text]
    done = subprocess.run(args, capture_output=True)
    if done.returncode != 0:
        return [f"exit {done.returncode}: {done.stderr.decode().strip()}"]
    try:
        font = read_font(array_bytes(done.stdout.decode("ascii"), "font"))
    except BadFont as fault:
        return [f"the array is no pixtrate font: {fault}"]
    glyphs, missing, line = render_glyphs(path, options,
                                          requested_codes(args[2:]),
                                          LEVELS[pixel_format])
    failures = []
    if (1 << font["depth"]) != LEVELS[pixel_format]:
        failures.append(f"depth {font['depth']}")
    if font["line_height"] != line:
        failures.append(f"line height {font['line_height']}, not {line}")
    if sorted(font["glyphs"]) != sorted(glyphs):
        extra = sorted(set(font["glyphs"]) - set(glyphs))
        lacking = sorted(set(glyphs) - set(font["glyphs"]))
        failures.append(f"codes held {[hex(c) for c in extra]} too many, "
                        f"{[hex(c) for c in lacking]} missing")
    for code in sorted(set(font["glyphs"]) & set(glyphs)):
        if font["glyphs"][code] != glyphs[code]:
            failures.append(f"glyph {code:#x}: {font['glyphs'][code][:5]}, "
                            f"FreeType {glyphs[code][:5]}, levels "
                            f"{'differ' if font['glyphs'][code][5] != glyphs[code][5] else 'same'}")
            break
    return failures


def check_refusals(cli, folder):
    """A font whose glyphs or bitmaps pass the fields exits 1 naming the
    field, writing nothing."""
    failures = []
    out = folder / "refused.h"
    for options, words in [(["--size", "100", "--format", "grey8", "--chars",
                             "32-255"], "65535"),
                           (["--size", "200", "--chars", "0x41"], "top")]:
        out.write_text("old")
        args = [cli, "font", f"{DEJAVU}/DejaVuSans.ttf", *options, "--layout",
                "pixtrate", "-o", str(out)]
        done = subprocess.run(args, capture_output=True)
        if done.returncode != 1 or words not in done.stderr.decode():
            failures.append(f"{' '.join(options)}: exit {done.returncode} "
                            f"({done.stderr.decode().strip()}), wanted 1 "
                            f"naming {words}")
        if out.read_text() != "old":
            failures.append(f"{' '.join(options)}: the output was written")
    return failures


def main():
    cli = sys.argv[1]
    set_interpreter_35()
    failures = []
    for path, options, pixel_format, chars, text in CASES:
        name = f"{Path(path).name} {' '.join(options)} {pixel_format} {chars}"
        failures += [f"{name}: {f}" for f in
                     check_case(cli, path, options, pixel_format, chars, text)]
    with tempfile.TemporaryDirectory() as folder:
        failures += check_refusals(cli, Path(folder))
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(CASES)} fonts, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
