# SPDX-License-Identifier: MIT
"""Makes the 128 x 64 pictures of bench/pack/pictures/ on which the packed
array format is measured (pack_sizes.py): text, logos, icons, line art and
photos, the kinds of picture small displays show. The PNG files are kept in
the repository so that the measurement is the same everywhere; run this only
to make them again.

Usage: /usr/bin/python3 bench/pack/make_pictures.py [CORPUS_DIR]
(needs Pillow and the DejaVu fonts; the photos come from the public image
suites, by default ../shared/corpus beside the checkout, and are skipped with
a message when that folder is missing).
"""
import math
import random
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

HERE = Path(__file__).resolve().parent
OUT = HERE / "pictures"
W, H = 128, 64
FONTS = Path("/usr/share/fonts/truetype/dejavu")


def font(name, size):
    return ImageFont.truetype(str(FONTS / name), size)


def canvas(background=255):
    image = Image.new("L", (W, H), background)
    draw = ImageDraw.Draw(image)
    return image, draw


def crisp(draw):
    # Display fonts are drawn without smoothing: every pixel is on or off.
    draw.fontmode = "1"
    return draw


def text_menu():
    image, draw = canvas()
    crisp(draw)
    small = font("DejaVuSans.ttf", 10)
    draw.text((4, 0), "Settings", font=font("DejaVuSans-Bold.ttf", 11), fill=0)
    draw.line((0, 13, W - 1, 13), fill=0)
    for row, item in enumerate(("Brightness", "Sound", "Clock", "About")):
        y = 16 + row * 12
        if row == 1:
            draw.rectangle((0, y, W - 1, y + 11), fill=0)
            draw.text((4, y), item, font=small, fill=255)
            draw.text((100, y), "On", font=small, fill=255)
        else:
            draw.text((4, y), item, font=small, fill=0)
            draw.text((108, y), ">", font=small, fill=0)
    return image


def text_clock():
    image, draw = canvas()
    crisp(draw)
    draw.text((6, 2), "12:34", font=font("DejaVuSansMono-Bold.ttf", 36), fill=0)
    draw.text((10, 48), "Tue 16 Dec  21.5 C", font=font("DejaVuSans.ttf", 10), fill=0)
    return image


def text_paragraph():
    image, draw = canvas()
    crisp(draw)
    lines = ("The quick brown fox", "jumps over the lazy", "dog. Pack my box with",
             "five dozen liquor jugs.", "0123456789 +-*/=()")
    for row, line in enumerate(lines):
        draw.text((1, row * 12), line, font=font("DejaVuSansCondensed.ttf", 10), fill=0)
    return image


def text_smooth():
    """Large anti-aliased text, as a title screen drawn in a paint program."""
    image, draw = canvas()
    draw.text((4, 4), "Hello", font=font("DejaVuSerif-Bold.ttf", 30), fill=0)
    draw.text((4, 40), "world", font=font("DejaVuSerif-Italic.ttf", 18), fill=0)
    return image


def status_screen():
    image, draw = canvas()
    crisp(draw)
    draw.rectangle((100, 2, 122, 10), outline=0)
    draw.rectangle((123, 4, 125, 8), fill=0)
    draw.rectangle((102, 4, 114, 8), fill=0)
    for bar in range(4):
        draw.rectangle((4 + bar * 4, 10 - bar * 2, 6 + bar * 4, 10), fill=0)
    draw.line((0, 14, W - 1, 14), fill=0)
    small = font("DejaVuSans.ttf", 10)
    draw.text((4, 18), "Temp", font=small, fill=0)
    draw.text((50, 16), "23.7", font=font("DejaVuSans-Bold.ttf", 14), fill=0)
    draw.text((4, 34), "Humidity", font=small, fill=0)
    draw.text((70, 32), "41 %", font=font("DejaVuSans-Bold.ttf", 14), fill=0)
    draw.rectangle((4, 52, 123, 60), outline=0)
    draw.rectangle((6, 54, 80, 58), fill=0)
    return image


def logo_ring():
    image, draw = canvas()
    draw.ellipse((4, 4, 60, 60), outline=0, width=6)
    draw.polygon(((20, 44), (32, 14), (44, 44)), fill=0)
    draw.text((66, 14), "ACME", font=font("DejaVuSans-Bold.ttf", 20), fill=0)
    draw.text((68, 38), "labs", font=font("DejaVuSans.ttf", 14), fill=0)
    return image


def logo_banner():
    image, draw = canvas()
    crisp(draw)
    draw.rectangle((0, 18, W - 1, 45), fill=0)
    draw.text((10, 18), "PIXTRATE", font=font("DejaVuSans-Bold.ttf", 22), fill=255)
    draw.text((30, 50), "version 0.2", font=font("DejaVuSans.ttf", 10), fill=0)
    return image


