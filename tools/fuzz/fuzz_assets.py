#!/usr/bin/env python3
"""Mutation fuzzing of the shipped asset files against the game binary.

Each case copies one JSON file of assets/ (a scene, a prefab, the build list, a sound
recipe, a configuration file or the sprite settings) or one SVG sprite, changes it with one
or more seeded mutations, and runs the binary headless on an asset tree where that file is
replaced (every other file is a symbolic link to the original). Some cases put something
hostile in the file's place instead: a link to /dev/zero, /dev/urandom or /proc/self/mem, a
FIFO, or a file past the size limit; others add long paths, thousands of bodies, huge
declared picture sizes or paths of many segments. A case passes when the game exits 0, or
exits 1 having written exactly one "[error]" line; anything else (a signal, another status,
exit 1 without an error line or with several, a hang) fails it. The slowest case is printed.

Output cases leave the assets alone and put something other than a file (a FIFO, a folder,
a socket, a link to /dev/null, /dev/full or /dev/zero) where the game writes one: the log,
analytics, the raster cache folder or its files, a script's dump or shot. One passes when
the game exits 0 (3 for a dump or shot, a step that cannot run) with exactly one "[error]"
line, naming that file.

    tools/fuzz/fuzz_assets.py --binary build/clawhatch --cases 300 --seed 1
    tools/fuzz/fuzz_assets.py --binary build/clawhatch --cases 5000 --seed 7 --keep tests/data/fuzz
    tools/fuzz/fuzz_assets.py --binary build/clawhatch --replay tests/data/fuzz

--keep DIR saves every failing case there (the mutated file under its asset path, plus
case.json with the seed and mutations), so it can be replayed as a regression; --replay DIR
runs every saved case. Same seed, same cases.
"""
import argparse
import concurrent.futures
import copy
import json
import os
import random
import shutil
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

HUGE = ["1e999", "-1e999", "1e308", "-1e308", "3.5e38", "1e39", "18446744073709551616", "9223372036854775807",
        "-9223372036854775809", "4294967296", "2147483648"]
TINY = ["1e-320", "5e-324", "-1e-310", "1e-400", "0", "-0"]
NAN_LIKE = ['"NaN"', '"nan"', '"Infinity"', '"-inf"', '"1e999"', '""', '"0x10"']
TYPES = ['null', 'true', 'false', '"text"', '[]', '{}', '[1, 2]', '{"a": 1}', '-1', '0.5', '[[[]]]']


def targets(assets):
    out = []
    for base, _, files in os.walk(assets):
        for f in files:
            if f.endswith(".json") or f.endswith(".svg"):
                out.append(os.path.relpath(os.path.join(base, f), assets))
    return sorted(out)


def paths(node, here=()):
    """Every (path, value) in a JSON document, containers included."""
    yield here, node
    if isinstance(node, dict):
        for k, v in node.items():
            yield from paths(v, here + (k,))
    elif isinstance(node, list):
        for i, v in enumerate(node):
            yield from paths(v, here + (i,))


def get(doc, p):
    for k in p:
        doc = doc[k]
    return doc


def put(doc, p, value):
    if not p:
        return value
    get(doc, p[:-1])[p[-1]] = value
    return doc


class Raw:
    """A value written verbatim (numbers json cannot hold, like 1e999)."""
    def __init__(self, text):
        self.text = text


def dump(node):
    if isinstance(node, Raw):
        return node.text
    if isinstance(node, dict):
        return "{" + ", ".join(json.dumps(k) + ": " + dump(v) for k, v in node.items()) + "}"
    if isinstance(node, list):
        return "[" + ", ".join(dump(v) for v in node) + "]"
    return json.dumps(node)


