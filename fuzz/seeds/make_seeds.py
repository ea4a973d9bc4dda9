# SPDX-License-Identifier: MIT
"""Makes the GIF and WebP seed files of the fuzz targets, which the reader
comparison tests also read with Pillow. Every file is small and shows
something a reader must handle: frames smaller than the screen, each
disposal, transparency, local colour tables, interlacing, lossy and
lossless WebP with and without alpha, animations, files cut short.

Run from this folder: /usr/bin/python3 make_seeds.py
"""
from PIL import Image, ImageDraw


def picture(w, h, mode="RGB", shift=0):
    image = Image.new(mode, (w, h))
    pixels = image.load()
    for y in range(h):
        for x in range(w):
            r, g, b = (x * 37 + shift) % 256, (y * 53 + shift) % 256, (x * y + shift) % 256
            pixels[x, y] = (r, g, b) if mode == "RGB" else (r, g, b, 255 if (x + y) % 3 else 0)
    return image


def frames(count, w, h, mode="RGB"):
    result = []
    for i in range(count):
        image = Image.new(mode, (w, h), (20 * i, 0, 0, 255) if mode == "RGBA" else (20 * i, 0, 0))
        draw = ImageDraw.Draw(image)
        draw.rectangle([i * 3, i * 2, i * 3 + w // 3, i * 2 + h // 3], fill=(255, 255 - 40 * i, 40 * i))
        if mode == "RGBA":
            draw.rectangle([w - 6 - i, 0, w - 1 - i, 5], fill=(0, 0, 0, 0))
        result.append(image)
    return result


def main():
    # GIF: still, palette of 2 colours, interlaced, with a transparent index.
    picture(17, 11).convert("P").save("gif/still_17x11.gif")
    Image.new("1", (9, 5), 1).save("gif/two_colours_9x5.gif")
    picture(23, 19).convert("P").save("gif/interlaced_23x19.gif", interlace=True)
    picture(12, 8, "RGBA").save("gif/transparent_12x8.gif", transparency=0)
    for disposal in range(4):
        first, *rest = frames(4, 24, 16)
        first.save(f"gif/anim_dispose{disposal}_24x16.gif", save_all=True,
                   append_images=rest, duration=[30, 50, 70, 90], loop=0,
                   disposal=disposal)
    first, *rest = frames(3, 20, 14, "RGBA")
    first.save("gif/anim_alpha_20x14.gif", save_all=True, append_images=rest,
               duration=40, disposal=2, transparency=0)
    # WebP: lossless and lossy, with and without alpha, animated.
    picture(15, 9).save("webp/lossless_15x9.webp", lossless=True)
    picture(15, 9, "RGBA").save("webp/lossless_alpha_15x9.webp", lossless=True)
    picture(32, 21).save("webp/lossy_32x21.webp", quality=80)
    picture(32, 21, "RGBA").save("webp/lossy_alpha_32x21.webp", quality=80)
    first, *rest = frames(4, 26, 18)
    first.save("webp/anim_26x18.webp", save_all=True, append_images=rest,
               duration=[30, 50, 70, 90], lossless=True)
    first, *rest = frames(3, 22, 12, "RGBA")
    first.save("webp/anim_alpha_lossy_22x12.webp", save_all=True,
               append_images=rest, duration=60, quality=70)
    # Files cut short in the middle of their pixels.
    for name in ("gif/interlaced_23x19.gif", "webp/lossy_32x21.webp",
                 "webp/anim_26x18.webp"):
        data = open(name, "rb").read()
        cut = name.replace(".", "_cut.", 1)
        open(cut, "wb").write(data[: len(data) * 2 // 3])


if __name__ == "__main__":
    main()
