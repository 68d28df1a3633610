#!/usr/bin/env python3
"""Record what a build of the game does in a fixed set of seeded, scripted headless sessions,
and compare two recordings byte for byte.

    tools/behaviour/behaviour.py record BINARY OUT [--assets DIR] [--jobs N] [--only NAME,...]
    tools/behaviour/behaviour.py compare A B
    tools/behaviour/behaviour.py check BINARY_A BINARY_B [--keep DIR]    # record both, compare

Every session runs with TZ=UTC, a fixed --clock and --seed, in its own folder (the working
folder, so the scripts' shots and dumps land there) with its own --data-dir. A recording
keeps, per session: the exit status, stdout, stderr, the data folder's files (clawhatch.log,
analytics.jsonl, ...), every dump and screenshot, the save as SQL (prefs.sql) and as the
game's own `prefs list` (prefs.txt). The store's file itself is not compared (its pages are
not a behaviour). Compare masks only what changes from run to run: the memory figures of
the autoplay's status lines and the recording's own folder in paths. Exit 0: the same;
1: the first differing lines of each file that differs are printed.

BINARY finds its own assets (build/assets) unless --assets or CLAWHATCH_ASSETS is given."""
import argparse
import concurrent.futures
import difflib
import json
import os
import pathlib
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

CLOCK = "2026-12-22T08:30:00"

POPUP = "Canvas/EggRewardPopUp/EggPanel/"


def steps(*lines):
    return "".join(line + "\n" for line in lines)


def every_few(seconds, end, name):
    out = []
    t = seconds
    while t <= end:
        out += [f"{t:g} shot {name}{t:g}.png", f"{t:g} dump {name}{t:g}.json"]
        t += seconds
    return out


# name: (arguments, prefs to set before the run, script or None)
SESSIONS = {
    # Start-up, the main menu, the daily reward the autoplay claims, loading, the machine
    # selection and the claw scene's first drops.
    "journey": (["--seed", "3", "--autoplay", "--quit-after", "170"], {},
                steps(*every_few(10, 160, "j"))),
    # The front end by hand, offline: the menu, the daily reward claimed, Play, machine 1, a
    # drop that catches a four-star egg (its panel closed), back through the claw scene's menu and the selection screen
    # to the menu, the quit dialog refused.
    "front_end": (["--seed", "7", "--offline"], {},
                  steps("1 shot f1.png", "3.9 dump f1.json", "4.1 shot f2.png", "4.1 dump f2.json",
                        "6 tap 210 905", "6.5 shot f3.png", "7 dump f3.json", "7.2 tap 360 745",
                        "7.8 shot f4.png", "9 click Canvas/play", "11 shot f5.png", "13.1 dump f6.json",
                        "14 click Canvas/Machines/button1", "16.1 shot f7.png", "16.1 dump f7.json",
                        "20 click Canvas/DownMovement", "28 shot f8.png",
                        f"38 click {POPUP}coinsCollection_btn", "38.5 shot f9.png",
                        "39.5 tap 632 195",
                        "41 click Canvas/MenuButton", "41.5 shot f10.png", "42 click Canvas/MenuTable/BackButton",
                        "47 click Canvas/Back", "52 shot f11.png", "52 dump f11.json", "52.5 key escape",
                        "53 shot f12.png", "53 dump f12.json", "54 key escape", "55 dump f13.json", "55.5 quit")),
    # The claw scene: a drop that catches a regular egg, hatching, collect, reveal, then
    # steering and two more drops.
    "claw": (["--seed", "7", "--scene", "2"], {},
             steps("1 shot c1.png", "4.0 click Canvas/DownMovement", "6 shot c2.png", "6 dump c2.json",
                   "11.5 shot c3.png", "11.5 dump c3.json", f"22 click {POPUP}coinsCollection_btn",
                   "22.5 shot c4.png", "22.5 dump c4.json",
                   "24.2 click Canvas/RewardedItems/RevealPanel/RewardedItemsClose", "25 dump c5.json",
                   "26 keydown left", "27.5 keyup left", "28 key space", "33 shot c6.png",
                   "33 dump c6.json", "36 keydown right", "38 keyup right", "38.5 key down",
                   "45 shot c7.png", "45 dump c7.json", "70 dump c8.json", "70 shot c8.png", "71 quit")),
    # The claw scene's store and claw shop with coins: slot 3 bought, claw 2 bought and worn.
    "store": (["--seed", "7", "--scene", "2"], {"CoinsTotalAmount": 800},
              steps("3.5 click Canvas/MenuButton", "3.7 click Canvas/MenuTable/StoreButton",
                    "3.8 shot s1.png", "3.8 dump s1.json", "3.9 click Canvas/StorePopUp/Slot3Unlock",
                    "4.2 shot s2.png", "4.2 dump s2.json", "5 key escape", "5.5 dump s3.json",
                    "6 click Canvas/MenuButton", "6.2 click Canvas/MenuTable/ClawButton",
                    "6.4 click Canvas/ClawPopUp/claw2", "6.6 click Canvas/StorePopUp/Claw2Purchase",
                    "6.8 shot s4.png", "6.8 dump s4.json", "7 click Canvas/ClawPopUp/claw2",
                    "7.2 shot s5.png", "7.2 dump s5.json", "8 quit")),
    # Half an hour of play: machines, eggs, offers, adverts.
    "autoplay": (["--seed", "1", "--autoplay", "--quit-after", "1800"], {},
                 steps("600 dump a600.json", "1200 shot a1200.png", "1799 dump a1799.json")),
    # Without a network: no advert fills, the same flow.
    "offline": (["--seed", "5", "--autoplay", "--offline", "--clock", "2026-12-23T21:00:00",
                 "--quit-after", "600"], {},
                steps("300 shot o300.png", "300 dump o300.json", "599 dump o599.json")),
}
# Every scene of the build list, from a fresh save.
for index in range(7):
    SESSIONS[f"scene{index}"] = (["--seed", "2", "--scene", str(index), "--quit-after", "4"], {},
                                 steps("0.5 shot a.png", "0.5 dump a.json", "3 shot b.png", "3 dump b.json"))

