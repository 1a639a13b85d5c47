#!/usr/bin/env python3
"""Writes assets/scenes/Stage01.json: the first stage, a meadow walk over a
river to a hilltop fold.

The terrain's heights, the river's bed and the scattered dressing come from
formulas here, so the stage is tuned by editing numbers and running this
again (python3 tools/stages/stage01.py from the repository root). The result
is committed; the build does not run this."""

import math
import random

import kit

OUT = kit.scene_path(__file__, "Stage01")

# --- the land ------------------------------------------------------------------
WIDTH, LENGTH = 80.0, 160.0          # x in [-40, 40], z in [-80, 80]
COLUMNS, ROWS = 81, 161              # one sample per unit
RIVER_HALF = 1.9                     # water width / 2 at the bed
RIVER_BANK = 1.3                     # width of the sloping bank
RIVER_DEPTH = 1.3
BRIDGE_X = 3.0                       # centre line of the bridge
BRIDGE_SCALE = 1.2                   # the deck model is 6 long
BRIDGE_WIDEN = 1.5                   # wide enough for a chain with its side branches
BRIDGE_HALF_LENGTH = 3.0 * BRIDGE_SCALE


def river_centre(x):
    """z of the river's middle at x: a slow bend, straight across at the bridge."""
    def bend(u):
        return 1.2 * math.sin(u / 9.0) + 0.6 * math.sin(u / 4.3 + 1.0)
    return bend(x) - bend(BRIDGE_X)


def hills(x, z):
    h = (0.45 * math.sin(x * 0.11 + 0.7) * math.cos(z * 0.07 + 0.3)
         + 0.25 * math.sin((x * 0.6 + z) * 0.13 + 2.1)
         + 0.12 * math.cos((x - z * 0.4) * 0.31 + 0.4))
    # The walk runs near x = 0: the ground there is gentler; the far sides rise.
    h *= 0.35 + 0.65 * kit.smoothstep(8.0, 22.0, abs(x))
    side = max(0.0, abs(x) - 16.0)
    h += 0.05 * side * side / 4.0
    # The goal's hilltop.
    h += 1.1 * math.exp(-((x - 0.0) ** 2 + (z - 64.0) ** 2) / 300.0)
    return h


def height(x, z):
    d = abs(z - river_centre(x))
    flat = kit.smoothstep(RIVER_HALF + RIVER_BANK, RIVER_HALF + RIVER_BANK + 6.0, d)
    h = hills(x, z) * flat
    bed = 1.0 - kit.smoothstep(RIVER_HALF, RIVER_HALF + RIVER_BANK, d)
    return h - RIVER_DEPTH * bed


LAND = kit.Land(WIDTH, LENGTH, COLUMNS, ROWS, height)
ground = LAND.ground


# --- the route -----------------------------------------------------------------
SHEPHERD_START = (0.0, -68.0)
# Each area: its route markers in walking order, its respawn point.
AREAS = [
    ("Meadow", [(-1.5, -60.0), (2.5, -51.0), (4.5, -42.0), (3.0, -33.0)], (0.0, -64.0)),
    ("River", [(0.5, -24.0), (-1.5, -16.0), (BRIDGE_X, -9.0), (BRIDGE_X, 6.0), (1.0, 13.0)], (1.0, -20.0)),
    ("Hill", [(-4.0, 22.0), (-7.0, 32.0), (-4.0, 42.0), (1.5, 51.0), (0.0, 60.0)], (-2.0, 18.0)),
]
# Volumes along the route: where, what they switch.
AREA_VOLUMES = [
    # (name, centre x, z, enable area index, getNewPathes, disable area index)
    ("AreaVolumeRiver", 3.0, -35.0, 1, True, None),
    ("AreaVolumeHill", 2.0, 10.0, 2, True, 0),
]
GOAL_VOLUME = (0.0, 60.0)
GOAL_POINT = (0.0, 65.0)
DIRT_PATH = [(0.0, -72.0), (-1.5, -60.0), (2.5, -51.0), (4.5, -42.0), (3.0, -33.0), (0.5, -24.0), (-1.5, -16.0),
             (BRIDGE_X, -9.0), (BRIDGE_X, 6.0), (1.0, 13.0), (-4.0, 22.0), (-7.0, 32.0), (-4.0, 42.0),
             (1.5, 51.0), (0.0, 60.0), (0.0, 66.0)]

