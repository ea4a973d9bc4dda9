#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Drives the real pixtrate binary under Xvfb with real keys and clicks, as
a new user would, through Qt's own save dialog.

Default: start with a 128 x 64 black picture named on the command line; the
title must name it ("wide.png — Pixtrate") and the window must ask the
window manager for its smallest size. Check "keep the aspect ratio", type
2500 into the width field: the picture must be made at 2000 x 1000 (held
at 2000, the height following the 2000). Ctrl+S and Return save under the
name the dialog suggests, wide.h, which must hold the 2000 x 1000 code; a
name typed without a suffix is saved with ".h". Ctrl+Q, pressed in the
width field, must end the program with 0.

--paste-copied-file: start without a picture, put a file on the clipboard
as a file manager's "Copy" does (text/uri-list), press Ctrl+V outside the
fields: the picture must load (the title names it), and Ctrl+Q ends it.

--shots DIR saves screenshots along the way for a person to look at.

Usage: /usr/bin/python3 window_keys.py PATH_TO_PIXTRATE
           [--paste-copied-file] [--shots DIR]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image
from Xlib import X, display, error

from save_smoke import code_problems
from x_session import (ClipboardOwner, Input, exit_problems, mapped_window,
                       min_size, screen_origin, start_xvfb, title, wait_for)


SMALLEST = (380, 268)  # the smallest client size the window asks for
# Client positions of the controls used.
WIDTH_FIELD = (160, 60)
KEEP_ASPECT = (15, 120)
PREVIEW = (227, 47)  # the preview's first pixel
CODE_VIEW = (400, 300)


def black_run(root, left, top):
    """The length of the black run along the preview's first rows."""
    x0, y = left + PREVIEW[0], top + PREVIEW[1] + 10
    pixels = root.get_image(x0, y, 360, 1, X.ZPixmap, 0xFFFFFFFF).data
    run = 0
    while run < 360 and pixels[4 * run:4 * run + 3] == b"\0\0\0":
        run += 1
    return run


class Session:
    def __init__(self, args, folder, command):
        self.args = args
        self.folder = folder
        self.server, self.name = start_xvfb()
        env = dict(os.environ, DISPLAY=self.name, QT_QPA_PLATFORM="xcb")
        # The save dialog starts in the current folder.
        self.app = subprocess.Popen([args.program] + command, env=env,
                                    cwd=folder)
        self.x = display.Display(self.name)
        self.root = self.x.screen().root
        self.keys = Input(self.x)
        self.window = None

    def find_window(self, wanted):
        """Waits for the window, by the title it has once it shows `wanted`
        (a picture named on the command line may be loaded at once)."""
        self.window = wait_for(lambda: self._mapped(wanted), 30,
                               "a mapped window titled " + wanted)
        self.left, self.top = screen_origin(self.window, self.root)

    def _mapped(self, wanted):
        for child in self.root.query_tree().children:
            if title(self.x, child) != wanted:
                continue
            try:
                if child.get_attributes().map_state == X.IsViewable:
                    return child
            except error.BadWindow:
                pass
        return None

    def click(self, at):
        self.keys.click(self.left + at[0], self.top + at[1])

    def click_for_keys(self, at):
        """Clicks and waits until the window has the keyboard: without a
        window manager it takes it only on a click, and a key pressed
        before that goes elsewhere."""
        self.click(at)
        wait_for(lambda: self.x.get_input_focus().focus == self.window, 30,
                 "the window to take the keyboard")

    def wait_title(self, wanted):
        wait_for(lambda: title(self.x, self.window) == wanted, 30,
                 "the title " + wanted)

    def shot(self, name):
        """Saves the screen once the window has stopped changing."""
        if self.args.shots:
            last = []

            def settled():
                grab = self.root.get_image(
                    self.left, self.top, 600, 400, X.ZPixmap,
                    0xFFFFFFFF).data
                same = last == [grab]
                last[:] = [grab]
                return same
            wait_for(settled, 30, "the window to settle")
            os.makedirs(self.args.shots, exist_ok=True)
            subprocess.run(["import", "-display", self.name, "-window",
                            "root", os.path.join(self.args.shots, name)],
                           check=True)

    def save(self, typed=None):
        """Ctrl+S, then Return on the suggested name or on a typed one."""
        self.click_for_keys(WIDTH_FIELD)
        self.keys.key("s", "Control_L")
        dialog = wait_for(
            lambda: mapped_window(self.root, "save code to file"), 30,
            "the save dialog")
        wait_for(lambda: self.x.get_input_focus().focus == dialog, 30,
                 "the save dialog to take the keyboard")
        self.shot("save-dialog.png")
        if typed is not None:
            self.keys.key("a", "Control_L")
            self.keys.type(typed)
        self.keys.key("Return")
        wait_for(lambda: mapped_window(self.root, "save code to file") is None,
                 30, "the save dialog to close")

    def quit_with_ctrl_q(self):
        self.click_for_keys(WIDTH_FIELD)
        self.keys.key("q", "Control_L")
        return exit_problems(self.app)

    def close(self):
        if self.app.poll() is None:
            self.app.kill()
        self.server.terminate()
        self.server.wait()


