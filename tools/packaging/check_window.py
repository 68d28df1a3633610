#!/usr/bin/env python3
"""The game's window as a desktop sees it (xprop on the running game's X11 window): its
WM_CLASS is the launcher's StartupWMClass, both halves, and it carries a 128x128 icon drawn
from the game's art (not blank). Needs DISPLAY (./test gives one through Xvfb), xprop and
xwininfo; exits 77 (skipped) without them.

    tools/packaging/check_window.py --binary build/clawhatch
"""
import argparse
import configparser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DESKTOP = os.path.join(ROOT, "packaging", "com.clawhatch.game.desktop")
SKIP = 77


def window_of(pid):
    """The id of the X11 window whose _NET_WM_PID is pid, or None."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    for wid in re.findall(r"^\s+(0x[0-9a-f]+) \"Clawhatch\"", tree, re.M):
        r = subprocess.run(["xprop", "-id", wid, "_NET_WM_PID"], capture_output=True, text=True)
        if r.stdout.strip().endswith("= %d" % pid):
            return wid
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", required=True)
    a = ap.parse_args()
    if not os.environ.get("DISPLAY") or not shutil.which("xprop") or not shutil.which("xwininfo"):
        print("skipped: needs DISPLAY, xprop and xwininfo")
        return SKIP
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(DESKTOP)
    want = entry["Desktop Entry"].get("StartupWMClass")
    if not want:
        print("FAIL: the desktop entry has no StartupWMClass")
        return 1
    env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_VIDEO_")}
    env.pop("CLAWHATCH_ASSETS", None)
    with tempfile.TemporaryDirectory() as tmp:
        env["XDG_CACHE_HOME"] = os.path.join(tmp, "cache")
        game = subprocess.Popen([a.binary, "--data-dir", os.path.join(tmp, "data"), "--quit-after", "30"], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            wid = None
            deadline = time.monotonic() + 20
            while wid is None and time.monotonic() < deadline and game.poll() is None:
                time.sleep(0.2)
                wid = window_of(game.pid)
            if wid is None:
                print("FAIL: no window of the game appeared")
                return 1
            props = subprocess.run(["xprop", "-id", wid, "WM_CLASS", "_NET_WM_ICON"], capture_output=True,
                                   text=True).stdout
        finally:
            game.kill()
            game.wait()
    failures = []
    m = re.search(r'^WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"$', props, re.M)
    if not m or m.groups() != (want, want):
        failures.append("WM_CLASS is %s, the launcher's StartupWMClass %s" % (m.groups() if m else "unset", want))
    icon = re.search(r"Icon \((\d+) x (\d+)\):\n((?:\t.*\n?)*)", props)
    if not icon:
        failures.append("the window has no _NET_WM_ICON")
    elif (icon.group(1), icon.group(2)) != ("128", "128"):
        failures.append("the icon is %sx%s, not 128x128" % (icon.group(1), icon.group(2)))
    elif not icon.group(3).strip():
        failures.append("the icon is blank")
    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("window class %s and a 128x128 icon, as the launcher expects" % want)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