# --- the sheep -----------------------------------------------------------------
# Beside the shepherd at the start: they join at once.
SHEEP_START = [(-1.5, -66.5), (1.5, -66.5), (-0.8, -70.0), (0.9, -69.8), (-2.4, -68.5), (2.3, -68.8)]
# Close to the walk: the flock passes near enough that they join on their own.
SHEEP_NEAR = [(-4.0, -57.0), (5.5, -49.0), (7.5, -44.0), (6.5, -37.0), (-3.0, -27.0), (-5.5, -18.0),
              (-5.5, -13.0), (0.0, -9.0), (-2.0, 16.0), (-8.0, 25.0), (-10.5, 33.0), (-1.0, 45.0),
              (4.5, 52.0), (-3.5, 55.0)]
# Strays: too far to see the flock; a dog must fetch them.
SHEEP_FAR = [(-15.5, -54.0), (16.0, -45.0), (16.5, -30.0), (-16.0, -33.0), (-15.0, -9.0), (16.0, -14.0),
             (15.0, 24.0), (-17.0, 40.0), (15.5, 42.0), (-15.0, 52.0), (14.5, 58.0), (16.0, 33.0)]

# --- the sky ---------------------------------------------------------------------
# The meadow stages' sky, turned so that its hills stand behind the goal.
SKY_ROTATION = 35

# --- fog and bloom -----------------------------------------------------------------
# A sunny meadow: a light blue haze over the far fields and the sky's hills
# (the near walk stays clear), and a gentle glow on the bright sky and water.
HAZE = {"apply_Fog": True, "fogType": 0, "Fog_DistanceStart": 30, "Fog_DistanceEnd": 210,
        "Fog_NoiseMultiplyDistance": 0.6, "Fog_Color": [0.8, 0.88, 0.95, 0.5]}
GLOW = {"apply_Blooming": True, "BL_Threashold": 0.8, "BL_Intensity": 0.5, "BL_Saturation": 0.6}

# --- objects -------------------------------------------------------------------
SCENE = kit.Scene()
add = SCENE.add


def volume(name, x, z, size, components):
    """A trigger box standing on the land at (x, z)."""
    return add(kit.volume(name, ground(x, z, 1.0), size, components))


