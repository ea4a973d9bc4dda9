# SPDX-License-Identifier: MIT
"""How well packed arrays pay, measured on the 128 x 64 pictures of
bench/pack/pictures (text, logos, icons, line art, scans and dithered
photos; make_pictures.py made them): for each picture, converted by
`pixtrate-cli convert` in the default layout and in the pages layout, the
array's raw bytes, PackBits, raw Deflate (zlib level 9, no header) and ours
(Pack, header included), with totals; then what pixtrate_unpack costs on a
simulated ATmega328P: its code size (avr-size, -Os) and the cycles it
spends per byte written, the arrays read from flash; and, when
bench/pack_candidates is built, the totals of the other candidate streams
the format was chosen from.

Usage: /usr/bin/python3 bench/pack/measure_pack.py BUILD_DIR
(BUILD_DIR is a build with PIXTRATE_TESTS and PIXTRATE_BENCHMARKS, such as
build/test: it holds app/pixtrate-cli, tests/firmware/pack_array and
bench/pack_candidates; needs avr-gcc, avr-size and simavr.) Exit status 1
when a target is missed: ours at most 1.5 x raw Deflate and 0.8 x PackBits
in total, no array above raw + 8, the unpacker at most 400 bytes and 60
cycles per byte on every picture.
"""
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(ROOT / "tests" / "firmware"))
import reader_test  # noqa: E402  (the UART parser)
import unpack_test  # noqa: E402  (reading converted arrays, C arrays)

DITHER = ["--dither", "floyd-steinberg"]
LAYOUTS = ["pixtrate", "pages"]
TARGETS = {"deflate": 1.5, "packbits": 0.8, "over_raw": 8, "code": 400, "cycles": 60}


def pictures():
    """(label, file, convert options): every picture, the photos and the
    halftone scan dithered, and two photos with the other dithers too."""
    rows = []
    for path in sorted((HERE / "pictures").glob("*.png")):
        photo = path.stem.startswith("photo-") or path.stem == "scan-halftone"
        rows.append((path.stem, path, DITHER if photo else []))
    rows.append(("photo-cat bayer", HERE / "pictures" / "photo-cat.png",
                 ["--dither", "bayer"]))
    rows.append(("photo-pins atkinson", HERE / "pictures" / "photo-pins.png",
                 ["--dither", "atkinson"]))
    return rows


def packbits(data):
    """Bytes of the PackBits stream (as TIFF and Apple write it): a run of 2
    to 128 equal bytes costs 2, up to 128 literals cost 1 more than
    themselves; literals stop before a run of 3."""
    size = i = 0
    while i < len(data):
        run = 1
        while i + run < len(data) and run < 128 and data[i + run] == data[i]:
            run += 1
        if run >= 2:
            size += 2
            i += run
            continue
        count = 0
        while i + count < len(data) and count < 128:
            j = i + count
            if j + 2 < len(data) and data[j] == data[j + 1] == data[j + 2]:
                break
            count += 1
        size += 1 + count
        i += count
    return size


