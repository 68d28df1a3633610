#!/usr/bin/env python3
"""Assembles the browser build's site folder.

usage: site.py --build BUILD_DIR --source SOURCE_DIR --out SITE_DIR

Copies the page (web/), the game (clawhatch.js, .wasm, .data), the font, the
mascot art and the icons rendered from the game's SVG art; stamps the file
sizes into boot.js and the file list and build version into the service
worker; writes a .gz and a .br twin beside each file that compresses, for
hosts that can serve them. Files of an earlier build that are no longer part
of the site are removed.
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

FONT = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"
GAME = ["clawhatch.js", "clawhatch.wasm", "clawhatch.data"]
ICONS = [180, 192, 512]
COMPRESSED = (".html", ".js", ".wasm", ".data", ".svg", ".ttf", ".webmanifest", ".json", ".css")


def die(msg):
    sys.exit("site.py: " + msg)


def newer(target, *sources):
    if not os.path.exists(target):
        return True
    t = os.path.getmtime(target)
    return any(os.path.getmtime(s) > t for s in sources)


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def icon_tool(source, build):
    src = os.path.join(source, "tools/web/icon.cpp")
    exe = os.path.join(build, "host", "icon")
    if newer(exe, src):
        os.makedirs(os.path.dirname(exe), exist_ok=True)
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2", "SDL2_image"],
                               check=True, capture_output=True, text=True).stdout.split()
        subprocess.run(["g++", "-std=c++20", "-O2", "-o", exe, src] + flags, check=True)
    return exe


def compress(path):
    with open(path, "rb") as f:
        data = f.read()
    gz = gzip.compress(data, 9, mtime=0)
    if len(gz) < len(data):
        write_if_changed(path + ".gz", gz)
    brotli = shutil.which("brotli")
    if brotli and newer(path + ".br", path):
        subprocess.run([brotli, "-q", "11", "-f", "-o", path + ".br", path], check=True)
        if os.path.getsize(path + ".br") >= len(data):
            os.remove(path + ".br")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    out = a.out
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    os.makedirs(os.path.join(out, "fonts"), exist_ok=True)

    files = {}  # site path -> source file
    page = os.path.join(a.source, "web")
    for name in sorted(os.listdir(page)):
        if os.path.isfile(os.path.join(page, name)):
            files[name] = os.path.join(page, name)
    # The manifest's screenshots (tools/web/screenshots.mjs --manifest): for an install
    # prompt only, so the service worker does not keep them.
    shots = os.path.join(page, "screenshots")
    if os.path.isdir(shots):
        os.makedirs(os.path.join(out, "screenshots"), exist_ok=True)
        for name in sorted(os.listdir(shots)):
            if name.endswith(".png"):
                files["screenshots/" + name] = os.path.join(shots, name)
    for name in GAME:
        p = os.path.join(a.build, name)
        if not os.path.isfile(p):
            die("%s is missing: build the clawhatch target first" % p)
        files[name] = p
    if not os.path.isfile(FONT):
        die(FONT + " is missing (install fonts-quicksand)")
    files["fonts/Quicksand-Bold.ttf"] = FONT
    files["mascot.svg"] = os.path.join(a.source, "assets/sprites/frontend/mascot.svg")

    stamped = {"boot.js", "sw.js"}
    for rel, src in files.items():
        if rel in stamped:
            continue
        dst = os.path.join(out, rel)
        if newer(dst, src) or os.path.getsize(dst) != os.path.getsize(src):
            shutil.copyfile(src, dst)

    tool = icon_tool(a.source, a.build)
    art = [os.path.join(a.source, "assets/sprites", p)
           for p in ("ui/bg_violet.svg", "ui/tile_glow.svg", "frontend/mascot.svg")]
    for n in ICONS:
        rel = "icons/icon-%d.png" % n
        dst = os.path.join(out, rel)
        if newer(dst, tool, *art):
            subprocess.run([tool, os.path.join(a.source, "assets"), dst, str(n)], check=True)
        files[rel] = dst

    # Raw sizes for the progress bar (a compressed download reports decoded bytes).
    sizes = {n: os.path.getsize(os.path.join(out, n)) for n in GAME + ["fonts/Quicksand-Bold.ttf"]}
    with open(files["boot.js"], encoding="utf-8") as f:
        boot = f.read()
    if "/*@SIZES@*/null" not in boot:
        die("boot.js lacks its /*@SIZES@*/null marker")
    boot = boot.replace("/*@SIZES@*/null", json.dumps(sizes, sort_keys=True))
    write_if_changed(os.path.join(out, "boot.js"), boot.encode("utf-8"))

    # The service worker caches every file of this build under a name that changes with it.
    # Each file's SHA-256 is listed too: the worker takes the page's own downloads only when
    # they are this build's files.
    listed = sorted(r for r in files if r != "sw.js" and not r.startswith("screenshots/"))
    digest = hashlib.sha256()
    sums = {}
    for rel in listed:
        with open(os.path.join(out, rel), "rb") as f:
            sums[rel] = hashlib.sha256(f.read())
        digest.update(rel.encode() + b"\0" + sums[rel].digest())
    version = digest.hexdigest()[:16]
    manifest = {"./": sums["index.html"].hexdigest()}
    manifest.update((rel, sums[rel].hexdigest()) for rel in listed)
    with open(files["sw.js"], encoding="utf-8") as f:
        sw = f.read()
    for marker in ("@VERSION@", "/*@FILES@*/{}"):
        if marker not in sw:
            die("sw.js lacks its %s marker" % marker)
    sw = sw.replace("@VERSION@", version).replace("/*@FILES@*/{}", json.dumps(manifest, indent=1))
    write_if_changed(os.path.join(out, "sw.js"), sw.encode("utf-8"))

    keep = set(files) | {"sw.js"}
    for rel in sorted(keep):
        if rel.endswith(COMPRESSED):
            compress(os.path.join(out, rel))
    keep |= {r + ext for r in keep for ext in (".gz", ".br")}
    for root, _, names in os.walk(out):
        for name in names:
            rel = os.path.relpath(os.path.join(root, name), out)
            if rel not in keep:
                os.remove(os.path.join(root, name))
    print("site: %s (build %s)" % (out, version))


if __name__ == "__main__":
    main()
