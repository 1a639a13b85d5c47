"""The stage kit: the pieces every outdoor scene is built from.

A stage script describes its land with a height formula, lists its route,
its flock and its dressing, and builds its objects from these helpers into a
Scene, which writes the scene file one object a line (so that a change to a
stage shows as a few lines in a diff). The helpers only shape JSON objects:
the herding code reads the fields they write, so names such as "pathes" or
"pathTemplete" are spelled as the components want them.
"""

import json
import math
import os

# The meadow stages' sky: a gradient with soft clouds and a ring of distant
# hills that fills the view beyond the edge of the land. Its colours are
# handed to the material by the scene's RenderSettings.
MEADOW_SKY = "MeadowSky"
MEADOW_SKY_COLOURS = {"skyTopColor": "#4f93dc", "skyHorizonColor": "#d8ecf6", "skyGroundColor": "#7fc05c"}

GRASS = "#86bc55"
GROUND_LAYER = 15
NAVIGATION = {"agentRadius": 0.3, "agentMaxSlope": 40}


# --- shapes of the land ---------------------------------------------------------

def smoothstep(a, b, t):
    """0 below a, 1 above b, an eased rise between."""
    t = min(1.0, max(0.0, (t - a) / (b - a)))
    return t * t * (3.0 - 2.0 * t)


def distance_to_path(path, x, z):
    """The distance on the ground from (x, z) to the polyline path of (x, z)
    points."""
    best = 1e9
    for (ax, az), (bx, bz) in zip(path, path[1:]):
        dx, dz = bx - ax, bz - az
        t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz)))
        best = min(best, math.hypot(ax + t * dx - x, az + t * dz - z))
    return best


class Land:
    """A heightfield of columns x rows samples over width x length units,
    centred on the origin, with its heights from height(x, z)."""

    def __init__(self, width, length, columns, rows, height):
        self.width, self.length = width, length
        self.columns, self.rows = columns, rows
        self.height = height

    def heights(self):
        """The samples row by row (z rising), each row by x rising."""
        out = []
        for k in range(self.rows):
            z = (k / (self.rows - 1) - 0.5) * self.length
            for i in range(self.columns):
                x = (i / (self.columns - 1) - 0.5) * self.width
                out.append(round(self.height(x, z), 3))
        return out

    def ground(self, x, z, lift=0.0):
        """A position standing on the land at (x, z), lift above it."""
        return [round(x, 3), round(self.height(x, z) + lift, 3), round(z, 3)]

    def ground_object(self, dirt_path, path_width):
        """The walkable ground, with the dirt path painted along dirt_path."""
        dirt = [[[round(x, 2), 0, round(z, 2)] for x, z in dirt_path]]
        return {"id": "ground", "name": "Ground", "layer": GROUND_LAYER, "components": [
            {"type": "Geometry", "shape": "heightfield", "size": [self.width, 0, self.length],
             "columns": self.columns, "rows": self.rows, "heights": self.heights(), "color": GRASS},
            {"type": "TerrainPainter", "paths": dirt, "pathWidth": path_width, "detail": 1},
            {"type": "MeshCollider"}]}


# --- the scene ---------------------------------------------------------------------

class Scene:
    """The scene's objects in order, and the writing of its file."""

    def __init__(self):
        self.objects = []

    def add(self, obj):
        self.objects.append(obj)
        return obj

    def write(self, path, navigation=NAVIGATION):
        with open(path, "w") as f:
            f.write('{\n  "navigation": ' + json.dumps(navigation) + ',\n  "objects": [\n')
            f.write(",\n".join("    " + json.dumps(o, separators=(", ", ": ")) for o in self.objects))
            f.write("\n  ]\n}\n")
        return os.path.normpath(path)


def scene_path(script, name):
    """assets/scenes/NAME.json beside the tools/stages/ script."""
    return os.path.join(os.path.dirname(script), "..", "..", "assets", "scenes", name + ".json")


# --- the managers every stage starts with ------------------------------------------

def system_objects(sun_rotation):
    """The clock, the folder for path markers and the sun."""
    return [
        {"id": "clock", "name": "SystemManager", "components": [
            {"type": "SystemManager", "pathFolder": "paths", "directionalLight": "sun", "mainCamera3D": "camera",
             "graphicLevel": 0}]},
        {"id": "paths", "name": "Paths"},
        {"id": "sun", "name": "Sun", "rotation": sun_rotation, "components": [
            {"type": "Light", "shadows": 2, "shadowResolution": 2, "shadowStrength": 0.6}]}]


def render_settings(ambient_intensity, sky_rotation, shadow_distance):
    """The meadow sky and the ambient light under it."""
    return {"name": "RenderSettings", "components": [
        dict({"type": "RenderSettings", "sun": "sun", "ambientSkyColor": "#a9c4dc", "ambientGroundColor": "#7d7358",
              "ambientIntensity": ambient_intensity, "skyMaterial": MEADOW_SKY, "skyRotation": sky_rotation,
              "shadowDistance": shadow_distance}, **MEADOW_SKY_COLOURS)]}


