#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Times the real pixtrate binary from its start to its first painted window
under Xvfb: best and median of N runs. The window counts as painted once its
contents show more than a handful of colours (the code text and controls);
before Qt's first paint the server shows only the background.

Usage: /usr/bin/python3 scripts/bench-startup.py PATH_TO_PIXTRATE [RUNS]
"""
import os
import statistics
import subprocess
import sys
import time

from Xlib import X, display

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "app"))
from x_session import find_window, start_xvfb  # noqa: E402


def painted(window):
    geometry = window.get_geometry()
    image = window.get_image(0, 0, geometry.width, geometry.height,
                             X.ZPixmap, 0xFFFFFFFF)
    data = image.data
    colours = {bytes(data[i:i + 4]) for i in range(0, len(data), 4 * 97)}
    return len(colours) > 8


def one_run(program, name, root):
    start = time.monotonic()
    app = subprocess.Popen([program], env=dict(os.environ, DISPLAY=name,
                                               QT_QPA_PLATFORM="xcb"))
    try:
        deadline = start + 30
        while time.monotonic() < deadline:
            window = find_window(root, "Pixtrate")
            if (window is not None and
                    window.get_attributes().map_state == X.IsViewable and
                    painted(window)):
                return (time.monotonic() - start) * 1000
            time.sleep(0.001)
        sys.exit("no painted window within 30 s")
    finally:
        app.kill()
        app.wait()


def main():
    program = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    server, name = start_xvfb()
    try:
        root = display.Display(name).screen().root
        times = [one_run(program, name, root) for _ in range(runs)]
    finally:
        server.terminate()
        server.wait()
    print("start-up to first painted window: best %.0f ms, median %.0f ms "
          "(%d runs)" % (min(times), statistics.median(times), runs))


if __name__ == "__main__":
    main()
