#!/usr/bin/env python3
"""Quick checks that the packaging agrees with the game, without building the package:
the manual page documents every option `clawhatch --help` lists (and no other), every
command of `clawhatch prefs`, every exit status and the files; the version is the same in the binary, debian/changelog, the manual
page and the AppStream release; the desktop entry's id, icon and StartupWMClass are the app
id the window uses; debian/copyright is machine-readable with a paragraph for each licence.
desktop-file-validate, appstreamcli and man's warnings run when installed.

    tools/packaging/check_packaging.py --binary build/clawhatch
"""
import argparse
import configparser
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
APP_ID = "com.clawhatch.game"
MAN = os.path.join(ROOT, "packaging", "clawhatch.6")
DESKTOP = os.path.join(ROOT, "packaging", APP_ID + ".desktop")
METAINFO = os.path.join(ROOT, "packaging", APP_ID + ".metainfo.xml")
DEBIAN = os.path.join(ROOT, "debian")

problems = []


def problem(text):
    problems.append(text)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def run(cmd):
    return subprocess.run(cmd, capture_output=True, text=True, timeout=60)


def help_options(binary):
    r = run([binary, "--help"])
    if r.returncode != 0:
        problem("clawhatch --help exited %d" % r.returncode)
    options = set()
    for line in r.stdout.splitlines():
        m = re.match(r"^\s+(?:(-\w), )?(--[a-z][a-z-]*)", line)
        if m:
            options.update(o for o in m.groups() if o)
    if not options:
        problem("clawhatch --help lists no option")
    return options


def man_options(man):
    # Option items: a .TP followed by a line naming it in bold (dashes escaped as \-).
    found = set()
    lines = man.splitlines()
    for i, line in enumerate(lines[:-1]):
        if line.strip() == ".TP" and lines[i + 1].startswith((".B", ".BI", ".BR")):
            item = lines[i + 1].replace("\\-", "-")
            found.update(re.findall(r"(?<![\w-])(--?[a-zA-Z][a-z-]*)", item))
    return found


def check_man(binary):
    man = read(MAN)
    listed, documented = help_options(binary), man_options(man)
    for o in sorted(listed - documented):
        problem("clawhatch.6 does not document %s (clawhatch --help lists it)" % o)
    for o in sorted(documented - listed):
        problem("clawhatch.6 documents %s, which clawhatch --help does not list" % o)
    # The prefs command's verbs, from its own usage.
    r = run([binary, "prefs", "--data-dir", os.devnull])
    verbs = re.findall(r"^  ([a-z][a-z-]*)\b", r.stderr, re.M)
    if not verbs:
        problem("clawhatch prefs printed no command list:\n" + r.stderr)
    prefs = man.split(".SH THE PREFS COMMAND", 1)[-1].split("\n.SH ", 1)[0].replace("\\-", "-")
    for verb in verbs:
        if not re.search(r"^\.TP\n\.BI? %s\b" % re.escape(verb), prefs, re.M):
            problem("clawhatch.6 does not document the prefs command %s" % verb)
    sections = re.findall(r"^\.SH (.+)$", man, re.M)
    for want in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES"):
        if want not in sections:
            problem("clawhatch.6 has no %s section" % want)
    status = man.split(".SH EXIT STATUS", 1)[-1].split("\n.SH ", 1)[0]
    for code in ("0", "1", "2", "3"):
        if not re.search(r"^\.TP\n\.B %s$" % code, status, re.M):
            problem("clawhatch.6 does not give exit status %s" % code)
    files = man.split(".SH FILES", 1)[-1].split("\n.SH ", 1)[0]
    for name in ("prefs.sqlite", "clawhatch.log", "analytics.jsonl", "XDG_CACHE_HOME/clawhatch", "share/clawhatch/assets"):
        if name not in files:
            problem("clawhatch.6 FILES does not name %s" % name)
    for var in ("HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "CLAWHATCH_ASSETS"):
        if not re.search(r"^\.B %s$" % var, man, re.M):
            problem("clawhatch.6 ENVIRONMENT does not name %s" % var)
    if shutil.which("man"):
        env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
        r = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", MAN], env=env,
                           capture_output=True, text=True, timeout=60)
        if r.returncode != 0 or r.stderr.strip():
            problem("man --warnings clawhatch.6: " + r.stderr.strip())
    return man


