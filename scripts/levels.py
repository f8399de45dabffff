#!/usr/bin/env python3
"""Level tooling: the fresh player's campaign, the solution rules, and the forgiveness of each map.

    scripts/levels.py check                 the solutions seed only what play gives, and the
                                            campaign is the solutions played in order (CTest)
    scripts/levels.py campaign [--write]    builds tests/scenarios/campaign_fresh_player.json from
                                            the solutions (prints it without --write)
    scripts/levels.py chain N [N ...]       rewrites the solution of map N (one that drives a vehicle
                                            unlocked on the way) to start where the first vehicle is
                                            won and win every map up to N in order
    scripts/levels.py forgiveness [--game BIN] [--maps 0 5 11] [--shift 4] [--jobs 4] [--update-doc]
                                            plays each solution perturbed and counts the wins

The game is run headless on temporary save folders only; nothing here touches the player's own.
See docs/levels.md for what the numbers mean.
"""
import argparse
import concurrent.futures
import copy
import json
import os
import random
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MAPS = ROOT / "assets/Resources/Maps"
SOLUTIONS = ROOT / "tests/scenarios/levels"
CAMPAIGN = ROOT / "tests/scenarios/campaign_fresh_player.json"
GAME_SCENE = ROOT / "assets/Resources/Scenes/Game.json"
DOC = ROOT / "docs/levels.md"
CAMPAIGN_SEED = 3
CAROUSEL = "vehicleCarousel/Content/"
VERBOSE = False
INPUT_STEPS = ("axis", "key", "down", "up", "hold", "drag", "input")


