# SPDX-License-Identifier: MIT
"""Unpacks what `pixtrate-cli convert --pack` writes, for every pixel format
in every layout it takes, with pixtrate_unpack (firmware/pixtrate_image.h)
and compares every byte with the array that the same conversion without
--pack writes, as it lies in memory (16-bit entries low byte first, as on
the AVR): on a simulated ATmega328P (avr-gcc, simavr), from flash with the
assembly loop and with the C one, and a subset from RAM; and on the host.
pixtrate_unpacked_size must give NAME_unpacked_size, and unpacking into one
byte less than that must give 0 without writing past it.

The pictures are 1 x 1, 7 x 3 and 130 x 6, each all white, all black and
noise. From some of the packed arrays the test makes damaged ones: cut off
(followed by 0xFF bytes, as erased flash is), with a header byte or a body
byte changed, with a wrong length. What pixtrate_unpack makes of them must
be what the stream's rules (README, "The stream") make of the same bytes,
worked out here: mostly 0, and never a byte written past the capacity.

Usage (CTest runs one case per test; see CMakeLists.txt):
  /usr/bin/python3 unpack_formats_test.py --list avr|host
  /usr/bin/python3 unpack_formats_test.py avr|host CASE --cli PIXTRATE_CLI
      --work DIR [--avr-gcc PATH] [--avr-gxx PATH] [--simavr PATH]
      [--cc PATH] [--cxx PATH] [--host-flags FLAGS]
Exit status 0 when every byte matches, 1 on a difference or a failure.
"""
import random
import re
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import reader_test  # noqa: E402  (compilers, simavr, the picture makers)
import test_runner  # noqa: E402
import unpack_test  # noqa: E402  (unpack_arrays.c and how it is built and run)
from reader_test import Failure, run  # noqa: E402

SIZES = [(1, 1), (7, 3), (130, 6)]
CONTENTS = ["white", "black", "noise"]
# The bytes after a cut-off array: erased flash.
ERASED = 0xFF
# The RAM case holds the arrays and the unpacking buffer in the
# ATmega328P's 2 KB: it takes the arrays that unpack to at most this many
# bytes, of the pictures below.
RAM_CAPACITY = 140
RAM_PICTURES = {(1, 1, c) for c in CONTENTS} | {(7, 3, c) for c in CONTENTS} | {
    (130, 6, "white"), (130, 6, "black")}
# What the arrays of one firmware image may take, with their names and the
# calls that check them, of the 32 KB of flash; in the RAM case, of the 2 KB
# of RAM, with room for the buffer, the stack and the rest. More arrays go
# into more images.
FLASH_BUDGET = 28000
RAM_BUDGET = 2048 - RAM_CAPACITY - 16 - 400


# --- the formats and layouts the CLI names -------------------------------------

def help_entries(help_text, start, end):
    """The `name: text` entries of a help section, their wrapped lines
    joined."""
    section = help_text[help_text.index(start) + len(start):]
    section = section[:section.index(end)]
    entries = {}
    name = None
    indent = None
    for line in section.splitlines():
        # An entry starts where the first one did; deeper lines go on.
        match = re.match(r"( +)([a-z0-9-]+): (.*)", line)
        if match and indent is None:
            indent = match.group(1)
        if match and match.group(1) == indent:
            name = match.group(2)
            entries[name] = match.group(3)
        elif name is not None and line.strip():
            entries[name] += " " + line.strip()
    return entries


def formats_and_layouts(cli):
    """{format: [layouts it takes]} and every layout, from `--help`."""
    text = run([cli, "--help"]).stdout.decode()
    # The options' own entries start their lines; the synopsis names them too.
    formats = list(help_entries(text, "\n  --format F", "--threshold"))
    layouts = list(help_entries(text, "\n  --layout L", "Layouts without"))
    takes = help_entries(text, "format takes:", "--name")
    allowed = {f: re.split(r", | or ", takes[f]) for f in formats}
    if not formats or not layouts or any(set(v) - set(layouts) for v in allowed.values()):
        raise Failure(f"could not read the formats and layouts from --help: {allowed}")
    return allowed, layouts


# --- the pictures ----------------------------------------------------------------

def make_picture(width, height, content, path):
    image = reader_test.image_module()
    if content == "noise":
        data = random.Random(width * 1000 + height).randbytes(width * height * 3)
        image.frombytes("RGB", (width, height), data).save(path)
    else:
        grey = 255 if content == "white" else 0
        image.new("RGB", (width, height), (grey,) * 3).save(path)