def main_camera(position, rotation, field_of_view, far_clip, start_shots):
    """The camera, directed by the shots named in start_shots."""
    return {"id": "camera", "name": "MainCamera", "position": position, "rotation": rotation,
            "components": [{"type": "Camera", "fieldOfView": field_of_view, "nearClip": 0.3, "farClip": far_clip},
                           {"type": "CameraManager", "startCamera": start_shots}]}


def shots(table):
    """One camera shot object per (id, name, fields) row."""
    return [{"id": sid, "name": name, "components": [dict({"type": "CameraControllObject"}, **fields)]}
            for sid, name, fields in table]


def graphic_manager(*settings):
    """The fog and bloom on the camera's object: the GraphicManager with the
    fields of the given dictionaries (fog, bloom) over its defaults."""
    component = {"type": "GraphicManager"}
    for s in settings:
        component.update(s)
    return component


def resolution_manager():
    return {"name": "ResolutionManager", "components": [{"type": "ResolutionManager", "camera3D": "camera"}]}


# --- the route ----------------------------------------------------------------------

def area(aid, name, markers, respawn, id_prefix=None, name_prefix=None):
    """An area: its route markers (positions, in walking order) and its
    respawn point. The markers' ids and names start with aid + "_" and the
    area's name unless the prefixes say otherwise."""
    id_prefix = aid + "_" if id_prefix is None else id_prefix
    name_prefix = name if name_prefix is None else name_prefix
    children = []
    marker_ids = []
    for m, position in enumerate(markers):
        mid = "%sroute%d" % (id_prefix, m)
        marker_ids.append(mid)
        children.append({"id": mid, "name": "%sRoute%d" % (name_prefix, m), "position": position,
                         "components": [{"type": "PathController", "range": 0.6}]})
    children.append({"id": id_prefix + "respawn", "name": name_prefix + "Respawn", "position": respawn})
    return {"id": aid, "name": "Area" + name, "components": [
        {"type": "AreaController", "pathes": marker_ids, "respawnPoint": id_prefix + "respawn"}],
        "children": children}


def volume(name, position, size, components, rotation=None, oid=None):
    """A trigger box at position whose components act on what walks in."""
    obj = {} if oid is None else {"id": oid}
    obj.update({"name": name, "position": position,
                "components": [{"type": "BoxCollider", "isTrigger": True, "size": size}] + components})
    if rotation is not None:
        obj["rotation"] = rotation
    return obj


def stage_managers():
    """What a playable stage runs on besides its clock: the render resolution,
    touch input, the sounds and the pooled effects."""
    return [resolution_manager(), {"name": "TouchManager", "components": [{"type": "TouchManager"}]},
            {"prefab": "SoundManager"}, {"prefab": "EffectManager"}]


def goal(land, volume_at, point, size=(8, 3, 2)):
    """The goal: the point the shepherd walks to, its highlight on the ground
    just before it, and the volume at volume_at that ends the stage."""
    return [{"id": "goalPoint", "name": "GoalPoint", "position": land.ground(*point)},
            {"prefab": "GoalHighlight", "id": "goalHighlight", "name": "GoalHighlight",
             "position": land.ground(point[0], point[1] - 1.0, 0.06)},
            volume("GoalVolume", land.ground(volume_at[0], volume_at[1], 1.0), list(size),
                   [{"type": "GoalCollisionController", "goalPath": "goalPoint", "goalEffect": "goalHighlight"}])]


def stage_interface(scene):
    """The in-stage screens over everything placed so far: the fade, the
    counter and its screens, and the pooled effects pointed at them."""
    scene.add({"prefab": "FadeScreen", "id": "fade", "name": "FadeScreen"})
    scene.add({"prefab": "IngameUI", "id": "ingameUI", "name": "IngameUI"})
    for o in scene.objects:
        if o.get("prefab") == "EffectManager":
            o.setdefault("overrides", {}).setdefault("EffectManager", {})["UIObject"] = "ingameUI"


def trees(land, rng, tries, x_half, z_half, lane_half, lane_jitter, most, scale_range):
    """Trees scattered over the land, clear of a lane of lane_half (plus up to
    lane_jitter) either side of x = 0 where the walk runs."""
    placed = []
    for _ in range(tries):
        x = rng.uniform(-x_half, x_half)
        z = rng.uniform(-z_half, z_half)
        if abs(x) < lane_half + rng.uniform(0, lane_jitter):
            continue
        n = len(placed) + 1
        placed.append({"prefab": "Tree%d" % rng.randint(1, 3), "name": "Tree%03d" % n,
                       "position": land.ground(x, z, -0.05), "rotation": [0, round(rng.uniform(0, 360), 1), 0],
                       "scale": [round(rng.uniform(*scale_range), 2)] * 3})
        if n >= most:
            break
    return placed


# --- the actors ---------------------------------------------------------------------
# Their components as the herding code wants them.

def marker_template():
    """The inactive path marker the shepherd and the dogs copy."""
    return {"id": "markerTemplete", "name": "MarkerTemplete", "active": False, "prefab": "PathMarker"}


