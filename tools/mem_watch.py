#!/usr/bin/env python3
"""Memory of a running program over time, from /proc: peak, resident, and what the resident is.

    tools/mem_watch.py [--every 60] [--out FILE] [--maps DIR] -- COMMAND [ARGS...]
    tools/mem_watch.py [--every 60] [--out FILE] [--maps DIR] --pid PID

Starts COMMAND (or follows PID) and every --every wall seconds writes one line: seconds since
the start, VmHWM and VmRSS, and the resident split as /proc/PID/smaps_rollup splits it
(anonymous, file-backed, shared memory), plus the [heap] mapping and the other anonymous
mappings taken apart from /proc/PID/smaps. With --maps DIR each sample also writes the
whole-mapping table (resident kB by mapping name) as DIR/maps-SECONDS.txt, so two samples can be
compared mapping by mapping (`--diff A B` prints what grew). The last line is the peak at
1 / 10 / 60 minutes and the growth of VmHWM after the first minute.

A windowed hour of seeded autoplay:

    xvfb-run -a tools/mem_watch.py --out hour.txt -- build/clawhatch --autoplay --seed 1 \\
        --quit-after 3600 --data-dir "$(mktemp -d)"
"""
import argparse
import collections
import os
import re
import signal
import subprocess
import sys
import time

MAP_HEADER = re.compile(r'^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \d+\s*(.*)$')


def status(pid):
    out = {}
    with open(f'/proc/{pid}/status') as f:
        for line in f:
            k, _, v = line.partition(':')
            if k in ('VmHWM', 'VmRSS', 'RssAnon', 'RssFile', 'RssShmem', 'Threads'):
                out[k] = int(v.split()[0])
    return out


def mappings(pid):
    """Resident kB by mapping name; anonymous mappings named by their size class."""
    by = collections.Counter()
    name = None
    with open(f'/proc/{pid}/smaps') as f:
        for line in f:
            m = MAP_HEADER.match(line)
            if m:
                path = m.group(4).strip()
                if not path:
                    start, end = int(m.group(1), 16), int(m.group(2), 16)
                    size_kb = (end - start) // 1024
                    # glibc's thread arenas start on 64 MB boundaries; JIT code is executable
                    path = ('[anon arena]' if start % (64 << 20) == 0 and size_kb <= 65536 else
                            '[anon exec]' if 'x' in m.group(3) else
                            '[anon 8M]' if size_kb in (8192, 8188) else
                            '[anon small]' if size_kb < 1024 else '[anon large]')
                name = path
                continue
            if line.startswith('Rss:') and name is not None:
                by[name] += int(line.split()[1])
    return by


def sample(pid, maps_dir, t):
    s = status(pid)
    by = mappings(pid)
    s['heap'] = by.get('[heap]', 0)
    s['anon_other'] = sum(v for k, v in by.items() if k.startswith('[anon'))
    if maps_dir:
        with open(os.path.join(maps_dir, f'maps-{int(t):06d}.txt'), 'w') as out:
            for k, v in sorted(by.items(), key=lambda kv: -kv[1]):
                out.write(f'{v:9d} {k}\n')
    return s


def read_maps(path):
    by = {}
    with open(path) as f:
        for line in f:
            kb, _, name = line.strip().partition(' ')
            by[name] = int(kb)
    return by


def diff(a, b):
    ma, mb = read_maps(a), read_maps(b)
    rows = [(mb.get(k, 0) - ma.get(k, 0), k) for k in set(ma) | set(mb)]
    rows = [r for r in rows if r[0]]
    for d, k in sorted(rows, key=lambda r: -abs(r[0])):
        print(f'{d:+9d} kB  {k}')
    print(f'{sum(d for d, _ in rows):+9d} kB  total')


COLUMNS = ('VmHWM', 'VmRSS', 'RssAnon', 'RssFile', 'RssShmem', 'heap', 'anon_other', 'Threads')


def main():
    argv = sys.argv[1:]
    command = []
    if '--' in argv:
        i = argv.index('--')
        argv, command = argv[:i], argv[i + 1:]
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--every', type=float, default=60, help='seconds between samples (default 60)')
    ap.add_argument('--out', help='also write the lines to FILE')
    ap.add_argument('--maps', help='folder for each sample\'s mapping table')
    ap.add_argument('--pid', type=int, help='follow a running process instead of starting one')
    ap.add_argument('--diff', nargs=2, metavar=('A', 'B'), help='what grew between two mapping tables')
    a = ap.parse_args(argv)
    if a.diff:
        diff(*a.diff)
        return 0
    if bool(command) == bool(a.pid):
        ap.error('give either -- COMMAND or --pid PID')
    if a.maps:
        os.makedirs(a.maps, exist_ok=True)
    out = open(a.out, 'w') if a.out else None

    def say(line):
        print(line, flush=True)
        if out:
            out.write(line + '\n')
            out.flush()

    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL) if command else None
    pid = proc.pid if proc else a.pid
    say('# ' + (' '.join(command) if command else f'pid {pid}'))
    say('# seconds ' + ' '.join(c for c in COLUMNS) + '  (kB)')
    started = time.monotonic()
    rows = []
    next_t = 0.0

    def alive():
        return proc.poll() is None if proc else os.path.exists(f'/proc/{pid}')

    signal.signal(signal.SIGTERM, lambda *_: proc and proc.terminate())
    try:
        while alive():
            t = time.monotonic() - started
            if t >= next_t:
                try:
                    s = sample(pid, a.maps, t)
                except (OSError, ValueError):
                    break
                rows.append((t, s))
                say(f'{t:8.0f} ' + ' '.join(f'{s.get(c, 0):8d}' for c in COLUMNS))
                next_t += a.every
            time.sleep(min(1.0, max(0.05, next_t - (time.monotonic() - started))))
    except KeyboardInterrupt:
        if proc:
            proc.terminate()
    code = proc.wait() if proc else 0
    if rows:
        def at(minutes):
            best = [s for t, s in rows if t <= minutes * 60 + 1]
            return best[-1]['VmHWM'] if best else None
        marks = ', '.join(f'{m} min {at(m) / 1024:.1f} MB' for m in (1, 10, 60) if at(m) and rows[-1][0] >= m * 60 - 1)
        first = at(1) or rows[0][1]['VmHWM']
        say(f'# peak (VmHWM): {marks}; at the end {rows[-1][1]["VmHWM"] / 1024:.1f} MB after '
            f'{rows[-1][0] / 60:.1f} min, {rows[-1][1]["VmHWM"] - first} kB growth after the first minute'
            + (f'; exit status {code}' if proc else ''))
    return code if proc and code > 0 else 0


if __name__ == '__main__':
    sys.exit(main())
