"""Independent reference decodes for the decoder tests, made with Pillow.

Usage: /usr/bin/python3 reference_decode.py OUT_DIR LIST_FILE
LIST_FILE holds one image path per line. For line i, OUT_DIR/i.ref receives
the line "WIDTH HEIGHT MODE" followed by the picture as RGBA bytes, rows from
the top; a file Pillow cannot decode gets no output.
"""
import os
import sys

from PIL import Image


def main():
    out_dir, list_file = sys.argv[1], sys.argv[2]
    with open(list_file, encoding="utf-8") as paths:
        for index, path in enumerate(line.rstrip("\n") for line in paths):
            try:
                with Image.open(path) as image:
                    mode = image.mode
                    rgba = image.convert("RGBA")
                    data = rgba.tobytes()
            except Exception:  # a file Pillow refuses has no reference
                continue
            with open(os.path.join(out_dir, f"{index}.ref"), "wb") as out:
                out.write(f"{rgba.width} {rgba.height} {mode}\n".encode())
                out.write(data)


if __name__ == "__main__":
    main()