def read_when_written(path):
    wait_for(lambda: os.path.exists(path), 30, path + " to appear")
    # The file takes its name only once it is completely written.
    with open(path, "rb") as saved:
        return saved.read()


def keep_aspect_and_save(args, folder):
    Image.new("RGB", (128, 64), (0, 0, 0)).save(os.path.join(folder,
                                                             "wide.png"))
    session = Session(args, folder, ["wide.png"])
    failures = []
    try:
        session.find_window("wide.png — Pixtrate")
        if min_size(session.window) != SMALLEST:
            failures.append("smallest size %s, wanted %s"
                            % (min_size(session.window), SMALLEST))
        session.shot("loaded.png")

        session.click(KEEP_ASPECT)
        session.click_for_keys(WIDTH_FIELD)
        session.keys.key("a", "Control_L")
        session.keys.type("2500")
        # 2000 x 1000 fills the preview area, 128 x 64 does not.
        wait_for(lambda: black_run(session.root, session.left,
                                   session.top) >= 300,
                 30, "the picture to be made at its new size")
        session.shot("2000x1000.png")
        session.save()
        code = read_when_written(os.path.join(folder, "wide.h"))
        failures += ["wide.h " + p for p in code_problems(code, 2000, 1000)]

        session.save("sized")
        code = read_when_written(os.path.join(folder, "sized.h"))
        failures += ["sized.h " + p for p in code_problems(code, 2000, 1000)]
        if os.path.exists(os.path.join(folder, "sized")):
            failures.append("saved as 'sized' as well")

        session.window.configure(width=SMALLEST[0], height=SMALLEST[1])
        session.x.sync()
        wait_for(lambda: (session.window.get_geometry().width,
                          session.window.get_geometry().height) == SMALLEST,
                 30, "the window at its smallest size")
        session.shot("smallest.png")
        failures += session.quit_with_ctrl_q()
    finally:
        session.close()
    return failures


def paste_copied_file(args, folder):
    path = os.path.join(folder, "copied.png")
    Image.new("RGB", (40, 20), (0, 0, 0)).save(path)
    session = Session(args, folder, [])
    failures = []
    owner = None
    try:
        session.find_window("Pixtrate")
        uri = "file://" + path.replace(" ", "%20") + "\r\n"
        owner = ClipboardOwner(session.name, "text/uri-list", uri.encode())
        session.click_for_keys(CODE_VIEW)
        session.keys.key("v", "Control_L")
        session.wait_title("copied.png — Pixtrate")
        wait_for(lambda: black_run(session.root, session.left,
                                   session.top) == 40,
                 30, "the 40-pixel preview of the copied file")
        session.shot("pasted.png")
        failures += session.quit_with_ctrl_q()
    finally:
        if owner is not None:
            owner.stop()
        session.close()
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--paste-copied-file", action="store_true")
    parser.add_argument("--shots")
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="pixtrate-keys-")
    try:
        if args.paste_copied_file:
            failures = paste_copied_file(args, folder)
        else:
            failures = keep_aspect_and_save(args, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
