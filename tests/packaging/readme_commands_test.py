#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs every command of one part of the README as it is written, in order,
in a folder of its own laid out like the checkout: the source's files, this
build as build/test, this build's programs first on the PATH, and the
pictures the commands name (logo.png, photo.jpg, boot.gif, icons/*.png...).
Each must exit with 0, so a command that goes stale fails here.

A part is a section (a "## " heading with what lies under it), or one
benchmark command of a section: a section's commands may use what its
earlier commands wrote, never what another section's wrote, and a benchmark
writes nothing that another command reads. So CTest runs the parts side by
side, the benchmarks, the longest commands, each on its own (--list names
the parts).

A command that cannot run in a test is listed in NOT_RUN with the reason; a
listed command that the README no longer shows fails the test too, so the
list stays short. A command that names a part of the build this build does
not have (the benchmarks without -DPIXTRATE_BENCHMARKS=ON) is skipped with
a note. Benchmarks run with BENCHMARK_MIN_TIME=0.01: here it only matters
that they run. In a build under sanitizers (--sanitized) the benchmark
commands are not run: they take minutes there to measure nothing, and the
release build runs them.

Usage: /usr/bin/python3 readme_commands_test.py SOURCE_DIR --list
           [--sanitized]
       /usr/bin/python3 readme_commands_test.py SOURCE_DIR BUILD_DIR WORK_DIR
           PART [--sanitized]
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import time
from pathlib import Path

NOT_RUN = {
    "scripts/run.sh": "starts the window on the desktop and waits for it",
    "scripts/test.sh": "the test command itself, which runs this test",
    "scripts/package.sh": "a whole build of its own; scripts/test.sh runs it "
                          "on its release build and checks the packages",
    "sudo apt install ./build/package/pixtrate_*.deb":
        "installs into this machine, dependencies from the network",
    "sudo apt install ./build/package/pixtrate-cli_*.deb":
        "installs into this machine, dependencies from the network",
}
# Benchmark scripts that exit with 1 when a speed target is missed: that is
# the benchmark's report, not a stale command, and no test judges speed.
TARGET_MISSED_IS_FINE = {
    "/usr/bin/python3 bench/firmware/reader_cycles.py build/test",
    "/usr/bin/python3 bench/cli/convert_many.py build/test",
    "scripts/bench-cli.sh build/test",
}

BLOCK = re.compile(r"^```sh\n(.*?)^```", re.S | re.M)
SECTION = re.compile(r"^## (.*)$", re.M)


def section_name(title):
    """A section's title as a test name: its words, capitalised, joined."""
    return "".join(word[:1].upper() + word[1:]
                   for word in re.findall(r"[A-Za-z0-9]+", title))


def part_name(section, key):
    """The part a command belongs to: its section, or for a benchmark the
    section and the name of the program or script that it runs."""
    if "bench" not in key:
        return section
    program = next(word for word in key.split()
                   if "/" in word and not word.startswith("/usr/bin/"))
    return f"{section}.{Path(program).stem}"


def readme_commands(readme):
    """The commands of the shell blocks, continuation lines joined, each
    as (its part, the text it is known by (no comment, single spaces), the
    line as written)."""
    commands = []
    titles = [(m.start(), section_name(m.group(1)))
              for m in SECTION.finditer(readme)]
    for block in BLOCK.finditer(readme):
        section = next((name for start, name in reversed(titles)
                        if start < block.start()), "Introduction")
        for line in block.group(1).replace("\\\n", " ").splitlines():
            key = " ".join(re.sub(r"\s#.*$", "", line).split())
            if key and not key.startswith("#"):
                commands.append((part_name(section, key), key, line.strip()))
    return commands


def parts_to_run(commands, sanitized):
    """The parts with a command to run, in order."""
    parts = []
    for part, key, _ in commands:
        if key in NOT_RUN or (sanitized and "bench" in key):
            continue
        if part not in parts:
            parts.append(part)
    return parts


def make_pictures(work):
    """The pictures the commands name: a logo with transparency, a splash
    screen, a photo (and a portrait), a colour icon, a sign in black and
    red, a boot animation, and icons one of which is ok_button."""
    # Pillow only here: --list runs whenever CMake configures the tests,
    # which should not need it.
    from PIL import Image, ImageDraw

    logo = Image.new("RGBA", (48, 24), (0, 0, 0, 0))
    ImageDraw.Draw(logo).ellipse((4, 2, 44, 22), fill=(20, 40, 60, 255))
    logo.save(work / "logo.png")
    splash = Image.new("RGB", (256, 128), (240, 240, 240))
    ImageDraw.Draw(splash).rectangle((30, 20, 220, 100), fill=(10, 10, 10))
    splash.save(work / "splash.png")
    photo = Image.new("RGB", (320, 200))
    photo.putdata([((x * 3) % 256, (y * 5) % 256, (x + y) % 256)
                   for y in range(200) for x in range(320)])
    photo.save(work / "photo.jpg", quality=90)
    photo.save(work / "portrait.jpg", quality=90)
    icon = Image.new("RGB", (24, 24), (255, 255, 255))
    ImageDraw.Draw(icon).ellipse((2, 2, 21, 21), fill=(200, 30, 30))
    icon.save(work / "icon.png")
    sign = Image.new("RGB", (40, 16), (255, 255, 255))
    ImageDraw.Draw(sign).rectangle((2, 2, 18, 13), fill=(0, 0, 0))
    ImageDraw.Draw(sign).rectangle((22, 2, 37, 13), fill=(220, 0, 0))
    sign.save(work / "sign.png")
    frames = []
    for i in range(3):
        frame = Image.new("RGB", (128, 64), (255, 255, 255))
        ImageDraw.Draw(frame).ellipse((10 + 30 * i, 10, 40 + 30 * i, 50),
                                      fill=(0, 0, 0))
        frames.append(frame)
    frames[0].save(work / "boot.gif", save_all=True, append_images=frames[1:],
                   duration=100, loop=0)
    (work / "icons").mkdir()
    for name, box in (("ok_button", (2, 2, 13, 13)), ("cancel", (4, 0, 11, 15))):
        icon = Image.new("RGB", (16, 16), (255, 255, 255))
        ImageDraw.Draw(icon).rectangle(box, fill=(0, 0, 0))
        icon.save(work / "icons" / f"{name}.png")


def lay_out(source, build, work):
    """The work folder as the checkout, with this build as build/test."""
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    for entry in source.iterdir():
        if entry.name not in ("build", ".git"):
            (work / entry.name).symlink_to(entry)
    (work / "build").mkdir()
    (work / "build" / "test").symlink_to(build)


def missing_part(command, work):
    """A build/test/... path of the command that this build lacks."""
    for word in shlex.split(command):
        if word.startswith("build/test/") and not (work / word).exists():
            return word
    return None


def main():
    source = Path(sys.argv[1]).resolve()
    commands = readme_commands((source / "README.md").read_text())
    sanitized = "--sanitized" in sys.argv[2:]
    if sys.argv[2] == "--list":
        print("\n".join(parts_to_run(commands, sanitized)))
        return
    build, work = (Path(p).resolve() for p in sys.argv[2:4])
    part = sys.argv[4]
    failures = []
    # Every part checks the list, so that a stale entry fails whichever of
    # them runs.
    shown = {key for _, key, _ in commands}
    for key in NOT_RUN:
        if key not in shown:
            failures.append(f"NOT_RUN lists '{key}', which the README no "
                            "longer shows: remove it")
    if part not in parts_to_run(commands, sanitized):
        failures.append(f"the README has no part {part} with commands")

    lay_out(source, build, work)
    make_pictures(work)
    env = dict(os.environ, BENCHMARK_MIN_TIME="0.01",
               PATH=f"{build / 'app'}{os.pathsep}{os.environ['PATH']}")
    for key, line in ((k, l) for p, k, l in commands if p == part):
        if key in NOT_RUN:
            print(f"not run: {key}  ({NOT_RUN[key]})")
            continue
        missing = missing_part(key, work)
        if missing:
            print(f"skipped: {key}  (this build has no {missing})")
            continue
        if sanitized and "bench" in key:
            print(f"skipped: {key}  (a benchmark, in a sanitizer build)")
            continue
        start = time.monotonic()
        run = subprocess.run(["bash", "-c", line], cwd=work, env=env,
                             capture_output=True, text=True, timeout=900)
        fine = run.returncode == 0 or (
            run.returncode == 1 and key in TARGET_MISSED_IS_FINE
            and "Traceback" not in run.stderr)
        print(f"{'ok' if fine else 'FAIL'} ({run.returncode}, "
              f"{time.monotonic() - start:.1f} s): {key}")
        if not fine:
            failures.append(f"'{key}' exited with {run.returncode}:\n"
                            f"{run.stdout[-2000:]}{run.stderr[-2000:]}")
    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
