#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Times `pixtrate-cli read` and measures its peak memory on the inputs
that used to cost it most: a 50 MB array (an 8192 x 8100 picture in the
default layout) and 160 KB of ')={}', which once made the reader look back
to the start of the file for every '= {'. Prints seconds and peak resident
memory against the file's size.

Usage: /usr/bin/python3 bench/cli/read_large.py BUILD_DIR"""
import os
import random
import resource
import subprocess
import sys
import tempfile
import time


def run(cli, args):
    """Wall time in seconds and the child's peak resident memory in bytes."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    start = time.perf_counter()
    done = subprocess.run([cli] + args, capture_output=True)
    seconds = time.perf_counter() - start
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024
    # ru_maxrss of the children is the largest of them so far: measure the
    # larger runs after the smaller ones.
    return seconds, max(peak, before * 1024), done


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/test"
    cli = os.path.join(build, "app", "pixtrate-cli")
    with tempfile.TemporaryDirectory(dir="/dev/shm") as work:
        hostile = os.path.join(work, "hostile.h")
        with open(hostile, "w") as out:
            out.write(")={}" * (160 * 1024 // 4))
        seconds, peak, done = run(cli, ["read", hostile, "-o",
                                        os.path.join(work, "h.pam")])
        print(f"160 KB of ')={{}}': {seconds:.3f} s, peak {peak / 2**20:.1f} MB"
              f" (exit {done.returncode}: {done.stderr.decode().strip()})")

        width, height = 8192, 8100
        big = os.path.join(work, "big.h")
        random.seed(7)
        with open(big, "w", newline="") as out:
            out.write("static const uint8_t PROGMEM imageData[] = {\r\n")
            out.write(f" 0x{width & 255:02X}, 0x{width >> 8:02X},"
                      f" 0x{height & 255:02X}, 0x{height >> 8:02X},\r\n")
            count = (width * height + 7) // 8
            line = " " + " ".join(f"0x{random.randrange(256):02X},"
                                  for _ in range(11)) + "\r\n"
            # Eleven entries a line, as convert writes them; the pattern of
            # one line repeats (the reader's work does not depend on it).
            lines, rest = divmod(count, 11)
            out.write(line * lines)
            out.write(" " + ", ".join("0x00" for _ in range(rest)) + "\r\n};\r\n")
        size = os.path.getsize(big)
        seconds, peak, done = run(cli, ["read", big, "-o",
                                        os.path.join(work, "big.pam")])
        if done.returncode != 0:
            print("read failed:", done.stderr.decode().strip())
            return 1
        print(f"{size / 2**20:.0f} MB array ({width} x {height}): "
              f"{seconds:.2f} s, peak {peak / 2**20:.0f} MB = "
              f"{peak / size:.2f} x the file")
    return 0


if __name__ == "__main__":
    sys.exit(main())