def build():
    for o in kit.system_objects([46, -32, 0]):
        add(o)
    add(kit.render_settings(0.8, SKY_ROTATION, 60))
    # The camera is directed by shots: an opening turn round the shepherd
    # while nobody may play yet, then the follow shot; volumes along the walk
    # change the view at the river, on the hill and before the goal.
    camera = add(kit.main_camera(ground(0, -80, 14), [45, 0, 0], 42, 250, ["shotOpening", "shotFollow"]))
    camera["components"].append(kit.graphic_manager(HAZE, GLOW))
    cameras()
    # Among the managers, the pooled effects: the dog's dust and splashes, barks, taps.
    for o in kit.stage_managers():
        add(o)

    # Ground, river and the bridge's walking surface.
    add(LAND.ground_object(DIRT_PATH, 2.0))
    # The river bed may not be walked: flat blocks under the water, one per
    # stretch of the bend, keep the navigation mesh on the banks; the
    # bridge's deck spans them. Whatever falls into the river is lost: sheep
    # die, enemies vanish, dogs and the shepherd come back at the area's
    # respawn point.
    step = 4.0
    for k in range(int(WIDTH / step)):
        x = -WIDTH / 2 + (k + 0.5) * step
        zc = round(river_centre(x), 2)
        yaw = round(math.degrees(math.atan2(river_centre(x + 1) - river_centre(x - 1), 2.0)), 1)
        add({"name": "RiverBlock%02d" % k, "position": [x, -RIVER_DEPTH + 0.35, zc], "rotation": [0, -yaw, 0],
             "components": [{"type": "Geometry", "shape": "box", "size": [step + 0.6, 0.9, 2 * RIVER_HALF + 1.4],
                             "walkable": False, "visible": False}]})
        if abs(x - BRIDGE_X) < step:
            continue
        # Only the deep channel drowns: a sheep jostled onto the bank wades
        # back out.
        add({"name": "RiverDeath%02d" % k, "position": [x, -RIVER_DEPTH + 0.05, zc], "rotation": [0, -yaw, 0],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [step + 0.2, 0.9, 2 * RIVER_HALF + 0.4]},
                            {"type": "DeathCollisionController"}]})
    add({"name": "BridgeWalk", "layer": 15, "position": [BRIDGE_X, -0.06, 0.0], "components": [
        {"type": "Geometry", "shape": "box", "size": [2.0 * BRIDGE_WIDEN, 0.12, 2 * BRIDGE_HALF_LENGTH + 0.4], "visible": False,
         "collider": True}]})
    add({"prefab": "Bridge", "name": "Bridge", "position": [BRIDGE_X, 0.02, -BRIDGE_HALF_LENGTH],
         "scale": [BRIDGE_WIDEN, 1, BRIDGE_SCALE]})
    river()

    # Areas with their route markers and respawn points.
    area_ids = []
    for a, (name, markers, respawn) in enumerate(AREAS):
        aid = "area%d" % a
        area_ids.append(aid)
        add(kit.area(aid, name, [ground(x, z) for x, z in markers], ground(*respawn)))
    add({"name": "AreaManager", "components": [
        {"type": "AreaManager", "areas": area_ids, "shephard": "shepherd", "sheepAmountForClear": 24,
         "sheepAmountForPerfect": 30}]})
    for name, x, z, enable, new_pathes, disable in AREA_VOLUMES:
        c = {"type": "AreaCollisionController", "enable": True, "enableArea": area_ids[enable],
             "getNewPathes": new_pathes}
        if disable is not None:
            c.update({"disable": True, "disableArea": area_ids[disable]})
        volume(name, x, z, [12, 3, 2], [c])

    # The goal: the fold on the hilltop.
    add({"id": "goalPoint", "name": "GoalPoint", "position": ground(*GOAL_POINT)})
    add({"prefab": "GoalHighlight", "id": "goalHighlight", "name": "GoalHighlight",
         "position": ground(GOAL_POINT[0], GOAL_POINT[1] - 1.0, 0.06)})
    volume("GoalVolume", GOAL_VOLUME[0], GOAL_VOLUME[1], [8, 3, 2],
           [{"type": "GoalCollisionController", "goalPath": "goalPoint", "goalEffect": "goalHighlight"}])

    actors()
    dressing()
    screens()
    tutorial()


# --- the river's water -------------------------------------------------------------
# One plane of water mirrors the stage. About the crossing, where the flock
# and the dog come near the banks, the water ripples behind whoever wades
# (its trigger box covers the wet foot of the banks, under the bridge's deck);
# up and down the stream it is plain scrolling water.
WATER_LEVEL = -0.38
WATER_HALF_WIDTH = round((2 * RIVER_HALF + 2 * RIVER_BANK + 5.0) / 2, 2)
WAVES_X = (-12.0, 18.0)              # the stretch with waves
# Layers the mirror leaves out: the water itself and the wave input quads.
REFLECTION_MASK = 0xFFFFFFFF & ~(1 << 4) & ~(1 << 13)


