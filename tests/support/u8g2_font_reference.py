# SPDX-License-Identifier: MIT
"""The u8g2 font format, written out from the library's description of it
independently of the converter: a reader of a font's bytes (the 23-byte
header, the walk to a glyph through the offsets of 'A' and 'a' or the
Unicode lookup table, the glyph's bit fields and run-length encoded pixels,
bits least significant first), the glyphs the font should hold derived from
FreeType's Python binding (hinted one-bit rendering, interpreter 35, each
box trimmed to its ink), the reference heights that place text in the
library's four font positions, and the smallest size the format allows for
those glyphs. Used by tests/cli/u8g2_font_test.py and by the u8g2 font
sketch of tests/firmware/sketch_test.py.
"""
import re

import freetype

from gfx_font_reference import size_face

HEADER = 23
# The bit widths of the run lengths a font may take (the library reads at
# most 8 bits a field).
RUN_BITS = range(2, 9)


def parse_code(text):
    """The name, declared size and bytes of `const uint8_t NAME[SIZE] ... =
    "...";` (adjacent strings joined, octal escapes read, the string's
    terminating 0 counted)."""
    match = re.search(r'const uint8_t (\w+)\[(\d+)\][^=]*=\s*((?:"(?:[^"\\]|\\.)*"\s*)+);',
                      text)
    body = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', match.group(3)))
    data = bytearray()
    i = 0
    while i < len(body):
        if body[i] == "\\":
            digits = re.match(r"[0-7]{1,3}", body[i + 1:]).group(0)
            data.append(int(digits, 8))
            i += 1 + len(digits)
        else:
            data.append(ord(body[i]))
            i += 1
    return match.group(1), int(match.group(2)), bytes(data) + b"\0"


def signed_byte(value):
    return value - 256 if value > 127 else value


def word(font, at):
    return font[at] << 8 | font[at + 1]


def read_header(font):
    names = ["count", "bbx_mode", "bits_0", "bits_1", "bits_w", "bits_h",
             "bits_x", "bits_y", "bits_d", "box_w", "box_h"]
    header = dict(zip(names, font[:11]))
    for at, name in enumerate(["box_x", "box_y", "ascent_a", "descent_g",
                               "ascent_paren", "descent_paren"], start=11):
        header[name] = signed_byte(font[at])
    header.update(upper_a=word(font, 17), lower_a=word(font, 19),
                  unicode=word(font, 21))
    return header


def find_glyph(font, header, code):
    """Where the fields of `code`'s glyph start, or None: the walk the
    library makes."""
    at = HEADER
    if code <= 255:
        if code >= ord("a"):
            at += header["lower_a"]
        elif code >= ord("A"):
            at += header["upper_a"]
        while font[at + 1] != 0:
            if font[at] == code:
                return at + 2
            at += font[at + 1]
        return None
    at += header["unicode"]
    table = at
    while True:
        at += word(font, table)
        last = word(font, table + 2)
        table += 4
        if last >= code:
            break
    while word(font, at) != 0:
        if word(font, at) == code:
            return at + 3
        at += font[at + 2]
    return None


