# SPDX-License-Identifier: MIT
"""The Adafruit GFX font of a font file, derived from FreeType's Python
binding with the library converter's rules written out independently:
hinted one-bit rendering with the TrueType interpreter of version 35, bits
most significant first and running on across rows, each glyph starting on a
byte, xOffset = left, yOffset = 1 - top, xAdvance = advance >> 6, yAdvance
the size's line height (the first glyph's height when the font gives none).
A code of the range that the font lacks, or that was not asked for, is an
empty entry. Used by tests/cli/font_reference_test.py and by the font
sketch of tests/firmware/sketch_test.py.
"""
import ctypes

import freetype


def set_interpreter_35():
    version = ctypes.c_uint(35)
    freetype.raw.FT_Property_Set(freetype.get_handle(), b"truetype",
                                 b"interpreter-version",
                                 ctypes.byref(version))


def size_face(face, options):
    """Applies --size and --dpi as the command does: N pixels is a char size
    of N * 64 at 72 dpi, Npt at the dpi given; a bitmap font takes its
    strike of that many pixels, or its only one."""
    size = options[options.index("--size") + 1] if "--size" in options else None
    dpi = int(options[options.index("--dpi") + 1]) if "--dpi" in options else 141
    if face.is_scalable:
        points = size.endswith("pt")
        value = int(size[:-2] if points else size)
        face.set_char_size(value * 64, 0, dpi if points else 72, 0)
        return
    sizes = [(s.y_ppem + 32) >> 6 for s in face.available_sizes]
    index = 0 if size is None else sizes.index(int(size))
    freetype.raw.FT_Select_Size(face._FT_Face, index)


def derive(path, options, codes):
    """The entries, bitmap bytes, range and line height of the GFX font, and
    the codes the font lacks."""
    face = freetype.Face(path)
    size_face(face, options)
    first, last = codes[0], codes[-1]
    entries, bits, missing = [], [], []
    for code in range(first, last + 1):
        offset = len(bits) // 8
        index = face.get_char_index(code) if code in codes else 0
        if index == 0:
            if code in codes:
                missing.append(code)
            entries.append((offset, 0, 0, 0, 0, 0))
            continue
        face.load_glyph(index, freetype.FT_LOAD_TARGET_MONO)
        face.glyph.render(freetype.FT_RENDER_MODE_MONO)
        bitmap = face.glyph.bitmap
        rows = bitmap.buffer
        for y in range(bitmap.rows):
            for x in range(bitmap.width):
                byte = rows[y * bitmap.pitch + x // 8]
                bits.append(1 if byte & (0x80 >> (x % 8)) else 0)
        while len(bits) % 8:
            bits.append(0)
        entries.append((offset, bitmap.width, bitmap.rows,
                        face.glyph.advance.x >> 6, face.glyph.bitmap_left,
                        1 - face.glyph.bitmap_top))
    data = bytes(int("".join(map(str, bits[i:i + 8])), 2)
                 for i in range(0, len(bits), 8)) or b"\0"
    line = face.size.height >> 6 or entries[0][2]
    return entries, data, (first, last, line), missing


def draw_text(font, x, y, text, width):
    """The pixels (x, y) that Adafruit GFX lights for `text` with its cursor
    at (x, y) on the baseline: '\n' starts the next line yAdvance lower; a
    glyph that would pass `width` wraps first; codes outside the range draw
    nothing and leave the cursor."""
    entries, data, (first, last, line), _ = font
    lit = set()
    for c in text.encode("latin-1"):
        if c == ord("\n"):
            x, y = 0, y + line
            continue
        if not first <= c <= last:
            continue
        offset, w, h, advance, xo, yo = entries[c - first]
        if w and h:
            if x + xo + w > width:
                x, y = 0, y + line
            for n in range(w * h):
                if data[offset + n // 8] & (0x80 >> (n % 8)):
                    lit.add((x + xo + n % w, y + yo + n // w))
        x += advance
    return lit


def requested_codes(options):
    """The codes that the font command's options ask for, ascending: the
    union of --chars (codes and ranges, decimal, 0x or U+) and the
    characters of --text; 32..126 without either."""
    codes = set()
    if "--chars" in options:
        for part in options[options.index("--chars") + 1].split(","):
            low, _, high = (p.strip().replace("U+", "0x").replace("u+", "0x")
                            for p in part.partition("-"))
            codes |= set(range(int(low, 0), int(high or low, 0) + 1))
    if "--text" in options:
        codes |= {ord(c) for c in options[options.index("--text") + 1]} - {10, 13}
    return sorted(codes) if codes else list(range(32, 127))


def render_glyphs(path, options, codes, levels):
    """The glyphs of `codes` at `levels` levels as the font command takes
    them from FreeType, with that command's rules written out again: hinted
    one-bit rendering for 2 levels, anti-aliased rendering for more, each
    coverage a (0..255) taken to level (a * (levels - 1) + 127) // 255, a
    one-bit bitmap (of a bitmap font) to 0 or levels - 1. Returns
    ({code: (width, height, left, top, advance, levels row by row)},
    the codes the font lacks, the line height)."""
    face = freetype.Face(path)
    size_face(face, options)
    mono = levels == 2
    glyphs, missing = {}, []
    for code in codes:
        index = face.get_char_index(code)
        if index == 0:
            missing.append(code)
            continue
        face.load_glyph(index, freetype.FT_LOAD_TARGET_MONO if mono
                        else freetype.FT_LOAD_DEFAULT)
        face.glyph.render(freetype.FT_RENDER_MODE_MONO if mono
                          else freetype.FT_RENDER_MODE_NORMAL)
        bitmap = face.glyph.bitmap
        pitch, rows = abs(bitmap.pitch), bitmap.buffer
        pixels = []
        for y in range(bitmap.rows):
            stored = bitmap.rows - 1 - y if bitmap.pitch < 0 else y
            for x in range(bitmap.width):
                if bitmap.pixel_mode == freetype.FT_PIXEL_MODE_MONO:
                    bit = rows[stored * pitch + x // 8] & (0x80 >> (x % 8))
                    pixels.append(levels - 1 if bit else 0)
                    continue
                a = rows[stored * pitch + x]
                if bitmap.num_grays not in (256, 0, 1):
                    top = bitmap.num_grays - 1
                    a = (a * 255 + top // 2) // top
                pixels.append((a * (levels - 1) + 127) // 255)
        glyphs[code] = (bitmap.width, bitmap.rows, face.glyph.bitmap_left,
                        face.glyph.bitmap_top, face.glyph.advance.x >> 6,
                        tuple(pixels))
    line = face.size.height >> 6
    if not line and glyphs:
        line = glyphs[min(glyphs)][1]
    return glyphs, missing, line


def place_text(glyphs, x, y, text):
    """What drawing `text` (a str) with its pen at (x, y), y the baseline,
    hands over by the GFX placement rule, in order: (x, y, level) for each
    pixel above level 0; and the pen's x after it. Codes without a glyph
    draw nothing and leave the pen."""
    calls = []
    for c in map(ord, text):
        if c not in glyphs:
            continue
        width, height, left, top, advance, pixels = glyphs[c]
        for n, level in enumerate(pixels):
            if level:
                calls.append((x + left + n % width, y + 1 - top + n // width,
                              level))
        x += advance
    return calls, x