def river():
    add({"name": "WaterSurfaceManager", "components": [
        {"type": "WaterSurfaceManager", "subCamera": "reflectionCamera", "mat_ActiveWaterSurface": "WaterSurface",
         "mat_PassiveWaterSurface": "WaterPassive", "surfacePosition": [0, WATER_LEVEL, 0]}],
        "children": [{"id": "reflectionCamera", "name": "ReflectionCamera", "active": False, "components": [
            {"type": "Camera", "depth": -1, "cullingMask": REFLECTION_MASK, "renderShadows": False},
            {"type": "SubCameraController"}]}]})
    x0, x1 = WAVES_X
    add({"name": "River", "layer": 4, "position": [(x0 + x1) / 2, WATER_LEVEL, 0.0],
         "scale": [(x1 - x0) / 2, 1, WATER_HALF_WIDTH], "components": [
             {"type": "BoxCollider", "isTrigger": True, "size": [2, 0.9, 2], "center": [0, -0.3, 0]},
             {"type": "ActiveWaterSurfaceController"}]})
    # The plain stretches: the surface model spans 10 units.
    for name, a, b in (("RiverWest", -WIDTH / 2 - 1, x0), ("RiverEast", x1, WIDTH / 2 + 1)):
        add({"name": name, "layer": 4, "position": [(a + b) / 2, WATER_LEVEL, 0.0],
             "scale": [(b - a) / 10, 1, WATER_HALF_WIDTH / 5], "components": [
                 {"type": "MeshRenderer", "mesh": "Water/Surface", "materials": ["WaterPassive"],
                  "castShadows": False, "receiveShadows": False},
                 {"type": "PassiveWaterSurfaceController"}]})


# --- the screens -----------------------------------------------------------------
# The interface every stage shares (counter, dog buttons, pause, results), and
# the fade it darkens behind the pause and results screens and before leaving.
# Touches show their effect on the interface's canvas.
def screens():
    add({"prefab": "FadeScreen", "id": "fade", "name": "FadeScreen"})
    add({"prefab": "IngameUI", "id": "ingameUI", "name": "IngameUI"})
    for o in SCENE.objects:
        if o.get("prefab") == "EffectManager":
            o.setdefault("overrides", {}).setdefault("EffectManager", {})["UIObject"] = "ingameUI"


# Shots: (id, name, fields). Kinds: 3 follows at an offset and aims at the
# shepherd, 5 circles him, 1 stands still and turns after him, 7 glides
# between two points watching him. Blends ease in and out (mode 3, half sine).
FOLLOW = {"controllType": 3, "cameraObj": "shepherd", "cameraOffset": [0, 19, -13], "targetObj": "shepherd",
          "targetOffset": [0, 0, 1.5], "fieldOfView": 45, "transitionMode": 3, "transitionTime": 1.5}
SHOTS = [
    ("shotOpening", "ShotOpening", {"controllType": 5, "targetObj": "shepherd", "targetOffset": [0, 1, 0],
                                    "startCameraPos": [-9, 6, 9], "rotateAxis": [0, 1, 0], "rotateAngle": 150,
                                    "limitTime": 5, "startFov": 45, "endFov": 40, "lerpMode": 3,
                                    "playable": False}),
    ("shotFollow", "ShotFollow", FOLLOW),
    ("shotRiver", "ShotRiver", {"controllType": 1, "cameraPos": [15, 16, -4], "targetObj": "shepherd",
                                "targetOffset": [0, 0, 2], "fieldOfView": 50, "transitionMode": 3,
                                "transitionTime": 2}),
    ("shotHill", "ShotHill", {"controllType": 7, "startCameraPos": [-2, 19, 12], "endCameraPos": [-2, 19, 38],
                              "targetObj": "shepherd", "targetOffset": [0, 0, 3], "limitTime": 18,
                              "startFov": 46, "endFov": 46, "transitionMode": 3, "transitionTime": 2}),
    ("shotGoal", "ShotGoal", dict(FOLLOW, cameraOffset=[0, 22, -15], targetOffset=[0, 0, 6], fieldOfView=44,
                                  transitionTime=2)),
]
# Camera volumes across the walk: (name, x, z, shots).
CAMERA_VOLUMES = [
    ("CameraVolumeRiver", -1.0, -19.0, ["shotRiver"]),
    ("CameraVolumeBridge", BRIDGE_X, 8.0, ["shotFollow"]),
    ("CameraVolumeHill", -5.5, 27.0, ["shotHill"]),
    ("CameraVolumeGoal", 0.5, 49.0, ["shotGoal"]),
]


def cameras():
    for o in kit.shots(SHOTS):
        add(o)
    for name, x, z, shots in CAMERA_VOLUMES:
        volume(name, x, z, [14, 3, 2], [{"type": "CameraCollisionController", "cameraControllObjects": shots}])


