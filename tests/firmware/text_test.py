# SPDX-License-Identifier: MIT
"""Draws a UTF-8 text with a font of the pixtrate layout on the simulated
ATmega328P (draw_text.cpp: pixtrate_draw_text into an SSD1306's page
buffer, pixtrate_draw_text_P, pixtrate_text_width and
pixtrate_draw_text_shaded) and compares every pixel, every shade call in
order and every pen position with the same text placed by the GFX rule from
the glyphs that FreeType's Python binding draws
(tests/support/gfx_font_reference.py). For mono fonts the same text is
also printed by the stand-in Adafruit GFX in a GFX-layout font of the same
face and size, and must light the same pixels. The texts hold codes past
0xFF, codes the fonts lack and bytes that are no valid UTF-8 (skipped, as
Python's decoder skips them with errors="ignore").

On the host the same program (without GFX) is built with the build's
sanitizers, so a read past the end of a font or a text fails there.

Usage (CTest runs one case per test; see CMakeLists.txt):
  /usr/bin/python3 text_test.py --list avr|host
  /usr/bin/python3 text_test.py avr|host CASE --cli PIXTRATE_CLI --work DIR
      [--avr-gxx PATH] [--simavr PATH] [--cxx PATH] [--host-flags FLAGS]
"""
import shlex
import shutil
import sys
from dataclasses import dataclass
from pathlib import Path

import reader_test
import sketch_test
import test_runner
from reader_test import Failure, run

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import gfx_font_reference  # noqa: E402

HERE = Path(__file__).resolve().parent
FREEFONT = "/usr/share/fonts/truetype/freefont"
DEJAVU = "/usr/share/fonts/truetype/dejavu"
TERMINUS_PCF = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz"
LEVELS = {"mono": 2, "grey2": 4, "grey4": 16, "grey8": 256}
WIDTH, HEIGHT = 128, 64


@dataclass
class Case:
    font: str
    size: list      # --size
    chars: str      # --chars: what the font holds besides...
    font_text: str  # ... the characters of --text
    pixel_format: str
    text: bytes     # UTF-8, perhaps with invalid bytes
    x: int
    y: int


CASES = {
    # Latin-1 with bytes that are no UTF-8 (a stray continuation byte, a
    # lead byte before '(', a sequence cut short at the end), from left of
    # the screen; GFX prints the same.
    "FreeSans9ptMonoLatin1": Case(
        f"{FREEFONT}/FreeSans.ttf", ["--size", "9pt"], "32-255", "", "mono",
        b"Gr\xc3\xbc\xc3\x9fe \x80\xc3(23\xc2\xb0C) \xc0\xaf\xe2\x82", -2, 14),
    "FreeSerifBold12ptMonoPastTheEdge": Case(
        f"{FREEFONT}/FreeSerifBold.ttf", ["--size", "12pt"], "32-126", "", "mono",
        b"{Pixtrate} gjq|", 70, 62),
    # The euro sign is not in the font: it draws nothing, the pen stays.
    "DejaVu12Grey2NoEuro": Case(
        f"{DEJAVU}/DejaVuSans.ttf", ["--size", "12"], "32-255", "", "grey2",
        "Ça coûte 5 € ±1".encode(), 0, 30),
    "DejaVu16Grey4Unicode": Case(
        f"{DEJAVU}/DejaVuSans.ttf", ["--size", "16"], "32-126", "Ωμέγα→✓Ж", "grey4",
        "Ωμέγα → ✓ Жук \U0001D400".encode(), 3, 40),
    # Rows above the screen's top are cut off.
    "DejaVuMonoBold20Grey8": Case(
        f"{DEJAVU}/DejaVuSansMono-Bold.ttf", ["--size", "20"], "0x20", "Жук42", "grey8",
        "Жук 42".encode(), 1, 8),
    "TerminusMonoCyrillic": Case(
        TERMINUS_PCF, [], "32-126,0x410-0x44F", "", "mono",
        "Привет, мир! ±½".encode(), 0, 50),
}


