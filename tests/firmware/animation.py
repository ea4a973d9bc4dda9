# SPDX-License-Identifier: MIT
"""The animation that sketch_test.py plays with the sketches whose command
converts --frames, and the check of what such a sketch shows: frames drawn
here, put together into a GIF by ImageMagick (/usr/bin/convert), each with
its own delay. The sketch must show every frame in turn, each as `pixtrate-cli
read` draws that frame's array, and wait after it for the frame's delay
from the header's NAME_delays_ms, which must be the GIF's.
"""
import random
import re
import shutil

import reader_test
from reader_test import Failure, run

MAGICK = "/usr/bin/convert"
WIDTH, HEIGHT = 128, 64
# Hundredths of a second, as a GIF holds them.
DELAYS = [10, 20, 5, 37, 8, 100]


def draw_frame(index, path):
    """A ball bouncing over the ground, a count of frames, a border, and a
    patch of noise, so that a bit out of place anywhere shows."""
    # Imported here, so that --list works without Pillow.
    from PIL import Image, ImageDraw
    image = Image.new("1", (WIDTH, HEIGHT), 1)
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, WIDTH - 1, HEIGHT - 1), outline=0)
    draw.line((0, 56, WIDTH - 1, 56), fill=0)
    x = 10 + 18 * index
    y = 8 + abs(3 - index) * 10
    draw.ellipse((x, y, x + 17, y + 17), fill=0)
    for k in range(index + 1):
        draw.rectangle((4 + 6 * k, 3, 7 + 6 * k, 6), fill=0)
    rng = random.Random(index)
    for dy in range(12):
        for dx in range(16):
            image.putpixel((104 + dx, 40 + dy), rng.randrange(2))
    image.save(path)


def make(work):
    """The GIF of the frames with DELAYS, in `work`."""
    if shutil.which(MAGICK) is None:
        raise Failure(f"{MAGICK} is missing: ImageMagick puts the animation together "
                      "(scripts/install-deps.sh installs it)")
    command = [MAGICK]
    for index, delay in enumerate(DELAYS):
        frame = work / f"frame{index}.png"
        draw_frame(index, frame)
        command += ["-delay", str(delay), frame]
    gif = work / "animation.gif"
    run([*command, "-loop", "0", gif])
    return gif


def delays_ms(code, name):
    """The entries of NAME_delays_ms in a header."""
    match = re.search(rf"{name}_delays_ms\[\]\s*=\s*\{{([^}}]*)\}}", code)
    if match is None:
        raise Failure(f"the header has no {name}_delays_ms")
    return [int(entry, 0) for entry in re.findall(r"\w+", match.group(1))]


def check_screens(args, lines, header, name, layout, work):
    """Every frame in turn, each followed by its delay; returns the number
    of frames."""
    code = header.read_text()
    count = int(re.search(rf"#define {name}_frame_count (\d+)", code).group(1))
    delays = delays_ms(code, name)
    if count != len(DELAYS) or delays != [10 * d for d in DELAYS]:
        raise Failure(f"the header has {count} frames with delays {delays} ms; the GIF has "
                      f"{len(DELAYS)} with {[10 * d for d in DELAYS]}")
    expected = []
    for index, delay in enumerate(delays):
        pam = work / f"frame{index}.pam"
        run([args.cli, "read", header, "--name", f"{name}_{index}", "--layout", layout,
             "-o", pam])
        _, _, rows = reader_test.read_pam(pam)
        expected += [f"screen {WIDTH} {HEIGHT}", *rows]
        if delay:
            expected.append(f"delay {delay}")
    reader_test.compare("animation", lines, expected + ["end"], work)
    return count
