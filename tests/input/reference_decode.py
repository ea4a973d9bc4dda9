# SPDX-License-Identifier: MIT
"""Independent reference decodes for the input tests.

Usage: /usr/bin/python3 reference_decode.py TOOL OUT_DIR LIST_FILE
TOOL is pillow, tiff2rgba, djpeg or opj_decompress. LIST_FILE holds one image
path per line. For line i, OUT_DIR/i.ref receives the line
"WIDTH HEIGHT MODE DEPTH SOURCE_DEPTH" followed by the picture as RGBA bytes,
rows from the top; a file the tool cannot decode gets no output. DEPTH and
SOURCE_DEPTH are what our reader should report, worked out here from the
file's own header by the format's rules (0 where that is not known).
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from PIL import Image


def png_depths(data):
    if len(data) < 33 or data[:8] != b"\x89PNG\r\n\x1a\n":
        return 0, 0
    bit_depth, colour_type = data[24], data[25]
    has_trns = False
    at = 8
    while at + 8 <= len(data):
        length, name = struct.unpack(">I4s", data[at:at + 8])
        if name == b"tRNS":
            has_trns = True
        if name in (b"IDAT", b"IEND"):
            break
        at += 12 + length
    if colour_type == 2:
        return 24, 24
    if colour_type == 6:
        return 32, 32
    if colour_type == 3:
        return (32 if has_trns else 24), bit_depth
    if colour_type == 0:
        return (32 if has_trns and bit_depth < 8 else 24), bit_depth
    if colour_type == 4:
        return 32, bit_depth
    return 0, 0


def tiff_tags(data):
    """The first directory's tags as {tag: [values]}; {} when unreadable."""
    if len(data) < 16 or data[:2] not in (b"II", b"MM"):
        return {}
    e = "<" if data[:2] == b"II" else ">"
    big = struct.unpack(e + "H", data[2:4])[0] == 43
    sizes = {1: 1, 3: 2, 4: 4, 16: 8}
    codes = {1: "B", 3: "H", 4: "I", 16: "Q"}
    tags = {}
    try:
        if big:
            at = struct.unpack(e + "Q", data[8:16])[0]
            count = struct.unpack(e + "Q", data[at:at + 8])[0]
            at, size, inline = at + 8, 20, 8
        else:
            at = struct.unpack(e + "I", data[4:8])[0]
            count = struct.unpack(e + "H", data[at:at + 2])[0]
            at, size, inline = at + 2, 12, 4
        for i in range(min(count, 4096)):
            entry = data[at + i * size:at + (i + 1) * size]
            tag, kind = struct.unpack(e + "HH", entry[:4])
            if kind not in sizes:
                continue
            n = struct.unpack(e + ("Q" if big else "I"),
                              entry[4:12 if big else 8])[0]
            value = entry[12:] if big else entry[8:]
            if n * sizes[kind] > inline:
                off = struct.unpack(e + ("Q" if big else "I"), value)[0]
                value = data[off:off + n * sizes[kind]]
            tags[tag] = list(struct.unpack(e + codes[kind] * n,
                                           value[:n * sizes[kind]]))
    except (struct.error, IndexError, MemoryError):
        return {}
    return tags


def tiff_depths(data):
    """Samples per pixel times bits per sample of the first directory."""
    tags = tiff_tags(data)
    if not tags and data[:2] not in (b"II", b"MM"):
        return 0, 0
    return 32, tags.get(277, [1])[0] * tags.get(258, [1])[0]


