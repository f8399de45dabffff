#!/usr/bin/env python3
"""Plays one scenario on the release build and prints its states, expectations and end: the quick
loop for tuning a map and its solution. scripts/try_solution.py FILE [--seed N]"""
import json, subprocess, sys, tempfile, os
from pathlib import Path
ROOT = Path(__file__).resolve().parent.parent
game = ROOT / "build/release/src/app/slopeshift"
args = sys.argv[1:]
with tempfile.TemporaryDirectory(prefix="slopeshift-try-") as tmp:
    cmd = [str(game), "--headless", "--scenario", args[0], "--data-dir", tmp + "/d", "--journal", tmp + "/j", "--output", tmp + "/o"] + args[1:]
    os.mkdir(tmp + "/d")
    r = subprocess.run(cmd, env=dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy"), capture_output=True, text=True)
    for l in Path(tmp + "/j").read_text().splitlines():
        e = json.loads(l)
        if e["event"] in ("state", "expect", "map", "vehicle") or (e["event"] == "log" and e.get("level") in ("error", "warning", "Error", "Warning")):
            print(round(e["t"], 2), e["event"], {k: v for k, v in e.items() if k not in ("event", "frame", "t")})
        if e["event"] == "step" and str(e.get("what", "")).startswith("failed"):
            print(round(e["t"], 2), "FAILED", e)
    print("exit", r.returncode, r.stderr.strip()[-300:])
