#!/usr/bin/env python3
"""Mutation fuzzing of progress backups against `clawhatch prefs import`.

Each case takes a backup the binary exported of a save with progress, changes it with seeded
mutations (those of fuzz_assets.py, plus unknown and composed keys, values of every type and
range, newer versions, many entries, truncation) and, in most cases, makes its checksum anew so
the checks behind the checksum are reached; some cases put a FIFO, a device or an oversized
file in its place. The backup is imported into a data folder holding other progress. A case
passes when the import exits 0 and the save then lists exactly the backup's entries, or exits 2
with one "prefs: cannot import ...; the save is unchanged" line and the save as it was. Anything
else (a signal, another status, more lines, a changed save, a hang) fails it.

    tools/fuzz/fuzz_backups.py --binary build/clawhatch --cases 200 --seed 1
    tools/fuzz/fuzz_backups.py --binary build/clawhatch --cases 5000 --seed 7 --keep /tmp/backup-cases
"""
import argparse
import concurrent.futures
import copy
import hashlib
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fuzz_assets as fa  # noqa: E402

SEED_SAVE = [("set", "CoinsTotalAmount", "1480"), ("set", "Hat2", "1"), ("set", "Hat7", "1"), ("set", "Claw2", "1"),
             ("set", "eggdon2", "1"), ("set", "Slot3Locker", "1"), ("set", "button2", "1"), ("set", "Slot21", "1"),
             ("set", "Slot23", "1"), ("set", "button3_Video_Icon", "1"), ("set", "LastReward", "5"),
             ("set", "MY_REWARD_KEY", "320"), ("set", "TextScale", "125"), ("set", "DebugTime", "-3"),
             ("set-string", "LastRewardTime", "2027-01-03T08:00:00.0000000+01:00")]
OTHER_SAVE = [("set", "CoinsTotalAmount", "7"), ("set", "Hat9", "1"), ("set", "Slot11", "1")]
KEYS = ["Unknown", "Slot", "Slot0", "Slot01", "Slot1x", "Hat", "Hat99999999999999999999", "button", "button5_Video_Icon",
        "button_Video_Icon", "coinstotalamount", "CoinsTotalAmount ", "", "Slot1\n2", "Hat1\u0000", "é", "Claw4",
        "LastRewardTime", "RewardWaitFrom", "ReducedMotion", "Slot44", "Hat10"]
VALUES = [0, 1, 2, -1, 2147483647, 2147483648, -2147483648, -2147483649, 18446744073709551615, 1.0, 0.5, True, None,
          "1", "", "2027-01-03T08:00:00.0000000+01:00", "2027-01-03T08:00:00", "2027-13-40T99:00:00.0000000Z",
          [], {}, "x" * 100]


def sign(doc):
    """The format's checksum: SHA-256 of the compact, key-sorted document without it."""
    body = {k: v for k, v in doc.items() if k != "sha256"}
    text = json.dumps(body, sort_keys=True, separators=(",", ":"), ensure_ascii=False)
    doc["sha256"] = hashlib.sha256(text.encode("utf-8", "surrogatepass")).hexdigest()
    return doc


def mutate(rng, doc):
    """One mutation of a backup document; returns (doc, description)."""
    entries = doc.get("entries") if isinstance(doc.get("entries"), dict) else None
    kind = rng.choice(["key", "value", "value", "rename", "version", "game", "made", "many", "drop", "tree"])
    if kind == "key" and entries is not None:
        k = rng.choice(KEYS)
        entries[k] = rng.choice([0, 1])
        return doc, f"key {k!r}"
    if kind == "value" and entries:
        k = rng.choice(sorted(entries))
        entries[k] = rng.choice(VALUES)
        return doc, f"value of {k} -> {str(entries[k])[:30]!r}"
    if kind == "rename" and entries:
        k = rng.choice(sorted(entries))
        entries[k + rng.choice(["0", "x", "_Video_Icon", ""])] = entries.pop(k)
        return doc, f"rename {k}"
    if kind == "version":
        doc["version"] = rng.choice([0, 1, 2, -1, 1.0, "1", None, 10 ** 30])
        return doc, f"version {doc['version']!r}"
    if kind == "game":
        doc["game"] = rng.choice(["1.0.0", "1.0.1", "0.9.9", "2.0.0", "1.0", "1.0.0.0", "", "x.y.z", "-1.0.0", 1])
        return doc, f"game {doc['game']!r}"
    if kind == "made":
        doc["made"] = rng.choice(["2027-01-05T01:00:00.0000000Z", "yesterday", "", 0, "2027-01-05T01:00:00"])
        return doc, f"made {doc['made']!r}"
    if kind == "many" and entries is not None:
        n = rng.choice([50, 2000])
        for i in range(n):
            entries[f"Slot{1 + i % 4}{i + 1}"] = 1
        return doc, f"{n} more entries"
    if kind == "drop" and doc:
        k = rng.choice(sorted(doc))
        del doc[k]
        return doc, f"drop {k}"
    doc, what = fa.mutate_tree(rng, doc, ["backup"])
    return doc, what