def identifier(*words):
    return "_".join(str(w) for w in words).replace("-", "_")


# --- reading the CLI's code text ---------------------------------------------------

ARRAY = re.compile(r"static const (uint8_t|uint16_t)\s+(?:PROGMEM\s+)?(\w+)\[\]\s*"
                   r"(?:PROGMEM\s*)?=\s*\{([^}]*)\}")
DEFINE = re.compile(r"#define (\w+)_unpacked_size (\d+)")


def arrays_in(code):
    """{name: bytes} of the arrays of a code text, as they lie in an AVR's
    memory: a 16-bit entry low byte first."""
    arrays = {}
    for kind, name, body in ARRAY.findall(code):
        entries = [int(e, 16) for e in re.findall(r"0x([0-9A-Fa-f]+)", body)]
        size = 2 if kind == "uint16_t" else 1
        arrays[name] = b"".join(e.to_bytes(size, "little") for e in entries)
    return arrays


# --- the stream's rules ----------------------------------------------------------

class Source:
    """The bytes an unpacker reads: the array, then `fill` as far as it
    goes on reading; `reach` is how far that was."""

    def __init__(self, data, fill):
        self.data, self.fill, self.reach = data, fill, 0

    def __getitem__(self, index):
        self.reach = max(self.reach, index + 1)
        return self.data[index] if index < len(self.data) else self.fill


class Corrupt(Exception):
    pass


@dataclass
class Unpacked:
    out: bytes     # the bytes written, or None where pixtrate_unpack gives 0
    reach: int     # how many bytes were read, the fill included
    kinds: set     # of "stored", "literals", "repeat" and "copy": what was used


def unpack(data, capacity, fill=ERASED):
    """What the README's description of the stream makes of `data` (and the
    fill after it) when unpacked into `capacity` bytes, read as the chip
    reads it."""
    source = Source(data, fill)
    kinds = set()

    def result(out):
        return Unpacked(out, source.reach, kinds)

    if source[0] != 0x00 or source[1] != 0xC5 or source[2] & 0xFE != 0xA0:
        return result(None)
    length = source[3] | source[4] << 8
    if length == 0 or length > capacity:
        return result(None)
    if source[2] & 1:
        kinds.add("stored")
        return result(bytes(source[5 + k] for k in range(length)))
    position = 5
    control, mask = 0, 0

    def bit():
        nonlocal position, control, mask
        mask >>= 1
        if mask == 0:
            control, mask = source[position], 0x80
            position += 1
        return 1 if control & mask else 0

    def number():
        value = 1
        while bit():
            value = value << 1 | bit()
            if value > 0xFFFF:
                raise Corrupt
        return value

    out = bytearray()
    distance, after_literals = 1, False
    try:
        while len(out) < length:
            if bit():
                high = number()
                count = number() + 1
                low = 0
                for _ in range(4):
                    low = low << 1 | bit()
                if high > 4095 or count > 0xFFFF:
                    raise Corrupt
                distance = 16 * (high - 1) + low + 1
                after_literals = False
                kinds.add("copy")
            else:
                count = number()
                if not after_literals:
                    if len(out) + count > length:
                        raise Corrupt
                    out += bytes(source[position + k] for k in range(count))
                    position += count
                    after_literals = True
                    kinds.add("literals")
                    continue
                after_literals = False
                kinds.add("repeat")
            if len(out) + count > length or distance > len(out):
                raise Corrupt
            for _ in range(count):
                out.append(out[-distance])
    except Corrupt:
        return result(None)
    return result(bytes(out))


# --- the rows ------------------------------------------------------------------

@dataclass
class Row:
    name: str
    capacity: str         # a C expression: NAME_unpacked_size, or a number
    size: int             # what pixtrate_unpacked_size must give
    full: bytes           # what unpacking into the capacity writes (None: 0)
    short: int = 0        # what unpacking into one byte less gives
    data: bytes = None    # for damaged rows: their bytes, written here