class Problem(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# What the game scene authors: the catalogue and the unlock gauge.


def find_component(node, type_name):
    for c in node.get("components", []):
        if c.get("type") == type_name:
            return c
    for child in node.get("children", []):
        found = find_component(child, type_name)
        if found:
            return found
    return None


def game_catalogue():
    scene = json.loads(GAME_SCENE.read_text())
    resources = find_component(scene, "ResourcesManager")
    unlock = find_component(scene, "UnlockMenu")
    vehicles = [Path(v).name for v in resources.get("vehicleList", [])]
    return resources.get("numberMaps", 0), vehicles, unlock.get("dataFills", [])


def gauge_steps(fills, last_level):
    """For a player who wins every level in order and never unlocks by an ad: {level: (entry shown,
    unlocked)} for each stored level after a win, by the gauge's rules (the last matching entry
    in array order is shown; it unlocks when it reaches its top)."""
    unlocked, steps = set(), {}
    for level in range(2, last_level + 1):
        candidate = None
        for f in fills:
            if f["unlockName"] not in unlocked and f["minLevel"] < level <= f["maxLevel"]:
                candidate = f
        if not candidate:
            continue
        full = candidate["minLevel"] != candidate["maxLevel"] and level >= candidate["maxLevel"]
        if full:
            unlocked.add(candidate["unlockName"])
        steps[level] = (candidate["unlockName"], full)
    return steps


def gauge_unlocks(fills, last_level):
    """{level: [names]}: the vehicles unlocked by the win that makes the stored level `level`."""
    return {lv: [name] for lv, (name, full) in gauge_steps(fills, last_level).items() if full}


def owned_at(by_level, vehicles, level):
    """Vehicles a fresh player owns when the stored level is `level`."""
    owned = {vehicles[0]}
    for lv, names in by_level.items():
        if lv <= level:
            owned.update(names)
    return owned


# ---------------------------------------------------------------------------------------------
# Solutions and the campaign.


def map_count():
    n = 0
    while (MAPS / f"Map{n}.json").exists():
        n += 1
    return n


def load_solution(n):
    return json.loads((SOLUTIONS / f"Map{n}.json").read_text())


def final_segment(steps):
    """The steps that play the solution's last map from the home screen: after its last return to
    Home, or after its opening wait."""
    start = 1
    for i, s in enumerate(steps):
        if s.get("until", "").replace(" ", "") == "state==Home":
            start = i + 1
    seg = steps[start:]
    if not any(s.get("tap") == "MenuHome/bPlay" for s in seg):
        raise Problem("its last map is not started by a tap on MenuHome/bPlay")
    return seg


def vehicles_picked(seg):
    return [s["tap"][len(CAROUSEL):] for s in seg if isinstance(s.get("tap"), str) and s["tap"].startswith(CAROUSEL)]


def after_win(gauge, level):
    """What the win screen shows once the stored level is `level`: the gauge and its unlock."""
    steps = [
        {"axis": {"Horizontal": 0, "Vertical": 0}},
        {"until": "active:MenuWin/bNext == true", "timeout": 4},
    ]
    shown = gauge.get(level)
    steps.append({"expect": f"active:MenuWin/UnlockMenu == {'true' if shown else 'false'}"})
    if shown:
        steps.append({"expect": f"unlocked:{shown[0]} == {'true' if shown[1] else 'false'}"})
    return steps


def build_campaign(count):
    _, _, fills = game_catalogue()
    gauge = gauge_steps(fills, count + 1)
    steps = [{"wait": 0.5}]
    for n in range(count):
        seg = final_segment(load_solution(n)["steps"])
        if n > 0:
            steps += after_win(gauge, n + 1)
            steps += [{"tap": "MenuWin/bNext"}, {"until": "state == Home", "timeout": 3}, {"wait": 0.5}]
            if seg and "wait" in seg[0]:
                seg = seg[1:]
        steps += seg
    steps += after_win(gauge, count + 1)
    steps.append({"expect": f"level == {count + 1}"})
    steps.append({"expect": f"coins >= {5 * count}"})
    return {"seed": CAMPAIGN_SEED, "steps": steps}


def build_chain(first, last, seed):
    """A solution of map `last` that starts at the level of map `first` and wins every map up to it
    in order, so the vehicles it drives were unlocked by play on the way, not seeded."""
    _, _, fills = game_catalogue()
    gauge = gauge_steps(fills, last + 2)
    steps = [{"wait": 0.5}]
    for n in range(first, last + 1):
        seg = final_segment(load_solution(n)["steps"])
        if n > first:
            steps += after_win(gauge, n + 1)
            steps += [{"tap": "MenuWin/bNext"}, {"until": "state == Home", "timeout": 3}, {"wait": 0.5}]
            if seg and "wait" in seg[0]:
                seg = seg[1:]
        steps += seg
    return {"seed": seed, "store": {"LEVEL1": first + 1}, "steps": steps}


def chain_start():
    """The map whose win gives the first vehicle beyond the car: a chained solution starts there."""
    _, vehicles, fills = game_catalogue()
    by_level = gauge_unlocks(fills, max((f["maxLevel"] for f in fills), default=0) + 1)
    return min(by_level) - 2


def campaign_text(count):
    return json.dumps(build_campaign(count), indent=1) + "\n"


# Element templates that count as a kind of level element (the coin and the flag do not).
ELEMENT_TEMPLATES = {"Bumper", "SpeedUp", "SpeedUpOff", "WaterBump", "Rotor", "FreeWheel", "Button", "MovingPlatform",
                     "PlatformRider", "CrashingBridge", "Fracturable", "BrickSpawner", "TimedBlock"}
# Components placed on a map's own nodes that count as one too.
ELEMENT_COMPONENTS = {"ColliderScript": "ColliderScript", "MaterialTimeOffset": "MaterialTimeOffset"}


def map_contents(n):
    """(coins, kill zones bound to the game's Lose, element kinds, has Spawn and Finish) of map n."""
    doc = json.loads((MAPS / f"Map{n}.json").read_text())
    coins, kills, kinds = 0, 0, set()

    def walk(node):
        nonlocal coins, kills
        template = Path(node.get("instance", "")).name
        if template == "Coin":
            coins += 1
        elif template in ELEMENT_TEMPLATES:
            kinds.add("SpeedUp" if template == "SpeedUpOff" else template)
        for c in node.get("components", []):
            if c.get("type") == "CarTrigger":
                targets = [(b.get("target"), b.get("op")) for b in c.get("onCarTrigger", [])]
                if ("/Game#Game", "Lose") in targets:
                    kills += 1
                elif targets:
                    kinds.add("CarTrigger")
            elif c.get("type") == "ColliderCreator" and c.get("roadType") == "ice":
                kinds.add("Ice")
            elif c.get("type") in ELEMENT_COMPONENTS:
                kinds.add(c["type"])
        for child in node.get("children", []):
            walk(child)

    walk(doc)
    names = {c.get("name") for c in doc.get("children", [])}
    return coins, kills, kinds, {"Spawn", "Finish"} <= names


def check():
    problems = []
    count = map_count()
    for n in range(count):
        coins, kills, kinds, ends = map_contents(n)
        where = f"Maps/Map{n}.json"
        if not 5 <= coins <= 20:
            problems.append(f"{where}: {coins} coins (a map has 5 to 20)")
        if kills == 0:
            problems.append(f"{where}: no kill zone bound to /Game#Game Lose")
        if n >= 5 and len(kinds) < 2:
            problems.append(f"{where}: {len(kinds)} kind(s) of level element {sorted(kinds)} (from map 5 on, at least two)")
        if not ends:
            problems.append(f"{where}: no Spawn or no Finish")
    _, vehicles, fills = game_catalogue()
    # Past the last map the levels go on (drawn at random) and the gauge with them.
    by_level = gauge_unlocks(fills, max(count + 1, max((f["maxLevel"] for f in fills), default=0)))
    order = [name for lv in sorted(by_level) for name in by_level[lv]]
    for name in vehicles[1:]:
        if name not in order:
            problems.append(f"Game.json: the unlock gauge never gives {name} to a player who wins every level")
    if order != [v for v in vehicles[1:] if v in order]:
        problems.append(f"Game.json: the gauge unlocks {order}, not in carousel order {vehicles[1:]}")
    for n in range(count):
        where = f"levels/Map{n}.json"
        if not (SOLUTIONS / f"Map{n}.json").exists():
            problems.append(f"{where}: missing (every map has a recorded solution)")
            continue
        sol = load_solution(n)
        store = sol.get("store", {})
        start = store.get("LEVEL1", 1)
        if not isinstance(start, int) or not 1 <= start <= n + 1:
            problems.append(f"{where}: seeds LEVEL1 {start!r}; a player reaches map {n} at level {n + 1}")
            start = 1
        owned = owned_at(by_level, vehicles, start)
        for key, value in store.items():
            if key == "LEVEL1":
                continue
            # Even what a player would own by then is earned by play: a solution that needs a
            # vehicle starts earlier and wins its way there (scripts/levels.py chain).
            problems.append(f"{where}: seeds {key} = {value!r}, which a player earns by playing; chain it instead")
        try:
            for v in vehicles_picked(sol["steps"]):
                if v not in owned_at(by_level, vehicles, n + 1):
                    problems.append(f"{where}: picks {v}, which a player reaching map {n} does not own yet")
        except Problem as e:
            problems.append(f"{where}: {e}")
        expects = [s["expect"].replace(" ", "") for s in sol["steps"] if "expect" in s]
        if f"level=={n + 2}" not in expects:
            problems.append(f"{where}: never expects level == {n + 2} (the win of map {n})")
        try:
            seg = final_segment(sol["steps"])
            have = owned_at(by_level, vehicles, n + 1)
            for v in vehicles_picked(seg):
                if v not in have:
                    problems.append(f"{where}: picks {v}, which a player reaching map {n} does not own yet")
        except Problem as e:
            problems.append(f"{where}: {e}")
    if not problems:
        want = campaign_text(count)
        have = CAMPAIGN.read_text() if CAMPAIGN.exists() else ""
        if json.loads(have or "null") != json.loads(want):
            problems.append("campaign_fresh_player.json is not the solutions played in order: run scripts/levels.py campaign --write")
    for p in problems:
        print(p, file=sys.stderr)
    print(f"{count} maps, {len(problems)} problem(s)")
    return 1 if problems else 0


# ---------------------------------------------------------------------------------------------
# Forgiveness: the solution played open-loop (each input at the frame it had in the recorded run),
# its inputs then shifted by a few frames, under several seeds.


def default_game():
    for preset in ("release", "dev"):
        p = ROOT / "build" / preset / "src" / "app" / "slopeshift"
        if p.exists():
            return str(p)
    raise SystemExit("no built game: build the release preset or pass --game")


def run(game, scenario, seed=None, journal=False):
    with tempfile.TemporaryDirectory(prefix="slopeshift-levels-") as tmp:
        path = Path(tmp) / "scenario.json"
        path.write_text(json.dumps(scenario))
        cmd = [game, "--headless", "--scenario", str(path), "--data-dir", str(Path(tmp) / "data"),
               "--output", str(Path(tmp) / "out")]
        if seed is not None:
            cmd += ["--seed", str(seed)]
        if journal:
            cmd += ["--journal", str(Path(tmp) / "journal.jsonl")]
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        (Path(tmp) / "data").mkdir()
        code = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        lines = []
        if journal and (Path(tmp) / "journal.jsonl").exists():
            lines = [json.loads(l) for l in (Path(tmp) / "journal.jsonl").read_text().splitlines() if l.strip()]
        return code, lines


def open_loop(steps, journal):
    """The last map's part of `steps` with every wait before an input replaced by the frames it took
    in the recorded run. Returns (steps, [index of each converted gap])."""
    starts = {}
    for line in journal:
        if line.get("event") == "step" and not line.get("what", "").startswith("failed"):
            starts.setdefault(line["index"], line["frame"])
    first = len(steps) - len(final_segment(steps))
    out, gaps = copy.deepcopy(steps), []
    for i in range(first, len(steps) - 1):
        kind = next(iter(steps[i]))
        if kind in ("until", "wait", "frames") and next(iter(steps[i + 1])) in INPUT_STEPS:
            if i not in starts or i + 1 not in starts:
                raise Problem(f"step {i} never ran in the recorded run")
            out[i] = {"frames": starts[i + 1] - starts[i]}
            gaps.append(i)
    return out, gaps


def shifted(steps, gaps, shifts):
    """Each input that follows a gap moved by its shift in frames (negative: earlier). The inputs
    after it keep their own times, so a shift moves one input, not the rest of the run; a step that
    still waits for a condition (a lift coming down) starts a new count."""
    out = copy.deepcopy(steps)
    shift_of = dict(zip(gaps, shifts))
    carry = 0
    for i, s in enumerate(steps):
        if i in shift_of:
            d = shift_of[i]
            out[i] = {"frames": max(0, s["frames"] + d - carry)}
            carry = out[i]["frames"] - s["frames"] + carry  # what the input really moved
        elif next(iter(s)) == "until":
            carry = 0
    return out


def reacting(steps, gaps, delays):
    """The recorded steps with each input that follows a wait (the steps at `gaps`) late by its
    delay in frames."""
    out, delay_of = [], dict(zip(gaps, delays))
    for i, s in enumerate(steps):
        out.append(copy.deepcopy(s))
        if i in delay_of and delay_of[i] > 0:
            out.append({"frames": delay_of[i]})
    return out


def par_time(journal):
    """Game seconds from the last start of play to the win."""
    playing, won = None, None
    for line in journal:
        if line.get("event") == "state":
            if line.get("value") == "Playing":
                playing = line["t"]
            elif line.get("value") == "Win" and playing is not None:
                won = line["t"] - playing
    return won


def forgiveness_of(game, n, shift, extra_seeds):
    sol = load_solution(n)
    code, journal = run(game, sol, journal=True)
    if code != 0:
        return n, None, None, f"the solution does not win (exit {code})"
    par = par_time(journal)
    base, gaps = open_loop(sol["steps"], journal)
    seeds = [sol.get("seed", 0)] + list(extra_seeds)
    rng = random.Random(1000 + n)
    # Open loop: every input a few frames early, or late, at the frames of the recorded run.
    # Reacting: the recorded conditions kept, each input after one late by 1 to `shift` frames,
    # drawn anew for each input, as a player who watches the game and reacts a little late.
    patterns = [("early", [-shift] * len(gaps)), ("late", [shift] * len(gaps))]
    for name in ("react1", "react2"):
        patterns.append((name, [rng.randint(1, shift) for _ in gaps]))
    runs = [(seed, name, p) for seed in seeds for name, p in patterns]
    wins, lost = 0, []
    for seed, name, p in runs:
        steps = shifted(base, gaps, p) if name in ("early", "late") else reacting(sol["steps"], gaps, p)
        c, _ = run(game, dict(sol, steps=steps), seed=seed)
        wins += c == 0
        if c != 0:
            lost.append(f"seed {seed} {name}")
    if lost and VERBOSE:
        print(f"Map{n} lost: {', '.join(lost)}", file=sys.stderr)
    return n, par, (wins, len(runs)), None


def forgiveness(args):
    game = args.game or default_game()
    maps = args.maps if args.maps else list(range(map_count()))
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(forgiveness_of, game, n, args.shift, args.seeds) for n in maps]
        for f in concurrent.futures.as_completed(futures):
            n, par, score, error = f.result()
            results[n] = (par, score, error)
    print("| map | par (s) | forgiveness |")
    print("|---|---|---|")
    for n in sorted(results):
        par, score, error = results[n]
        if error:
            print(f"| {n} | - | {error} |")
        else:
            print(f"| {n} | {par:.1f} | {score[0]}/{score[1]} |")
    if args.update_doc:
        update_doc(results)
    return 1 if any(r[2] for r in results.values()) else 0