def deflate(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return len(packer.compress(data) + packer.flush())


def unpacker_code_size(work):
    """avr-size of pixtrate_unpack and pixtrate_unpacked_size, -Os, for an
    ATmega328P: C and C++, the arrays in flash and in RAM."""
    source = work / "unpacker.c"
    source.write_text('#include "pixtrate_image.h"\n'
                      "uint16_t Unpack(const uint8_t *p, uint8_t *o, uint16_t c) {\n"
                      "  return pixtrate_unpack(p, o, c);\n}\n"
                      "uint16_t Size(const uint8_t *p) { return pixtrate_unpacked_size(p); }\n")
    sizes = {}
    for language, compiler in (("c", "avr-gcc"), ("c++", "avr-g++")):
        for storage, flags in (("flash", []), ("RAM", ["-DPIXTRATE_IMAGE_IN_RAM"])):
            obj = work / f"unpacker_{language}_{storage}.o"
            reader_test.run([compiler, "-mmcu=atmega328p", "-Os", *reader_test.LANGUAGES[language],
                             f"-I{reader_test.FIRMWARE_DIR}", *flags, "-c", source, "-o", obj])
            text = reader_test.run(["avr-size", obj]).stdout.decode().splitlines()[1].split()[0]
            sizes[f"{language}, {storage}"] = int(text)
    return sizes


def cycles(arrays, work, layout):
    """Cycles per array of pixtrate_unpack from flash, checked against the
    raw bytes' checksum."""
    header = work / f"cycles_{layout}.h"
    parts = [unpack_test.c_array(name, packed, "PROGMEM ") for name, _, packed in arrays]
    rows = " ".join(f"ROW({name})" for name, _, _ in arrays)
    header.write_text("#include <stdint.h>\n" + "\n".join(parts) + f"\n#define ARRAYS {rows}\n")
    elf = work / f"cycles_{layout}.elf"
    buffer_size = max(len(raw) for _, raw, _ in arrays)
    reader_test.run(["avr-gcc", "-mmcu=atmega328p", "-DF_CPU=16000000UL", "-Os", "-std=c99",
                     f"-I{reader_test.FIRMWARE_DIR}", f"-I{work}",
                     f'-DARRAY_FILE="{header.name}"', f"-DBUFFER_SIZE={buffer_size}",
                     HERE / "unpack_cycles.c", "-o", elf])
    result = subprocess.run(["simavr", "-m", "atmega328p", "-f", "16000000", str(elf)],
                            capture_output=True, timeout=300, check=True)
    lines = reader_test.uart_lines(result.stderr)
    if not lines or lines[-1] != "end 0":
        raise SystemExit(f"unexpected output from {elf.name}: {lines[-3:]}")
    delay = int(lines[0].split()[1])
    if abs(delay - 200000) > 200:
        raise SystemExit(f"the cycle count is off: {delay} for 200000")
    counts = {}
    for line, (name, raw, _) in zip(lines[1:-1], arrays):
        label, written, spent, checksum = line.split()
        expected = 0
        for byte in raw:
            expected = (expected * 31 + byte) & 0xFFFF
        if label != name or int(written) != len(raw) or int(checksum) != expected:
            raise SystemExit(f"pixtrate_unpack gave other bytes for {name}: {line}")
        counts[name] = int(spent)
    return counts


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = Path(sys.argv[1])
    cli = build / "app" / "pixtrate-cli"
    pack = build / "tests" / "firmware" / "pack_array"
    candidates = build / "bench" / "pack_candidates"
    missed = []
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        code = unpacker_code_size(work)
        raw_files = {layout: [] for layout in LAYOUTS}
        for layout in LAYOUTS:
            arrays = []
            table = []
            for label, path, options in pictures():
                name = label.replace("-", "_").replace(" ", "_")
                raw = unpack_test.converted(cli, path, work,
                                            [*options, "--layout", layout])
                raw_file = work / f"{name}.{layout}.raw"
                packed_file = work / f"{name}.{layout}.packed"
                raw_file.write_bytes(raw)
                reader_test.run([pack, raw_file, packed_file])
                packed = packed_file.read_bytes()
                raw_files[layout].append(raw_file)
                arrays.append((name, raw, packed))
                table.append((label, len(raw), packbits(raw), deflate(raw), len(packed)))
            spent = cycles(arrays, work, layout)
            print(f"\n{layout} layout, 128 x 64: bytes, and pixtrate_unpack's cycles per byte")
            print(f"{'picture':<22}{'raw':>6}{'PackBits':>10}{'Deflate':>9}{'ours':>7}"
                  f"{'ours/raw':>10}{'cycles/B':>10}")
            totals = [0, 0, 0, 0]
            for (label, *sizes), (name, raw, _) in zip(table, arrays):
                per_byte = spent[name] / len(raw)
                print(f"{label:<22}{sizes[0]:>6}{sizes[1]:>10}{sizes[2]:>9}{sizes[3]:>7}"
                      f"{sizes[3] / sizes[0]:>9.0%}{per_byte:>10.1f}")
                totals = [t + s for t, s in zip(totals, sizes)]
                if sizes[3] > sizes[0] + TARGETS["over_raw"]:
                    missed.append(f"{layout} {label}: {sizes[3]} bytes, raw {sizes[0]}")
                if per_byte > TARGETS["cycles"]:
                    missed.append(f"{layout} {label}: {per_byte:.1f} cycles per byte")
            all_cycles = sum(spent.values()) / totals[0]
            print(f"{'total':<22}{totals[0]:>6}{totals[1]:>10}{totals[2]:>9}{totals[3]:>7}"
                  f"{totals[3] / totals[0]:>9.0%}{all_cycles:>10.1f}")
            worst = max(spent[name] / len(raw) for name, raw, _ in arrays)
            print(f"ours / Deflate {totals[3] / totals[2]:.2f} (target at most "
                  f"{TARGETS['deflate']}), ours / PackBits {totals[3] / totals[1]:.2f} "
                  f"(at most {TARGETS['packbits']}); cycles per byte {all_cycles:.1f} "
                  f"overall, {worst:.1f} at worst (at most {TARGETS['cycles']})")
            if totals[3] > TARGETS["deflate"] * totals[2]:
                missed.append(f"{layout}: ours / Deflate {totals[3] / totals[2]:.2f}")
            if totals[3] > TARGETS["packbits"] * totals[1]:
                missed.append(f"{layout}: ours / PackBits {totals[3] / totals[1]:.2f}")
        print("\npixtrate_unpack and pixtrate_unpacked_size, avr-size -Os, ATmega328P: "
              + ", ".join(f"{size} bytes ({kind})" for kind, size in code.items())
              + f" (target at most {TARGETS['code']})")
        for kind, size in code.items():
            if size > TARGETS["code"]:
                missed.append(f"code size {size} bytes ({kind})")
        if candidates.exists():
            for layout in LAYOUTS:
                result = reader_test.run([candidates, *raw_files[layout]])
                total = result.stdout.decode().splitlines()
                names, sums = total[0].split()[1:], total[-1].split()[1:]
                print(f"\ncandidate streams, {layout} layout, total bytes without header: "
                      + ", ".join(f"{n} {s}" for n, s in zip(names, sums)))
    for miss in missed:
        print(f"MISSED: {miss}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