def convert_all(args, allowed, layouts, work, case):
    """Converts the pictures in every format and layout, packed and not.
    Returns for each pair its header and its rows, each with its packed
    bytes; checks that the CLI refuses every other pair."""
    groups = []
    pictures = {}
    for width, height in SIZES:
        for content in CONTENTS:
            if case.in_ram and args.target == "avr" and (width, height, content) \
                    not in RAM_PICTURES:
                continue
            pictures[(width, height, content)] = work / f"{content}_{width}x{height}.png"
            make_picture(width, height, content, pictures[(width, height, content)])
    storage = ["--storage", "const"] if case.in_ram else []
    for pixel_format, taken in allowed.items():
        for layout in layouts:
            options = ["--format", pixel_format, "--layout", layout]
            if layout not in taken:
                refused = subprocess.run([args.cli, "convert", pictures[(1, 1, "white")],
                                          *options], capture_output=True)
                if refused.returncode != 2:
                    raise Failure(f"convert {' '.join(options)} exited with "
                                  f"{refused.returncode}, not 2: the layout is not the "
                                  f"format's")
                continue
            folder = work / identifier(pixel_format, layout)
            folder.mkdir(exist_ok=True)
            named = []
            for (width, height, content), picture in pictures.items():
                path = folder / (identifier(pixel_format, layout, content,
                                            f"{width}x{height}") + ".png")
                path.write_bytes(picture.read_bytes())
                named.append(path)
            # Named apart: the include guard comes from the name.
            packed_file = folder / f"{folder.name}_packed.h"
            plain_file = folder / f"{folder.name}.h"
            run([args.cli, "convert", *named, *options, *storage, "--pack", "--header",
                 "-o", packed_file])
            run([args.cli, "convert", *named, *options, *storage, "-o", plain_file])
            packed_code = packed_file.read_text()
            packed, plain = arrays_in(packed_code), arrays_in(plain_file.read_text())
            sizes = {name: int(size) for name, size in DEFINE.findall(packed_code)}
            if set(packed) != set(plain) or set(sizes) != set(plain):
                raise Failure(f"{folder.name}: the packed arrays {sorted(packed)}, their "
                              f"sizes {sorted(sizes)} and the plain ones {sorted(plain)} "
                              f"differ")
            kept = [name for name in packed
                    if not (case.in_ram and args.target == "avr"
                            and sizes[name] > RAM_CAPACITY)]
            rows = []
            for name in kept:
                # The damaged rows trust the stream's rules as worked out
                # here: they must give the plain array from the real output.
                if unpack(packed[name], sizes[name]).out != plain[name]:
                    raise Failure(f"{name}: the stream's rules as worked out here give "
                                  f"other bytes than the plain array (the packer or "
                                  f"unpack() here is wrong)")
                rows.append((Row(name, f"{name}_unpacked_size", sizes[name], plain[name]),
                             packed[name]))
            groups.append((packed_file.relative_to(work), rows))
    return groups


