# SPDX-License-Identifier: MIT
"""Flash and RAM of each Arduino sketch of examples/arduino, built for an
Uno as sketch_test.py builds it (against the stand-in libraries of
tests/firmware/stand_ins) with a 128 x 64 picture converted by the sketch's
own command, as avr-size counts them: flash = .text + .data, RAM = .data +
.bss (the stack comes on top). The picture's array is counted on its own
(avr-nm): that part is what the sketch costs with the real libraries too;
the rest is the stand-ins' code and memory, which differ from the real
libraries' (the stand-ins print instead of driving a display, and some keep
the display controller's memory, which a real display holds itself).
A sketch that converts --frames is built with the animation of
tests/firmware/animation.py, all its frames counted as the picture, and a
line after the table gives what its frames take packed and unpacked.

Usage: /usr/bin/python3 bench/firmware/sketch_sizes.py BUILD_DIR [SKETCH...]
(BUILD_DIR holds app/pixtrate-cli; needs avr-g++, avr-size and avr-nm.)
"""
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path
from types import SimpleNamespace

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "firmware"))
import animation  # noqa: E402  (the animation the sketches play)
import reader_test  # noqa: E402  (the picture makers)
import sketch_test  # noqa: E402  (the sketches' commands and build flags)


def sizes(elf, array_names):
    sections = {}
    for line in subprocess.run(["avr-size", "-A", str(elf)], capture_output=True, text=True,
                               check=True).stdout.splitlines():
        words = line.split()
        if len(words) == 3 and words[0].startswith("."):
            sections[words[0]] = int(words[1])
    flash = sections.get(".text", 0) + sections.get(".data", 0)
    ram = sections.get(".data", 0) + sections.get(".bss", 0)
    symbols = subprocess.run(["avr-nm", "-S", "-C", str(elf)], capture_output=True, text=True,
                             check=True).stdout.splitlines()
    array = sum(int(words[1], 16) for words in (line.split() for line in symbols)
                if len(words) == 4 and words[3] in array_names)
    return flash, ram, array


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    cli = Path(sys.argv[1]).resolve() / "app" / "pixtrate-cli"
    names = sys.argv[2:] or sorted(p.name for p in sketch_test.SKETCHES.iterdir() if p.is_dir())
    print(f"{'sketch':28} {'flash':>7} {'RAM':>6} {'picture':>8}  (bytes; picture in flash)")
    notes = []
    with tempfile.TemporaryDirectory() as temp:
        work = Path(temp)
        still = reader_test.noise(128, 64, 2026)(work, "")
        for name in names:
            folder = work / name
            folder.mkdir()
            sketch = folder / f"{name}.ino"
            shutil.copyfile(sketch_test.SKETCHES / name / sketch.name, sketch)
            shutil.copyfile(reader_test.FIRMWARE_DIR / "pixtrate_image.h",
                            folder / "pixtrate_image.h")
            command = sketch_test.sketch_command(sketch)
            frames = "--frames" in command
            picture = animation.make(work) if frames else still
            header, array, _ = sketch_test.convert(SimpleNamespace(cli=cli), command, picture,
                                                   folder)
            arrays = {array, f"{array}_black", f"{array}_red", f"{array}_yellow"}
            if frames:
                unpacked = {n: int(size) for n, size in re.findall(
                    rf"#define ({array}_\d+)_unpacked_size (\d+)", header.read_text())}
                arrays = set(unpacked)
            elf = work / f"{name}.elf"
            reader_test.run(["avr-g++", *sketch_test.ARDUINO_FLAGS,
                             f"-I{sketch_test.STAND_INS}", f"-I{sketch_test.HERE}",
                             "-x", "c++", "-include", "Arduino.h", sketch, "-x", "none",
                             *sorted(sketch_test.STAND_INS.glob("*.cpp")), "-o", elf])
            flash, ram, picture_bytes = sizes(elf, arrays)
            print(f"{name:28} {flash:7} {ram:6} {picture_bytes:8}")
            if frames:
                notes.append(f"{name}: {len(unpacked)} frames, {picture_bytes} bytes packed, "
                             f"{sum(unpacked.values())} unpacked")
    print("\n".join(notes))
    return 0


if __name__ == "__main__":
    sys.exit(main())