def make_case(rng, original):
    roll = rng.random()
    if roll < 0.06:
        kind = rng.choice(fa.Special.KINDS)
        return fa.Special(kind), [f"replaced by {kind}"]
    if roll < 0.14:
        cut = rng.randrange(len(original))
        return original[:cut], [f"truncate at {cut}"]
    doc = json.loads(original)
    steps = []
    for _ in range(rng.choice([1, 1, 2, 3])):
        if not isinstance(doc, dict):
            break
        doc, what = mutate(rng, doc)
        steps.append(what)
    if isinstance(doc, dict) and rng.random() < 0.75:
        try:
            sign(doc)
            steps.append("signed")
        except (TypeError, ValueError):
            pass  # a value json cannot write as it stands (a Raw): left unsigned
    return fa.dump(doc), steps


def prefs(binary, data, *words, timeout=30):
    return subprocess.run([binary, "prefs", "--data-dir", data, *words], capture_output=True, timeout=timeout)


def expected_list(text):
    entries = json.loads(text)["entries"]
    return "".join(f"{k}={v}\n" for k, v in sorted(entries.items(), key=lambda kv: kv[0].encode()))


def run_case(binary, template, text, timeout):
    with tempfile.TemporaryDirectory(prefix="clawhatch-fuzz-backup-") as tmp:
        data = os.path.join(tmp, "data")
        shutil.copytree(template, data)
        before = prefs(binary, data, "list").stdout
        path = os.path.join(tmp, "backup.json")
        write_case(path, text)
        try:
            p = prefs(binary, data, "import", path, timeout=timeout)
        except subprocess.TimeoutExpired:
            return "hang", ""
        out = (p.stdout + p.stderr).decode("utf-8", "replace")
        after = prefs(binary, data, "list").stdout.decode("utf-8", "replace")
        if "Sanitizer" in out or "runtime error:" in out:
            return "sanitizer report", out
        if p.returncode == 0:
            want = expected_list(text)
            return ("0", out) if after == want else ("restored something else than the backup", out + after)
        if p.returncode == 2:
            lines = p.stderr.decode("utf-8", "replace").splitlines()
            if len(lines) != 1 or p.stdout or not lines[0].startswith("prefs: cannot import ") \
                    or not lines[0].endswith("; the save is unchanged"):
                return f"status 2 with {len(lines)} line(s)", out
            return ("2", out) if after == before.decode("utf-8", "replace") else ("refused but changed the save", out)
        if p.returncode < 0:
            return f"signal {-p.returncode}", out
        return f"status {p.returncode}", out


def write_case(path, text):
    if isinstance(text, fa.Special):
        if text.kind == "fifo":
            os.mkfifo(path)
        elif text.kind == "oversized":
            with open(path, "w") as f:
                f.truncate(9 << 20)
        else:
            os.symlink(text.kind, path)
        return
    with open(path, "w", encoding="utf-8", errors="surrogatepass") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", required=True)
    ap.add_argument("--cases", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=30)
    ap.add_argument("--keep", help="save failing cases under this folder")
    a = ap.parse_args()

    with tempfile.TemporaryDirectory(prefix="clawhatch-fuzz-backup-") as tmp:
        seed_data, template = os.path.join(tmp, "seed"), os.path.join(tmp, "other")
        for data, words in ((seed_data, SEED_SAVE), (template, OTHER_SAVE)):
            for w in words:
                prefs(a.binary, data, *w).check_returncode()
        original_path = os.path.join(tmp, "backup.json")
        prefs(a.binary, seed_data, "export", original_path).check_returncode()
        original = open(original_path, encoding="utf-8").read()

        rng = random.Random(a.seed)
        cases = []
        for i in range(a.cases):
            text, steps = make_case(rng, original)
            cases.append((f"seed{a.seed}-case{i}", text, steps))
        cases.append(("unchanged", original, []))

        counts, failures = {}, []
        with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
            futures = {pool.submit(run_case, a.binary, template, text, a.timeout): (name, text, steps)
                       for name, text, steps in cases}
            for fut in concurrent.futures.as_completed(futures):
                name, text, steps = futures[fut]
                outcome, out = fut.result()
                counts[outcome] = counts.get(outcome, 0) + 1
                if outcome not in ("0", "2") or (name == "unchanged" and outcome != "0"):
                    failures.append((name, outcome, steps, out))
                    if a.keep and not isinstance(text, fa.Special):
                        os.makedirs(a.keep, exist_ok=True)
                        write_case(os.path.join(a.keep, name + ".json"), text)
    print(f"{len(cases)} cases: restored: {counts.get('0', 0)}, refused with one line: {counts.get('2', 0)}, "
          f"other: {len(failures)}")
    for name, outcome, steps, out in sorted(failures):
        print(f"FAIL {name}: {outcome}; {steps}\n  " + "\n  ".join(out.strip().splitlines()[-5:]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
