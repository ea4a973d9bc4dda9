# SPDX-License-Identifier: MIT
"""A reader of Pixtrate's font arrays, written from docs/font-format.md
alone: the bytes of `const uint8_t NAME[] = {...}` in a code text, their
header, ranges, glyph entries and bitmaps, each part checked against the
others. Used by tests/cli/pixtrate_font_test.py and
tests/firmware/text_test.py."""
import re


class BadFont(Exception):
    pass


def array_bytes(text, name):
    """The entries of array `name` in a code text."""
    found = re.search(r"\b" + re.escape(name) + r"\[\](?: PROGMEM)? = \{(.*?)\};",
                      text, re.S)
    if not found:
        raise BadFont(f"no array {name} in the code")
    body = re.sub(r"//[^\n]*", "", found.group(1))
    return bytes(int(h, 16) for h in re.findall(r"0x([0-9A-Fa-f]{2})\b", body))


def word(data, at):
    return data[at] | data[at + 1] << 8


def signed(byte):
    return byte - 256 if byte & 0x80 else byte


def read_font(data):
    """{'depth', 'line_height', 'glyphs': {code: (width, height, left, top,
    advance, levels row by row)}}; BadFont when the parts disagree."""
    if len(data) < 6:
        raise BadFont(f"{len(data)} bytes, no header")
    depth, line_height = data[0], data[1]
    range_count, glyph_count = word(data, 2), word(data, 4)
    if depth not in (1, 2, 4, 8):
        raise BadFont(f"depth {depth}")
    glyph_start = 6 + 5 * range_count
    bitmap_start = glyph_start + 7 * glyph_count
    if len(data) < bitmap_start:
        raise BadFont(f"{len(data)} bytes, {bitmap_start} before the bitmaps")
    codes, last_end = [], -1
    for r in range(range_count):
        at = 6 + 5 * r
        first = data[at] | data[at + 1] << 8 | data[at + 2] << 16
        count = word(data, at + 3)
        if count == 0 or first <= last_end:
            raise BadFont(f"range {r} ({first:#x}, {count}) is empty, out of "
                          "order or touches the one before")
        codes += range(first, first + count)
        last_end = first + count
    if len(codes) != glyph_count:
        raise BadFont(f"the ranges hold {len(codes)} codes, the header {glyph_count}")
    glyphs, used = {}, [0] * (len(data) - bitmap_start)
    for g, code in enumerate(codes):
        at = glyph_start + 7 * g
        offset, width, height = word(data, at), data[at + 2], data[at + 3]
        left, top, advance = signed(data[at + 4]), signed(data[at + 5]), data[at + 6]
        bits = width * height * depth
        if bitmap_start + offset + (bits + 7) // 8 > len(data):
            raise BadFont(f"glyph {code:#x} reads past the array")
        levels = []
        for n in range(width * height):
            bit = n * depth
            byte = data[bitmap_start + offset + bit // 8]
            levels.append(byte >> (8 - depth - bit % 8) & ((1 << depth) - 1))
        for k in range((bits + 7) // 8):
            used[offset + k] += 1
        if bits % 8 and data[bitmap_start + offset + bits // 8] & (0xFF >> bits % 8):
            raise BadFont(f"glyph {code:#x}: its last byte's spare bits are not 0")
        glyphs[code] = (width, height, left, top, advance, tuple(levels))
    if any(n != 1 for n in used):
        raise BadFont("the bitmaps hold bytes of no glyph or of two")
    return {"depth": depth, "line_height": line_height, "glyphs": glyphs}