def mutate_tree(rng, doc, names):
    """One structural mutation; returns (doc, description)."""
    all_paths = list(paths(doc))
    numbers = [p for p, v in all_paths if isinstance(v, (int, float)) and not isinstance(v, bool)]
    keyed = [p for p, v in all_paths if p and isinstance(p[-1], str)]
    lists = [p for p, v in all_paths if isinstance(v, list) and v]
    comp_lists = [p for p in lists if p and p[-1] == "components"]
    strings = [p for p, v in all_paths if isinstance(v, str)]
    types = [p for p in strings if p[-1] == "type"]
    kind = rng.choice(["huge", "tiny", "negative", "nan", "delete", "retype", "nest", "dup", "dupcomp",
                       "missingref", "unknowntype", "selfprefab", "bigarray"])
    if kind in ("huge", "tiny", "negative", "nan") and numbers:
        p = rng.choice(numbers)
        v = get(doc, p)
        value = {"huge": lambda: Raw(rng.choice(HUGE)), "tiny": lambda: Raw(rng.choice(TINY)),
                 "negative": lambda: -abs(v) - rng.choice([1, 1000, 1e30]),
                 "nan": lambda: Raw(rng.choice(NAN_LIKE))}[kind]()
        return put(doc, p, value), f"{kind} at {list(p)}"
    if kind == "delete" and keyed:
        p = rng.choice(keyed)
        del get(doc, p[:-1])[p[-1]]
        return doc, f"delete {list(p)}"
    if kind == "retype" and all_paths[1:]:
        p = rng.choice(all_paths[1:])[0]
        return put(doc, p, Raw(rng.choice(TYPES))), f"retype {list(p)}"
    if kind == "nest" and all_paths[1:]:
        p = rng.choice(all_paths[1:])[0]
        depth = rng.choice([20, 300, 2000, 20000])
        if rng.random() < 0.5:
            inner = dump(get(doc, p))
            return put(doc, p, Raw("[" * depth + inner + "]" * depth)), f"nest {depth} at {list(p)}"
        chain = '{"name": "N", "children": [' * depth + '{"name": "Leaf"}' + "]}" * depth
        if isinstance(doc, dict) and "objects" in doc and isinstance(doc["objects"], list):
            doc["objects"].append(Raw(chain))
            return doc, f"object chain {depth}"
        if isinstance(doc, dict) and "name" in doc:
            doc["children"] = [Raw(chain)]
            return doc, f"child chain {depth}"
        return put(doc, p, Raw(chain)), f"chain {depth} at {list(p)}"
    if kind == "dup" and lists:
        p = rng.choice(lists)
        lst = get(doc, p)
        i = rng.randrange(len(lst))
        lst.insert(i, copy.deepcopy(lst[i]))
        return doc, f"duplicate element of {list(p)}"
    if kind == "dupcomp" and comp_lists:
        p = rng.choice(comp_lists)
        lst = get(doc, p)
        n = rng.choice([1, 2, 70])
        lst.extend(copy.deepcopy(rng.choice(lst)) for _ in range(n))
        return doc, f"duplicate {n} components at {list(p)}"
    if kind == "missingref" and strings:
        p = rng.choice(strings)
        v = get(doc, p)
        new = rng.choice(["Nope/Missing", "prefab:eggs/none", "prefab:", "", "../../etc/passwd", "a" * 5000,
                          v + "/9999", "Canvas/0/0/0/0/0"])
        return put(doc, p, new), f"reference {list(p)} -> {new[:40]!r}"
    if kind == "unknowntype" and types:
        p = rng.choice(types)
        return put(doc, p, rng.choice(["NoSuchComponent", "", "Component", "GameObject"])), f"unknown type at {list(p)}"
    if kind == "selfprefab" and isinstance(doc, dict):
        name = rng.choice(names)
        if "objects" in doc and isinstance(doc["objects"], list):
            doc["objects"].append({"name": "P", "prefab": name})
        else:
            doc.setdefault("children", [])
            if isinstance(doc["children"], list):
                doc["children"].append({"name": "P", "prefab": name})
        return doc, f"prefab instance {name}"
    if kind == "bigarray" and lists:
        p = rng.choice(lists)
        lst = get(doc, p)
        n = rng.choice([9, 100, 5000])
        lst.extend(copy.deepcopy(lst[-1]) for _ in range(n))
        return doc, f"grow {list(p)} by {n}"
    p = rng.choice(all_paths)[0] if all_paths[1:] else ()
    return put(doc, p, Raw(rng.choice(TYPES))), f"retype {list(p)}"


class Special:
    """Something other than a file's text in its place: a device, a FIFO, an oversized file."""
    KINDS = ["/dev/zero", "/dev/urandom", "/proc/self/mem", "fifo", "oversized"]

    def __init__(self, kind):
        self.kind = kind


