#!/usr/bin/env python3
"""The autoplay soak: the game plays itself headless for many game hours with a fixed seed.

    tools/soak.py [--hours 10] [--seed 1] [--binary build/clawhatch] [--keep DIR]

Reports drops, eggs, completed machines, coins, peak resident memory, the real time taken,
the game's CPU time (user + system) and what each bounded cache held at the end against its
limit (the game's CLAWHATCH_STATS file). Fails (status 1) on any [error] line, a crash or non-zero exit, a stall (no autoplay
decision for 60 game seconds) or resident memory growing by more than 5 MB after the first
game hour.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

DECISION = re.compile(r'^\[info\] autoplay: at ([0-9.]+) s: (.*)$')
STATUS = re.compile(r'^\[info\] autoplay: status at ([0-9.]+) s: drops (\d+), eggs (\d+), machines (\d+), '
                    r'coins (-?\d+), rss (\d+) kB, peak (\d+) kB$')
STALL_SECONDS = 60
GROWTH_KB = 5 * 1024


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--hours', type=float, default=10)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--binary', default=os.path.join(root, 'build', 'clawhatch'))
    ap.add_argument('--keep', help='data folder to keep (default: a temporary one)')
    a = ap.parse_args()

    data = a.keep or tempfile.mkdtemp(prefix='clawhatch-soak-')
    os.makedirs(data, exist_ok=True)
    cmd = [a.binary, '--headless', '--autoplay', '--seed', str(a.seed), '--quit-after', str(a.hours * 3600),
           '--clock', '2026-12-22T08:30:00', '--data-dir', data]
    print('soak:', ' '.join(cmd), flush=True)
    started = time.monotonic()
    stats = os.path.join(data, 'cache-stats.txt')
    proc = subprocess.Popen(cmd, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True, errors='replace',
                            env=dict(os.environ, SDL_AUDIODRIVER='dummy', CLAWHATCH_STATS=stats))
    errors, stalls = [], []
    last_decision = 0.0
    decisions = 0
    status = None
    base_rss = None
    max_after_hour = 0
    for line in proc.stderr:
        line = line.rstrip('\n')
        if line.startswith('[error]'):
            errors.append(line)
            continue
        m = DECISION.match(line)
        if m:
            t = float(m.group(1))
            if t - last_decision > STALL_SECONDS:
                stalls.append((last_decision, t))
            last_decision = t
            decisions += 1
            continue
        m = STATUS.match(line)
        if m:
            t = float(m.group(1))
            status = dict(t=t, drops=int(m.group(2)), eggs=int(m.group(3)), machines=int(m.group(4)),
                          coins=int(m.group(5)), rss=int(m.group(6)), peak=int(m.group(7)))
            if t >= 3600 - 1e-6:
                if base_rss is None:
                    base_rss = status['rss']
                max_after_hour = max(max_after_hour, status['rss'])
            if int(t) % 3600 == 0:
                print(f"soak: {t / 3600:.0f} h: drops {status['drops']}, eggs {status['eggs']}, "
                      f"machines {status['machines']}, coins {status['coins']}, rss {status['rss']} kB "
                      f"({time.monotonic() - started:.0f} s real)", flush=True)
    _, wait_status, usage = os.wait4(proc.pid, 0)
    real = time.monotonic() - started
    proc.returncode = code = os.waitstatus_to_exitcode(wait_status)
    cpu = usage.ru_utime + usage.ru_stime
    if status and a.hours * 3600 - last_decision > STALL_SECONDS:
        stalls.append((last_decision, a.hours * 3600))

    failures = []
    if code != 0:
        failures.append(f'exit status {code}' + (' (a crash)' if code < 0 else ''))
    if errors:
        failures.append(f'{len(errors)} [error] lines, first: {errors[0]}')
    if stalls:
        failures.append(f'{len(stalls)} stalls, first: no decision from {stalls[0][0]:.1f} s to {stalls[0][1]:.1f} s')
    growth = max_after_hour - base_rss if base_rss is not None else 0
    if growth > GROWTH_KB:
        failures.append(f'resident memory grew {growth} kB after the first hour')
    if not status:
        failures.append('no status line: the autoplay never reported')

    print('soak report')
    print(f'  game time     {a.hours:g} h (seed {a.seed}), real time {real:.1f} s, '
          f'CPU {cpu:.1f} s (user {usage.ru_utime:.1f}, system {usage.ru_stime:.1f})')
    if status:
        print(f"  decisions     {decisions}")
        print(f"  drops         {status['drops']}")
        print(f"  eggs          {status['eggs']}")
        print(f"  machines      {status['machines']} completed")
        print(f"  coins         {status['coins']}")
        print(f"  resident      {status['rss']} kB at the end, peak {status['peak']} kB, "
              f"{growth} kB growth after the first hour")
    if os.path.exists(stats):
        with open(stats) as f:
            for line in f:
                print('  ' + line.rstrip())
    for f in failures:
        print('  FAIL', f)
    if not a.keep:
        shutil.rmtree(data, ignore_errors=True)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
