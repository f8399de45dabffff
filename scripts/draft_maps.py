#!/usr/bin/env python3
"""The designs of maps 11 to 19, written out with scripts/mapkit.py (scripts/draft_maps.py 11 12 ...,
or no argument for all). Each function is one hand-made map; docs/levels.md says its idea."""
import sys

import mapkit as k

ROCK, ROCK_DARK = "#8C7F73", "#5E554D"


def map11():
    """Drone over a spike valley, past blades that start spinning as the drone takes off."""
    m = k.MapDraft(11, theme="Canyon")
    m.spawn(0, 1.2)
    m.finish(110, 0)
    m.ground("Pad", [(-12, 0), (4, 0)], bottom=-6, top_color="#C9B79C", body_color=ROCK)
    m.ground("Valley", [(4, -4), (100, -4)], bottom=-8, top_color=ROCK_DARK, body_color=ROCK_DARK)
    m.block("Ceiling", [(14, 10), (92, 10), (92, 14), (14, 14)], ROCK_DARK)
    m.ground("Post", [(37.6, -0.5), (38.4, -0.5)], bottom=-4, top_color=ROCK, body_color=ROCK_DARK)
    m.ground("Post2", [(67.6, -0.5), (68.4, -0.5)], bottom=-4, top_color=ROCK, body_color=ROCK_DARK)
    m.ground("Landing", [(100, 0), (118, 0)], bottom=-6, top_color="#C9B79C", body_color=ROCK)
    m.spikes(4, 100, -4)
    # The blades hang from the ceiling or stand on posts in the valley: the line between them is at
    # a height of about 2.5 m.
    for name, x, y in (("Blade0", 22, 7.5), ("Blade1", 38, -0.5), ("Blade2", 52, 7.5), ("Blade3", 68, -0.5),
                       ("Blade4", 84, 7.5)):
        m.element(name, "Rotor", x, y)
    m.trigger("TakeOff", 1.5, 0, 1, 12, [
        {"target": "Blade0#RotorMove", "op": "Activation", "arg": True},
        {"target": "Blade1#RotorMove", "op": "Activation", "arg": True},
        {"target": "Blade2#RotorMove", "op": "Activation", "arg": True},
        {"target": "Blade3#RotorMove", "op": "Activation", "arg": True},
        {"target": "Blade4#RotorMove", "op": "Activation", "arg": True}])
    m.kill(54, -14, 180, 4)
    # On the line the recorded solution flies or drives (where it turns, for the flyers).
    m.coins([(0, 2.2), (6.7, 2.8), (14.9, 3.8), (23.6, 2.9), (31.2, 3.9), (39.8, 2.9), (47.4, 3.9), (56.2, 2.8), (63.9, 3.8), (72.6, 2.8), (80.4, 3.9), (89.1, 2.8), (96.8, 3.9)])
    m.decor("Opening", [([(-5, 0), (-2.6, 0), (-3.8, 3.5)], ROCK), ([(-3, 0), (-1.2, 0), (-2.1, 2.0)], ROCK_DARK)])
    m.write()


def map12():
    """Helicopter: a budget of climb time for two cliffs, a lift sweeping the gap between them."""
    m = k.MapDraft(12, theme="Sunset")
    m.spawn(0, 1.4)
    m.finish(74, 13)
    m.ground("Start", [(-12, 0), (8, 0)], bottom=-6)
    m.ground("CliffA", [(8, 10), (24, 10)], bottom=-6, top_color=k.GRASS, body_color=ROCK)
    m.block("CliffB", [(42, -6), (56, -6), (56, 17), (42, 17)], ROCK)
    m.ground("Landing", [(56, 13), (80, 13)], bottom=-6, top_color=k.GRASS, body_color=ROCK)
    m.element("Sweeper", "MovingPlatform", 33, 2, set={
        ".#BoxCollider2D": {"size": [5, 0.5]},
        ".#MovingPlatform": {"localNodes": [[0, 0, 0], [0, 14, 0]], "waitTimes": [0.5, 0.5], "speed": 3},
        "Art": {"scale": [5, 0.5, 1]}})
    m.element("Blade", "Rotor", 49, 20, set={".#RotorMove": {"_alreadyActive": True}})
    m.kill(33, -14, 160, 4)
    m.kill(33, -4, 18, 2)
    # On the line the recorded solution flies or drives (where it turns, for the flyers).
    m.coins([(0.3, 5), (0.3, 9.5), (6.1, 11.9), (10.1, 14.0), (19.0, 12.0), (26.5, 14.0), (34.9, 12.0), (41.6, 14.0), (51.2, 19.9), (61.6, 22.1)])
    m.decor("Opening", [([(-4, 0), (-1.6, 0), (-1.6, 2.2), (-4, 2.2)], "#C0392B"), ([(-4.3, 2.2), (-1.3, 2.2), (-2.8, 3.6)], "#7B241C"), ([(-3.2, 0), (-2.4, 0), (-2.4, 1.2), (-3.2, 1.2)], "#4A2B12")])
    m.write()


