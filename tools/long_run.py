#!/usr/bin/env python3
"""A long headless run of the claw scene that keeps playing, with its memory over time.

    tools/long_run.py [--hours 72] [--binary build/clawhatch] [--seed 3]

Every 80 virtual seconds the script steers, drops the claw, closes the egg popup, later
taps slot 1 and opens its egg. The process's VmRSS is sampled every wall second and shown
against virtual hours (the run advances at a steady pace, so wall time maps linearly onto
the virtual clock); the last line is the growth per virtual hour after the first hour.
Environment variables pass through, e.g. MALLOC_ARENA_MAX=1.
"""
import argparse
import os
import subprocess
import tempfile
import time


def play_script(hours, path):
    end = hours * 3600.0
    with open(path, 'w') as out:
        t, i = 2.0, 0
        while t < end:
            out.write(f"{t:.2f} drag 90 946 {55 + (i * 37) % 90} 946 0.8\n")
            out.write(f"{t + 1.5:.2f} tap 630 989\n")   # drop
            out.write(f"{t + 13:.2f} tap 630 195\n")    # close the egg popup
            out.write(f"{t + 68:.2f} tap 227 992\n")    # slot 1
            out.write(f"{t + 70:.2f} tap 360 770\n")    # open its egg
            out.write(f"{t + 74:.2f} tap 630 195\n")
            out.write(f"{t + 76:.2f} key escape\n")
            t += 80
            i += 1


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--hours", type=float, default=72)
    ap.add_argument("--binary", default="build/clawhatch")
    ap.add_argument("--seed", type=int, default=3)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="clawhatch-long-") as tmp:
        script = os.path.join(tmp, "play.txt")
        play_script(a.hours, script)
        quit_after = a.hours * 3600 + 1
        cmd = [a.binary, "--headless", "--seed", str(a.seed), "--data-dir", os.path.join(tmp, "data"),
               "--script", script, "--quit-after", str(quit_after)]
        start = time.monotonic()
        p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        samples = []
        while p.poll() is None:
            r = rss_kb(p.pid)
            if r:
                samples.append((time.monotonic() - start, r))
            time.sleep(1)
        wall = time.monotonic() - start
        logs = sorted(f for f in os.listdir(os.path.join(tmp, "data")) if f.startswith("clawhatch.log"))
        sizes = ", ".join(f"{f} {os.path.getsize(os.path.join(tmp, 'data', f)) // 1024} KB" for f in logs)
    if p.returncode != 0 or len(samples) < 3:
        print(f"run ended with status {p.returncode} after {wall:.0f} s")
        return 1
    per_wall = quit_after / 3600 / wall
    rows = [(w * per_wall, kb) for w, kb in samples]
    step = max(1, len(rows) // 12)
    print("virtual h   RSS MB")
    for h, kb in rows[::step] + [rows[-1]]:
        print(f"{h:9.1f}  {kb / 1024:7.1f}")
    later = [(h, kb) for h, kb in rows if h >= 1] or rows
    n = len(later)
    mh = sum(h for h, _ in later) / n
    mk = sum(kb for _, kb in later) / n
    var = sum((h - mh) ** 2 for h, _ in later) or 1
    slope = sum((h - mh) * (kb - mk) for h, kb in later) / var
    print(f"{a.hours:g} virtual h in {wall:.0f} s wall; growth {slope / 1024:.3f} MB per virtual hour; {sizes}")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
