# SPDX-License-Identifier: MIT
"""What the firmware test scripts share: their command line (the case, the
CLI, the work folder and the tools) and how a case's outcome is reported to
CTest (0 passed, 1 failed, 77 skipped)."""
import argparse
from pathlib import Path

SKIP = 77

# The tools a case may build and run with, and where they are by default.
TOOLS = (("--avr-gcc", "avr-gcc"), ("--avr-gxx", "avr-g++"),
         ("--simavr", "simavr"), ("--cc", "gcc"), ("--cxx", "g++"),
         ("--host-flags", ""))


class Skip(Exception):
    pass


class Failure(Exception):
    pass


def arguments(targets=False, corpus=False, extra=()):
    """The command line: [TARGET] CASE --cli --work [--corpus] and the tools,
    with the options in `extra` (default None)."""
    parser = argparse.ArgumentParser()
    if targets:
        parser.add_argument("target", choices=["avr", "host"])
    parser.add_argument("case", nargs="?")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--cli")
    parser.add_argument("--work")
    if corpus:
        parser.add_argument("--corpus", default="")
    for name, default in TOOLS:
        parser.add_argument(name, default=default)
    for name in extra:
        parser.add_argument(name)
    return parser.parse_args()


def run_case(args, cases, check):
    """With --list, prints the cases' names for CTest; otherwise runs
    check(case, work) for the case named, in its work folder, and turns
    what it raises into the exit status."""
    if args.list:
        print(";".join(cases))
        return 0
    work = Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    try:
        check(cases[args.case], work)
    except Skip as reason:
        print(f"skipped: {reason}")
        return SKIP
    except Failure as failure:
        print(f"FAIL: {args.case}: {failure}")
        return 1
    return 0