# The wall bursts as the car comes within 6 m, so its bricks are thrown up before the car arrives and
# come down behind it.
EARLY_BURST = {".#BoxCollider2D": {"size": [10, 2.0], "offset": [-4, 0.8]}}


def map13():
    """Walls that burst when something heavy enters them: the car rams them; a speed pad gives the
    jump over the gap between them, and the bursting walls throw their bricks across the road."""
    m = k.MapDraft(13, theme="Dunes")
    m.spawn(0, 1.5)
    m.finish(136, 1)
    m.ground("Road", [(-12, 0), (8, 0), (12, -1), (26, -1), (32, 1.2), (33, 1.2)], bottom=-7,
             top_color="#E0A458", body_color="#8E5B2C")
    m.ground("Middle", [(41, 0.5), (62, 0.5), (70, 1.5), (78, 1.5), (84, 0.5), (92, 0.5), (97, 2.4), (98, 2.4)],
             bottom=-7, top_color="#E0A458", body_color="#8E5B2C")
    m.ground("Far", [(103, 1.8), (110, 0.8), (146, 0.8)], bottom=-7, top_color="#E0A458", body_color="#8E5B2C")
    m.element("Wall0", "Fracturable", 16, -1, set=EARLY_BURST)
    m.element("Pad", "SpeedUp", 23, -0.92, set={
        ".#BoxCollider2D": {"size": [5, 1.2], "offset": [0, 0.5]},
        ".#SpeedUp": {"_forceAccel": 50},
        "Pad": {"scale": [5, 0.06, 1]}})
    m.element("Wall1", "Fracturable", 50, 0.5, set=EARLY_BURST)
    m.element("Wall2", "Fracturable", 74, 1.5, set=EARLY_BURST)
    m.element("Pad2", "SpeedUp", 89, 0.58, set={
        ".#BoxCollider2D": {"size": [5, 1.2], "offset": [0, 0.5]},
        ".#SpeedUp": {"_forceAccel": 50},
        "Pad": {"scale": [5, 0.06, 1]}})
    m.element("Wall3", "Fracturable", 131, 0.8, set=EARLY_BURST)
    m.kill(37, -5, 8, 2)
    m.kill(100.5, -5, 5, 2)
    m.kill(70, -16, 200, 4)
    # On the line the recorded solution flies or drives (where it turns, for the flyers).
    m.coins([(5, 0.9), (10, 0.4), (15, -0.1), (30.6, 1.7), (39.7, 2.0), (49.5, 1.4), (57.9, 1.4), (67.1, 2.1), (76.5, 2.4), (84.8, 1.4), (94.3, 2.3), (103.0, 3.6), (112.0, 1.7), (121.4, 1.7)])
    m.decor("Opening", [([(-4.5, 0), (-0.8, 0), (-0.8, 0.5), (-4.5, 0.5)], "#6D4C2F"),
                        ([(-4.2, 0.5), (-3.0, 0.5), (-3.0, 1.7), (-4.2, 1.7)], "#C68642"),
                        ([(-2.8, 0.5), (-1.6, 0.5), (-1.6, 1.7), (-2.8, 1.7)], "#A86B32"),
                        ([(-3.5, 1.7), (-2.3, 1.7), (-2.3, 2.9), (-3.5, 2.9)], "#C68642")])
    m.write()