def jpeg_depths(data):
    at = 2
    while at + 4 <= len(data):
        if data[at] != 0xFF:
            at += 1
            continue
        marker = data[at + 1]
        if marker in (0xD8, 0x01, 0xFF) or 0xD0 <= marker <= 0xD7:
            at += 1 if marker == 0xFF else 2
            continue
        length = struct.unpack(">H", data[at + 2:at + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            components = data[at + 9] if at + 9 < len(data) else 0
            return 24, (32 if components == 4 else 24)
        at += 2 + length
    return 0, 0


def gif_depths(data):
    """The first frame's: 32 where it has a transparent index or leaves part
    of the screen uncovered; the source depth is its colour table's bits."""
    if len(data) < 13:
        return 0, 0
    width, height, packed = struct.unpack("<HHB", data[6:11])
    bits = (packed & 7) + 1 if packed & 0x80 else 0
    at = 13 + (3 << ((packed & 7) + 1) if packed & 0x80 else 0)
    transparent = False
    while at < len(data):
        if data[at] == 0x21 and at + 2 < len(data):
            if data[at + 1] == 0xF9 and at + 4 < len(data):
                transparent = bool(data[at + 3] & 1)
            at += 2
            while at < len(data) and data[at]:
                at += 1 + data[at]
            at += 1
        elif data[at] == 0x2C and at + 10 <= len(data):
            left, top, w, h, local = struct.unpack("<HHHHB", data[at + 1:at + 10])
            covers = left == 0 and top == 0 and w >= width and h >= height
            if local & 0x80:
                bits = (local & 7) + 1
            return (32 if transparent or not covers else 24), max(bits, 1)
        else:
            break
    return 0, 0


def webp_depths(data):
    """32 where the file says it has alpha: the VP8X flag, or the lossless
    header's bit; a plain lossy file has none."""
    chunk = data[12:16]
    if chunk == b"VP8X" and len(data) > 20:
        alpha = bool(data[20] & 0x10)
    elif chunk == b"VP8L" and len(data) >= 25:
        alpha = bool(struct.unpack("<I", data[21:25])[0] >> 28 & 1)
    elif chunk == b"VP8 ":
        alpha = False
    else:
        return 0, 0
    return (32, 32) if alpha else (24, 24)


def header_depths(data):
    if data[:6] in (b"GIF87a", b"GIF89a"):
        return gif_depths(data)
    if data[:4] == b"RIFF" and data[8:12] == b"WEBP":
        return webp_depths(data)
    if data[:2] == b"BM" and len(data) >= 30:
        core = struct.unpack("<I", data[14:18])[0] == 12
        return 24, struct.unpack("<H", data[24:26] if core else data[28:30])[0]
    if data[:4] == b"\xff\x4f\xff\x51" and len(data) >= 42:
        components = struct.unpack(">H", data[40:42])[0]
        return 8 * components, 8 * components
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        return png_depths(data)
    if data[:2] in (b"II", b"MM"):
        return tiff_depths(data)
    if data[:2] == b"\xff\xd8":
        return jpeg_depths(data)
    if data[:4] == b"\x00\x00\x01\x00":
        return 32, 0
    if len(data) >= 18 and data[2] in (2, 10):
        return (32 if data[16] == 32 else 24), data[16]
    if len(data) >= 18 and data[2] in (3, 11):  # grey, 16 bits with alpha
        return (32 if data[16] == 16 else 24), data[16]
    return 0, 0


JP2_SIGNATURE = b"\x00\x00\x00\x0cjP  \r\n\x87\n"


def run(command):
    return subprocess.run(command, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, check=False).returncode


def decode(tool, path, scratch):
    """Returns (mode, RGBA bytes, width, height) or None."""
    if tool == "pillow":
        with Image.open(path) as image:
            mode = image.mode
            rgba = image.convert("RGBA")
            return mode, rgba.tobytes(), rgba.width, rgba.height
    out = os.path.join(scratch, "out")
    if tool == "tiff2rgba":
        # The raster libtiff's RGBA reader gives, as it is: alpha stays
        # premultiplied where libtiff premultiplies it.
        out += ".tif"
        if run(["tiff2rgba", "-c", "none", path, out]) != 0:
            return None
        with open(out, "rb") as f:
            written = f.read()
        tags = tiff_tags(written)
        width, height = tags[256][0], tags[257][0]
        data = b"".join(written[o:o + n] for o, n in zip(tags[273], tags[279]))
        if len(data) < 4 * width * height:
            return None
        return "RGBA", data[:4 * width * height], width, height
    if tool == "djpeg":
        out += ".pnm"
        # A file cut short ends with a warning and a picture, as ours does.
        if run(["djpeg", "-dct", "int", "-outfile", out, path]) != 0:
            return None
    elif tool == "opj_decompress":
        out += ".png"
        # It goes by the extension: JP2 files start with their signature
        # box, codestreams with their start marker.
        with open(path, "rb") as f:
            boxes = f.read(12) == JP2_SIGNATURE
        source = os.path.join(scratch, "in.jp2" if boxes else "in.j2k")
        if os.path.lexists(source):
            os.remove(source)
        os.symlink(os.path.abspath(path), source)
        if run(["opj_decompress", "-allow-partial", "-quiet", "-i", source,
                "-o", out]) != 0:
            return None
    else:
        raise SystemExit(f"unknown tool {tool}")
    if not os.path.exists(out):
        return None
    with Image.open(out) as image:
        mode = image.mode
        if mode in ("I;16", "I;16B", "I"):
            return None  # more than 8 bits: not this table's business
        rgba = image.convert("RGBA")
        return mode, rgba.tobytes(), rgba.width, rgba.height


def main():
    tool, out_dir, list_file = sys.argv[1], sys.argv[2], sys.argv[3]
    if tool != "pillow" and shutil.which(tool) is None:
        sys.exit(f"{tool} is not installed")  # the tests then say so
    with open(list_file, encoding="utf-8") as paths, \
            tempfile.TemporaryDirectory() as scratch:
        for index, path in enumerate(line.rstrip("\n") for line in paths):
            for name in os.listdir(scratch):
                os.remove(os.path.join(scratch, name))
            try:
                result = decode(tool, path, scratch)
            except Exception:  # a file the tool refuses has no reference
                continue
            if result is None:
                continue
            mode, data, width, height = result
            with open(path, "rb") as f:
                depth, source_depth = header_depths(f.read())
            with open(os.path.join(out_dir, f"{index}.ref"), "wb") as out:
                out.write(f"{width} {height} {mode} {depth} {source_depth}\n"
                          .encode())
                out.write(data)


if __name__ == "__main__":
    main()