class Output:
    """Something other than a file where the game writes one (a data folder file, the raster
    cache folder or every file in it, a script's dump or shot)."""
    TARGETS = ["clawhatch.log", "analytics.jsonl", "raster-cache", "raster-cache/*", "dump", "shot"]
    KINDS = ["fifo", "folder", "socket", "/dev/null", "/dev/full", "/dev/zero"]

    def __init__(self, target, kind):
        self.target = target
        self.kind = kind


def put_output(kind, path):
    """kind in the place of path."""
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.remove(path)
    if kind == "fifo":
        os.mkfifo(path)
    elif kind == "folder":
        os.mkdir(path)
    elif kind == "socket":
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        sock.bind(path)
        sock.close()  # the socket file stays, with no one listening
    else:
        os.symlink(kind, path)


BODY = {"name": "Egg", "position": [0, 0], "components": [
    {"type": "CircleCollider2D", "radius": 0.5}, {"type": "Rigidbody2D", "mass": 1}]}


def mutate_svg(rng, text):
    """One mutation of an SVG's text; returns (text, description)."""
    kind = rng.choice(["declared", "segments", "stroked", "truncate", "many"])
    if kind == "declared":
        size = rng.choice(["8192", "16384", "100000", "1e30", "4097", "-5", "0"])
        out = text.replace('width="', f'width="{size}" data-w="', 1).replace('height="', f'height="{size}" data-h="', 1)
        return out, f"declared size {size}"
    if kind in ("segments", "stroked"):
        n = rng.choice([2000, 20000, 50000])
        d = "M0,0 " + " ".join(f"L{rng.randrange(400)},{rng.randrange(400)}" for _ in range(n))
        paint = 'fill="none" stroke="#f00" stroke-width="3"' if kind == "stroked" else 'fill="#f00"'
        return text.replace("</svg>", f'<path d="{d}" {paint}/></svg>'), f"{kind} path of {n} segments"
    if kind == "many":
        n = rng.choice([1000, 5000, 20000])
        return text.replace("</svg>", '<rect width="1" height="1"/>' * n + "</svg>"), f"{n} more elements"
    cut = rng.randrange(len(text)) if text else 0
    return text[:cut], f"truncate at {cut}"


def make_case(rng, assets, files, names):
    if rng.random() < 0.06:
        target = rng.choice(Output.TARGETS)
        # A folder is what belongs at raster-cache itself.
        out = Output(target, rng.choice([k for k in Output.KINDS if (target, k) != ("raster-cache", "folder")]))
        return "(output)", out, [f"{out.kind} in place of {out.target}"]
    rel = rng.choice(files)
    text = open(os.path.join(assets, rel), encoding="utf-8").read()
    steps = []
    roll = rng.random()
    if roll < 0.08:
        kind = rng.choice(Special.KINDS)
        return rel, Special(kind), [f"replaced by {kind}"]
    if rel.endswith(".svg"):
        for _ in range(rng.choice([1, 1, 2])):
            text, what = mutate_svg(rng, text)
            steps.append(what)
        return rel, text, steps
    if roll < 0.14 and rel.startswith("scenes/") and rel != "scenes/build.json":
        doc = json.loads(text)
        if rng.random() < 0.5:
            n = rng.choice([600, 10000])
            doc["objects"].extend(dict(BODY, name=f"Egg{i}") for i in range(n))
            steps.append(f"{n} overlapping bodies")
        else:
            long = "/".join(["a" * 200] * rng.choice([3, 30, 300])) + ".svg"
            doc["objects"].append({"name": "Long", "components": [{"type": "SpriteRenderer", "sprite": long}]})
            steps.append(f"sprite path of {len(long)} characters")
        return rel, dump(doc), steps
    if roll < 0.12 + 0.08:
        cut = rng.randrange(len(text)) if text else 0
        text = text[:cut]
        steps.append(f"truncate at {cut}")
    else:
        doc = json.loads(text)
        for _ in range(rng.choice([1, 1, 1, 2, 3])):
            doc, what = mutate_tree(rng, doc, names)
            steps.append(what)
        text = dump(doc)
    return rel, text, steps


