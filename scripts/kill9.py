#!/usr/bin/env python3
"""Kill -9 test: a simulated run killed at random moments, again and again, on one data folder.

    scripts/kill9.py [--kills 100] [--seed 1]

Each time `arena sim` (build/release) plays on the same store and outbox until it is killed
with SIGKILL 0.3 to 4 seconds in. After every kill:
  - the settings store opens and passes SQLite's integrity check;
  - the level, scene and score are each the value before that run or one the run wrote
    (level: the old one or one more per round the run played; scene: a build index; score:
    not below the old one);
  - every line of the analytics outbox but a torn last one is a whole JSON object, and the
    next run cuts the torn one off (checked at the end, after a last clean run).
Not part of CI (the suite runs the outbox and store recovery cases); results go to
docs/reliability.md.
"""
import argparse
import json
import os
import shutil
import random
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ARENA = os.path.join(ROOT, "build", "release", "src", "app", "arena")
STORE = "settings.sqlite"
OUTBOX = "analytics-outbox.jsonl"


def stored(data):
    path = os.path.join(data, STORE)
    if not os.path.exists(path):
        return {"level": 0, "scene": 0, "score": 0}, "ok"
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        check = db.execute("PRAGMA quick_check").fetchone()[0]
        table = db.execute("SELECT name FROM sqlite_master WHERE type='table'").fetchone()[0]
        values = dict(db.execute(f"SELECT * FROM {table}").fetchall())
    finally:
        db.close()
    return {k: values.get(k, 0) for k in ("level", "scene", "score")}, check


def outbox_problems(data, allow_torn_last):
    path = os.path.join(data, OUTBOX)
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        text = f.read()
    lines = text.split(b"\n")
    torn = lines.pop()  # after the last line feed: empty unless the last line is torn
    problems = []
    for i, line in enumerate(lines):
        try:
            json.loads(line)
        except ValueError:
            problems.append(f"line {i + 1} is not one JSON object: {line[:120]!r}")
    if torn and not allow_torn_last:
        problems.append(f"a torn last line: {torn[:120]!r}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kills", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if not os.path.exists(ARENA):
        subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True)
        subprocess.run(["cmake", "--build", "build/release", "-j4", "--target", "arena"], cwd=ROOT, check=True)
    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="arena-kill9-")
    # A copy of the assets as they are now: the runs must not see a checkout change under them.
    assets = os.path.join(tempfile.mkdtemp(prefix="arena-kill9-assets-"), "assets")
    shutil.copytree(os.path.join(ROOT, "assets"), assets)
    failures = []
    torn_seen = 0
    before, check = stored(data)
    for kill in range(1, args.kills + 1):
        proc = subprocess.Popen([ARENA, "--assets", assets, "sim", "--rounds", "100000", "--seed", str(rng.randrange(1 << 30)),
                                 "--data-dir", data], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        time.sleep(rng.uniform(0.3, 4.0))
        proc.kill()
        out, err = proc.communicate()
        rounds = [json.loads(l) for l in out.decode().splitlines() if l.startswith('{"type":"round"')]
        after, check = stored(data)
        problems = []
        if check != "ok":
            problems.append(f"integrity check: {check}")
        # Every round may add one level (a win), and a round cut off by the kill one more.
        if not before["level"] <= after["level"] <= before["level"] + len(rounds) + 1:
            problems.append(f"level {after['level']} after {before['level']} and {len(rounds)} rounds")
        if rounds and after["level"] < rounds[-1]["level"]:
            problems.append(f"level {after['level']} below the last round's {rounds[-1]['level']}")
        if not 0 <= after["scene"] < 64:
            problems.append(f"scene {after['scene']}")
        if after["score"] < before["score"]:
            problems.append(f"score {after['score']} below {before['score']}")
        if b"unreadable" in err or b"cannot be kept" in err:
            problems.append("the store did not open: " + err.decode(errors="replace").strip()[:200])
        problems += outbox_problems(data, allow_torn_last=True)
        if outbox_problems(data, allow_torn_last=False) and not problems:
            torn_seen += 1
        if problems:
            failures.append({"kill": kill, "problems": problems})
        print(f"kill {kill}: {len(rounds)} rounds, level {before['level']} -> {after['level']}, "
              f"scene {after['scene']}, score {after['score']}" + ("" if not problems else f"  FAIL {problems}"),
              flush=True)
        before = after
    # A last clean run opens both files: the torn line must be gone, everything else whole.
    subprocess.run([ARENA, "--assets", assets, "sim", "--rounds", "1", "--data-dir", data], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    last = outbox_problems(data, allow_torn_last=False)
    if last:
        failures.append({"kill": "after the last clean run", "problems": last})
    summary = {"kills": args.kills, "failures": failures, "tornLastLinesSeen": torn_seen, "data": data,
               "final": stored(data)[0]}
    print(json.dumps(summary, indent=2))
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
