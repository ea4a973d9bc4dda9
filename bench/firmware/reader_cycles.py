# SPDX-License-Identifier: MIT
"""Cycles per pixel of firmware/pixtrate_image.h on a simulated ATmega328P
at 16 MHz: pixtrate_draw with an empty callback against pixtrate_is_dark for
each pixel of a 128 x 64 picture. The target: draw at least 3 times faster.

Usage: /usr/bin/python3 bench/firmware/reader_cycles.py BUILD_DIR
(BUILD_DIR holds app/pixtrate-cli; needs avr-gcc and simavr.) Exit status 1
when draw misses the target.
"""
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "firmware"))
import reader_test  # noqa: E402  (the picture makers and the UART parser)

WIDTH, HEIGHT = 128, 64
TARGET = 3.0


def measure(cli, work, language, optimisation):
    picture = reader_test.noise(WIDTH, HEIGHT, 2024)(work, "")
    code = work / "picture.h"
    reader_test.run([cli, "convert", picture, "-o", code])
    compiler = "avr-gcc" if language == "c" else "avr-g++"
    elf = work / f"reader_cycles_{language}{optimisation}.elf"
    reader_test.run([compiler, "-mmcu=atmega328p", "-DF_CPU=16000000UL", optimisation,
                     *reader_test.LANGUAGES[language], f"-I{reader_test.FIRMWARE_DIR}",
                     f"-I{work}", '-DPICTURE_FILE="picture.h"', HERE / "reader_cycles.c",
                     "-o", elf])
    result = subprocess.run(["simavr", "-m", "atmega328p", "-f", "16000000", str(elf)],
                            capture_output=True, timeout=120, check=True)
    lines = reader_test.uart_lines(result.stderr)
    if not lines or lines[-1] != "end 0":
        raise SystemExit(f"unexpected output from {elf.name}: {lines}")
    counts = {name: int(value) for name, value in (line.split() for line in lines)}
    # The overflow interrupt adds some 40 cycles every 65536.
    if abs(counts["delay200000"] - 200000) > 200:
        raise SystemExit(f"the cycle count is off: {counts['delay200000']} for 200000")
    return counts


def main():
    cli = Path(sys.argv[1]) / "app" / "pixtrate-cli"
    print(f"cycles per pixel, {WIDTH} x {HEIGHT} picture, ATmega328P (simavr)")
    print(f"{'build':<12}{'draw':>8}{'is_dark':>10}{'is_dark+plot':>14}{'ratio':>8}")
    worst = None
    with tempfile.TemporaryDirectory() as folder:
        for language in ("c", "c++"):
            for optimisation in ("-Os", "-O2"):
                counts = measure(cli, Path(folder), language, optimisation)
                pixels = counts["pixels"]
                draw, is_dark, is_dark_plot = (counts[k] / pixels
                                               for k in ("draw", "is_dark", "is_dark+plot"))
                ratio = is_dark / draw
                worst = ratio if worst is None else min(worst, ratio)
                print(f"{language + ' ' + optimisation:<12}{draw:>8.1f}{is_dark:>10.1f}"
                      f"{is_dark_plot:>14.1f}{ratio:>7.1f}x")
    print(f"draw against is_dark: at least {worst:.1f}x faster (target {TARGET}x)")
    return 0 if worst >= TARGET else 1


if __name__ == "__main__":
    sys.exit(main())
