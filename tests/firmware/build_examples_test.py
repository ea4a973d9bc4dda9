# SPDX-License-Identifier: MIT
"""Runs the build examples of examples/ as a firmware project uses them, with
this build's pixtrate-cli: the Makefile and the CMake project of
examples/avr (each picture's header made on the first build, made again only
when its picture changes, the firmware built with avr-gcc), the PlatformIO
pre-build script of examples/platformio (under a stand-in for PlatformIO's
construction environment), and checks that the README shows these files as
they are.

Usage (CTest runs one case per test; see CMakeLists.txt):
  /usr/bin/python3 build_examples_test.py --list
  /usr/bin/python3 build_examples_test.py CASE --cli PIXTRATE_CLI --work DIR
      [--avr-gxx PATH] [--make PATH] [--cmake PATH]
Exit status 0 when the case passes, 1 otherwise.
"""
import argparse
import configparser
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

import reader_test
import sketch_test
from reader_test import Failure, run

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
EXAMPLES = ROOT / "examples"

# What examples/avr makes of each picture: the array named after the file,
# the splash screen a dithered full screen in the SSD1306's own layout.
AVR_HEADERS = {"logo": [], "splash": ["-W", "128", "-H", "64", "--dither", "atkinson",
                                      "--layout", "pages"]}
# A time well before any build of the test, so that a build's own files are
# always newer.
LONG_AGO = 1_000_000_000


def copy_example(name, work):
    target = work / name
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(EXAMPLES / name, target)
    return target


def same_bytes(actual, expected, what):
    if actual.read_bytes() != expected.read_bytes():
        raise Failure(f"{what}: {actual} differs from {expected}")


def wait_for_file_clock(project, moment):
    """Files get their times from the kernel's coarse clock, which can be a
    tick behind time.time(): a header made at once could come out older than
    a picture stamped `moment` and be made again by the next build. Waits
    until a file written now is newer."""
    probe = project / ".clock-probe"
    while True:
        probe.write_bytes(b"")
        if probe.stat().st_mtime > moment:
            probe.unlink()
            return
        time.sleep(0.001)


def check_avr_build(args, project, header_dir, build):
    """Builds examples/avr three times with `build`: from scratch; after one
    picture changed (only its header is made again); and with nothing
    changed (nothing is made)."""
    expected_dir = project / "expected"
    expected_dir.mkdir()
    for name, options in AVR_HEADERS.items():
        run([args.cli, "convert", project / "pictures" / f"{name}.png", "--header", "--name", name,
             *options, "-o", expected_dir / f"{name}.h"])

    build()
    elf = next(project.rglob("firmware.elf"))
    for name in AVR_HEADERS:
        same_bytes(header_dir / f"{name}.h", expected_dir / f"{name}.h", f"first build, {name}")

    # Every file as if made long ago, then the logo changed now. Ninja keeps
    # the times of the first build in its log and compares a custom
    # command's inputs with those, so "now" must come after them.
    files = [path for path in project.rglob("*") if path.is_file()]
    first_build = max(path.stat().st_mtime for path in files)
    for path in files:
        os.utime(path, (LONG_AGO, LONG_AGO))
    now = max(time.time(), first_build + 0.001)
    os.utime(project / "pictures" / "logo.png", (now, now))
    wait_for_file_clock(project, now)
    output = build()
    remade = sorted(name for name in AVR_HEADERS
                    if (header_dir / f"{name}.h").stat().st_mtime != LONG_AGO)
    if remade != ["logo"]:
        raise Failure(f"after logo.png changed, the build made {remade} again, not ['logo']:\n"
                      + output)
    if elf.stat().st_mtime == LONG_AGO:
        raise Failure("after logo.png changed, the firmware was not built again")
    same_bytes(header_dir / "logo.h", expected_dir / "logo.h", "logo made again")

    times = {path: path.stat().st_mtime_ns for path in project.rglob("*") if path.is_file()}
    output = build()
    touched = [str(path) for path, ns in times.items() if path.stat().st_mtime_ns != ns]
    if "convert" in output or any(p.endswith((".h", ".elf")) for p in touched):
        raise Failure(f"with nothing changed, the build still did something: {touched}\n"
                      + output)


def case_makefile(args, work):
    project = copy_example("avr", work)

    def build():
        result = subprocess.run([args.make, f"PIXTRATE_CLI={args.cli}",
                                 f"PIXTRATE_INCLUDE={ROOT / 'firmware'}"],
                                cwd=project, capture_output=True)
        if result.returncode != 0:
            raise Failure("make failed:\n" + result.stdout.decode() + result.stderr.decode())
        return result.stdout.decode()

    check_avr_build(args, project, project / "pictures", build)


def case_cmake(args, work):
    project = copy_example("avr", work)
    build_dir = project / "build"
    run([args.cmake, "-S", project, "-B", build_dir, "-G", "Ninja", f"-DPIXTRATE_CLI={args.cli}",
         f"-DPIXTRATE_INCLUDE={ROOT / 'firmware'}"])

    def build():
        return run([args.cmake, "--build", build_dir]).stdout.decode()

    check_avr_build(args, project, build_dir / "pictures", build)