def map14():
    """Fork-lift: raise the fork into a button under a beam to lower the drawbridge, lower it again
    for the tunnel, whose brick wall only something heavy bursts."""
    m = k.MapDraft(14, theme="Night")
    m.spawn(0, 1.5)
    m.finish(74, 0)
    concrete, concrete_dark = "#B8B8B0", "#6E6E68"
    m.ground("Floor", [(-12, 0), (38.1, 0)], bottom=-6, top_color=concrete, body_color=concrete_dark)
    m.block("Beam", [(10, 2.7), (16, 2.7), (16, 3.3), (10, 3.3)], "#E67E22")
    m.ground("Far", [(41.9, 0), (84, 0)], bottom=-6, top_color=concrete, body_color=concrete_dark)
    m.block("Tunnel", [(50, 1.7), (62, 1.7), (62, 5), (50, 5)], concrete_dark)
    # Hung under the beam, the button is out of reach of anything driving on the floor.
    m.button("Button", 13, 2.7, "Drawbridge#RotorMove", stay=False, rotation=180)
    m.element("Drawbridge", "Rotor", 40, -0.15, rotation=90,
              set={"Blade#HingeJoint2D": {"useLimits": True, "limits": {"min": -90, "max": 0}}})
    m.element("Wall", "Fracturable", 56, 0, set=EARLY_BURST)
    m.kill(40, -5, 3.8, 2)
    m.kill(36, -16, 140, 4)
    m.coins([(4, 0.8), (8, 0.8), (13, 1.6), (20, 0.8), (26, 0.8), (32, 0.8), (40, 1.0), (46, 0.8), (53, 0.8), (59, 0.8), (66, 0.8)])
    m.decor("Opening", [([(-4.6, 0), (-4.3, 0), (-4.3, 4), (-4.6, 4)], "#34495E"), ([(-1.9, 0), (-1.6, 0), (-1.6, 4), (-1.9, 4)], "#34495E"),
                        ([(-4.6, 1.3), (-1.6, 1.3), (-1.6, 1.45), (-4.6, 1.45)], "#E67E22"),
                        ([(-4.6, 2.7), (-1.6, 2.7), (-1.6, 2.85), (-4.6, 2.85)], "#E67E22"),
                        ([(-4.2, 1.45), (-3.2, 1.45), (-3.2, 2.3), (-4.2, 2.3)], "#C68642"),
                        ([(-3.0, 2.85), (-2.0, 2.85), (-2.0, 3.6), (-3.0, 3.6)], "#A86B32")])
    m.write()


def on_slope(x0, y0, x1, y1, x, lift=0.08):
    """Position and rotation of a pad lying on the slope from (x0, y0) to (x1, y1) at x."""
    import math
    a = math.atan2(y1 - y0, x1 - x0)
    y = y0 + (x - x0) * (y1 - y0) / (x1 - x0)
    return x - lift * math.sin(a), y + lift * math.cos(a), math.degrees(a)


