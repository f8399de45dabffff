"""Drafting aid for hand-designed maps: writes a map template and its ground meshes from a short
description in Python (ground profiles, elements, coins, kill zones, decor), in the formats of
docs/content-format.md and docs/level-elements.md. A map is designed by hand; this only saves
typing the JSON.

    import mapkit as k
    m = k.MapDraft(11)
    m.ground("Start", [(-15, 0), (6, 0)], bottom=-6)
    m.spawn(0, 1.5); m.finish(70, 0); m.kill_floor(-12)
    m.coins([(4, 1), (10, 3)])
    m.write()
"""
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
RES = ROOT / "assets/Resources"
GRASS, SOIL = "#5DBB3F", "#7A4E2D"
LOSE = [{"target": "/Game#Game", "op": "Lose"}]


def _write(path, data):
    path.write_text(json.dumps(data, indent=1) + "\n")


def mesh_strip(points, bottom, top_color=GRASS, body_color=SOIL):
    """A ground body under a surface line: the points, left to right, down to `bottom` (a y, or a
    list of ys, one per point)."""
    n = len(points)
    bottoms = bottom if isinstance(bottom, list) else [bottom] * n
    vertices = [[float(x), float(y), 0] for x, y in points] + [[float(x), float(b), 0] for (x, _), b in zip(points, bottoms)]
    triangles = []
    for i in range(n - 1):
        triangles += [n + i, n + i + 1, i + 1, n + i, i + 1, i]
    return {"type": "Mesh", "version": 1, "vertices": vertices, "triangles": triangles,
            "colors": [top_color] * n + [body_color] * n}


def mesh_polygon(points, color):
    """A convex shape (fan from the first point), for decor."""
    vertices = [[float(x), float(y), 0] for x, y in points]
    triangles = []
    for i in range(1, len(points) - 1):
        triangles += [0, i + 1, i] if _clockwise(points) else [0, i, i + 1]
    return {"type": "Mesh", "version": 1, "vertices": vertices, "triangles": triangles, "colors": [color] * len(points)}


def _clockwise(points):
    area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))
    return area < 0


def mesh_shapes(shapes):
    """Several convex shapes [(points, color), ...] in one decor mesh."""
    vertices, triangles, colors = [], [], []
    for points, color in shapes:
        m = mesh_polygon(points, color)
        base = len(vertices)
        vertices += m["vertices"]
        triangles += [base + t for t in m["triangles"]]
        colors += m["colors"]
    return {"type": "Mesh", "version": 1, "vertices": vertices, "triangles": triangles, "colors": colors}


