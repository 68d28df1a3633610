#!/usr/bin/env python3
"""Moves the game's X11 window to the top left and resizes it once it appears, so that the desktop build draws as many
pixels as the browser's canvas.

usage: resize_window.py WIDTH HEIGHT [TITLE]   (DISPLAY names the X server)
"""
import ctypes
import ctypes.util
import subprocess
import sys
import time


def find(title):
    out = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if parts and parts[0].startswith("0x") and '"%s"' % title in line:
            return int(parts[0], 16)
    return None


def main():
    w, h = int(sys.argv[1]), int(sys.argv[2])
    title = sys.argv[3] if len(sys.argv) > 3 else "Clawhatch"
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("resize_window.py: no X display")
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        win = find(title)
        if win:
            x11.XMoveResizeWindow(display, win, 0, 0, w, h)
            x11.XFlush(display)
            x11.XCloseDisplay(display)
            return
        time.sleep(0.01)
    sys.exit("resize_window.py: no window titled " + title)


if __name__ == "__main__":
    main()
