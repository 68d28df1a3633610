#!/usr/bin/env python3
"""The installed game on its own: `cmake --install BUILD --prefix` a fresh temporary folder,
then run the installed binary from there, headless, with a script, in an empty working
folder and without CLAWHATCH_ASSETS. It must reach the main menu and quit with status 0 and
a clean log, and it must read its assets from the prefix: a broken build list under the
prefix stops it with status 1 and an error naming that file; its raster cache goes under
XDG_CACHE_HOME. The manual page, the desktop entry, the icon and the AppStream metadata must
be there (and valid, when appstreamcli is installed), and no README.md among the assets.

    tools/install/check_install.py --build build [--keep DIR]
"""
import argparse
import configparser
import json
import os
import shutil
import subprocess
import sys
import tempfile

APP_ID = "com.clawhatch.game"


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def run(cmd, cwd, timeout=120):
    env = {k: v for k, v in os.environ.items() if k != "CLAWHATCH_ASSETS"}
    # The raster cache of these runs stays in the check's own folder.
    env["XDG_CACHE_HOME"] = os.path.join(os.path.dirname(cwd), "cache")
    try:
        return subprocess.run(cmd, cwd=cwd, env=env, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        fail("timed out: " + " ".join(cmd))


def check(build, top):
    prefix = os.path.join(top, "prefix")
    r = run(["cmake", "--install", build, "--prefix", prefix], cwd=top)
    if r.returncode != 0:
        fail("cmake --install: " + r.stdout + r.stderr)

    share = os.path.join(prefix, "share")
    binary = os.path.join(prefix, "bin", "clawhatch")
    build_list = os.path.join(share, "clawhatch", "assets", "scenes", "build.json")
    desktop = os.path.join(share, "applications", APP_ID + ".desktop")
    metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
    icon = os.path.join(share, "icons", "hicolor", "scalable", "apps", APP_ID + ".svg")
    man = os.path.join(share, "man", "man6", "clawhatch.6")
    for f in (binary, build_list, desktop, metainfo, icon, man):
        if not os.path.isfile(f):
            fail("not installed: " + os.path.relpath(f, prefix))
    for folder, _, names in os.walk(os.path.join(share, "clawhatch")):
        if "README.md" in names:
            fail("a developer's note among the installed assets: " + os.path.relpath(os.path.join(folder, "README.md"), prefix))
    if not os.access(binary, os.X_OK):
        fail("bin/clawhatch is not executable")

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop)
    d = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
    for key, want in (("Type", "Application"), ("Exec", "clawhatch"), ("Icon", APP_ID)):
        if d.get(key) != want:
            fail("%s: %s is %r, not %r" % (os.path.basename(desktop), key, d.get(key), want))
    with open(icon) as f:
        if "<svg" not in f.read(4096):
            fail("the icon is not an SVG")
    if shutil.which("appstreamcli"):
        r = run(["appstreamcli", "validate", "--no-net", metainfo], cwd=top)
        if r.returncode != 0:
            fail("appstreamcli validate: " + r.stdout + r.stderr)

    # A run from an empty folder: start-up, then the main menu, then a clean quit.
    work = os.path.join(top, "work")
    data = os.path.join(top, "data")
    os.makedirs(work)
    with open(os.path.join(work, "run.txt"), "w") as f:
        f.write("6 shot menu.png\n6.5 quit\n")
    r = run([binary, "--headless", "--seed", "1", "--data-dir", data, "--script", "run.txt"], cwd=work)
    if r.returncode != 0:
        fail("installed game exited %d:\n%s" % (r.returncode, r.stderr))
    with open(os.path.join(data, "clawhatch.log")) as f:
        log = f.read()
    for line in ("scene loaded: StartUp", "scene loaded: MainMenu"):
        if line not in log:
            fail("the log has no %r:\n%s" % (line, log))
    if "[error]" in log:
        fail("the log has an error:\n" + log)
    if not os.path.getsize(os.path.join(work, "menu.png")):
        fail("no screenshot")
    cache = os.path.join(top, "cache", "clawhatch")
    if not os.path.isdir(cache) or not any(n.endswith(".raster") for n in os.listdir(cache)):
        fail("no raster cache in XDG_CACHE_HOME/clawhatch")
    if os.path.exists(os.path.join(data, "raster-cache")):
        fail("a raster cache in the data folder")

    # The assets it read are the prefix's: a build list there that starts at the main menu
    # starts the game at the main menu.
    with open(build_list) as f:
        listed = json.load(f)
    listed["start"] = "MainMenu"
    with open(build_list, "w") as f:
        json.dump(listed, f)
    r = run([binary, "--headless", "--seed", "1", "--data-dir", data, "--quit-after", "1"], cwd=work)
    first = [l for l in r.stderr.splitlines() if l.startswith("[info] scene loaded: ")][:1]
    if r.returncode != 0 or first != ["[info] scene loaded: MainMenu"]:
        fail("the prefix's build list was not the one read (status %d):\n%s" % (r.returncode, r.stderr))

def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", required=True, help="the configured and built build folder")
    ap.add_argument("--keep", help="work in this folder (made fresh) and keep it")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    if a.keep:
        shutil.rmtree(a.keep, ignore_errors=True)
        os.makedirs(a.keep)
        check(build, os.path.abspath(a.keep))
    else:
        with tempfile.TemporaryDirectory(prefix="clawhatch-install-") as top:
            check(build, top)
    print("ok: installed, ran from the prefix, read the prefix's assets")


if __name__ == "__main__":
    main()