class Bits:
    def __init__(self, font, at):
        self.font, self.bit = font, at * 8

    def unsigned(self, count):
        value = 0
        for i in range(count):
            byte = self.font[self.bit // 8]
            value |= ((byte >> (self.bit % 8)) & 1) << i
            self.bit += 1
        return value

    def signed(self, count):
        return self.unsigned(count) - (1 << (count - 1))


def decode_glyph(font, header, at):
    """(width, height, x, y, advance, rows of 0/1) of the glyph whose fields
    start at `at`, decoded run by run as the library draws it; raises
    ValueError when a run would reach past the glyph's box."""
    bits = Bits(font, at)
    w, h = bits.unsigned(header["bits_w"]), bits.unsigned(header["bits_h"])
    x, y = bits.signed(header["bits_x"]), bits.signed(header["bits_y"])
    advance = bits.signed(header["bits_d"])
    rows = [[0] * w for _ in range(h)]
    if w == 0:
        return w, h, x, y, advance, rows
    position = 0
    while True:
        zeros, ones = bits.unsigned(header["bits_0"]), bits.unsigned(header["bits_1"])
        while True:
            position += zeros
            for _ in range(ones):
                if position >= w * h:
                    raise ValueError("ink past the glyph's box")
                rows[position // w][position % w] = 1
                position += 1
            if bits.unsigned(1) == 0:
                break
        if position >= w * h:
            if position > w * h:
                raise ValueError("paper past the glyph's box")
            return w, h, x, y, advance, rows


def trim(bitmap_rows, left, top, advance):
    """(width, height, x, y, advance, rows) of a glyph trimmed to its ink,
    y its bottom row from the baseline; a glyph without ink is (0, 0, left,
    top, advance, []): the library never places it, and its converter keeps
    that place."""
    ink = [(i, j) for j, row in enumerate(bitmap_rows) for i, v in enumerate(row) if v]
    if not ink:
        return 0, 0, left, top, advance, []
    x0, x1 = min(i for i, _ in ink), max(i for i, _ in ink)
    y0, y1 = min(j for _, j in ink), max(j for _, j in ink)
    rows = [row[x0:x1 + 1] for row in bitmap_rows[y0:y1 + 1]]
    return x1 - x0 + 1, y1 - y0 + 1, left + x0, top - 1 - y1, advance, rows


class FreeTypeGlyphs:
    """The glyphs of a font file at the size of `options`, as FreeType's
    Python binding draws them (set the interpreter first)."""

    def __init__(self, path, options):
        self.face = freetype.Face(path)
        size_face(self.face, options)

    def bitmap(self, code):
        """(rows of 0/1, left, top, advance), or None when the font lacks it."""
        index = self.face.get_char_index(code)
        if index == 0:
            return None
        self.face.load_glyph(index, freetype.FT_LOAD_TARGET_MONO)
        self.face.glyph.render(freetype.FT_RENDER_MODE_MONO)
        bitmap = self.face.glyph.bitmap
        rows = [[1 if bitmap.buffer[y * bitmap.pitch + x // 8] & (0x80 >> (x % 8)) else 0
                 for x in range(bitmap.width)] for y in range(bitmap.rows)]
        return (rows, self.face.glyph.bitmap_left, self.face.glyph.bitmap_top,
                self.face.glyph.advance.x >> 6)

    def glyph(self, code):
        drawn = self.bitmap(code)
        return None if drawn is None else trim(*drawn)

    def heights(self):
        """The header's ascent of 'A' (of '1' when 'A' has none), descent of
        'g', and ascent and descent of '(' (those two when the font lacks
        it), from the font's glyphs whether or not the font asked for them.
        A glyph without ink counts as a line at its top."""
        def top_bottom(code):
            drawn = self.bitmap(code)
            if drawn is None:
                return None
            _, h, _, y, _, _ = trim(*drawn)
            return h + y, y

        a, one, g, paren = (top_bottom(ord(c)) for c in "A1g(")
        ascent = a[0] if a and a[0] > 0 else (one[0] if one else 0)
        descent = g[1] if g else 0
        return {"ascent_a": ascent, "descent_g": descent,
                "ascent_paren": paren[0] if paren else ascent,
                "descent_paren": paren[1] if paren else descent}


def reference_offset(position, ascent, descent):
    """How far below the y given the library puts the baseline in each
    font position, from the reference ascent and descent ('A' and 'g')."""
    if position == "top":
        return ascent + 1
    if position == "bottom":
        return descent
    if position == "center":
        half = abs(ascent - descent) // 2
        return (half if ascent >= descent else -half) + descent
    return 0


def draw_text(glyph_of, heights, commands, width, height):
    """The screen (rows of '#' and '-') after drawing each (position, x, y,
    text) of `commands` in solid mode, each glyph's box painted: ink lit,
    the rest of the box dark. `glyph_of(code)` gives a trimmed glyph or
    None (drawn as nothing, the pen left where it is). Raises ValueError
    when a box leaves the screen."""
    screen = [["-"] * width for _ in range(height)]
    for position, x, y, text in commands:
        y += reference_offset(position, heights["ascent_a"], heights["descent_g"])
        for char in text:
            glyph = glyph_of(ord(char))
            if glyph is None:
                continue
            w, h, gx, gy, advance, rows = glyph
            left, top = x + gx, y - (h + gy)
            if w and not (0 <= left and left + w <= width and 0 <= top and top + h <= height):
                raise ValueError(f"{char!r} of {text!r} leaves the screen")
            for j in range(h):
                for i in range(w):
                    screen[top + j][left + i] = "#" if rows[j][i] else "-"
            x += advance
    return ["".join(row) for row in screen]


def bit_size(value, signed):
    if signed:
        value = -value - 1 if value < 0 else value
    return value.bit_length() + (1 if signed else 0)


def field_bits(glyphs):
    """The fewest bits that hold every glyph's width, height, x, y and
    advance."""
    return [max([bit_size(g[k], k >= 2) for g in glyphs] + [1 if k >= 2 else 0])
            for k in range(5)]


def runs(rows):
    """(paper, ink) pairs over the pixels, row after row."""
    pairs, zeros, ones = [], 0, 0
    for pixel in (p for row in rows for p in row):
        if pixel:
            ones += 1
            continue
        if ones:
            pairs.append((zeros, ones))
            zeros = ones = 0
        zeros += 1
    if zeros or ones:
        pairs.append((zeros, ones))
    return pairs


def run_bits(pairs, m0, m1, split_at_full):
    """The bits of the glyph's runs: each pair its two lengths, or one 1 bit
    when it repeats the one before, a 0 bit before each new pair and at the
    end. A run longer than its field is split into full fields; with
    `split_at_full` a run exactly as long as the field is split too, as the
    library's own converter does."""
    full0, full1 = (1 << m0) - 1, (1 << m1) - 1
    coded = []
    for zeros, ones in pairs:
        while zeros > full0 or (split_at_full and zeros == full0):
            coded.append((full0, 0))
            zeros -= full0
        while ones > full1 or (split_at_full and ones == full1):
            coded.append((zeros, full1))
            zeros, ones = 0, ones - full1
        if zeros or ones:
            coded.append((zeros, ones))
    total = 1
    for i, pair in enumerate(coded):
        total += 1 if i and pair == coded[i - 1] else m0 + m1 + (1 if i else 0)
    return total


def font_size(codes, glyphs, m0, m1, converter=False):
    """The bytes of a font of `glyphs` (trimmed, by code) with run widths m0
    and m1. With `converter`, as the library's converter sizes it: a glyph
    without ink keeps its place (x, top) and a final bit, runs as long as
    their field are split, and one lookup entry for each whole hundred of
    glyphs past 255 (else one per started hundred)."""
    boxes = {code: g if g[0] or converter else (0, 0, 0, 0, g[4], [])
             for code, g in glyphs.items()}
    fields = field_bits(list(boxes.values()))
    size = HEADER + 2 + 2
    wide = 0
    for code in codes:
        w, h, x, y, advance, rows = boxes[code]
        bits = sum(fields)
        if w or converter:
            bits += run_bits(runs(rows), m0, m1, converter)
        size += (1 if code <= 255 else 2) + 1 + (bits + 7) // 8
        wide += code > 255
    entries = max(1, wide // 100) if converter else max(1, (wide + 99) // 100)
    return size + 4 * entries


def smallest_size(codes, glyphs, converter=False):
    m1_range = range(2, 7) if converter else RUN_BITS
    return min(font_size(codes, glyphs, m0, m1, converter)
               for m0 in RUN_BITS for m1 in m1_range)