def update_doc(results):
    """Fills the par and forgiveness cells of docs/levels.md's arc table (rows start `| N |`)."""
    lines = DOC.read_text().splitlines()
    header = next(i for i, l in enumerate(lines) if l.startswith("| map |"))
    cols = [c.strip() for c in lines[header].strip("|").split("|")]
    par_col, fog_col = cols.index("par (s)"), cols.index("forgiveness")
    for i in range(header + 2, len(lines)):
        m = re.match(r"\|\s*(\d+)\s*\|", lines[i])
        if not m:
            if not lines[i].startswith("|"):
                break
            continue
        n = int(m.group(1))
        if n not in results or results[n][2]:
            continue
        cells = [c.strip() for c in lines[i].strip().strip("|").split("|")]
        par, score, _ = results[n]
        cells[par_col] = f"{par:.1f}"
        cells[fog_col] = f"{score[0]}/{score[1]}"
        lines[i] = "| " + " | ".join(cells) + " |"
    DOC.write_text("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    sub.add_parser("check")
    c = sub.add_parser("campaign")
    c.add_argument("--write", action="store_true")
    ch = sub.add_parser("chain", help="rewrite a map's solution to start at the first unlock and win its way there")
    ch.add_argument("maps", type=int, nargs="+")
    f = sub.add_parser("forgiveness")
    f.add_argument("--game")
    f.add_argument("--maps", type=int, nargs="*")
    f.add_argument("--shift", type=int, default=4, help="frames an input moves either way (default 4)")
    f.add_argument("--seeds", type=int, nargs="*", default=[1001, 2002], help="seeds besides the solution's own")
    f.add_argument("--jobs", type=int, default=4)
    f.add_argument("--update-doc", action="store_true")
    f.add_argument("--verbose", action="store_true", help="name the runs that did not win")
    args = parser.parse_args()
    try:
        if args.command == "check":
            return check()
        if args.command == "campaign":
            text = campaign_text(map_count())
            if args.write:
                CAMPAIGN.write_text(text)
            else:
                sys.stdout.write(text)
            return 0
        if args.command == "chain":
            first = chain_start()
            for n in args.maps:
                chained = build_chain(first, n, load_solution(n).get("seed", 0))
                (SOLUTIONS / f"Map{n}.json").write_text(json.dumps(chained, indent=2) + "\n")
            return 0
        global VERBOSE
        VERBOSE = args.verbose
        return forgiveness(args)
    except Problem as e:
        print(e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