def check_versions(binary, man):
    r = run([binary, "--version"])
    m = re.fullmatch(r"clawhatch (\S+)\n", r.stdout)
    if r.returncode != 0 or not m:
        problem("clawhatch --version printed %r (status %d)" % (r.stdout, r.returncode))
        return
    version = m.group(1)
    first = read(os.path.join(DEBIAN, "changelog")).splitlines()[0]
    m = re.match(r"clawhatch \(([^)]+)\) ", first)
    if not m or m.group(1).split("-")[0] != version:
        problem("debian/changelog starts with %r, the binary is %s" % (first, version))
    m = re.search(r'^\.TH CLAWHATCH 6 "[^"]*" "clawhatch ([^"]+)"', man, re.M)
    if not m or m.group(1) != version:
        problem("clawhatch.6's .TH line does not carry version %s" % version)
    releases = ET.parse(METAINFO).getroot().findall("./releases/release")
    if not releases or releases[0].get("version") != version:
        problem("the metainfo's newest release is not %s" % version)


def check_desktop():
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(DESKTOP)
    d = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
    for key in ("Icon", "StartupWMClass"):
        if d.get(key) != APP_ID:
            problem("%s: %s is %r, not the app id %s" % (os.path.basename(DESKTOP), key, d.get(key), APP_ID))
    root = ET.parse(METAINFO).getroot()
    if root.findtext("id") != APP_ID or root.findtext("launchable") != APP_ID + ".desktop":
        problem("the metainfo's id or launchable is not %s" % APP_ID)
    if shutil.which("desktop-file-validate"):
        r = run(["desktop-file-validate", DESKTOP])
        if r.returncode != 0 or r.stdout.strip():
            problem("desktop-file-validate: " + r.stdout + r.stderr)
    if shutil.which("appstreamcli"):
        r = run(["appstreamcli", "validate", "--no-net", METAINFO])
        if r.returncode != 0:
            problem("appstreamcli validate: " + r.stdout + r.stderr)


def check_debian():
    control = read(os.path.join(DEBIAN, "control"))
    if not re.search(r"^Section: games$", control, re.M):
        problem("debian/control: the source's Section is not games")
    if "CMAKE_INSTALL_BINDIR=games" not in read(os.path.join(DEBIAN, "rules")):
        problem("debian/rules does not put the game in /usr/games")
    text = read(os.path.join(DEBIAN, "copyright"))
    paragraphs = [p for p in re.split(r"\n\s*\n", text.strip()) if p.strip()]
    if not paragraphs[0].startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"):
        problem("debian/copyright is not in the machine-readable format")
    used, defined = set(), set()
    for p in paragraphs[1:]:
        m = re.search(r"^License: (.+)$", p, re.M)
        if not m:
            problem("debian/copyright: a paragraph without License: " + p.splitlines()[0])
            continue
        if p.startswith("Files:"):
            used.add(m.group(1).strip())
        elif p.startswith("License:") and len(p.splitlines()) > 1:
            defined.add(m.group(1).strip())
    for name in sorted(used - defined):
        problem("debian/copyright: no paragraph gives the text of License %s" % name)
    if not re.search(r"^Files: \*$", text, re.M):
        problem("debian/copyright: no Files: * paragraph covers the rest of the tree")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", required=True)
    a = ap.parse_args()
    man = check_man(a.binary)
    check_versions(a.binary, man)
    check_desktop()
    check_debian()
    for p in problems:
        print("FAIL: " + p)
    if not problems:
        print("packaging agrees with the game")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
