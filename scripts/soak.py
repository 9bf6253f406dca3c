#!/usr/bin/env python3
"""Soak: long simulated runs under AddressSanitizer and UndefinedBehaviorSanitizer.

    scripts/soak.py [--rounds 1000] [--autopilots none,wander,seek] [--seed 1]

For each autopilot, `arena sim --rounds N` of the sanitizer build (build/debug, the "debug"
preset; built when missing) plays N rounds from a fresh store; the autopilots run side by
side. A run passes when it exits 0 with no sanitizer report and its resident memory after the
last round is within 2 % of its resident memory after round 50. Not part of CI (the suite runs
the rounds that found faults as regression tests); results go to docs/reliability.md.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ARENA = os.path.join(ROOT, "build", "debug", "src", "app", "arena")
# AddressSanitizer keeps freed blocks poisoned in a quarantine, oldest reused first. Its default
# of 256 MB is most of the resident figure and, at the 3 to 7 MB a round frees, still filling at
# round 50; even at 64 MB its blocks, spread over the allocator's size classes, move the figure
# by more than the game does. 16 MB is full after three to six rounds and holds every block freed over
# the last two to five rounds: a use after free within a round, like the character stopped
# after its breakdown, is still reported (docs/reliability.md, "The soak").
QUARANTINE_MB = 16


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def soak(autopilot, rounds, seed, baseline_round, results):
    data = tempfile.mkdtemp(prefix=f"arena-soak-{autopilot}-")
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = f"detect_leaks=1:halt_on_error=1:quarantine_size_mb={QUARANTINE_MB}"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
    # A copy of the assets as they are now: the run must not see a checkout change under it.
    assets = os.path.join(data, "assets")
    shutil.copytree(os.path.join(ROOT, "assets"), assets)
    log = os.path.join(data, "stderr.txt")
    started = time.time()
    with open(log, "w") as err:
        proc = subprocess.Popen(
            [ARENA, "--assets", assets, "sim", "--rounds", str(rounds), "--seed", str(seed), "--autopilot", autopilot, "--data-dir", data],
            stdout=subprocess.PIPE, stderr=err, text=True, env=env)
        samples = {}
        # Every tenth round with the scene it played: the figure moves with the scene of the
        # moment, so a rise is read against earlier samples of the same scene.
        table = open(os.path.join(data, "samples.tsv"), "w")
        table.write("round\tbuildIndex\tlevel\trssKiB\tseconds\n")
        for line in proc.stdout:
            try:
                record = json.loads(line)
            except ValueError:
                continue
            if record.get("type") != "round":
                continue
            n = record["round"]
            if n in (baseline_round, rounds) or n % 10 == 0:
                samples[n] = rss_kib(proc.pid)
                scene = record.get("buildIndex")
                table.write(f"{n}\t{scene}\t{record.get('level')}\t{samples[n]}\t{time.time() - started:.0f}\n")
                table.flush()
                if n in (baseline_round, rounds) or n % 100 == 0:
                    print(f"[{autopilot}] round {n} (scene {scene}): {samples[n]} KiB resident, "
                          f"{time.time() - started:.0f} s", flush=True)
        table.close()
        status = proc.wait()
    with open(log) as f:
        report = f.read()
    sanitizer = [l for l in report.splitlines() if "ERROR: AddressSanitizer" in l or "runtime error:" in l
                 or "ERROR: LeakSanitizer" in l]
    base, last = samples.get(baseline_round), samples.get(rounds)
    growth = None if not base or not last else (last - base) / base * 100.0
    ok = status == 0 and not sanitizer and growth is not None and abs(growth) <= 2.0
    results[autopilot] = {"status": status, "sanitizer": sanitizer[:5], "rss50": base, "rssLast": last,
                          "growthPercent": growth, "seconds": round(time.time() - started), "ok": ok,
                          "stderr": log, "samples": os.path.join(data, "samples.tsv")}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=1000)
    parser.add_argument("--autopilots", default="none,wander,seek")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.rounds < 50:
        parser.error("--rounds must be at least 50 (round 50 is the baseline)")
    if not os.path.exists(ARENA):
        subprocess.run(["cmake", "--preset", "debug"], cwd=ROOT, check=True)
        subprocess.run(["cmake", "--build", "build/debug", "-j4", "--target", "arena"], cwd=ROOT, check=True)
    results = {}
    threads = [threading.Thread(target=soak, args=(a, args.rounds, args.seed, 50, results))
               for a in args.autopilots.split(",")]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print(json.dumps(results, indent=2))
    return 0 if all(r["ok"] for r in results.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
