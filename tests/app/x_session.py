# SPDX-License-Identifier: MIT
"""Helpers for tests that drive the real pixtrate binary in a private Xvfb
server: start the server, find windows by title, wait on conditions, and
send real pointer and key input through the XTEST extension, as a user's
mouse and keyboard would.
"""
import os
import subprocess
import sys
import time

from Xlib import X, XK, error, protocol
from Xlib.ext import xtest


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
        try:
            if child.get_wm_name() == title:
                return child
            found = find_window(child, title)
        except error.BadWindow:  # destroyed while we looked
            continue
        if found is not None:
            return found
    return None


def mapped_window(root, title):
    window = find_window(root, title)
    try:
        if window is None or window.get_attributes().map_state != X.IsViewable:
            return None
    except error.BadWindow:
        return None
    return window


def close(x, window):
    """Asks the window to close the way a window manager does."""
    protocols = x.intern_atom("WM_PROTOCOLS")
    delete = x.intern_atom("WM_DELETE_WINDOW")
    window.send_event(protocol.event.ClientMessage(
        window=window, client_type=protocols,
        data=(32, [delete, X.CurrentTime, 0, 0, 0])))
    x.flush()


def exit_problems(app):
    """What is wrong with how the program ended after its window was asked
    to close: it should exit, with 0."""
    try:
        code = app.wait(timeout=30)
    except subprocess.TimeoutExpired:
        return ["did not exit after WM_DELETE_WINDOW"]
    return [] if code == 0 else ["exit code %d, wanted 0" % code]


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    sys.exit("timed out waiting for " + what)


def screen_origin(window, root):
    """Where the window's client area starts on the screen."""
    origin = window.translate_coords(root, 0, 0)
    return -origin.x, -origin.y


class Input:
    """Pointer and keyboard input through XTEST."""

    def __init__(self, display):
        self.display = display

    def click(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.display, X.ButtonPress, 1)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()

    def key(self, name, *modifiers):
        """Presses and releases the key of a keysym name ("Return", "a"),
        with modifier keysym names held ("Control_L")."""
        held = [self._keycode(m) for m in modifiers]
        code = self._keycode(name)
        shift = self._needs_shift(name, code)
        if shift:
            held.append(self._keycode("Shift_L"))
        for modifier in held:
            xtest.fake_input(self.display, X.KeyPress, modifier)
        xtest.fake_input(self.display, X.KeyPress, code)
        xtest.fake_input(self.display, X.KeyRelease, code)
        for modifier in reversed(held):
            xtest.fake_input(self.display, X.KeyRelease, modifier)
        self.display.sync()

    def type(self, text):
        for char in text:
            self.key(self._keysym_name(char))

    def _keycode(self, name):
        keysym = XK.string_to_keysym(name)
        code = self.display.keysym_to_keycode(keysym)
        if code == 0:
            sys.exit("no key for " + name)
        return code

    def _needs_shift(self, name, code):
        keysym = XK.string_to_keysym(name)
        return (self.display.keycode_to_keysym(code, 0) != keysym
                and self.display.keycode_to_keysym(code, 1) == keysym)

    @staticmethod
    def _keysym_name(char):
        names = {".": "period", "/": "slash", "-": "minus", "_": "underscore",
                 " ": "space", "$": "dollar", "%": "percent"}
        return names.get(char, char)
