# SPDX-License-Identifier: MIT
"""Builds each Arduino sketch of examples/arduino for a simulated ATmega328P
and checks that it shows the picture it was given: the sketch's display
library is replaced by a stand-in (stand_ins/: the calls the sketches make,
with the libraries' real signatures, each reading a bitmap by the byte and bit
rule the library documents, and a display that prints its frame buffer over
the UART; the grey and colour displays print their memory as
display_memory.py reads it). Each picture is converted by the command written
in the sketch, and the screen must be the picture from `pixtrate-cli read` at
the top-left corner, where every sketch draws it. A sketch whose command
converts --frames plays the animation of animation.py instead: every frame
in turn, each for its delay.

Usage (CTest runs one sketch per test; see CMakeLists.txt):
  /usr/bin/python3 sketch_test.py --list
  /usr/bin/python3 sketch_test.py SKETCH --cli PIXTRATE_CLI --work DIR
      [--avr-gxx PATH] [--simavr PATH]
Exit status 0 when every screen matches, 1 otherwise.
"""
import argparse
import ast
import re
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

import animation
import display_memory
import reader_test
from reader_test import Failure, run

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import gfx_font_reference  # noqa: E402
import u8g2_font_reference  # noqa: E402

HERE = Path(__file__).resolve().parent
SKETCHES = HERE.parents[1] / "examples" / "arduino"
STAND_INS = HERE / "stand_ins"

# Widths below, at and above a byte, and a full screen of independent
# pixels; the commands of some sketches resize them all to the screen.
PICTURES = [reader_test.noise(1, 9, 91), reader_test.noise(13, 10, 1310),
            reader_test.noise(128, 64, 12864)]

