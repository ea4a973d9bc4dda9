# SPDX-License-Identifier: MIT
"""Unpacks packed arrays with pixtrate_unpack (firmware/pixtrate_image.h)
and compares every byte it writes with the raw array: on a simulated
ATmega328P (avr-gcc, simavr), from flash and from RAM, with the assembly
loop and with the C one, and on the host (gcc as C, g++ as C++). The raw
arrays are what `pixtrate-cli convert` writes for real pictures, and a few
made here; tests/firmware/pack_array packs them with the converter's
packer. Besides, corrupt arrays and arrays that are not packed must give 0,
and no call may write past its capacity.

Usage (CTest runs one case per test; see CMakeLists.txt):
  /usr/bin/python3 unpack_test.py --list avr|host
  /usr/bin/python3 unpack_test.py avr|host CASE --cli PIXTRATE_CLI
      --pack PACK_ARRAY --work DIR [--avr-gcc PATH] [--avr-gxx PATH]
      [--simavr PATH] [--cc PATH] [--cxx PATH] [--host-flags FLAGS]
Exit status 0 when every byte matches, 1 on a difference or a failure.
"""
import random
import re
import shlex
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import reader_test  # noqa: E402
import test_runner  # noqa: E402  (compilers, simavr, the picture makers)
from reader_test import Failure, run  # noqa: E402

PROGRAM = HERE / "unpack_arrays.c"
PICTURES = HERE.parents[1] / "bench" / "pack" / "pictures"


# --- raw arrays ----------------------------------------------------------------

def array_bytes(code):
    """The entries of the first array of C code that pixtrate-cli wrote."""
    body = code[code.index("{") + 1:code.index("}")]
    return bytes(int(entry, 16) for entry in re.findall(r"0x([0-9A-Fa-f]{2})", body))


def converted(cli, picture, work, options=()):
    """The bytes of the array that `pixtrate-cli convert` makes of a
    picture."""
    code = work / (picture.stem + "_" + "_".join(o.strip("-") for o in options) + ".h")
    run([cli, "convert", picture, *options, "-o", code])
    return array_bytes(code.read_text())


def made(make):
    """A picture of reader_test's makers, as a path in the work folder."""
    return lambda work: make(work, "")


def committed(name):
    """One of the measurement pictures of bench/pack/pictures."""
    return lambda work: PICTURES / name


def solid(width, height, grey, name):
    def make(work):
        path = work / name
        reader_test.image_module().new("RGB", (width, height), (grey,) * 3).save(path)
        return path
    return make


def runs(lengths, seed):
    """Runs of random bytes, long ones among them."""
    rng = random.Random(seed)
    return b"".join(bytes([rng.randrange(256)]) * length for length in lengths)


def repeated(length, seed):
    """Random bytes, then the same again: a copy from far back."""
    block = random.Random(seed).randbytes(length)
    return block + block


# --- streams written by hand, as the README describes them ----------------------

class Stream:
    def __init__(self, length, form=0xA0):
        self.data = bytearray([0x00, 0xC5, form])
        self.data += length.to_bytes(4 if form & 2 else 2, "little")
        self.control = None
        self.mask = 0

    def bit(self, bit):
        if self.mask == 0:
            self.control = len(self.data)
            self.data.append(0)
            self.mask = 0x80
        if bit:
            self.data[self.control] |= self.mask
        self.mask >>= 1
        return self

    def number(self, number):
        digits = bin(number)[3:]
        for digit in digits:
            self.bit(1).bit(int(digit))
        return self.bit(0)

    def literals(self, data):
        self.bit(0).number(len(data))
        self.data += data
        return self

    def copy(self, count, distance):
        self.bit(1).number(((distance - 1) >> 4) + 1).number(count - 1)
        for k in (3, 2, 1, 0):
            self.bit(((distance - 1) >> k) & 1)
        return self

    def done(self):
        return bytes(self.data)


def chip_size(packed):
    """What pixtrate_unpacked_size gives: the 16-bit length of forms 0xA0
    and 0xA1, else 0."""
    if len(packed) >= 5 and packed[:2] == b"\x00\xc5" and packed[2] & 0xFE == 0xA0:
        return int.from_bytes(packed[3:5], "little")
    return 0


# --- the rows ------------------------------------------------------------------

@dataclass
class Row:
    name: str
    raw: object = None          # bytes, or a function (cli, work) -> bytes
    packed: bytes = None        # given as it is (corrupt or not packed)
    capacity: int = 0           # for given arrays
    small: bool = False         # fits the ATmega328P's RAM with the others


