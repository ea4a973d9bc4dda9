#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Saves from the real pixtrate binary under Xvfb with real keys and clicks
and Qt's own save dialog: type a new width, press "save code ..." before the
resize delay is over, and keep the dialog open past it, so that the resize
timer fires inside the dialog's event loop. The file must hold the code that
the window showed when the button was pressed (the 122 x 32 start-up code),
and the new width must be applied after the save; a second save then holds
the 150 x 32 code.

Usage: /usr/bin/python3 save_smoke.py PATH_TO_PIXTRATE
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, display

from x_session import (Input, close, exit_problems, mapped_window,
                       screen_origin, start_xvfb, wait_for)

RESIZE_DELAY = 1.0  # seconds from the last key to the size change
# Client positions of the controls used, and of the preview's first pixel:
# the preview area at (220, 40), its 2-pixel frame, the view at (5, 5).
WIDTH_FIELD = (160, 60)
SAVE_BUTTON = (110, 185)
PREVIEW = (227, 47)


def preview_width(root, left, top):
    """The length of the black run along the preview's middle row."""
    x0, y = left + PREVIEW[0], top + PREVIEW[1] + 16
    pixels = root.get_image(x0, y, 400, 1, X.ZPixmap, 0xFFFFFFFF).data
    run = 0
    while run < 400 and pixels[4 * run:4 * run + 3] == b"\0\0\0":
        run += 1
    return run


def code_problems(data, width, height):
    """What is wrong with a saved file that should hold the code of an
    all-black width x height picture and one more CR LF: every pixel dark,
    so every data byte is 0xFF, bits packed without row padding."""
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        return ["not ASCII text: %r" % data[:48]]
    problems = []
    if not text.endswith("};\r\n\r\n"):
        problems.append("does not end with '};' and two CR LF")
    if text.count("\n") != text.count("\r\n") or text.count("\r") != text.count("\r\n"):
        problems.append("has line breaks other than CR LF")
    lines = text.split("\r\n")
    if len(lines) < 4 or not lines[0].startswith("static ") or not lines[0].endswith("{"):
        return problems + ["does not start with the declaration: %r" % text[:48]]
    header = " 0x%02X, 0x%02X, 0x%02X, 0x%02X," % (
        width & 255, width >> 8, height & 255, height >> 8)
    if lines[1] != header:
        problems.append("size line %r, wanted %r" % (lines[1], header))
    entries = re.findall(r"0x([0-9A-F]{2})", "".join(lines[2:]))
    if len(entries) != (width * height + 7) // 8:
        problems.append("%d data bytes, wanted %d"
                        % (len(entries), (width * height + 7) // 8))
    if any(entry != "FF" for entry in entries):
        problems.append("data bytes other than 0xFF")
    return problems


def main():
    program = sys.argv[1]
    folder = tempfile.mkdtemp(prefix="pixtrate-save-")
    server, name = start_xvfb()
    app = None
    failures = []
    try:
        # The dialog starts in the current folder.
        env = dict(os.environ, DISPLAY=name, QT_QPA_PLATFORM="xcb")
        app = subprocess.Popen([program], env=env, cwd=folder)
        x = display.Display(name)
        root = x.screen().root
        keys = Input(x)
        window = wait_for(lambda: mapped_window(root, "Pixtrate"), 30,
                          "a mapped window titled Pixtrate")
        left, top = screen_origin(window, root)
        wait_for(lambda: preview_width(root, left, top) == 122, 30,
                 "the 122-pixel start-up preview")

        def open_dialog():
            keys.click(left + SAVE_BUTTON[0], top + SAVE_BUTTON[1])
            dialog = wait_for(lambda: mapped_window(root, "save code to file"),
                              30, "the save dialog")
            # Keys go to the window with the input focus; Qt gives it to the
            # dialog once it is shown.
            wait_for(lambda: x.get_input_focus().focus == dialog, 30,
                     "the save dialog to take the keyboard")
            return dialog

        def finish_dialog(dialog, file_name):
            keys.key("a", "Control_L")  # replaces a preset name
            keys.type(file_name)
            keys.key("Return")
            path = os.path.join(folder, file_name)
            wait_for(lambda: os.path.exists(path)
                     and mapped_window(root, "save code to file") is None,
                     30, "the dialog to close and %s to appear" % file_name)
            with open(path, "rb") as saved:
                return saved.read()

        keys.click(left + WIDTH_FIELD[0], top + WIDTH_FIELD[1])
        keys.key("a", "Control_L")
        keys.type("150")
        typed = time.monotonic()
        dialog = open_dialog()
        # The user takes their time: the dialog stays open until well past
        # the resize delay, so the resize timer fires inside its event loop.
        # This wait is the scenario itself, not a wait for something to end.
        time.sleep(max(0.0, typed + RESIZE_DELAY * 1.6 - time.monotonic()))
        first = finish_dialog(dialog, "first.h")
        failures += ["first.h " + p for p in code_problems(first, 122, 32)]

        # The pending width is applied at the timer's next expiry.
        wait_for(lambda: preview_width(root, left, top) == 150, 30,
                 "the 150-pixel preview after the save")
        second = finish_dialog(open_dialog(), "second.h")
        failures += ["second.h " + p for p in code_problems(second, 150, 32)]

        close(x, window)
        failures += exit_problems(app)
        for failure in failures:
            print("FAIL:", failure)
        if failures:
            sys.exit(1)
        print("ok: the save under the running timer wrote the 122 x 32 code, "
              "and the 150 x 32 code after it")
    finally:
        if app is not None and app.poll() is None:
            app.kill()
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