def overlay(assets, rel, text, into):
    """An asset tree of links to the originals with rel replaced by text."""
    for base, dirs, files in os.walk(assets):
        out = os.path.join(into, os.path.relpath(base, assets))
        os.makedirs(out, exist_ok=True)
        for f in files:
            os.symlink(os.path.join(base, f), os.path.join(out, f))
    target = os.path.join(into, rel)
    if os.path.lexists(target):
        os.remove(target)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    if isinstance(text, Special):
        if text.kind == "fifo":
            os.mkfifo(target)
        elif text.kind == "oversized":
            with open(target, "w") as f:
                f.truncate(9 << 20)  # sparse: past every limit, costs no disk
        else:
            os.symlink(text.kind, target)
        return
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)


def scene_for(assets, rel):
    """The build-list scene to load for a mutated file: that scene, else the start scene."""
    try:
        build = json.load(open(os.path.join(assets, "scenes/build.json")))
        for s in build["scenes"]:
            if s["file"] == rel:
                return s["name"]
        if rel.startswith("sprites/"):  # the first scene that draws the sprite
            for s in build["scenes"]:
                if rel[len("sprites/"):] in open(os.path.join(assets, s["file"]), encoding="utf-8").read():
                    return s["name"]
    except Exception:
        pass
    return None


def timed_case(binary, assets, rel, text, timeout):
    start = time.monotonic()
    outcome, err = run_case(binary, assets, rel, text, timeout)
    return outcome, err, time.monotonic() - start