def picture(path_maker, *options):
    return lambda cli, work: converted(cli, path_maker(work), work, options)


VALID = [
    # Too short to pay: stored.
    Row("picture_1x1", picture(made(reader_test.noise(1, 1, 11))), small=True),
    Row("picture_7x3", picture(made(reader_test.noise(7, 3, 73))), small=True),
    Row("noise_130x6", picture(made(reader_test.noise(130, 6, 136))), small=True),
    Row("gradient_130x6", picture(made(reader_test.gradient(130, 6))), small=True),
    Row("gradient_128x64", picture(made(reader_test.gradient(128, 64)))),
    Row("white_128x64", picture(solid(128, 64, 255, "white.png"))),
    Row("black_128x64", picture(solid(128, 64, 0, "black.png"))),
    Row("menu_xbm", picture(committed("text-menu.png"), "--layout", "xbm")),
    Row("photo_pages", picture(committed("photo-cat.png"), "--layout", "pages",
                               "--dither", "floyd-steinberg")),
    Row("photo_bayer_sprite", picture(committed("photo-pins.png"), "--layout", "sprite",
                                      "--dither", "bayer")),
    Row("runs_small", lambda cli, work: runs([1, 2, 40, 3, 90, 1, 1, 70], 5), small=True),
    Row("runs", lambda cli, work: runs([1, 300, 2, 500, 3, 280, 1, 1, 17], 6)),
    Row("far_copy", lambda cli, work: repeated(600, 7)),
]

HOST_ONLY = [
    # The longest array the chip's functions take.
    Row("longest", lambda cli, work: (runs([40000, 9000], 8) + repeated(8000, 9))[:65535]),
]

CORRUPT = [
    Row("not_packed", packed=bytes([7, 0, 3, 0, 0x12, 0x34, 0x56]), capacity=7, small=True),
    Row("other_signature", packed=bytes([0x00, 0xC4, 0xA0, 0x01, 0x00, 0x00, 0x41]),
        capacity=1, small=True),
    Row("other_form", packed=bytes([0x00, 0xC5, 0xA4, 0x01, 0x00, 0x00, 0x41]),
        capacity=1, small=True),
    # A 32-bit length, even a small one, is for the host.
    Row("long_form", packed=Stream(3, 0xA2).literals(b"abc").done(), capacity=3,
        small=True),
    Row("zero_length", packed=bytes([0x00, 0xC5, 0xA0, 0x00, 0x00]), capacity=4,
        small=True),
    Row("copy_before_start", packed=Stream(4).copy(2, 1).done(), capacity=4, small=True),
    Row("copy_too_far", packed=Stream(8).literals(b"abc").copy(2, 4).literals(b"xyz").done(),
        capacity=8, small=True),
    # So far back that the address would wrap round below 0.
    Row("copy_far_too_far",
        packed=Stream(8).literals(b"abc").copy(2, 65000).literals(b"xyz").done(),
        capacity=8, small=True),
    Row("literals_past_length", packed=Stream(2).literals(b"abc").done(), capacity=2,
        small=True),
    Row("copy_past_length", packed=Stream(5).literals(b"ab").copy(4, 2).done(), capacity=5,
        small=True),
    # A count of 17 bits.
    Row("number_too_long", packed=Stream(9).bit(0).number(1 << 16).done() + bytes(8),
        capacity=9, small=True),
    # A distance's high part of 4096: the distance would be above 65520.
    Row("distance_too_far", packed=Stream(9).literals(b"a").bit(1).number(4096).number(1)
        .bit(0).bit(0).bit(0).bit(0).done(), capacity=9, small=True),
]


def prepare(rows, args, work):
    """The raw bytes of each valid row, and each row's packed bytes."""
    arrays = []
    for row in rows:
        if row.packed is not None:
            arrays.append((row, None, row.packed, row.capacity))
            continue
        raw = row.raw(args.cli, work) if callable(row.raw) else row.raw
        raw_file = work / f"{row.name}.raw"
        packed_file = work / f"{row.name}.packed"
        raw_file.write_bytes(raw)
        run([args.pack, raw_file, packed_file])
        arrays.append((row, raw, packed_file.read_bytes(), len(raw)))
    return arrays


def c_array(name, data, storage):
    lines = [f"static const uint8_t {storage}{name}[] = {{"]
    for k in range(0, len(data), 16):
        lines.append(" " + " ".join(f"0x{b:02X}," for b in data[k:k + 16]))
    return "\n".join(lines + ["};"])


