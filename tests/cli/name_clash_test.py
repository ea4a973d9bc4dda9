#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Holds the names that pixtrate-cli refuses for arrays against avr-gcc and
avr-libc:

- every name refused as "already used by HEADER" is HEADER's: a macro it
  defines or a word of its declarations, for chips of four families
  (pixtrate_image.h: a word of the file);
- every name that <stdint.h>, <avr/pgmspace.h> and pixtrate_image.h define
  for every chip avr-gcc knows, and that breaks the declaration of an array
  (as C or as C++, for the ATmega328P), is refused;
- pixtrate-cli convert --name refuses each of them with exit 2 and a
  message that names the header.

Usage: /usr/bin/python3 name_clash_test.py PIXTRATE_CLI PRINT_TAKEN_NAMES
           AVR_GCC FIRMWARE_DIR WORK_DIR
"""
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

# An ATmega, an ATtiny, a large ATmega and an XMEGA.
CHIPS = ["atmega328p", "attiny85", "atmega2560", "atxmega128a1"]
ALL_HEADERS = ('#include <stdint.h>\n#include <avr/pgmspace.h>\n'
               '#include "pixtrate_image.h"\n')
WORD = re.compile(r"\b[A-Za-z_][A-Za-z0-9_]*\b")


def reserved(name):
    return "__" in name or re.match(r"_[A-Z]", name) is not None


def chips(avr_gcc):
    """Every chip avr-gcc knows (not the architecture names avr2, ...)."""
    text = subprocess.run([avr_gcc, "--target-help"], capture_output=True,
                          text=True).stdout
    listed = text.split("Known MCU names:", 1)[1].split("\n\n", 1)[0].split()
    return [chip for chip in listed if not chip.startswith("avr")]


def defined_macros(avr_gcc, chip, source, work, include_dir):
    """The macros that `source` defines for `chip`, but for the compiler's
    own (AVR and reserved names); None when avr-libc does not know the
    chip."""
    unit = work / f"macros-{chip}.c"
    unit.write_text(source)
    run = subprocess.run([avr_gcc, f"-mmcu={chip}", f"-I{include_dir}", "-dM",
                          "-E", str(unit)], capture_output=True, text=True)
    if run.returncode != 0:
        return None
    names = {line.split()[1].split("(")[0] for line in run.stdout.splitlines()}
    return {n for n in names if not reserved(n)} - {"AVR"}


def declared_words(avr_gcc, chip, source, work, include_dir):
    """The words of the declarations that `source` brings in."""
    unit = work / "unit.c"
    unit.write_text(source)
    text = subprocess.run([avr_gcc, f"-mmcu={chip}", f"-I{include_dir}", "-E",
                           str(unit)], check=True, capture_output=True,
                          text=True).stdout
    # Words of the code, not of strings (asm templates) or line markers.
    code = re.sub(r'"(\\.|[^"\\])*"', " ", "\n".join(
        line for line in text.splitlines() if not line.startswith("#")))
    return set(WORD.findall(code))


def defined_names(avr_gcc, chip, source, work, include_dir):
    return (defined_macros(avr_gcc, chip, source, work, include_dir)
            | declared_words(avr_gcc, chip, source, work, include_dir))


def breaks_an_array(avr_gcc, name, work, include_dir):
    unit = work / "array.c"
    unit.write_text(
        "#include <stdint.h>\n#include <avr/pgmspace.h>\n"
        '#include "pixtrate_image.h"\n'
        f"static const uint8_t PROGMEM {name}[] = {{1}};\n"
        f"const uint8_t *first(void) {{ return {name}; }}\n")
    for language in ("c", "c++"):
        if subprocess.run([avr_gcc, "-x", language, "-mmcu=atmega328p",
                           f"-I{include_dir}", "-c", str(unit), "-o",
                           "/dev/null"], capture_output=True).returncode != 0:
            return True
    return False


def main():
    cli, printer, avr_gcc, firmware, work = sys.argv[1:6]
    firmware, work = Path(firmware), Path(work)
    work.mkdir(parents=True, exist_ok=True)
    listed = {}
    for line in subprocess.run([printer], check=True, capture_output=True,
                               text=True).stdout.splitlines():
        header, name = line.split()
        listed[name] = header
    failures = []

    # Each listed name is its header's.
    ours = set(WORD.findall((firmware / "pixtrate_image.h").read_text()))
    for header in sorted(set(listed.values())):
        names = {n for n, h in listed.items() if h == header}
        if header.startswith("<"):
            for chip in CHIPS:
                missing = names - defined_names(
                    avr_gcc, chip, f"#include {header}\n", work, firmware)
                if missing:
                    failures.append(f"{header} for the {chip} has none of "
                                    f"{sorted(missing)}")
        elif names - ours:
            failures.append(f"{header} has none of {sorted(names - ours)}")

    # Every name of the headers that breaks an array is listed: the words of
    # the declarations (the same for every chip) and the macros that every
    # chip has.
    common_macros, known = None, 0
    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        per_chip = list(pool.map(
            lambda chip: defined_macros(avr_gcc, chip, ALL_HEADERS, work,
                                        firmware), chips(avr_gcc)))
    for macros in per_chip:
        if macros is not None:
            known += 1
            common_macros = (macros if common_macros is None
                             else common_macros & macros)
    if known < 100:
        failures.append(f"avr-gcc and avr-libc know only {known} chips")
    everywhere = (declared_words(avr_gcc, CHIPS[0], ALL_HEADERS, work, firmware)
                  | (common_macros or set()))
    keywords = {"char", "const", "extern", "int", "return", "signed",
                "static", "typedef", "unsigned", "void", "struct", "if", "for",
                "do", "while", "inline", "bool", "true", "false", "asm",
                "volatile", "else", "continue"}
    for name in ("PROGMEM", "uint8_t"):  # the check itself must see a clash
        if not breaks_an_array(avr_gcc, name, work, firmware):
            failures.append(f"an array named {name} compiled: the check is broken")
    unlisted = sorted(n for n in everywhere - set(listed) - keywords
                      if not reserved(n))
    for name in unlisted:
        if breaks_an_array(avr_gcc, name, work, firmware):
            failures.append(f"{name} breaks an array but is not refused")

    # pixtrate-cli refuses each listed name, naming its header.
    for name, header in sorted(listed.items()):
        run = subprocess.run([cli, "convert", str(work / "none.png"), "--name",
                              name], capture_output=True, text=True)
        wanted = f"'{name}' is already used by {header}"
        if run.returncode != 2 or wanted not in run.stderr:
            failures.append(f"--name {name}: exit {run.returncode}, "
                            f"{run.stderr.strip()!r}")

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print(f"ok: {len(listed)} names refused, each its header's; "
          f"{len(unlisted)} other names of the headers checked")


if __name__ == "__main__":
    main()