def map15():
    """Free-wheel descent: the controls go away at the summit and come back after the bridge at the
    top of the next climb; the pads on the climb keep the speed the crumbling bridge needs."""
    m = k.MapDraft(15, theme="Frost")
    m.spawn(0, 21.5)
    m.finish(134, 15.5)
    snow, stone = "#F4F6F7", "#7F8C8D"
    m.ground("Summit", [(-12, 20), (6, 20), (10, 19), (46, 1), (50, 0), (56, 0), (60, 1), (96, 15), (98, 15.5), (100, 15.5)],
             bottom=[14, 14, 12, -6, -6, -6, -6, 8, 8, 8], top_color=snow, body_color=stone)
    m.ground("Far", [(118.5, 15.5), (146, 15.5)], bottom=8, top_color=k.GRASS, body_color=k.SOIL)
    m.element("FreeWheel", "FreeWheel", 7, 19.6, set={
        # The scene shows the controls on `true`: the zone's first trigger hides them, its second
        # (past the bridge) shows them again.
        "End": {"position": [0, 0, 0]},
        "Start": {"position": [113, -4.1, 0]}})
    for name, x in (("Pad0", 68), ("Pad1", 84)):
        px, py, rot = on_slope(60, 1, 96, 15, x)
        m.element(name, "SpeedUp", px, py, rotation=rot, set={
            ".#BoxCollider2D": {"size": [6, 1.2], "offset": [0, 0.5]},
            ".#SpeedUp": {"_forceAccel": 26},
            "Pad": {"scale": [6, 0.06, 1]}})
    for i in range(3):
        m.element(f"Plank{i}", "CrashingBridge", 103.5 + 6 * i, 15.3)
    m.kill(109.25, 2, 18, 2)
    m.kill(60, -16, 200, 4)
    coins = [(3, 20.8), (12, 19.6)]
    for x in (20, 30, 40):
        coins.append((x, 19 - (x - 10) * 18 / 36 + 1.0))
    for x in (66, 76, 88):
        coins.append((x, 1 + (x - 60) * 14 / 36 + 1.0))
    coins += [(103, 16.6), (109, 16.6), (115, 16.6), (124, 16.4)]
    m.coins(coins)
    m.decor("Opening", [([(-5, 20), (-2, 20), (-3.5, 23.5)], "#95A5A6"), ([(-4.3, 22.2), (-2.7, 22.2), (-3.5, 23.5)], snow),
                        ([(-1.8, 20), (-1.6, 20), (-1.6, 22.6), (-1.8, 22.6)], "#5D4037"),
                        ([(-1.6, 22.6), (-0.4, 22.3), (-1.6, 22.0)], "#E74C3C")])
    m.write()


def map16():
    """Park a car on the button: the pad before the wall runs only while something stays on it, so
    the first car is left there (respawn) and the next one gets the speed to jump the gap."""
    m = k.MapDraft(16, theme="Autumn")
    m.spawn(0, 1.5)
    m.finish(64, 0)
    clay, clay_dark = "#D35400", "#873600"
    m.ground("Road", [(-16, 0), (30, 0), (34, 1.5)], bottom=-6, top_color="#F0B27A", body_color=clay_dark)
    m.ground("Far", [(50, 0), (76, 0)], bottom=-6, top_color="#F0B27A", body_color=clay_dark)
    m.button("Button", -9, 0, "Pads#SpeedUp", stay=True)
    m.element("Pads", "SpeedUpOff", 23, 0.08, set={
        ".#BoxCollider2D": {"size": [10, 1.2], "offset": [0, 0.5]},
        ".#SpeedUp": {"_forceAccel": 90},
        "Pad": {"scale": [10, 0.06, 1]}})
    m.kill(42.0, -5, 16.0, 2)
    m.kill(30, -16, 140, 4)
    m.coins([(-6, 0.8), (-3, 0.8), (4, 0.8), (10, 0.8), (16, 0.8), (22, 0.8), (28, 0.8), (34, 3.0), (39, 5.0), (44, 4.6), (52, 0.8), (58, 0.8)])
    m.decor("Opening", [([(-5, 0), (-4.6, 0), (-4.6, 3), (-5, 3)], "#5D4037"),
                        ([(-5.2, 3), (-1.8, 3), (-1.8, 3.9), (-5.2, 3.9)], "#F4D03F"),
                        ([(-5.0, 3.15), (-4.0, 3.15), (-4.5, 3.75)], "#2B2B2B"),
                        ([(-3.6, 3.45), (-2.2, 3.15), (-2.2, 3.75)], clay)])
    m.write()