MEMORY = re.compile(rb"rss \d+ kB, peak \d+ kB")
STORE = re.compile(r"^prefs\.sqlite(-wal|-shm|-journal)?$")


def dump_store(path):
    if not path.exists():
        return "no store\n"
    # Read a copy, so nothing of the recording changes by reading it.
    with tempfile.TemporaryDirectory() as tmp:
        for extra in ("", "-wal"):
            if pathlib.Path(str(path) + extra).exists():
                shutil.copy(str(path) + extra, pathlib.Path(tmp) / ("s.sqlite" + extra))
        db = sqlite3.connect(pathlib.Path(tmp) / "s.sqlite")
        try:
            return "".join(line + "\n" for line in db.iterdump())
        finally:
            db.close()


def record_one(binary, out, name, env, timeout):
    args, prefs, script = SESSIONS[name]
    folder = out / name
    data = folder / "data"
    data.mkdir(parents=True)
    for key, value in prefs.items():
        subprocess.run([binary, "prefs", "--data-dir", str(data), "set", key, str(value)], env=env, check=True,
                       capture_output=True, timeout=60)
    clock = [] if "--clock" in args else ["--clock", CLOCK]
    command = [binary, "--headless", "--data-dir", str(data)] + clock + args
    if script is not None:
        (folder / "script.txt").write_text(script)
        command += ["--script", "script.txt"]
    # The raster cache: a build that keeps it in XDG_CACHE_HOME/clawhatch writes it to the
    # session's own cache folder; it is recorded where older builds kept it, in the data folder.
    env = dict(env, XDG_CACHE_HOME=str(folder / "cache"))
    try:
        run = subprocess.run(command, cwd=folder, env=env, capture_output=True, timeout=timeout)
        status = str(run.returncode)
        stdout, stderr = run.stdout, run.stderr
    except subprocess.TimeoutExpired as e:
        status, stdout, stderr = f"timed out after {timeout} s", e.stdout or b"", e.stderr or b""
    cache = folder / "cache" / "clawhatch"
    if cache.is_dir():
        shutil.move(str(cache), str(data / "raster-cache"))
    shutil.rmtree(folder / "cache", ignore_errors=True)
    (folder / "status").write_text(status + "\n")
    (folder / "stdout").write_bytes(stdout)
    (folder / "stderr").write_bytes(stderr)
    (folder / "prefs.sql").write_text(dump_store(data / "prefs.sqlite"))
    listed = subprocess.run([binary, "prefs", "--data-dir", str(data), "list"], env=env, capture_output=True,
                            timeout=60)
    (folder / "prefs.txt").write_bytes(listed.stdout + listed.stderr + f"status {listed.returncode}\n".encode())
    for f in list(data.iterdir()):
        if STORE.match(f.name):
            f.unlink()
    return name, status