def run_game(args, env, timeout):
    """One run: (None, stderr, process), or an outcome that fails the case (a hang, a
    sanitizer report) with stderr and no process."""
    try:
        p = subprocess.run(args, env=env, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "hang", "", None
    err = p.stderr.decode("utf-8", "replace")
    if "Sanitizer" in err or "runtime error:" in err:
        return "sanitizer report", err, None
    return None, err, p


def run_output_case(binary, assets, out, timeout):
    """The shipped assets, with out.kind where the game writes out.target."""
    with tempfile.TemporaryDirectory(prefix="clawhatch-fuzz-") as tmp:
        data = os.path.join(tmp, "data")
        os.makedirs(data)
        step = out.target if out.target in ("dump", "shot") else "shot"
        named = os.path.join(tmp, "out." + ("json" if step == "dump" else "png"))
        script = os.path.join(tmp, "script.txt")
        with open(script, "w") as f:
            f.write(f"0.5 {step} {named}\n")
        args = [binary, "--headless", "--data-dir", data, "--quit-after", "6", "--scene", "ClawMachine",
                "--seed", "1", "--log-level", "error", "--script", script]
        # The raster cache ("raster-cache" names it) is the user's cache folder's clawhatch/.
        env = dict(os.environ, CLAWHATCH_ASSETS=assets, XDG_CACHE_HOME=os.path.join(tmp, "cache"))
        cache = os.path.join(tmp, "cache", "clawhatch")
        try:
            if out.target == "raster-cache/*":  # a first run fills the cache
                first = subprocess.run(args, env=env, capture_output=True, timeout=timeout)
                if not os.path.isdir(cache) or not os.listdir(cache):
                    return f"the first run (status {first.returncode}) wrote no raster file", \
                        first.stderr.decode("utf-8", "replace")
                for f in os.listdir(cache):
                    put_output(out.kind, os.path.join(cache, f))
                named = cache + "/"
            elif out.target in ("dump", "shot"):
                put_output(out.kind, named)
            elif out.target == "raster-cache":
                os.makedirs(os.path.dirname(cache))
                named = cache
                put_output(out.kind, named)
            else:
                named = os.path.join(data, out.target)
                put_output(out.kind, named)
        except subprocess.TimeoutExpired:
            return "hang", ""
        failed, err, p = run_game(args, env, timeout)
        if failed:
            return failed, err
        want = 3 if out.target in ("dump", "shot") else 0
        lines = err.count("[error]")
        if p.returncode < 0:
            return f"signal {-p.returncode}", err
        if p.returncode != want:
            return f"status {p.returncode} (not {want})", err
        if lines != 1 or named not in err:
            return f"status {want} with {lines} error lines" + ("" if named in err else " not naming the file"), err
        return "output", err


def run_case(binary, assets, rel, text, timeout):
    if isinstance(text, Output):
        return run_output_case(binary, assets, text, timeout)
    with tempfile.TemporaryDirectory(prefix="clawhatch-fuzz-") as tmp:
        root = os.path.join(tmp, "assets")
        overlay(assets, rel, text, root)
        args = [binary, "--headless", "--data-dir", os.path.join(tmp, "data"), "--quit-after", "1.5",
                "--fixed-dt", "0.05", "--seed", "1", "--log-level", "error"]
        scene = scene_for(assets, rel)
        if scene:
            args += ["--scene", scene]
        env = dict(os.environ, CLAWHATCH_ASSETS=root)
        failed, err, p = run_game(args, env, timeout)
        if failed:
            return failed, err
        if p.returncode == 0:
            return "0", err
        lines = err.count("[error]")
        if p.returncode == 1 and lines == 1:
            return "1", err
        if p.returncode == 1 and lines > 1:
            return f"status 1 with {lines} error lines", err
        if p.returncode < 0:
            return f"signal {-p.returncode}", err
        return f"status {p.returncode}" + ("" if "[error]" in err else " without an error line"), err


def save(keep, name, rel, text, info):
    d = os.path.join(keep, name)
    os.makedirs(os.path.dirname(os.path.join(d, rel)), exist_ok=True)
    if isinstance(text, Special):
        info = dict(info, special=text.kind)
    elif isinstance(text, Output):
        info = dict(info, output=[text.target, text.kind])
    else:
        with open(os.path.join(d, rel), "w", encoding="utf-8") as f:
            f.write(text)
    with open(os.path.join(d, "case.json"), "w", encoding="utf-8") as f:
        json.dump(dict(info, file=rel), f, indent=1)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", required=True)
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--cases", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=60)
    ap.add_argument("--keep", help="save failing cases under this folder")
    ap.add_argument("--replay", help="run the saved cases under this folder instead")
    a = ap.parse_args()

    files = targets(a.assets)
    names = sorted(os.path.splitext(os.path.relpath(os.path.join(a.assets, f), os.path.join(a.assets, "prefabs")))[0]
                   for f in files if f.startswith("prefabs/"))
    cases = []
    if a.replay:
        for name in sorted(os.listdir(a.replay)):
            d = os.path.join(a.replay, name)
            info = json.load(open(os.path.join(d, "case.json")))
            text = (Special(info["special"]) if "special" in info
                    else Output(*info["output"]) if "output" in info
                    else open(os.path.join(d, info["file"]), encoding="utf-8").read())
            cases.append((name, info["file"], text, info))
    else:
        rng = random.Random(a.seed)
        for i in range(a.cases):
            rel, text, steps = make_case(rng, a.assets, files, names)
            cases.append((f"seed{a.seed}-case{i}", rel, text, {"seed": a.seed, "case": i, "mutations": steps}))

    counts = {}
    failures = []
    slowest = (0.0, "", "", None)
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futures = {pool.submit(timed_case, a.binary, a.assets, rel, text, a.timeout): (name, rel, text, info)
                   for name, rel, text, info in cases}
        for fut in concurrent.futures.as_completed(futures):
            name, rel, text, info = futures[fut]
            outcome, err, took = fut.result()
            if took > slowest[0]:
                slowest = (took, name, rel, info.get("mutations"))
            counts[outcome] = counts.get(outcome, 0) + 1
            if outcome not in ("0", "1", "output"):
                failures.append((name, rel, outcome, info, err))
                if a.keep:
                    save(a.keep, name, rel, text, dict(info, outcome=outcome))
    print(f"{len(cases)} cases: exit 0: {counts.get('0', 0)}, exit 1 with an error line: {counts.get('1', 0)}, "
          f"an output refused in one line: {counts.get('output', 0)}, other: {len(failures)}")
    if cases:
        print(f"slowest: {slowest[0]:.2f} s, {slowest[1]} {slowest[2]} {slowest[3]}")
    for name, rel, outcome, info, err in sorted(failures):
        print(f"FAIL {name} {rel}: {outcome}; {info.get('mutations')}\n  " + "\n  ".join(err.strip().splitlines()[-5:]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
