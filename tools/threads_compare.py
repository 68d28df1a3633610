#!/usr/bin/env python3
"""The build without threads plays as the usual one: the same seeded headless sessions run
on both binaries and must give the same exit status, log, analytics, scene dumps and save.

    tools/threads_compare.py --threaded build/clawhatch --thread-free build-nothreads/clawhatch

Only the memory figures of the autoplay's status lines may differ. Exits 1 naming the
first line that differs."""
import argparse
import difflib
import pathlib
import re
import subprocess
import sys
import tempfile

CLOCK = "2026-12-22T08:30:00"
# name, arguments, script (None: no script). Dumps are written to the run's folder.
SESSIONS = [
    ("front_end", ["--seed", "1", "--clock", CLOCK],
     "4.5 tap 360 700\n6 dump d1.json\n8 key escape\n9 dump d2.json\n12 tap 360 540\n20 dump d3.json\n30 quit\n"),
    ("claw_drop", ["--seed", "7", "--scene", "2", "--clock", CLOCK],
     "4.0 click Canvas/DownMovement\n11.5 dump a.json\n61 dump b.json\n61.5 quit\n"),
    ("autoplay", ["--seed", "1", "--autoplay", "--clock", CLOCK, "--quit-after", "900"], None),
    ("autoplay_offline", ["--seed", "3", "--autoplay", "--offline", "--clock", "2026-12-23T21:00:00",
                          "--quit-after", "300"], None),
]
FILES = ["stderr", "data/clawhatch.log", "data/analytics.jsonl", "d1.json", "d2.json", "d3.json", "a.json",
         "b.json", "prefs"]
MEMORY = re.compile(r"rss \d+ kB, peak \d+ kB")


def play(binary, folder, args, script):
    folder.mkdir(parents=True)
    command = [binary, "--headless", "--data-dir", str(folder / "data")] + args
    if script is not None:
        (folder / "s.txt").write_text(script)
        command += ["--script", "s.txt"]
    run = subprocess.run(command, cwd=folder, capture_output=True, text=True, timeout=600)
    (folder / "stderr").write_text(run.stderr)
    prefs = subprocess.run([binary, "prefs", "--data-dir", str(folder / "data"), "list"], capture_output=True,
                           text=True, timeout=60)
    (folder / "prefs").write_text(prefs.stdout + prefs.stderr)
    return run.returncode


def read(path):
    return MEMORY.sub("rss -", path.read_text()).splitlines() if path.exists() else None


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--threaded", required=True)
    p.add_argument("--thread-free", required=True)
    a = p.parse_args()
    a.threaded, a.thread_free = (str(pathlib.Path(b).resolve()) for b in (a.threaded, a.thread_free))
    failed = False
    with tempfile.TemporaryDirectory(prefix="clawhatch-threads-") as tmp:
        root = pathlib.Path(tmp)
        for name, args, script in SESSIONS:
            status = [play(b, root / kind / name, args, script)
                      for kind, b in (("threaded", a.threaded), ("thread-free", a.thread_free))]
            if status[0] != status[1]:
                print(f"{name}: exit status {status[0]} with threads, {status[1]} without")
                failed = True
            if status[0] != 0:
                print(f"{name}: the threaded run ended with status {status[0]}")
                failed = True
            for f in FILES:
                one, two = read(root / "threaded" / name / f), read(root / "thread-free" / name / f)
                if one == two:
                    continue
                failed = True
                if one is None or two is None:
                    print(f"{name}/{f}: written by only one of the builds")
                    continue
                diff = list(difflib.unified_diff(one, two, "threaded", "thread-free", lineterm="", n=1))
                print(f"{name}/{f} differs:\n" + "\n".join(diff[:12]))
            print(f"{name}: {'compared' if not failed else 'see above'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