# The fonts that font sketches name, from Debian's packages.
FONT_FILES = {"FreeSans.ttf": "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
              "DejaVuSans.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}

# As the Arduino IDE builds for an Uno: C++ with Arduino.h included first.
ARDUINO_FLAGS = ["-mmcu=atmega328p", "-DF_CPU=16000000L", "-DARDUINO=10819",
                 "-DARDUINO_AVR_UNO", "-DARDUINO_ARCH_AVR", "-Os", "-std=gnu++11",
                 "-fno-exceptions", "-fno-threadsafe-statics", "-ffunction-sections",
                 "-fdata-sections", "-Wl,--gc-sections", "-Wall", "-Wextra", "-Werror"]


def sketch_command(sketch):
    """The `pixtrate-cli convert` or `font` command that the sketch's comment
    gives for its header, split into words."""
    for line in sketch.read_text().splitlines():
        text = line.lstrip("/ ")
        if text.startswith(("pixtrate-cli convert ", "pixtrate-cli font ")):
            return shlex.split(text)
    raise Failure(f"{sketch.name} names no pixtrate-cli command")


def option(words, name, default=None):
    return words[words.index(name) + 1] if name in words else default


def convert(args, command, picture, work):
    """Runs the sketch's command on `picture` in `work`; returns the header,
    the array's name and its layout."""
    if command[:2] != ["pixtrate-cli", "convert"] or "-o" not in command:
        raise Failure(f"unexpected command: {shlex.join(command)}")
    words = [args.cli, "convert", picture, *command[3:]]
    subprocess.run(words, cwd=work, check=True)
    return (work / option(command, "-o"), option(command, "--name", "imageData"),
            option(command, "--layout", "pixtrate"))


def expected_screen(args, header, name, layout, width, height, work):
    pam = work / "expected.pam"
    run([args.cli, "read", header, "--name", name, "--layout", layout, "-o", pam])
    _, _, rows = reader_test.read_pam(pam)
    screen = [(row[:width] + "-" * width)[:width] for row in rows[:height]]
    screen += ["-" * width] * (height - len(screen))
    return [f"screen {width} {height}", *screen, "end"]


def last_screen(lines):
    starts = [i for i, line in enumerate(lines) if line.startswith("screen ")]
    if not starts:
        raise Failure("the sketch showed nothing: " + repr(lines[:5]))
    return lines[starts[-1]:]


def check_font_sketch(args, sketch, command, folder, work):
    """A sketch that prints text in a GFX font made by its command: the
    screen must light exactly the pixels that the font derived from
    FreeType lights by the library's placement rule, for the text and
    cursor the sketch gives."""
    font_file = FONT_FILES[command[2]]
    subprocess.run([args.cli, "font", font_file, *command[3:]], cwd=folder,
                   check=True)
    source = sketch.read_text()
    x, y = (int(n) for n in re.search(r"setCursor\((\d+), (\d+)\)",
                                      source).groups())
    text = ast.literal_eval(re.search(r'print\(("(?:[^"\\]|\\.)*")\)',
                                      source).group(1))
    shown = last_screen(run_sketch(args, sketch, work))
    width, height = (int(n) for n in shown[0].split()[1:])
    gfx_font_reference.set_interpreter_35()
    font = gfx_font_reference.derive(font_file, command[3:],
                                     list(range(32, 127)))
    lit = gfx_font_reference.draw_text(font, x, y, text, width)
    rows = ["".join("#" if (i, j) in lit else "-" for i in range(width))
            for j in range(height)]
    reader_test.compare(sketch.stem, shown,
                        [f"screen {width} {height}", *rows, "end"], work)


def u8g2_commands(source):
    """(position, x, y, text) of each drawUTF8 call of the sketch, with the
    font position its setFontPos calls before it chose."""
    commands, position = [], "baseline"
    for line in source.splitlines():
        chosen = re.search(r"setFontPos(Baseline|Top|Center|Bottom)\(\)", line)
        if chosen:
            position = chosen.group(1).lower()
        drawn = re.search(r'drawUTF8\((\d+), (\d+), ("(?:[^"\\]|\\.)*")\)', line)
        if drawn:
            commands.append((position, int(drawn.group(1)), int(drawn.group(2)),
                             ast.literal_eval(drawn.group(3))))
    return commands


def check_u8g2_font_sketch(args, sketch, command, folder, work):
    """A sketch that draws text with u8g2 in a font of the u8g2 layout: the
    screen must be what the glyphs derived from FreeType draw, placed by the
    library's rules for the sketch's font positions, each glyph's box
    painted (the library's default solid font mode)."""
    font_file = FONT_FILES[command[2]]
    subprocess.run([args.cli, "font", font_file, *command[3:]], cwd=folder,
                   check=True)
    shown = last_screen(run_sketch(args, sketch, work))
    width, height = (int(n) for n in shown[0].split()[1:])
    gfx_font_reference.set_interpreter_35()
    glyphs = u8g2_font_reference.FreeTypeGlyphs(font_file, command[3:])
    chars = option(command, "--chars")
    asked = {code for part in chars.split(",")
             for code in range(int(part.split("-")[0], 0), int(part.split("-")[-1], 0) + 1)}
    try:
        rows = u8g2_font_reference.draw_text(
            lambda code: glyphs.glyph(code) if code in asked else None, glyphs.heights(),
            u8g2_commands(sketch.read_text()), width, height)
    except ValueError as error:
        raise Failure(f"the sketch's text does not fit the screen: {error}")
    reader_test.compare(sketch.stem, shown, [f"screen {width} {height}", *rows, "end"], work)


def check_pixtrate_text_sketch(args, sketch, command, folder, work):
    """A sketch that writes text with pixtrate_draw_text in a font of the
    pixtrate layout made by its command: the screen must light exactly the
    pixels of the glyphs derived from FreeType, placed by the GFX rule, for
    each text and pen the sketch gives (in the order it draws them)."""
    font_file = FONT_FILES[command[2]]
    subprocess.run([args.cli, "font", font_file, *command[3:]], cwd=folder,
                   check=True)
    calls = re.findall(r'pixtrate_draw_text\(\w+, (-?\d+), (-?\d+), ("(?:[^"\\]|\\.)*")',
                       sketch.read_text())
    if not calls:
        raise Failure(f"{sketch.name} calls no pixtrate_draw_text")
    shown = last_screen(run_sketch(args, sketch, work))
    width, height = (int(n) for n in shown[0].split()[1:])
    gfx_font_reference.set_interpreter_35()
    glyphs, _, _ = gfx_font_reference.render_glyphs(
        font_file, command[3:], gfx_font_reference.requested_codes(command[3:]), 2)
    lit = set()
    for x, y, literal in calls:
        text = ast.literal_eval(literal)
        if any(ord(c) not in glyphs for c in text):
            raise Failure(f"{sketch.name}: the font lacks characters of {text!r}")
        placed, _ = gfx_font_reference.place_text(glyphs, int(x), int(y), text)
        lit |= {(i, j) for i, j, _ in placed}
    rows = ["".join("#" if (i, j) in lit else "-" for i in range(width))
            for j in range(height)]
    reader_test.compare(sketch.stem, shown,
                        [f"screen {width} {height}", *rows, "end"], work)


def run_sketch(args, sketch, work):
    elf = work / "sketch.elf"
    run([args.avr_gxx, *ARDUINO_FLAGS, f"-I{STAND_INS}", f"-I{HERE}",
         "-x", "c++", "-include", "Arduino.h", sketch,
         "-x", "none", *sorted(STAND_INS.glob("*.cpp")), "-o", elf])
    try:
        result = subprocess.run([args.simavr, "-m", "atmega328p", "-f", "16000000", str(elf)],
                                capture_output=True, timeout=reader_test.SIMAVR_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"simavr did not finish {sketch.name} within "
                      f"{reader_test.SIMAVR_SECONDS} s")
    if result.returncode != 0:
        raise Failure(f"simavr exited with {result.returncode}:\n"
                      + result.stderr.decode(errors="replace")[-4000:])
    return reader_test.uart_lines(result.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sketch", nargs="?")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--cli")
    parser.add_argument("--work")
    parser.add_argument("--avr-gxx", default="avr-g++")
    parser.add_argument("--simavr", default="simavr")
    args = parser.parse_args()
    if args.list:
        print(";".join(sorted(p.name for p in SKETCHES.iterdir() if p.is_dir())))
        return 0
    work = Path(args.work)
    # The sketch folder as its comment asks for it: the header made by its
    # command and pixtrate_image.h beside the sketch.
    folder = work / args.sketch
    folder.mkdir(parents=True, exist_ok=True)
    sketch = folder / f"{args.sketch}.ino"
    shutil.copyfile(SKETCHES / args.sketch / sketch.name, sketch)
    shutil.copyfile(reader_test.FIRMWARE_DIR / "pixtrate_image.h", folder / "pixtrate_image.h")
    try:
        command = sketch_command(sketch)
        if command[1] == "font" and option(command, "--layout") == "u8g2":
            check_u8g2_font_sketch(args, sketch, command, folder, work)
            print(f"ok: {args.sketch} prints its text")
            return 0
        if command[1] == "font" and option(command, "--layout") == "pixtrate":
            check_pixtrate_text_sketch(args, sketch, command, folder, work)
            print(f"ok: {args.sketch} writes its text")
            return 0
        if command[1] == "font":
            check_font_sketch(args, sketch, command, folder, work)
            print(f"ok: {args.sketch} prints its text")
            return 0
        if "--frames" in command:
            header, name, layout = convert(args, command, animation.make(work), folder)
            frames = animation.check_screens(args, run_sketch(args, sketch, work), header,
                                             name, layout, work)
            print(f"ok: {args.sketch} plays {frames} frames")
            return 0
        for make_picture in PICTURES:
            picture = make_picture(work, "")
            header, name, layout = convert(args, command, picture, folder)
            lines = run_sketch(args, sketch, work)
            pixel_format = option(command, "--format", "mono")
            if pixel_format != "mono":
                # Grey and colour displays print their memory.
                display_memory.check_sketch_screen(
                    args.cli, lines, header, name, pixel_format, option(command, "--layout"),
                    f"{args.sketch}-{picture.stem}", work)
                print(f"ok: {args.sketch} shows {picture.name}")
                continue
            shown = last_screen(lines)
            width, height = (int(n) for n in shown[0].split()[1:])
            expected = expected_screen(args, header, name, layout, width, height, work)
            reader_test.compare(f"{args.sketch}-{picture.stem}", shown, expected, work)
            print(f"ok: {args.sketch} shows {picture.name}")
    except (Failure, subprocess.CalledProcessError) as failure:
        print(f"FAIL: {args.sketch}: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