def map17():
    """Switch vehicle for the section ahead: a heavy crate blocks the low tunnel through the
    mountain, too heavy for the drone to move; the car shoves it out, a respawn, and the drone flies
    through the tunnel, past the blades and across the spike valley."""
    m = k.MapDraft(17, theme="Volcano")
    m.spawn(0, 1.5)
    m.finish(112, 0)
    slate, slate_dark = "#5D6D7E", "#2E4053"
    m.ground("Road", [(-12, 0), (36, 0)], bottom=-6, top_color="#ABB2B9", body_color=slate)
    m.block("Tunnel", [(6, 1.6), (19, 1.6), (17, 26), (8, 26)], slate_dark)
    m.ground("Valley", [(36, -4), (72, -4)], bottom=-8, top_color=slate_dark, body_color=slate_dark)
    m.ground("Landing", [(72, 0), (122, 0)], bottom=-6, top_color="#ABB2B9", body_color=slate)
    m.prop("Crate", 10, 0.6, 1.2, 1.2, 8, material="Elements/Materials/Block")
    m.spikes(36, 72, -4)
    for name, x, y in (("Blade0", 46, 8.0), ("Blade1", 60, 8.0)):
        m.element(name, "Rotor", x, y)
    m.block("Ceiling", [(40, 10.5), (66, 10.5), (66, 14), (40, 14)], slate_dark)
    m.trigger("Blades", 34, 0, 1, 12, [
        {"target": "Blade0#RotorMove", "op": "Activation", "arg": True},
        {"target": "Blade1#RotorMove", "op": "Activation", "arg": True}])
    m.kill(50, -14, 160, 4)
    # On the line the recorded solution flies or drives (where it turns, for the flyers).
    m.coins([(4, 0.8), (8, 0.8), (12, 0.7), (19, 0.8), (32.3, 3.7), (39.8, 2.9), (48.4, 3.8), (56.0, 2.8), (64.3, 3.8), (71.5, 2.9)])
    m.decor("Opening", [([(-4.8, 0), (-1.6, 0), (-1.6, 1.6), (-4.8, 1.6)], slate_dark),
                        ([(-4.4, 1.6), (-2.0, 1.6), (-3.2, 3.2)], "#F4D03F"),
                        ([(-3.5, 1.9), (-2.9, 1.9), (-2.9, 2.6), (-3.5, 2.6)], "#2B2B2B")])
    m.write()


def map18():
    """Bricks from the spawners on the buttons: driving under a shelf drops its brick into the slot
    below, where it holds the button: the first runs the pad for the long jump, the second lowers the
    drawbridge. The button by the start puts a fresh first brick back (and it falls again)."""
    m = k.MapDraft(18, theme="Forest")
    m.spawn(0, 1.5)
    m.finish(104, 0)
    brick, brick_dark = "#C0392B", "#78281F"
    m.ground("Road", [(-12, 0), (8, 0), (8, -1.1), (10.6, -1.1), (10.6, 0), (30, 0), (34, 1.5)], bottom=-6,
             top_color="#D5DBDB", body_color=brick_dark)
    m.ground("Far", [(50, 0), (60, 0), (60, -1.1), (62.6, -1.1), (62.6, 0), (84, 0)], bottom=-6, top_color="#D5DBDB",
             body_color=brick_dark)
    m.ground("Far2", [(88, 0), (112, 0)], bottom=-6, top_color="#D5DBDB", body_color=brick_dark)
    # The second brick: dropped as the car lands, it holds the button that lowers the drawbridge.
    m.add({"name": "Shelf2", "position": [61.3, 2.6, 0], "components": [{"type": "BoxCollider2D", "size": [2.0, 0.3]}],
           "children": [{"name": "Art", "scale": [2.0, 0.3, 1], "components": [
               {"type": "MeshFilter", "mesh": "Elements/Meshes/Quad"},
               {"type": "MeshRenderer", "materials": ["Elements/Materials/Block"]}]}]})
    m.element("Bricks2", "BrickSpawner", 61.3, 2.75)
    m.trigger("DropBrick2", 50, 0, 1, 8, [{"target": "Shelf2", "op": "SetActive", "arg": False}])
    m.button("Slot2", 61.3, -1.1, "Drawbridge#RotorMove", stay=False)
    m.element("Drawbridge", "Rotor", 86, -0.15, rotation=90,
              set={"Blade#HingeJoint2D": {"useLimits": True, "limits": {"min": -90, "max": 0}}})
    m.kill(86, -5, 4, 2)
    m.add({"name": "Shelf", "position": [9.3, 2.6, 0], "components": [{"type": "BoxCollider2D", "size": [2.0, 0.3]}],
           "children": [{"name": "Art", "scale": [2.0, 0.3, 1], "components": [
               {"type": "MeshFilter", "mesh": "Elements/Meshes/Quad"},
               {"type": "MeshRenderer", "materials": ["Elements/Materials/Block"]}]}]})
    m.element("Bricks", "BrickSpawner", 9.3, 2.75)
    m.trigger("DropBrick", 3, 0, 1, 2.2, [{"target": "Shelf", "op": "SetActive", "arg": False}])
    m.button("Slot", 9.3, -1.1, "Pad#SpeedUp", stay=True)
    m.button("Refill", -9, 0, "Bricks#BrickSpawner", stay=False)
    m.element("Pad", "SpeedUpOff", 21, 0.08, set={
        ".#BoxCollider2D": {"size": [10, 1.2], "offset": [0, 0.5]},
        ".#SpeedUp": {"_forceAccel": 90},
        "Pad": {"scale": [10, 0.06, 1]}})
    m.kill(42, -5, 16, 2)
    m.kill(30, -16, 140, 4)
    m.coins([(2, 0.8), (9.3, 0.6), (14, 0.8), (19, 0.8), (24, 0.8), (29, 1.0), (34, 3.0), (39, 5.0), (44, 4.6), (52, 0.8), (61.3, 0.8), (68, 0.8), (74, 0.8), (80, 0.8), (86, 1.0), (94, 0.8)])
    m.decor("Opening", [([(-4.6, 0), (-3.6, 0), (-3.6, 0.5), (-4.6, 0.5)], brick),
                        ([(-3.5, 0), (-2.5, 0), (-2.5, 0.5), (-3.5, 0.5)], brick),
                        ([(-2.4, 0), (-1.4, 0), (-1.4, 0.5), (-2.4, 0.5)], brick),
                        ([(-4.1, 0.5), (-3.1, 0.5), (-3.1, 1.0), (-4.1, 1.0)], brick_dark),
                        ([(-3.0, 0.5), (-2.0, 0.5), (-2.0, 1.0), (-3.0, 1.0)], brick_dark),
                        ([(-3.6, 1.0), (-2.6, 1.0), (-2.6, 1.5), (-3.6, 1.5)], brick)])
    m.write()