def c_string(data):
    """A C string literal of the bytes; octal escapes, which end after three
    digits where hexadecimal ones would run on into the next character."""
    return '"' + "".join(chr(b) if 32 <= b < 127 and chr(b) not in '"\\?' else f"\\{b:03o}"
                         for b in data) + '"'


def font_options(case):
    options = [*case.size, "--chars", case.chars]
    return options + ["--text", case.font_text] if case.font_text else options


def derive(case):
    """The glyphs the font was asked for, as FreeType draws them."""
    glyphs, _, _ = gfx_font_reference.render_glyphs(
        case.font, case.size, gfx_font_reference.requested_codes(font_options(case)),
        LEVELS[case.pixel_format])
    return glyphs


def screen(calls):
    lit = {(x, y) for x, y, _ in calls}
    return [f"screen {WIDTH} {HEIGHT}",
            *("".join("#" if (x, y) in lit else "-" for x in range(WIDTH))
              for y in range(HEIGHT))]


def signed16(value):
    return (value + 0x8000) % 0x10000 - 0x8000


def expected_lines(case, gfx):
    text = case.text.decode("utf-8", errors="ignore")
    calls, pen = gfx_font_reference.place_text(derive(case), case.x, case.y, text)
    pen_line = f"pen {signed16(pen)}"
    lines = [pen_line, *screen(calls), pen_line, *screen(calls),
             f"width {(pen - case.x) % 0x10000}", "shaded",
             *(f"{x} {y} {level}" for x, y, level in calls), pen_line]
    if gfx:
        lines += screen(calls)
    return lines + ["end"]


def make_headers(args, case, folder):
    """font.h, text.h and, for mono fonts and Latin-1 texts on the AVR,
    gfx_font.h; whether GFX prints the text too. On the host the font is a
    plain const array, as the host has no program memory."""
    avr = args.target == "avr"
    gfx = avr and case.pixel_format == "mono" and max(case.text.decode("utf-8", "ignore")) <= "\xff"
    run([args.cli, "font", case.font, *font_options(case), "--layout", "pixtrate", "--format",
         case.pixel_format, "--name", "textFont", "--header", "--storage",
         "progmem" if avr else "const", "-o", folder / "font.h"])
    literal = c_string(case.text)
    header = [f"#define TEXT_X {case.x}", f"#define TEXT_Y {case.y}",
              f"static const char kText[] = {literal};",
              f"static const char kTextP[] PROGMEM = {literal};"]
    if gfx:
        run([args.cli, "font", case.font, *font_options(case), "--name", "gfxFont", "--header",
             "-o", folder / "gfx_font.h"])
        latin1 = case.text.decode("utf-8", "ignore").encode("latin-1")
        header += ["#define GFX_FONT 1", f"static const char kLatin1[] = {c_string(latin1)};"]
    (folder / "text.h").write_text("\n".join(header) + "\n")
    return gfx


def main():
    args = test_runner.arguments(targets=True)
    gfx_font_reference.set_interpreter_35()

    def check(case, work):
        folder = work / "program"
        folder.mkdir(exist_ok=True)
        shutil.copyfile(HERE / "draw_text.cpp", folder / "draw_text.cpp")
        shutil.copyfile(reader_test.FIRMWARE_DIR / "pixtrate_image.h",
                        folder / "pixtrate_image.h")
        gfx = make_headers(args, case, folder)
        if args.target == "avr":
            shown = sketch_test.run_sketch(args, folder / "draw_text.cpp", work)
        else:
            program = work / "draw_text"
            run([args.cxx, "-O1", *reader_test.WARNINGS, "-std=c++11", f"-I{HERE}",
                 *shlex.split(args.host_flags), folder / "draw_text.cpp", "-o", program])
            shown = run([program]).stdout.decode("ascii").split("\n")[:-1]
        reader_test.compare(args.case, shown, expected_lines(case, gfx), work)
        print(f"ok: {args.case} on {args.target}" + (", as GFX prints it" if gfx else ""))

    return test_runner.run_case(args, CASES, check)


if __name__ == "__main__":
    sys.exit(main())
