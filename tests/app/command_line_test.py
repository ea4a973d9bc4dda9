#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs the real pixtrate binary without any display (no DISPLAY,
WAYLAND_DISPLAY or QT_QPA_PLATFORM): --help, --version and usage errors must
be answered before Qt looks for a display, with the exit status that the
manual page states, and Qt's own options must be taken with their values.

Usage: /usr/bin/python3 command_line_test.py PATH_TO_PIXTRATE MANUAL_PAGE_SOURCE
"""
import os
import re
import subprocess
import sys

USAGE_ERROR = 2  # pixtrate(1), EXIT STATUS
NO_DISPLAY = 1
TRY_HELP = "Try 'pixtrate --help'.\n"

# Arguments, the exit status, and what standard output starts with or the
# one-line error on standard error.
CASES = [
    (["--help"], 0, "Usage: pixtrate", None),
    (["-h", "--bogus"], 0, "Usage: pixtrate", None),
    (["--version"], 0, "pixtrate ", None),
    (["-platform", "offscreen", "-style", "fusion", "-reverse", "--version"],
     0, "pixtrate ", None),
    (["--display", ":7", "-style=fusion", "logo.png", "--help"], 0,
     "Usage: pixtrate", None),
    (["a.png", "b.png"], USAGE_ERROR, None,
     "unexpected argument 'b.png': only one image can be opened"),
    (["--bogus"], USAGE_ERROR, None, "unknown option '--bogus'"),
    (["-version"], USAGE_ERROR, None, "unknown option '-version'"),
    (["logo.png", "-platform"], USAGE_ERROR, None,
     "option '-platform' needs a value"),
    # The value of -qwindowtitle is its title, not --version.
    (["-qwindowtitle", "--version", "--bogus"], USAGE_ERROR, None,
     "unknown option '--bogus'"),
]
# A command line that asks for the window: without a display it is refused
# with a message, not an abort inside Qt.
NO_DISPLAY_CASES = [[], ["logo.png"], ["-style", "fusion", "--", "-x.png"]]


def main():
    program, manual = sys.argv[1], sys.argv[2]
    with open(manual) as page:
        text = page.read()
    status_section = text.split(".SH EXIT STATUS", 1)[-1].split(".SH", 1)[0]
    if not re.search(r"\b%d for a usage error" % USAGE_ERROR, status_section):
        sys.exit("the manual page no longer says %d for a usage error"
                 % USAGE_ERROR)

    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    failures = []
    for args, status, out_start, error in CASES:
        run = subprocess.run([program, *args], env=env, capture_output=True,
                             text=True, timeout=60)
        shown = " ".join(args)
        if run.returncode != status:
            failures.append("%s: exit %d, wanted %d; stderr: %s"
                            % (shown, run.returncode, status, run.stderr))
            continue
        if out_start is not None and not run.stdout.startswith(out_start):
            failures.append("%s: printed %r" % (shown, run.stdout[:80]))
        if out_start is not None and run.stderr:
            failures.append("%s: said %r on standard error" % (shown, run.stderr))
        if error is not None:
            wanted = "pixtrate: %s\n%s" % (error, TRY_HELP)
            if run.stderr != wanted or run.stdout:
                failures.append("%s: said %r, wanted %r"
                                % (shown, run.stderr, wanted))
    for args in NO_DISPLAY_CASES:
        run = subprocess.run([program, *args], env=env, capture_output=True,
                             text=True, timeout=60)
        if (run.returncode != NO_DISPLAY or
                not run.stderr.startswith("pixtrate: there is no display")):
            failures.append("%s: exit %d, said %r" % (" ".join(args),
                                                    run.returncode, run.stderr))
    if not re.search(r"\b%d when there is no display" % NO_DISPLAY,
                     status_section):
        failures.append("the manual page does not say %d without a display"
                        % NO_DISPLAY)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("ok: %d command lines answered without a display" % len(CASES))


if __name__ == "__main__":
    main()