def map19():
    """Roll down into the shaft onto the lift when it is down, ride it up pressed against the far wall,
    drive off at the top and keep the speed over the crumbling bridge; the sign rides the lift."""
    m = k.MapDraft(19, theme="Lagoon")
    m.spawn(0, 2.5)
    m.finish(90, 8.2)
    quay, quay_dark = "#A6ACAF", "#515A5A"
    m.ground("Quay", [(-12, 1), (6, 1), (14, -0.8)], bottom=-8, top_color=quay, body_color=quay_dark)
    m.ground("Shaft", [(14, -3.5), (20, -3.5)], bottom=-8, top_color=quay_dark, body_color=quay_dark)
    m.ground("High", [(20, 8.2), (56, 8.2)], bottom=-8, top_color=quay, body_color=quay_dark)
    m.ground("Far", [(72, 8.2), (100, 8.2)], bottom=2, top_color=k.GRASS, body_color=k.SOIL)
    m.element("Lift", "MovingPlatform", 17, -1.0, set={
        ".#RigidBody2D": {"mass": 50},
        ".#BoxCollider2D": {"size": [5.8, 0.4]},
        ".#MovingPlatform": {"localNodes": [[0, 0, 0], [0, 9, 0]], "waitTimes": [2.5, 2.5], "speed": 3},
        "Art": {"scale": [5.8, 0.4, 1]}})
    m.element("LiftSign", "PlatformRider", 17, -1.0, components=[{"type": "PlatformUpdate", "posPlatf": "Lift"}])
    for i in range(4):
        m.element(f"Plank{i}", "CrashingBridge", 58 + 4 * i, 8.0, set={
            ".#RigidBody2D": {"mass": 5}, ".#BoxCollider2D": {"size": [4, 0.4]}, "Model/Art": {"scale": [4, 0.4, 1]}})
    m.kill(17, -3.2, 6, 0.6, name="ShaftFloor")
    m.kill(64, 0, 16, 2)
    m.kill(40, -16, 160, 4)
    m.coins([(3, 1.8), (8, 1.8), (11, 1.0), (17, 1.0), (17, 5.0), (24, 9.0), (30, 9.0), (38, 9.0), (46, 9.0), (52, 9.0), (59, 9.4), (65, 9.4), (71, 9.4), (80, 9.0)])
    m.decor("Opening", [([(-4.8, 1), (-4.3, 1), (-4.3, 6.5), (-4.8, 6.5)], "#D4AC0D"),
                        ([(-4.8, 6.5), (0.5, 6.5), (0.5, 6.9), (-4.8, 6.9)], "#D4AC0D"),
                        ([(-0.1, 6.5), (0.1, 6.5), (0.1, 4.6), (-0.1, 4.6)], "#2B2B2B"),
                        ([(-0.4, 4.6), (0.4, 4.6), (0.4, 4.1), (-0.4, 4.1)], "#2B2B2B")])
    m.write()