def logo_star():
    image, draw = canvas()
    points = []
    for k in range(10):
        angle = -math.pi / 2 + k * math.pi / 5
        radius = 30 if k % 2 == 0 else 12
        points.append((64 + radius * math.cos(angle), 33 + radius * math.sin(angle)))
    draw.polygon(points, fill=0)
    draw.ellipse((50, 19, 78, 47), outline=255, width=2)
    return image


def logo_corner():
    """Mostly empty: a small mark in a corner, as a logo over a blank screen."""
    image, draw = canvas()
    draw.rectangle((104, 44, 123, 59), fill=0)
    draw.text((107, 45), "ok", font=font("DejaVuSans-Bold.ttf", 11), fill=255)
    return image


def icon(draw, kind, x, y, size):
    s = size - 1
    if kind == 0:
        draw.ellipse((x, y, x + s, y + s), outline=0, width=2)
    elif kind == 1:
        draw.rectangle((x + 1, y + 1, x + s - 1, y + s - 1), fill=0)
    elif kind == 2:
        draw.polygon(((x, y + s), (x + s / 2, y), (x + s, y + s)), outline=0)
    elif kind == 3:
        draw.line((x, y, x + s, y + s), fill=0, width=2)
        draw.line((x, y + s, x + s, y), fill=0, width=2)
    elif kind == 4:
        draw.rectangle((x, y + s // 3, x + s, y + s), outline=0)
        draw.polygon(((x, y + s // 3), (x + s / 2, y), (x + s, y + s // 3)), fill=0)
    elif kind == 5:
        for r in range(1, size // 2, 3):
            draw.ellipse((x + s / 2 - r, y + s / 2 - r, x + s / 2 + r, y + s / 2 + r), outline=0)
    elif kind == 6:
        draw.pieslice((x, y, x + s, y + s), 30, 330, fill=0)
    else:
        draw.rectangle((x + s // 3, y, x + 2 * s // 3, y + s), fill=0)
        draw.rectangle((x, y + s // 3, x + s, y + 2 * s // 3), fill=0)


def icon_grid():
    image, draw = canvas()
    for row in range(4):
        for column in range(8):
            icon(draw, (row * 3 + column) % 8, column * 16 + 1, row * 16 + 1, 14)
    return image


def icons_large():
    image, draw = canvas()
    crisp(draw)
    for k, kind in enumerate((4, 6, 7)):
        icon(draw, kind, 8 + k * 42, 6, 32)
    small = font("DejaVuSans.ttf", 9)
    for k, label in enumerate(("Home", "Play", "Add")):
        draw.text((12 + k * 42, 46), label, font=small, fill=0)
    return image


def line_chart():
    image, draw = canvas()
    draw.line((10, 2, 10, 56), fill=0)
    draw.line((10, 56, 126, 56), fill=0)
    for x in range(10, 127, 12):
        draw.line((x, 56, x, 58), fill=0)
        for y in range(4, 56, 4):
            draw.point((x, y), fill=0)
    rng = random.Random(5)
    level, points = 30.0, []
    for x in range(11, 127, 3):
        level = min(52, max(6, level + rng.uniform(-6, 6)))
        points.append((x, level))
    draw.line(points, fill=0, width=1)
    return image


def maze():
    image, draw = canvas()
    cells_x, cells_y, step = 21, 10, 6
    rng = random.Random(7)
    seen = {(0, 0)}
    stack = [(0, 0)]
    open_walls = set()
    while stack:
        x, y = stack[-1]
        choices = [(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                   if 0 <= x + dx < cells_x and 0 <= y + dy < cells_y and (x + dx, y + dy) not in seen]
        if not choices:
            stack.pop()
            continue
        nxt = rng.choice(choices)
        open_walls.add(frozenset(((x, y), nxt)))
        seen.add(nxt)
        stack.append(nxt)
    ox, oy = 1, 2
    for y in range(cells_y):
        for x in range(cells_x):
            left, top = ox + x * step, oy + y * step
            if frozenset(((x, y), (x + 1, y))) not in open_walls:
                draw.line((left + step, top, left + step, top + step), fill=0)
            if frozenset(((x, y), (x, y + 1))) not in open_walls:
                draw.line((left, top + step, left + step, top + step), fill=0)
    draw.line((ox, oy, ox + cells_x * step, oy), fill=0)
    draw.line((ox, oy, ox, oy + cells_y * step), fill=0)
    return image


def spiral():
    image, draw = canvas()
    points = []
    for k in range(900):
        angle = k * 0.05
        radius = 1 + angle * 1.9
        points.append((64 + radius * math.cos(angle), 32 + 0.9 * radius * math.sin(angle)))
    draw.line(points, fill=0, width=1)
    return image


def gauge():
    image, draw = canvas()
    draw.arc((14, 6, 114, 106), 180, 360, fill=0, width=3)
    for k in range(11):
        angle = math.pi + k * math.pi / 10
        inner, outer = 40, 48
        draw.line((64 + inner * math.cos(angle), 56 + inner * math.sin(angle),
                   64 + outer * math.cos(angle), 56 + outer * math.sin(angle)), fill=0, width=2)
    draw.line((64, 56, 64 + 36 * math.cos(math.pi * 1.3), 56 + 36 * math.sin(math.pi * 1.3)),
              fill=0, width=3)
    draw.ellipse((59, 51, 69, 61), fill=0)
    return image


def buttons():
    image, draw = canvas()
    crisp(draw)
    draw.rectangle((0, 0, W - 1, H - 1), outline=0)
    draw.text((6, 4), "Save changes?", font=font("DejaVuSans-Bold.ttf", 11), fill=0)
    draw.rounded_rectangle((8, 30, 58, 52), radius=5, fill=0)
    draw.text((22, 34), "Yes", font=font("DejaVuSans.ttf", 12), fill=255)
    draw.rounded_rectangle((70, 30, 120, 52), radius=5, outline=0, width=2)
    draw.text((86, 34), "No", font=font("DejaVuSans.ttf", 12), fill=0)
    return image


def checker_bars():
    """Coarse regular patterns: checkerboard, stripes, a grey ramp drawn as
    hatching."""
    image, draw = canvas()
    for y in range(0, 32, 8):
        for x in range(0, 64, 8):
            if (x + y) // 8 % 2 == 0:
                draw.rectangle((x, y, x + 7, y + 7), fill=0)
    for x in range(64, 128, 4):
        draw.rectangle((x, 0, x + 1, 31), fill=0)
    for k in range(16):
        for y in range(32 + k % 2, 64, 2 + k // 4):
            draw.line((k * 8, y, k * 8 + 7, y), fill=0)
    return image


def corpus_crop(corpus, relative, box=None, mode="L"):
    """A corner of a picture of the public suites, cut to 2:1 and brought to
    128 x 64."""
    def make():
        path = Path(corpus) / relative
        if not path.is_file():
            return None
        picture = Image.open(path)
        picture.load()
        picture = picture.convert("RGB")
        if box:
            picture = picture.crop(box)
        width, height = picture.size
        if width > 2 * height:
            side = 2 * height
            picture = picture.crop(((width - side) // 2, 0, (width - side) // 2 + side, height))
        else:
            side = width // 2
            picture = picture.crop((0, (height - side) // 2, width, (height - side) // 2 + side))
        return picture.resize((W, H), Image.LANCZOS).convert(mode)
    return make


def main():
    corpus = sys.argv[1] if len(sys.argv) > 1 else str(HERE.parents[2] / "shared" / "corpus")
    pictures = {
        "text-menu": text_menu, "text-clock": text_clock, "text-paragraph": text_paragraph,
        "text-smooth": text_smooth, "text-status": status_screen,
        "logo-ring": logo_ring, "logo-banner": logo_banner, "logo-star": logo_star,
        "logo-corner": logo_corner,
        "icon-grid": icon_grid, "icons-large": icons_large,
        "line-chart": line_chart, "line-maze": maze, "line-spiral": spiral,
        "line-gauge": gauge, "line-dialog": buttons, "line-patterns": checker_bars,
        # Scans of black-and-white pages and photos (libtiff's sample pictures,
    # CC0); the halftone and the photos are dithered by pack_sizes.py.
        "scan-fax": corpus_crop(corpus, "tiff/libtiffpic/fax2d.tif", (300, 560, 556, 688)),
        "scan-halftone": corpus_crop(corpus, "tiff/libtiffpic/jim___ah.tif", (40, 200, 640, 500)),
        "photo-cat": corpus_crop(corpus, "tiff/libtiffpic/ycbcr-cat.tif", mode="RGB"),
        "photo-jello": corpus_crop(corpus, "tiff/libtiffpic/jello.tif", mode="RGB"),
        "photo-pins": corpus_crop(corpus, "tiff/libtiffpic/strike.tif", mode="RGB"),
        "photo-quadrics": corpus_crop(corpus, "tiff/libtiffpic/quad-jpeg.tif", mode="RGB"),
        "photo-poster": corpus_crop(corpus, "tiff/libtiffpic/cramps.tif", mode="RGB"),
        "photo-zack": corpus_crop(corpus, "tiff/libtiffpic/zackthecat.tif", mode="RGB"),
    }
    OUT.mkdir(exist_ok=True)
    for name, make in pictures.items():
        picture = make()
        if picture is None:
            print(f"skipped {name}: the public image suites are not in {corpus}")
            continue
        picture.save(OUT / f"{name}.png", optimize=True)
        print(f"{name}.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