def record(binary, out, assets=None, jobs=4, only=None, timeout=1200):
    binary = str(pathlib.Path(binary).resolve())
    out = pathlib.Path(out).resolve()
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    env = dict(os.environ, TZ="UTC")
    env.pop("CLAWHATCH_ASSETS", None)
    if assets or os.environ.get("CLAWHATCH_ASSETS"):
        env["CLAWHATCH_ASSETS"] = str(pathlib.Path(assets or os.environ["CLAWHATCH_ASSETS"]).resolve())
    names = only or list(SESSIONS)
    (out / "recording.json").write_text(json.dumps({"binary": binary, "root": str(out), "sessions": names,
                                                    "assets": env.get("CLAWHATCH_ASSETS", "")}, indent=1) + "\n")
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for name, status in pool.map(lambda n: record_one(binary, out, n, env, timeout), names):
            print(f"{name}: status {status}", flush=True)
            if status != "0":
                failed.append(name)
    return failed


def masked(data, root):
    data = MEMORY.sub(b"rss # kB, peak # kB", data)
    return data.replace(root.encode(), b"OUT")


def files(folder):
    return sorted(str(p.relative_to(folder)) for p in folder.rglob("*") if p.is_file() and p.name != "recording.json")


def compare(a, b, quiet=False):
    a, b = pathlib.Path(a).resolve(), pathlib.Path(b).resolve()
    roots = {}
    for folder in (a, b):
        try:
            roots[folder] = json.loads((folder / "recording.json").read_text())["root"]
        except (OSError, ValueError, KeyError):
            print(f"{folder}: not a recording (no recording.json)")
            return 2
    fa, fb = files(a), files(b)
    differ = []
    for only, folder in ((sorted(set(fa) - set(fb)), a), (sorted(set(fb) - set(fa)), b)):
        for f in only:
            differ.append(f)
            print(f"only in {folder}: {f}")
    same = 0
    for f in sorted(set(fa) & set(fb)):
        da, db = (a / f).read_bytes(), (b / f).read_bytes()
        if f.endswith(".png"):
            if da != db:
                differ.append(f)
                print(f"DIFF {f} (image)")
            else:
                same += 1
            continue
        ma, mb = masked(da, roots[a]), masked(db, roots[b])
        if ma == mb:
            same += 1
            continue
        differ.append(f)
        print(f"DIFF {f}")
        if not quiet:
            la = ma.decode(errors="replace").splitlines()
            lb = mb.decode(errors="replace").splitlines()
            for n, line in enumerate(difflib.unified_diff(la, lb, str(a / f), str(b / f), n=1, lineterm="")):
                if n >= 12:
                    print("   ...")
                    break
                print("   " + line[:200])
    if differ:
        print(f"{len(differ)} of {len(set(fa) | set(fb))} files differ")
        return 1
    print(f"same: {same} files")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    r = sub.add_parser("record", help="record the sessions of BINARY into OUT")
    r.add_argument("binary")
    r.add_argument("out")
    c = sub.add_parser("compare", help="compare two recordings")
    c.add_argument("a")
    c.add_argument("b")
    k = sub.add_parser("check", help="record two binaries and compare them")
    k.add_argument("a")
    k.add_argument("b")
    k.add_argument("--keep", help="keep the recordings under this folder (a/ and b/)")
    for p in (r, k):
        p.add_argument("--assets", help="asset folder for the binaries (default: their own)")
        p.add_argument("--jobs", type=int, default=4)
        p.add_argument("--only", help="comma-separated session names: " + ",".join(SESSIONS))
        p.add_argument("--timeout", type=int, default=1200, help="seconds a session may take")
    c.add_argument("--quiet", action="store_true", help="name the files that differ only")
    args = parser.parse_args()
    if args.command == "compare":
        return compare(args.a, args.b, args.quiet)
    only = args.only.split(",") if args.only else None
    for name in only or []:
        if name not in SESSIONS:
            parser.error(f"no session {name}; there are {', '.join(SESSIONS)}")
    if args.command == "record":
        failed = record(args.binary, args.out, args.assets, args.jobs, only, args.timeout)
        if failed:
            print("not status 0: " + ", ".join(failed) + " (recorded all the same)")
        return 0
    keep = pathlib.Path(args.keep) if args.keep else pathlib.Path(tempfile.mkdtemp(prefix="clawhatch-behaviour-"))
    try:
        record(args.a, keep / "a", args.assets, args.jobs, only, args.timeout)
        record(args.b, keep / "b", args.assets, args.jobs, only, args.timeout)
        return compare(keep / "a", keep / "b")
    finally:
        if not args.keep:
            shutil.rmtree(keep, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
