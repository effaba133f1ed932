#!/usr/bin/python3
"""Writes what assistive tools read from the running player over AT-SPI.

Run inside a private session bus (dbus-run-session) with the program and
an output file as arguments: starts a private X server and the program,
waits until its menu bar and tool buttons are on the accessibility bus,
then writes one line per menu item, button and check box as
"role<TAB>name" (a tab in a name written as \\t) and stops both. Exit
status 2 when the tree never came.
"""
import os
import subprocess
import sys
import time

import pyatspi

LISTED = {"menu item", "check menu item", "radio menu item", "push button", "check box"}


def start_x():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        ch = os.read(read_end, 1)
        if not ch:
            break
        number += ch
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def the_app(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def listed(node, out):
    # Iterative: the tree is walked without recursion.
    stack = [node]
    while stack:
        n = stack.pop()
        role = n.getRoleName()
        if role in LISTED:
            out.append((role, n.name))
        stack.extend(n.getChildAtIndex(i) for i in reversed(range(n.childCount)))
    return out


def main():
    program, output = sys.argv[1], sys.argv[2]
    xvfb, display = start_x()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", SDL_AUDIODRIVER="dummy")
    player = subprocess.Popen([program], env=env, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 30
        items, before = [], None
        while time.monotonic() < deadline:
            try:
                app = the_app("OndrelTG")
                items = listed(app, []) if app is not None else []
            except Exception:  # the tree changes while the window comes up
                items = []
            roles = {role for role, _ in items}
            # Every kind there, and the same listing twice in a row.
            if {"menu item", "push button", "check box"} <= roles and items == before:
                break
            before = items
            time.sleep(0.3)
        else:
            return 2
        with open(output, "w", encoding="utf-8") as out:
            for role, name in items:
                out.write(role + "\t" + name.replace("\t", "\\t") + "\n")
        return 0
    finally:
        for p in (player, xvfb):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


if __name__ == "__main__":
    sys.exit(main())
