# SPDX-License-Identifier: MIT
"""Helpers for tests that drive the real pixtrate binary in a private Xvfb
server: start the server, find windows by title, wait on conditions, and
send real pointer and key input through the XTEST extension, as a user's
mouse and keyboard would.
"""
import os
import subprocess
import sys
import threading
import time

from Xlib import X, XK, Xatom, display, error, protocol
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


def title(x, window):
    """The window's title as the desktop shows it: _NET_WM_NAME, UTF-8."""
    try:
        prop = window.get_full_property(x.intern_atom("_NET_WM_NAME"),
                                        x.intern_atom("UTF8_STRING"))
    except error.BadWindow:
        return None
    return None if prop is None else bytes(prop.value).decode("utf-8")


def min_size(window):
    """The smallest size the window asks the window manager for, or None."""
    hints = window.get_wm_normal_hints()
    if hints is None or not hints.flags & 16:  # PMinSize
        return None
    return hints.min_width, hints.min_height


class ClipboardOwner:
    """Holds the CLIPBOARD selection with one target, as a file manager
    does after "Copy" (text/uri-list), and answers requests for it from a
    connection and thread of its own until stop()."""

    def __init__(self, name, target, data):
        self.x = display.Display(name)
        self.target = self.x.intern_atom(target)
        self.targets = self.x.intern_atom("TARGETS")
        self.clipboard = self.x.intern_atom("CLIPBOARD")
        self.data = data
        self.window = self.x.screen().root.create_window(
            0, 0, 1, 1, 0, X.CopyFromParent)
        self.window.set_selection_owner(self.clipboard, X.CurrentTime)
        self.x.sync()
        self.running = True
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        while self.running:
            while self.x.pending_events():
                event = self.x.next_event()
                if event.type == X.SelectionRequest:
                    self._answer(event)
            time.sleep(0.01)

    def _answer(self, request):
        prop = request.property or request.target
        if request.target == self.targets:
            request.requestor.change_property(
                prop, Xatom.ATOM, 32, [self.targets, self.target])
        elif request.target == self.target:
            request.requestor.change_property(prop, self.target, 8, self.data)
        else:
            prop = X.NONE
        request.requestor.send_event(protocol.event.SelectionNotify(
            time=request.time, requestor=request.requestor,
            selection=request.selection, target=request.target,
            property=prop))
        self.x.flush()

    def stop(self):
        self.running = False
        self.thread.join()
        self.x.close()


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
