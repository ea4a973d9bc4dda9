#!/usr/bin/python3
"""Starts the real pixtrate binary under Xvfb, finds its window by title,
checks the client area (600 x 400 at screen 216, 0), asks it to close the way
a window manager does (WM_DELETE_WINDOW) and checks that it exits with 0.

Usage: /usr/bin/python3 window_smoke.py PATH_TO_PIXTRATE
"""
import os
import subprocess
import sys

from Xlib import X, display, protocol

from x_session import mapped_window, start_xvfb, wait_for


def main():
    program = sys.argv[1]
    server, name = start_xvfb()
    app = None
    try:
        env = dict(os.environ, DISPLAY=name, QT_QPA_PLATFORM="xcb")
        app = subprocess.Popen([program], env=env)
        x = display.Display(name)
        root = x.screen().root

        window = wait_for(lambda: mapped_window(root, "Pixtrate"), 30,
                          "a mapped window titled Pixtrate")
        geometry = window.get_geometry()
        origin = window.translate_coords(root, 0, 0)
        position = (-origin.x, -origin.y)
        failures = []
        if (geometry.width, geometry.height) != (600, 400):
            failures.append("client size %dx%d, wanted 600x400"
                            % (geometry.width, geometry.height))
        if position != (216, 0):
            failures.append("client at %s, wanted (216, 0)" % (position,))

        protocols = x.intern_atom("WM_PROTOCOLS")
        delete = x.intern_atom("WM_DELETE_WINDOW")
        window.send_event(protocol.event.ClientMessage(
            window=window, client_type=protocols,
            data=(32, [delete, X.CurrentTime, 0, 0, 0])))
        x.flush()
        try:
            code = app.wait(timeout=30)
        except subprocess.TimeoutExpired:
            failures.append("did not exit after WM_DELETE_WINDOW")
            code = None
        if code not in (0, None):
            failures.append("exit code %d, wanted 0" % code)
        for failure in failures:
            print("FAIL:", failure)
        if failures:
            sys.exit(1)
        print("ok: window 600x400 at (216, 0), closed with exit code 0")
    finally:
        if app is not None and app.poll() is None:
            app.kill()
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
