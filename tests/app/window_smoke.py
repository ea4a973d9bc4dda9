#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Starts the real pixtrate binary under Xvfb, finds its window by title,
checks the client area (600 x 400 at screen 216, 0) and the icon the window
gives the window manager, asks it to close the way a window manager does
(WM_DELETE_WINDOW) and checks that it exits with 0.

With --unreadable-image PATH the program is started with PATH, a picture that
cannot be read: the message "load image file" must appear over the window,
which keeps its place; the message is closed before the window. A PATH that
starts with "-" is given after "--".

With --qt-options the program finds the server only through Qt's own
options (-platform xcb -display NAME, no DISPLAY in its environment) and
gets -style=fusion too.

Usage: /usr/bin/python3 window_smoke.py PATH_TO_PIXTRATE [--qt-options]
           [--unreadable-image PATH]
"""
import argparse
import os
import subprocess
import sys

from Xlib import Xatom, display

from x_session import close, exit_problems, mapped_window, start_xvfb, wait_for

MESSAGE_TITLE = "load image file"
ICON_SIDES = (16, 32, 48)  # sizes every desktop asks for, at least


def icon_problems(x, window):
    """_NET_WM_ICON holds width, height and ARGB pixels, one image after
    another; the window should offer the common sizes, each really drawn."""
    prop = window.get_full_property(x.intern_atom("_NET_WM_ICON"),
                                    Xatom.CARDINAL)
    if prop is None:
        return ["the window has no icon (_NET_WM_ICON)"]
    data, images, i = list(prop.value), {}, 0
    while i + 2 <= len(data):
        width, height = data[i], data[i + 1]
        images[(width, height)] = data[i + 2:i + 2 + width * height]
        i += 2 + width * height
    problems = []
    for side in ICON_SIDES:
        pixels = images.get((side, side))
        if pixels is None:
            problems.append("no %dx%d icon among %s" % (side, side, sorted(images)))
        elif len(set(pixels)) < 4 or max(p >> 24 for p in pixels) != 255:
            problems.append("the %dx%d icon is blank" % (side, side))
    return problems



def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--unreadable-image")
    parser.add_argument("--qt-options", action="store_true")
    args = parser.parse_args()
    server, name = start_xvfb()
    app = None
    try:
        env = dict(os.environ, DISPLAY=name, QT_QPA_PLATFORM="xcb")
        command = [args.program]
        if args.qt_options:
            for variable in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
                env.pop(variable, None)
            command += ["-platform", "xcb", "-display", name, "-style=fusion"]
        if args.unreadable_image:
            if args.unreadable_image.startswith("-"):
                command.append("--")
            command.append(args.unreadable_image)
        app = subprocess.Popen(command, env=env)
        x = display.Display(name)
        root = x.screen().root

        window = wait_for(lambda: mapped_window(root, "Pixtrate"), 30,
                          "a mapped window titled Pixtrate")
        failures = []
        if args.unreadable_image:
            message = wait_for(lambda: mapped_window(root, MESSAGE_TITLE), 30,
                               "the message titled " + MESSAGE_TITLE)
            close(x, message)
            wait_for(lambda: mapped_window(root, MESSAGE_TITLE) is None, 30,
                     "the message to close")
        geometry = window.get_geometry()
        origin = window.translate_coords(root, 0, 0)
        position = (-origin.x, -origin.y)
        if (geometry.width, geometry.height) != (600, 400):
            failures.append("client size %dx%d, wanted 600x400"
                            % (geometry.width, geometry.height))
        if position != (216, 0):
            failures.append("client at %s, wanted (216, 0)" % (position,))
        failures += icon_problems(x, window)

        close(x, window)
        failures += exit_problems(app)
        for failure in failures:
            print("FAIL:", failure)
        if failures:
            sys.exit(1)
        print("ok: window 600x400 at (216, 0) with its icon%s, closed with "
              "exit code 0" % (", the message shown and closed"
                               if args.unreadable_image else ""))
    finally:
        if app is not None and app.poll() is None:
            app.kill()
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