def actors():
    add(kit.marker_template())
    add({"id": "preview", "prefab": "PathMarker", "name": "PreviewMarker"})
    sx, sz = SHEPHERD_START
    add(kit.shepherd(ground(sx, sz), 1.8, 40))
    add(kit.dog(ground(sx + 2.5, sz - 1.5), ring="dogRing"))
    add(kit.dog_manager(preview="preview"))
    add(kit.flock())
    rng = random.Random(11)
    for n, (x, z) in enumerate(SHEEP_START + SHEEP_NEAR + SHEEP_FAR):
        add(kit.sheep("Sheep%02d" % (n + 1), ground(x, z), rng.uniform(0, 360)))


def near_walk(x, z, margin):
    return kit.distance_to_path(DIRT_PATH, x, z) < margin


def near_river(x, z, margin):
    return abs(z - river_centre(x)) < RIVER_HALF + RIVER_BANK + margin


def dressing():
    rng = random.Random(5)
    # Trees: a wood along both sides, thinning towards the walk.
    n = 0
    for _ in range(400):
        x = rng.uniform(-39, 39)
        z = rng.uniform(-79, 79)
        if abs(x) < 15 + rng.uniform(0, 8) or near_river(x, z, 1.5):
            continue
        n += 1
        add({"prefab": "Tree%d" % rng.randint(1, 3), "name": "Tree%03d" % n, "position": ground(x, z, -0.05),
             "rotation": [0, round(rng.uniform(0, 360), 1), 0],
             "scale": [round(rng.uniform(0.85, 1.25), 2)] * 3})
        if n >= 70:
            break
    # Rocks, some near the walk (they block the way), some in the river.
    rocks = [(-6.0, -47.0), (8.5, -56.0), (-8.0, -35.0), (9.0, -22.0), (-7.5, -4.5), (8.0, 4.0), (-11.0, 12.0),
             (3.0, 30.0), (-12.0, 46.0), (7.0, 47.0), (-0.5, 4.2), (6.5, -0.8), (-9.0, 61.0), (8.0, 64.0)]
    # The river's own rocks need no block: the water is kept off already.
    for o in kit.rocks(LAND, rocks, 0.9, 0.1, 47, 1.4, blocked=lambda x, z: not near_river(x, z, 0)):
        add(o)
    # Fences: the old fold at the start and the goal's pen.
    def fence_line(name, x0, z0, x1, z1):
        length = math.hypot(x1 - x0, z1 - z0)
        count = max(1, int(round(length / 2.0)))
        yaw = math.degrees(math.atan2(x1 - x0, z1 - z0)) - 90.0
        for k in range(count):
            t = (k + 0.5) / count
            x, z = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
            add({"prefab": "Fence" if k == 0 else "FenceLink" if False else "Fence", "name": "%s%02d" % (name, k),
                 "position": ground(x, z, -0.02), "rotation": [0, round(yaw, 1), 0]})
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        add({"name": name + "Block", "position": ground(cx, cz, 0.5), "rotation": [0, round(yaw, 1), 0],
             "components": [{"type": "Geometry", "shape": "box", "size": [round(length, 2), 1.0, 0.3],
                             "walkable": False, "visible": False}]})
    fence_line("FoldWest", -6.0, -74.0, -6.0, -62.0)
    fence_line("FoldEast", 6.0, -74.0, 6.0, -62.0)
    fence_line("FoldBack", -6.0, -74.0, 6.0, -74.0)
    fence_line("PenWest", -6.0, 62.0, -6.0, 70.0)
    fence_line("PenEast", 6.0, 62.0, 6.0, 70.0)
    fence_line("PenBack", -6.0, 70.0, 6.0, 70.0)
    # Flowers and grass everywhere but on the walk.
    for o in kit.flowers(LAND, rng, 900, (-30, 30), (-78, 78),
                         lambda x, z: near_walk(x, z, 1.6) or near_river(x, z, 0.3), 260):
        add(o)