class PlatformioEnv:
    """The part of PlatformIO's construction environment that the script
    uses, as PlatformIO documents it."""

    def __init__(self, project, build_dir, options):
        self.variables = {"$PROJECT_DIR": str(project), "$BUILD_DIR": str(build_dir)}
        self.options = options
        self.include_path = []

    def subst(self, text):
        for name, value in self.variables.items():
            text = text.replace(name, value)
        return text

    def GetProjectOption(self, name, default=None):  # noqa: N802 (PlatformIO's name)
        return self.options.get(name, default)

    def Append(self, CPPPATH=()):  # noqa: N802,N803
        self.include_path += CPPPATH


def run_platformio_script(script, env):
    namespace = {"__file__": str(script), "__name__": "SCons.Script"}
    namespace["Import"] = lambda name: namespace.__setitem__(name, env)
    exec(compile(script.read_text(), str(script), "exec"), namespace)


def case_platformio(args, work):
    project = copy_example("platformio", work)
    config = configparser.ConfigParser(inline_comment_prefixes=(";",))
    config.read(project / "platformio.ini")
    section = config["env:uno"]
    script = project / section["extra_scripts"].removeprefix("pre:")
    options = {"custom_pixtrate_options": section["custom_pixtrate_options"],
               "custom_pixtrate_cli": args.cli}
    build_dir = project / ".pio" / "build" / "uno"
    header = build_dir / "pictures" / "pictures.h"
    pictures = sorted((project / "pictures").glob("*.png"))
    expected = work / "expected" / header.name
    expected.parent.mkdir(exist_ok=True)

    def convert_all(layout_options):
        run([args.cli, "convert", *pictures, *layout_options.split(), "--header", "-o",
             expected])

    def run_script():
        env = PlatformioEnv(project, build_dir, options)
        run_platformio_script(script, env)
        if env.include_path != [str(header.parent)]:
            raise Failure(f"the script added {env.include_path} to the include path")
        return header.stat().st_mtime_ns

    first = run_script()
    convert_all(options["custom_pixtrate_options"])
    same_bytes(header, expected, "pictures.h")
    if run_script() != first:
        raise Failure("with nothing changed, the script made pictures.h again")

    for path in [*header.parent.iterdir(), *pictures]:
        os.utime(path, (LONG_AGO, LONG_AGO))
    os.utime(pictures[-1], (LONG_AGO + 100, LONG_AGO + 100))
    if run_script() == LONG_AGO * 10**9:
        raise Failure(f"after {pictures[-1].name} changed, pictures.h was not made again")

    options["custom_pixtrate_options"] = "--layout xbm"
    run_script()
    convert_all("--layout xbm")
    same_bytes(header, expected, "pictures.h after the options changed")

    # The project's program with the header the script made.
    options["custom_pixtrate_options"] = section["custom_pixtrate_options"]
    run_script()
    run([args.avr_gxx, *sketch_test.ARDUINO_FLAGS, f"-I{sketch_test.STAND_INS}",
         f"-I{HERE}", f"-I{header.parent}", project / "src" / "main.cpp",
         *sorted(sketch_test.STAND_INS.glob("*.cpp")), "-o", work / "platformio.elf"])


README_EXAMPLE = re.compile(r"<!-- example: (\S+) -->\n+```[a-z+]*\n(.*?)```", re.S)


def case_readme(args, work):
    """Every code block of the README marked `<!-- example: PATH -->` is
    part of that file, as it is."""
    readme = (ROOT / "README.md").read_text()
    blocks = README_EXAMPLE.findall(readme)
    if len(blocks) != readme.count("<!-- example:"):
        raise Failure("a README example marker is not followed by a code block")
    shown = set()
    for path, block in blocks:
        text = (ROOT / path).read_text()
        if not block or not (text.startswith(block) or f"\n{block}" in text):
            raise Failure(f"the README's example from {path} is not the file's text:\n{block}")
        shown.add(path)
    wanted = {str(p.relative_to(ROOT)) for p in EXAMPLES.rglob("*")
              if p.suffix in (".ino", ".py", ".ini") or p.name in ("Makefile", "CMakeLists.txt")}
    if wanted - shown:
        raise Failure(f"the README shows nothing of {sorted(wanted - shown)}")


CASES = {"Makefile": case_makefile, "CMake": case_cmake, "PlatformIO": case_platformio,
         "Readme": case_readme}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", nargs="?")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--cli")
    parser.add_argument("--work")
    parser.add_argument("--avr-gxx", default="avr-g++")
    parser.add_argument("--make", default="make")
    parser.add_argument("--cmake", default="cmake")
    args = parser.parse_args()
    if args.list:
        print(";".join(CASES))
        return 0
    work = Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    try:
        CASES[args.case](args, work)
    except Failure as failure:
        print(f"FAIL: {args.case}: {failure}")
        return 1
    print(f"ok: {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
