# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Pixtrate developers
"""PlatformIO pre-build script: converts every PNG file in the project's
pictures/ folder with one pixtrate-cli call into pictures.h in the build
folder, which it adds to the include path. The header is made again only
when a picture is newer than it, or when the pictures or the options have
changed since. Each array is named after its file (ship-small.png:
ship_small; xbm, msb-rows and pages add ship_small_width and
ship_small_height).

In platformio.ini:
    extra_scripts = pre:pixtrate_pictures.py
    custom_pixtrate_options = --layout msb-rows   ; any convert options
    custom_pixtrate_cli = /path/to/pixtrate-cli   ; default: from the PATH
"""
import shlex
import subprocess
import sys
from pathlib import Path

Import("env")  # noqa: F821 (PlatformIO provides Import and env)

pictures = sorted(Path(env.subst("$PROJECT_DIR"), "pictures").glob("*.png"))
header_dir = Path(env.subst("$BUILD_DIR"), "pictures")
header = header_dir / "pictures.h"
cli = env.GetProjectOption("custom_pixtrate_cli", "pixtrate-cli")
command = [cli, "convert", *map(str, pictures),
           *shlex.split(env.GetProjectOption("custom_pixtrate_options", "")),
           "--header", "-o", str(header)]

# The command that made the header; a different one makes it again.
made_by = header_dir / "pictures.cmd"
up_to_date = (header.exists() and made_by.exists()
              and made_by.read_text() == shlex.join(command)
              and all(p.stat().st_mtime <= header.stat().st_mtime for p in pictures))
if pictures and not up_to_date:
    header_dir.mkdir(parents=True, exist_ok=True)
    print(f"pixtrate: converting {len(pictures)} pictures into {header}")
    if subprocess.run(command).returncode != 0:
        sys.exit("pixtrate: pixtrate-cli could not convert the pictures")
    made_by.write_text(shlex.join(command))

env.Append(CPPPATH=[str(header_dir)])