def rect(x0, y0, x1, y1, color):
    return ([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], color)


def disc(cx, cy, r, color, n=10):
    import math
    return ([(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)], color)


# What each of the first maps shows around its spawn, so that no two open on the same view (the
# art has no collider: the recorded solutions play as before).
OPENINGS = {
    0: [rect(-3.7, 0, -3.4, 3.3, "#ECF0F1"), rect(3.4, 0, 3.7, 3.3, "#ECF0F1")]
       + [rect(-3.7 + 0.62 * i, 3.3, -3.7 + 0.62 * (i + 1), 3.8, "#2B2B2B" if i % 2 else "#FDFEFE") for i in range(12)],
    1: [rect(-3.7, 0, -3.3, 1.6, "#6E2C00"), ([(-4.9, 1.4), (-2.1, 1.4), (-3.5, 3.4)], "#1E8449"),
        ([(-4.6, 2.4), (-2.4, 2.4), (-3.5, 4.2)], "#27AE60"), disc(3.2, 0.3, 0.6, "#229954")],
    2: [disc(-3.4, 0.7, 0.75, "#FDFEFE"), disc(-3.4, 1.8, 0.5, "#FDFEFE"), ([(-3.1, 1.85), (-2.5, 1.75), (-3.1, 1.65)], "#E67E22"),
        ([(2.6, 0), (3.2, 0), (2.9, 1.6)], "#AED6F1"), ([(3.3, 0), (3.8, 0), (3.55, 1.1)], "#D6EAF8")],
    3: [rect(-3.1, 0, -2.9, 2.0, "#5D4037"), ([(-4.4, 2.0), (-2.0, 2.0), (-2.0, 1.6), (-1.2, 2.45), (-2.0, 3.3), (-2.0, 2.9), (-4.4, 2.9)], "#F4D03F")],
    4: [rect(-3.2, 0, -3.0, 1.9, "#5D4037"), ([(-4.0, 1.9), (-2.2, 1.9), (-3.1, 3.4)], "#F39C12"),
        ([(-3.3, 2.2), (-2.9, 2.2), (-3.1, 2.9)], "#2B2B2B"), rect(2.8, 0, 3.2, 1.2, "#7E5109"), rect(3.6, 0, 4.0, 1.2, "#7E5109")],
    5: [rect(-4.4, 0, -4.2, 5.0, "#7F8C8D"), rect(-2.6, 0, -2.4, 5.0, "#7F8C8D"), rect(-4.4, 4.8, -2.4, 5.2, "#7F8C8D"),
        ([(-4.2, 0.4), (-2.6, 2.4), (-2.6, 2.7), (-4.2, 0.7)], "#95A5A6"), ([(-4.2, 2.6), (-2.6, 4.6), (-2.6, 4.9), (-4.2, 2.9)], "#95A5A6")],
    6: [([(-5.0, 0), (-2.4, 0), (-3.0, 1.3), (-4.3, 1.6)], "#808B96"), ([(-3.2, 0), (-1.6, 0), (-2.2, 0.9)], "#ABB2B9"),
        ([(2.4, 0), (3.6, 0), (3.1, 0.6)], "#808B96")],
    7: [rect(-2.7, 0, -2.5, 1.8, "#5D4037"), ([(-1.4, 1.8), (-3.4, 1.8), (-3.4, 1.5), (-4.3, 2.25), (-3.4, 3.0), (-3.4, 2.7), (-1.4, 2.7)], "#3498DB")],
    8: [rect(-4.4, 0, -2.0, 0.12, "#F4D03F"), rect(-3.6, 0.12, -3.4, 1.2, "#F4D03F"), rect(-3.0, 0.12, -2.8, 1.2, "#F4D03F"),
        rect(-3.4, 0.56, -3.0, 0.76, "#F4D03F"), rect(2.9, 0, 3.05, 2.6, "#7F8C8D"), ([(3.05, 2.6), (4.2, 2.35), (4.2, 2.05), (3.05, 2.2)], "#E74C3C")],
    9: [rect(-4.2, 0, -4.0, 0.8, "#6E2C00"), ([(-4.9, 0.8), (-3.3, 0.8), (-4.1, 3.0)], "#145A32"),
        rect(-2.3, 0, -2.1, 0.6, "#6E2C00"), ([(-2.9, 0.6), (-1.5, 0.6), (-2.2, 2.4)], "#196F3D")],
    10: [rect(-3.1, 0, -2.95, 2.6, "#FDFEFE"), ([(-4.6, 2.4), (-1.4, 2.4), (-3.0, 3.3)], "#E74C3C"), ([(-3.8, 2.4), (-2.2, 2.4), (-3.0, 3.3)], "#FDFEFE"),
         rect(2.6, 0, 3.6, 0.3, "#F0B27A")],
}