def write_arrays(arrays, path, in_ram):
    storage = "" if in_ram else "PROGMEM "
    parts = [c_array(row.name, packed, storage) for row, _, packed, _ in arrays]
    rows = " ".join(f"ROW({row.name}, {capacity})" for row, _, _, capacity in arrays)
    path.write_text("#include <stdint.h>\n" + "\n".join(parts) + f"\n#define ARRAYS {rows}\n")
    return max(max(capacity for *_, capacity in arrays), 1)


def expected_output(arrays):
    lines = []
    for row, raw, packed, capacity in arrays:
        lines += [f"array {row.name}", f"size {chip_size(packed)}"]
        if raw is None:
            lines += ["unpack 0", "bytes ", "guard ok"]
        else:
            lines += [f"unpack {len(raw)}", "bytes " + raw.hex().upper(), "guard ok"]
        if capacity != 0:
            lines += ["short 0", "guard ok"]
    return lines + ["end"]


# --- the cases ------------------------------------------------------------------

@dataclass
class Case:
    in_ram: bool          # plain const arrays read with PIXTRATE_IMAGE_IN_RAM
    portable: bool = False  # the C loop on AVR (PIXTRATE_UNPACK_PORTABLE)


AVR_CASES = {
    "Flash": Case(False),
    "Ram": Case(True),
    "FlashCLoop": Case(False, portable=True),
    "RamCLoop": Case(True, portable=True),
}
HOST_CASES = {"Memory": Case(True)}


def program_flags(case, arrays_file, buffer_size):
    flags = [f"-I{reader_test.FIRMWARE_DIR}", f"-I{HERE}", f"-I{arrays_file.parent}",
             f'-DARRAY_FILE="{arrays_file.name}"', f"-DBUFFER_SIZE={buffer_size}"]
    if case.in_ram:
        flags.append("-DPIXTRATE_IMAGE_IN_RAM")
    if case.portable:
        flags.append("-DPIXTRATE_UNPACK_PORTABLE")
    return flags


def run_avr(args, case, arrays_file, buffer_size, work, language):
    compiler = args.avr_gcc if language == "c" else args.avr_gxx
    elf = work / f"unpack_arrays_{language}.elf"
    run([compiler, "-mmcu=atmega328p", "-DF_CPU=16000000UL", "-Os", *reader_test.WARNINGS,
         *reader_test.LANGUAGES[language], *program_flags(case, arrays_file, buffer_size),
         PROGRAM, "-o", elf])
    try:
        result = subprocess.run([args.simavr, "-m", "atmega328p", "-f", "16000000", str(elf)],
                                capture_output=True, timeout=reader_test.SIMAVR_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"simavr did not finish {elf.name} within "
                      f"{reader_test.SIMAVR_SECONDS} s")
    if result.returncode != 0:
        raise Failure(f"simavr exited with {result.returncode}:\n"
                      + result.stderr.decode(errors="replace")[-4000:])
    return reader_test.uart_lines(result.stderr)


def run_host(args, case, arrays_file, buffer_size, work, language):
    compiler = args.cc if language == "c" else args.cxx
    program = work / f"unpack_arrays_{language}"
    run([compiler, "-O2", *reader_test.WARNINGS, *reader_test.LANGUAGES[language],
         *program_flags(case, arrays_file, buffer_size), *shlex.split(args.host_flags),
         PROGRAM, "-o", program])
    return run([program]).stdout.decode("ascii").split("\n")[:-1]


def main():
    args = test_runner.arguments(targets=True, extra=("--pack",))
    cases = AVR_CASES if args.target == "avr" else HOST_CASES

    def check(case, work):
        rows = VALID + CORRUPT
        if args.target == "host":
            rows += HOST_ONLY
        elif case.in_ram:
            # Plain const arrays are copied into the 2 KB of RAM at start-up.
            rows = [row for row in rows if row.small]
        arrays = prepare(rows, args, work)
        arrays_file = work / "arrays.h"
        buffer_size = write_arrays(arrays, arrays_file, case.in_ram)
        expected = expected_output(arrays)
        runner = run_avr if args.target == "avr" else run_host
        for language in reader_test.LANGUAGES:
            reader_test.compare(f"{args.target}-{language}",
                                runner(args, case, arrays_file, buffer_size, work, language),
                                expected, work)
            print(f"ok: {args.case} on {args.target} as {language}, {len(arrays)} arrays")

    return test_runner.run_case(args, cases, check)


if __name__ == "__main__":
    sys.exit(main())