class MapDraft:
    def __init__(self, number, theme=None, decor_seed=None):
        self.n = number
        self.theme = theme
        self.decor_seed = number + 1 if decor_seed is None else decor_seed
        self.name = f"Map{number}"
        self.children = []
        self.ground_nodes = []
        self.kill_nodes = []
        self.coin_nodes = []
        self.decor_nodes = []
        self.meshes = {}

    # -- placement -------------------------------------------------------------------------
    def spawn(self, x, y):
        self.children.insert(0, {"name": "Spawn", "position": [x, y, 0]})

    def finish(self, x, y):
        self.children.append({"name": "Finish", "instance": "Elements/Flag", "position": [x, y, 0]})

    def ground(self, name, points, bottom=-6, ice=False, top_color=None, body_color=None, mesh=None):
        """A ground piece whose collider ColliderCreator traces from its mesh; the theme draws it in
        bands reaching below its lowest point, so a piece with a way under it is a block()."""
        mesh_name = f"{self.name}{name}"
        if mesh is None:
            top = top_color or ("#BFE8F7" if ice else GRASS)
            body = body_color or ("#7FB6D8" if ice else SOIL)
            mesh = mesh_strip(points, bottom, top, body)
        self.meshes[mesh_name] = mesh
        creator = {"type": "ColliderCreator"}
        if ice:
            creator.update({"roadType": "ice", "roadMat": "Level/Physics/Ice"})
        components = [
            {"type": "MeshFilter", "mesh": f"Level/Meshes/{mesh_name}"},
            {"type": "MeshRenderer", "materials": ["Level/Materials/Ice" if ice else "Level/Materials/Ground"]},
            creator]
        self.ground_nodes.append({"name": name, "layer": "Default", "components": components})

    def block(self, name, outline, color, z=0):
        """A convex ground piece whose collider is its outline (ColliderScript: the mesh's vertices
        in order, counter-clockwise), drawn as authored: beams, ceilings, tunnel roofs."""
        mesh_name = f"{self.name}{name}"
        self.meshes[mesh_name] = mesh_polygon(outline, color)
        self.ground_nodes.append({"name": name, "layer": "Default", "position": [0, 0, z], "components": [
            {"type": "MeshFilter", "mesh": f"Level/Meshes/{mesh_name}"},
            {"type": "MeshRenderer", "materials": ["Level/Materials/Ground"]},
            {"type": "ColliderScript"}]})

    def decor(self, name, shapes, z=0.5):
        """Art without a collider behind the road (z > 0): shapes [(points, "#RRGGBB"), ...]."""
        mesh_name = f"{self.name}{name}"
        self.meshes[mesh_name] = mesh_shapes(shapes)
        self.decor_nodes.append({"name": name, "position": [0, 0, z], "components": [
            {"type": "MeshFilter", "mesh": f"Level/Meshes/{mesh_name}"},
            {"type": "MeshRenderer", "materials": ["Level/Materials/Ground"]}]})

    def kill(self, x, y, w, h, name=None):
        self.kill_nodes.append({"name": name or f"Zone{len(self.kill_nodes)}", "position": [x, y, 0], "components": [
            {"type": "BoxCollider2D", "isTrigger": True, "size": [w, h]},
            {"type": "CarTrigger", "onCarTrigger": LOSE}]})

    def spikes(self, x0, x1, y, name=None):
        """A row of hazard spikes on y from x0 to x1: art in the warning colour with dark stripes
        (told apart by shape too), and a kill zone over it."""
        shapes = []
        x, i = x0, 0
        while x < x1 - 1e-6:
            color = "#F2C12E" if i % 2 == 0 else "#2B2B2B"
            shapes.append(([(x, y), (x + 1, y), (x + 0.5, y + 0.9)], color))
            x += 1
            i += 1
        name = name or f"Spikes{len(self.decor_nodes)}"
        self.decor(name, shapes, z=-0.05)
        self.kill((x0 + x1) / 2, y + 0.45, x1 - x0, 0.9)

    def coins(self, points):
        for x, y in points:
            self.coin_nodes.append({"name": f"Coin{len(self.coin_nodes)}", "instance": "Elements/Coin", "position": [x, y, 0]})

    def add(self, node):
        self.children.append(node)
        return node

    def element(self, name, template, x, y, set=None, components=None, rotation=None, scale=None, tag=None):
        node = {"name": name, "instance": f"Elements/{template}", "position": [x, y, 0]}
        if rotation is not None:
            node["rotation"] = rotation
        if scale is not None:
            node["scale"] = scale
        if tag is not None:
            node["tag"] = tag
        if set:
            node["set"] = set
        if components:
            node["components"] = components
        return self.add(node)

    def button(self, name, x, y, target, stay=True, rotation=None):
        return self.element(name, "Button", x, y, rotation=rotation, components=[
            {"type": "ButtonPush", "_needToStay": stay, "movableButton": f"{name}/Cap",
             "matButton": f"{name}/Cap#MeshRenderer", "activableItemGO": target}])

    def trigger(self, name, x, y, w, h, bindings):
        return self.add({"name": name, "position": [x, y, 0], "components": [
            {"type": "BoxCollider2D", "isTrigger": True, "size": [w, h], "offset": [0, h / 2]},
            {"type": "CarTrigger", "onCarTrigger": bindings}]})

    def prop(self, name, x, y, w, h, mass, material="Elements/Materials/Brick", rotation=None):
        node = {"name": name, "tag": "PropsRb", "position": [x, y, 0], "components": [
            {"type": "RigidBody2D", "mass": mass},
            {"type": "BoxCollider2D", "size": [w, h]}],
            "children": [{"name": "Art", "scale": [w, h, 1], "components": [
                {"type": "MeshFilter", "mesh": "Elements/Meshes/Quad"},
                {"type": "MeshRenderer", "materials": [material]}]}]}
        if rotation is not None:
            node["rotation"] = rotation
        return self.add(node)

    # -- output ----------------------------------------------------------------------------
    def write(self):
        look = {"theme": f"Level/Themes/{self.theme}", "decorSeed": self.decor_seed} if self.theme else {}
        doc = {"version": 2, "name": self.name, "components": [{"type": "Map", "spawnpoint": "Spawn", **look}]}
        children = list(self.children)
        spawn = [c for c in children if c["name"] == "Spawn"]
        rest = [c for c in children if c["name"] != "Spawn"]
        out = spawn + rest[:1]  # spawn, finish
        if self.decor_nodes:
            out.append({"name": "Decor", "children": self.decor_nodes})
        out.append({"name": "Ground", "children": self.ground_nodes})
        out += rest[1:]
        out.append({"name": "KillZones", "children": self.kill_nodes})
        out.append({"name": "Coins", "children": self.coin_nodes})
        doc["children"] = out
        _write(RES / "Maps" / f"{self.name}.json", doc)
        for mesh_name, mesh in self.meshes.items():
            _write(RES / "Level/Meshes" / f"{mesh_name}.json", mesh)
