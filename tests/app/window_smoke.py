#!/usr/bin/python3
"""Starts the real pixtrate binary under Xvfb, finds its window by title,
checks the client area (600 x 400 at screen 216, 0), asks it to close the way
a window manager does (WM_DELETE_WINDOW) and checks that it exits with 0.

Usage: /usr/bin/python3 window_smoke.py PATH_TO_PIXTRATE
"""
import os
import subprocess
import sys
import time

from Xlib import X, display, protocol


def start_xvfb():
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
         "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        sys.exit("Xvfb did not start")
    return server, ":" + number


def find_window(root, title):
    for child in root.query_tree().children:
        if child.get_wm_name() == title:
            return child
        found = find_window(child, title)
        if found is not None:
            return found
    return None


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    sys.exit("timed out waiting for " + what)


def main():
    program = sys.argv[1]
    server, name = start_xvfb()
    app = None
    try:
        env = dict(os.environ, DISPLAY=name, QT_QPA_PLATFORM="xcb")
        app = subprocess.Popen([program], env=env)
        x = display.Display(name)
        root = x.screen().root

        def mapped_window():
            window = find_window(root, "Pixtrate")
            if window is None or window.get_attributes().map_state != X.IsViewable:
                return None
            return window

        window = wait_for(mapped_window, 30, "a mapped window titled Pixtrate")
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
