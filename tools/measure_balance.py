#!/usr/bin/env python3
"""Measures how hard each scene is: whole rounds with an autopilot at the scene's first level,
the level and scene held by the stored loops, and prints the table docs/balance.md keeps.

    python3 tools/measure_balance.py [--rounds 300] [--autopilot seek] [--jobs 4] [--scenes 0,1,...]

Each scene's rounds are played as independent careers (`arena sim --players`), seeds 1 and up,
in `--jobs` worker processes. Needs the release build (build/release/src/app/arena).
"""
import argparse
import json
import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ARENA = os.path.join(ROOT, "build", "release", "src", "app", "arena")
ROUNDS_PER_CAREER = 10


def scene_count():
    with open(os.path.join(ROOT, "assets", "build.json")) as f:
        return len(json.load(f)["scenes"])


def measure(scene, rounds, autopilot, jobs, seed):
    careers = max(1, rounds // ROUNDS_PER_CAREER)
    per = rounds // careers
    command = [ARENA, "sim", "--level", str(4 * scene), "--level-loop", "--autopilot", autopilot,
               "--players", str(careers), "--rounds", str(per), "--jobs", str(jobs), "--seed", str(seed)]
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    lines = [json.loads(line) for line in out.splitlines() if line.strip()]
    played = [r for r in lines if r.get("type") == "round"]
    codes = [r["endCode"] for r in played]
    quick = [r for r in played if r["endCode"] != 2 and r["gameTime"] < 8.0]
    return {
        "scene": scene,
        "bots": played[0]["bots"] if played else 0,
        "rounds": len(played),
        "wins": codes.count(0),
        "timeouts": codes.count(1),
        "destroyed": codes.count(2),
        "aborted": sum(1 for r in played if r.get("aborted")),
        "quick": len(quick),
        "command": " ".join(["arena"] + command[1:]),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=300)
    parser.add_argument("--autopilot", default="seek", choices=["seek", "wander", "none"])
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--scenes", default=None, help="comma-separated build indices (default: all)")
    args = parser.parse_args()
    scenes = [int(s) for s in args.scenes.split(",")] if args.scenes else list(range(scene_count()))
    print(f"| scene | bots | rounds | win % | wins | time-outs | destroyed | ends < 8 s (not destroyed) |")
    print("|---|---|---|---|---|---|---|---|")
    for scene in scenes:
        r = measure(scene, args.rounds, args.autopilot, args.jobs, args.seed)
        rate = 100.0 * r["wins"] / r["rounds"] if r["rounds"] else 0.0
        print(f"| {scene} | {r['bots']} | {r['rounds']} | {rate:.1f} | {r['wins']} | {r['timeouts']} | "
              f"{r['destroyed']} | {r['quick']} |", flush=True)
        if r["aborted"]:
            print(f"  ({r['aborted']} rounds aborted)", file=sys.stderr)


if __name__ == "__main__":
    main()