def model(prefab, part_id):
    """The actor's model, a prefab instance with the id part_id, and the
    controller fields naming its root and its cheap shadow blob, which the
    middle graphics levels cast in place of the model's own shadows."""
    return ({"id": part_id, "prefab": prefab},
            {"parentModel": part_id + "/model", "shadowCaster": part_id + "/shadowCaster"})


def shepherd(position, walking_speed, path_count, rotation=None):
    obj = {"id": "shepherd", "name": "Shepherd", "layer": 11, "tag": "Player", "position": position}
    if rotation is not None:
        obj["rotation"] = rotation
    child, parts = model("Shepherd", "shepherdModel")
    obj.update({"components": [
        {"type": "NavMeshAgent"},
        {"type": "Animator", "controller": "Shepherd"},
        {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "GroundFollower"},
        dict({"type": "ShephardController", "walkingSpeed": walking_speed, "pathTempleteCount": path_count,
              "pathTemplete": "markerTemplete"}, **parts)],
        "children": [child]})
    return obj


def dog(position, rotation=None, ring=None, oid="dog", name="Dog"):
    """The collie; ring, where given, is the id of the ring that marks it as
    the dog the player commands."""
    obj = {"id": oid, "name": name, "layer": 9, "position": position}
    if rotation is not None:
        obj["rotation"] = rotation
    child, parts = model("DogCollie", oid + "Model")
    controller = dict({"type": "DogController", "pathTemplete": "markerTemplete"}, **parts)
    children = [child]
    if ring is not None:
        controller["choosenEffect"] = ring
        children.append({"id": ring, "prefab": "ActiveDogRing"})
    obj.update({"components": [
        {"type": "NavMeshAgent"},
        {"type": "Animator", "controller": "Dog"},
        {"type": "SphereCollider", "radius": 0.4, "center": [0, 0.4, 0]},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "GroundFollower"},
        controller],
        "children": children})
    return obj


def dog_manager(preview=None):
    manager = {"type": "DogManager", "dogList": ["dog"]}
    if preview is not None:
        manager["pathControllerObj"] = preview
    return {"name": "DogManager", "components": [manager]}


def flock():
    """The SheepManager: its list takes the shepherd first, then the sheep in
    scene order."""
    return {"id": "flock", "name": "SheepManager", "components": [{"type": "SheepManager"}]}


def sheep(name, position, yaw, mass=None, drag=None):
    """A sheep. Given a mass, its body falls under gravity once something
    (the troll's blast) turns it loose from the sheep's own moves; the mass
    sets how far a blast throws it, and the drag how soon a sheep skidding
    along the ground comes to rest."""
    body = {"type": "Rigidbody", "isKinematic": True, "useGravity": mass is not None}
    if mass is not None:
        body["mass"] = mass
    if drag is not None:
        body["drag"] = drag
    child, parts = model("Sheep", name + "Model")
    return {"name": name, "layer": 12, "position": position, "rotation": [0, round(yaw, 1), 0],
            "components": [
                {"type": "NavMeshAgent", "updatePosition": False},
                {"type": "Animator", "controller": "Sheep"},
                {"type": "SphereCollider", "radius": 0.35, "center": [0, 0.4, 0]},
                body,
                {"type": "GroundFollower"},
                dict({"type": "SheepController"}, **parts)],
            "children": [child]}


# --- the dressing -------------------------------------------------------------------

def rocks(land, places, base_scale, scale_step, yaw_step, block_size, blocked=None):
    """A rock at each (x, z) of places, its size stepping through four
    scales and its kind through three; under each for which blocked(x, z)
    holds (all, by default) an unseen box keeps the walkers off it."""
    out = []
    for n, (x, z) in enumerate(places):
        scale = base_scale + scale_step * (n % 4)
        out.append({"prefab": "Rock%d" % (1 + n % 3), "name": "Rock%02d" % (n + 1), "position": land.ground(x, z, -0.1),
                    "rotation": [0, (n * yaw_step) % 360, 0], "scale": [scale] * 3})
        if blocked is None or blocked(x, z):
            out.append({"name": "RockBlock%02d" % (n + 1), "position": land.ground(x, z, 0.5), "components": [
                {"type": "Geometry", "shape": "box", "size": [block_size * scale, 1.0, block_size * scale],
                 "walkable": False, "visible": False}]})
    return out


def flowers(land, rng, tries, x_range, z_range, keep_out, most,
            kinds=("GrassTuft", "GrassTuft", "Daisies", "PinkFlowers")):
    """Grass tufts and flowers strewn at random over the ranges, none where
    keep_out(x, z) holds, at most most of them, each of one of kinds."""
    out = []
    for _ in range(tries):
        x = rng.uniform(*x_range)
        z = rng.uniform(*z_range)
        if keep_out(x, z):
            continue
        kind = rng.choice(list(kinds))
        out.append({"prefab": kind, "name": "%s%03d" % (kind, len(out) + 1), "position": land.ground(x, z, -0.02),
                    "rotation": [0, round(rng.uniform(0, 360), 1), 0]})
        if len(out) >= most:
            break
    return out