# --- the tutorial ----------------------------------------------------------------
# Until the player has finished it once, the tutorial drives the dog (the dog
# commands stand aside), so its steps come early on the walk: a first tap
# once the opening shot has given way to the follow shot, three taps in a
# row that lead the dog out round the stray on the right, the long press
# that barks it back to the flock, and the closing note before the river,
# so that the player has the dog for the rest of the stage. Each step's
# hint marks a point on the meadow; its place on the screen is that point
# seen through the follow shot from where the shepherd stands when he sets
# the step's volume off (the stage holds still while the step shows).
TUTORIAL_STEPS = [
    # (step, the volume's z on the walk, the ground points of its hints in
    # order: steps 1 to 3 run as one from step 1's volume)
    (0, -53.0, [(7.5, -47.0)]),
    (1, -47.5, [(9.5, -45.0), (13.5, -49.0), (17.5, -48.0)]),
    (4, -43.5, [(18.5, -44.0)]),
    (5, -37.5, []),
]
TUTORIAL_VOLUME = [12, 3, 2]
SHEPHERD_RADIUS = 0.35
SCREEN = (1920.0, 1080.0)            # the interface's reference size
CARD_BOTTOM = 1080.0 - 40 - 236      # the lowest edge of a card at the top
HINT_CLEARANCE = 150.0               # a hint this near the card sends it to the bottom


def route_points():
    return [SHEPHERD_START] + [p for _, markers, _ in AREAS for p in markers]


def on_route(z):
    """The walk's point where it crosses z (the walk heads up the stage)."""
    pts = route_points()
    for (ax, az), (bx, bz) in zip(pts, pts[1:]):
        if min(az, bz) <= z <= max(az, bz) and az != bz:
            t = (z - az) / (bz - az)
            return ax + t * (bx - ax), z
    raise ValueError("z %.1f is off the walk" % z)


def follow_view(shepherd, point):
    """Where a ground point shows in the follow shot, in interface units
    from the bottom-left of the picture."""
    sx, sz = shepherd
    base = [sx, height(sx, sz), sz]
    eye = [base[k] + FOLLOW["cameraOffset"][k] for k in range(3)]
    aim = [base[k] + FOLLOW["targetOffset"][k] for k in range(3)]

    def sub(a, b):
        return [a[k] - b[k] for k in range(3)]

    def dot(a, b):
        return sum(a[k] * b[k] for k in range(3))

    def unit(a):
        n = math.sqrt(dot(a, a))
        return [c / n for c in a]

    def cross(a, b):
        return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]

    forward = unit(sub(aim, eye))
    right = unit(cross([0, 1, 0], forward))
    up = cross(forward, right)
    d = sub([point[0], height(*point), point[1]], eye)
    half = math.tan(math.radians(FOLLOW["fieldOfView"] / 2))
    x = dot(d, right) / dot(d, forward) / (half * SCREEN[0] / SCREEN[1])
    y = dot(d, up) / dot(d, forward) / half
    return [round((x + 1) / 2 * SCREEN[0], 1), round((y + 1) / 2 * SCREEN[1], 1)]


def tutorial():
    overrides = {}
    hint_number = {0: [0], 1: [1, 2, 3], 4: [4], 5: []}
    for step, z, points in TUTORIAL_STEPS:
        x, _ = on_route(z)
        volume("TutorialVolume%d" % step, x, z, TUTORIAL_VOLUME,
               [{"type": "TutorialCollisionController", "tutorialNumber": step}])
        # He sets it off as his body touches the box's near face.
        shepherd = on_route(z - TUTORIAL_VOLUME[2] / 2 - SHEPHERD_RADIUS)
        for number, point in zip(hint_number[step], points):
            at = follow_view(shepherd, point)
            if not (120 <= at[0] <= SCREEN[0] - 120 and 120 <= at[1] <= SCREEN[1] - 120):
                raise ValueError("hint %d at %s is off the screen" % (number, at))
            overrides["Step%d/Hint:RectTransform" % number] = {"anchoredPosition": at}
            if at[1] > CARD_BOTTOM - HINT_CLEARANCE:
                overrides["Step%d/Card:RectTransform" % number] = {
                    "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 40]}
    add({"prefab": "TutorialUI", "name": "TutorialUI", "overrides": overrides})


build()
print("wrote", SCENE.write(OUT), len(SCENE.objects), "objects")