# The second kind of element of maps 6, 8 and 10, out of the way of their recorded lines.
EXTRA_ELEMENTS = {
    6: {"name": "LedgePad", "instance": "Elements/SpeedUp", "position": [44, 2.48, 0], "set": {
        ".#BoxCollider2D": {"size": [6, 1.2], "offset": [0, 0.5]}, ".#SpeedUp": {"_forceAccel": 30},
        "Pad": {"scale": [6, 0.06, 1]}}},
    8: [{"name": "PitBlade", "instance": "Elements/Rotor", "position": [30, -2.6, 0],
         "set": {".#RotorMove": {"_alreadyActive": True}}},
        {"name": "LandingPad", "instance": "Elements/SpeedUp", "position": [66, 0.08, 0], "set": {
            ".#BoxCollider2D": {"size": [6, 1.2], "offset": [0, 0.5]}, ".#SpeedUp": {"_forceAccel": 20},
            "Pad": {"scale": [6, 0.06, 1]}}}],
    10: {"name": "Current", "instance": "Elements/SpeedUp", "position": [44, 0.08, 0], "set": {
        ".#BoxCollider2D": {"size": [6, 1.2], "offset": [0, 0.5]}, ".#SpeedUp": {"_forceAccel": 20},
        "Pad": {"scale": [6, 0.06, 1]}}},
}


def openings():
    """Puts the opening art of maps 0 to 10, and the second element of 6, 8 and 10, into their
    templates (replacing earlier ones)."""
    import json
    for n, shapes in OPENINGS.items():
        path = k.RES / "Maps" / f"Map{n}.json"
        doc = json.loads(path.read_text())
        extra = EXTRA_ELEMENTS.get(n, [])
        extra = extra if isinstance(extra, list) else [extra]
        names = {"Opening"} | {e["name"] for e in extra}
        doc["children"] = [c for c in doc["children"] if c.get("name") not in names]
        for e in extra:
            at = next(i for i, c in enumerate(doc["children"]) if c.get("name") == "KillZones")
            doc["children"].insert(at, e)
        at = next(i for i, c in enumerate(doc["children"]) if c.get("name") == "Finish") + 1
        doc["children"].insert(at, {"name": "Opening", "position": [0, 0, 0.5], "components": [
            {"type": "MeshFilter", "mesh": f"Level/Meshes/Map{n}Opening"},
            {"type": "MeshRenderer", "materials": ["Level/Materials/Ground"]}]})
        path.write_text(json.dumps(doc, indent=1))
        (k.RES / "Level/Meshes" / f"Map{n}Opening.json").write_text(json.dumps(k.mesh_shapes(shapes), indent=1) + "\n")


MAPS = {11: map11, 12: map12, 13: map13, 14: map14, 15: map15, 16: map16, 17: map17, 18: map18, 19: map19}

if __name__ == "__main__":
    if sys.argv[1:] == ["openings"]:
        openings()
        print("openings of maps 0 to 10 written")
        sys.exit(0)
    for n in [int(a) for a in sys.argv[1:]] or sorted(MAPS):
        MAPS[n]()
        print(f"Map{n} written")