def damaged_rows(valid):
    """Cut-off and changed copies of two packed arrays: the longest that
    holds literals, a repeat and a copy, and the longest stored one of at
    most 64 bytes; a list of rows for each."""
    def longest(rows):
        return max(rows, key=lambda item: (len(item[1]), item[0].name))

    def kinds(packed):
        return unpack(packed, 0xFFFF).kinds

    bases = [longest([item for item in valid
                      if kinds(item[1]) == {"literals", "repeat", "copy"}]),
             longest([item for item in valid
                      if kinds(item[1]) == {"stored"} and len(item[1]) <= 64])]
    groups = []
    for row, packed in bases:
        rows = []
        length = len(row.full)
        variants = {}
        eighths = {len(packed) * k // 8 for k in range(1, 8)}
        for cut in sorted({1, 2, 3, 4, 5, 6, len(packed) - 1} | eighths):
            if 0 < cut < len(packed):
                variants[f"cut{cut}"] = packed[:cut]

        def changed(index, value):
            data = bytearray(packed)
            data[index] = value
            return bytes(data)

        variants["signature0"] = changed(0, 0x01)
        variants["signature1"] = changed(1, 0xC4)
        variants["form_long"] = changed(2, packed[2] | 0x02)
        variants["form_other"] = changed(2, 0xA4)
        variants["form_swapped"] = changed(2, packed[2] ^ 0x01)

        def with_length(new_length):
            return packed[:3] + new_length.to_bytes(2, "little") + packed[5:]

        # The longest length that ends inside a token: the token would write
        # past it.
        inside = next((n for n in range(length - 1, 0, -1)
                       if unpack(with_length(n), length).out is None), None)
        for name, new_length in (("length_more", length + 1), ("length_less", length - 1),
                                 ("length_inside_token", inside), ("length_zero", 0),
                                 ("length_largest", 0xFFFF)):
            if new_length is not None:
                variants[name] = with_length(new_length)
        quarters = {len(packed) * k // 4 for k in (1, 2, 3)}
        for index in sorted({5, 6, len(packed) - 1} | quarters):
            if 5 <= index < len(packed):
                variants[f"body{index}"] = changed(index, packed[index] ^ 0xFF)
        for variant, data in variants.items():
            # The array as the chip sees it: what is left of it, then erased
            # flash.
            seen = Source(data, ERASED)
            packed_form = seen[0] == 0x00 and seen[1] == 0xC5 and seen[2] & 0xFE == 0xA0
            size = seen[3] | seen[4] << 8 if packed_form else 0
            # Room for the length it says, unless that is beyond reason.
            capacity = max(length, size) if size <= length + 1 else length
            full = unpack(data, capacity)
            short = unpack(data, capacity - 1)
            stored = data + bytes([ERASED]) * (max(full.reach, short.reach, 5) - len(data) + 8)
            rows.append(Row(identifier("damaged", row.name, variant), str(capacity), size,
                            full.out, len(short.out or b""), stored))
        groups.append(rows)
    return groups


def images(groups, case, target):
    """The groups (header, rows) shared out among firmware images that fit
    the chip, in order."""
    if target == "host":
        return [groups]
    budget = RAM_BUDGET if case.in_ram else FLASH_BUDGET
    shared, taken = [[]], 0
    for header, rows in groups:
        if case.in_ram:
            cost = sum(len(row.data or packed) for row, packed in rows)
        else:
            cost = sum(len(row.data or packed) + len(row.name) + 17 for row, packed in rows)
        if cost > budget:
            raise Failure(f"the arrays of {header or 'the damaged rows'} need {cost} bytes, "
                          f"more than the {budget} that one firmware image has for them")
        if taken + cost > budget:
            shared.append([])
            taken = 0
        shared[-1].append((header, rows))
        taken += cost
    return shared


def write_arrays(groups, path, in_ram):
    storage = "" if in_ram else "PROGMEM "
    lines = ["#include <stdint.h>"] + [f'#include "{header}"' for header, _ in groups if header]
    rows = [row for _, group in groups for row, _ in group]
    for row in rows:
        if row.data is not None:
            lines.append(unpack_test.c_array(row.name, row.data, storage))
    lines.append("#define ARRAYS " + " ".join(f"ROW({row.name}, {row.capacity})"
                                              for row in rows))
    path.write_text("\n".join(lines) + "\n")


def expected_output(rows):
    lines = []
    for row in rows:
        lines += [f"array {row.name}", f"size {row.size}"]
        if row.full is None:
            lines += ["unpack 0", "bytes "]
        else:
            lines += [f"unpack {len(row.full)}", "bytes " + row.full.hex().upper()]
        lines += ["guard ok", f"short {row.short}", "guard ok"]
    return lines + ["end"]


# --- the cases ------------------------------------------------------------------

AVR_CASES = {
    "Flash": unpack_test.Case(False),
    "FlashCLoop": unpack_test.Case(False, portable=True),
    "Ram": unpack_test.Case(True),
}
HOST_CASES = {"Memory": unpack_test.Case(True)}


def main():
    args = test_runner.arguments(targets=True)
    cases = AVR_CASES if args.target == "avr" else HOST_CASES

    def check(case, work):
        allowed, layouts = formats_and_layouts(args.cli)
        groups = convert_all(args, allowed, layouts, work, case)
        valid = [item for _, rows in groups for item in rows]
        damaged = []
        for rows in damaged_rows(valid):
            groups.append((None, [(row, row.data) for row in rows]))
            damaged += rows
        runner = unpack_test.run_avr if args.target == "avr" else unpack_test.run_host
        shared = images(groups, case, args.target)
        for number, image in enumerate(shared):
            rows = [row for _, group in image for row, _ in group]
            arrays_file = work / f"arrays{number}.h"
            write_arrays(image, arrays_file, case.in_ram)
            buffer_size = max(int(row.capacity) if row.data is not None else len(row.full)
                              for row in rows)
            expected = expected_output(rows)
            for language in reader_test.LANGUAGES:
                reader_test.compare(
                    f"{args.target}-{language}-image{number}",
                    runner(args, case, arrays_file, buffer_size, work, language),
                    expected, work)
        pairs = sum(len(taken) for taken in allowed.values())
        print(f"ok: {args.case} on {args.target} as C and C++, {len(shared)} firmware images: "
              f"{pairs} formats and layouts, {len(valid)} arrays, "
              f"{sum(len(row.full) for row, _ in valid)} bytes; {len(damaged)} damaged "
              f"arrays, {sum(row.full is None for row in damaged)} of them refused")

    return test_runner.run_case(args, cases, check)


if __name__ == "__main__":
    sys.exit(main())
