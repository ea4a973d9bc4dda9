# SPDX-License-Identifier: MIT
"""Cycles that pixtrate_unpack spends on each frame that the animation
sketch (examples/arduino/Ssd1306PackedAnimation) unpacks, on an ATmega328P
at 16 MHz in simavr: the animation of tests/firmware/animation.py,
converted by the sketch's own command, each frame counted by
bench/pack/unpack_cycles.c from flash.

Usage: /usr/bin/python3 bench/firmware/animation_cycles.py BUILD_DIR
(BUILD_DIR holds app/pixtrate-cli; needs avr-gcc, simavr and ImageMagick.)
"""
import re
import subprocess
import sys
import tempfile
from pathlib import Path
from types import SimpleNamespace

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "firmware"))
import animation  # noqa: E402
import reader_test  # noqa: E402
import sketch_test  # noqa: E402

SKETCH = sketch_test.SKETCHES / "Ssd1306PackedAnimation" / "Ssd1306PackedAnimation.ino"


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    cli = Path(sys.argv[1]).resolve() / "app" / "pixtrate-cli"
    with tempfile.TemporaryDirectory() as temp:
        work = Path(temp)
        header, name, _ = sketch_test.convert(SimpleNamespace(cli=cli),
                                              sketch_test.sketch_command(SKETCH),
                                              animation.make(work), work)
        sizes = {frame: int(size) for frame, size in re.findall(
            rf"#define ({name}_\d+)_unpacked_size (\d+)", header.read_text())}
        arrays = work / "arrays.h"
        arrays.write_text(f'#include "{header.name}"\n#define ARRAYS '
                          + " ".join(f"ROW({frame})" for frame in sizes) + "\n")
        elf = work / "unpack_cycles.elf"
        reader_test.run(["avr-gcc", "-mmcu=atmega328p", "-DF_CPU=16000000UL", "-Os",
                         "-std=c99", f"-I{reader_test.FIRMWARE_DIR}", f"-I{work}",
                         f'-DARRAY_FILE="{arrays.name}"',
                         f"-DBUFFER_SIZE={max(sizes.values())}",
                         HERE.parent / "pack" / "unpack_cycles.c", "-o", elf])
        result = subprocess.run(["simavr", "-m", "atmega328p", "-f", "16000000", str(elf)],
                                capture_output=True, timeout=120, check=True)
        lines = reader_test.uart_lines(result.stderr)
        if len(lines) != len(sizes) + 2 or lines[-1] != "end 0":
            raise SystemExit(f"unexpected output from {elf.name}: {lines}")
        if abs(int(lines[0].split()[1]) - 200000) > 200:
            raise SystemExit(f"the cycle count is off: {lines[0]}")
        print(f"{'frame':14} {'bytes':>6} {'cycles':>8} {'per byte':>9} {'ms at 16 MHz':>13}")
        total = 0
        for line in lines[1:-1]:
            frame, written, cycles, _ = line.split()
            if int(written) != sizes[frame]:
                raise SystemExit(f"{frame} unpacked to {written} bytes, not {sizes[frame]}")
            total += int(cycles)
            print(f"{frame:14} {written:>6} {cycles:>8} {int(cycles) / int(written):9.1f} "
                  f"{int(cycles) / 16000:13.2f}")
        print(f"{'mean':14} {'':>6} {total // len(sizes):>8} "
              f"{total / sum(sizes.values()):9.1f} {total / len(sizes) / 16000:13.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
