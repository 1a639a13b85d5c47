#!/usr/bin/env python3
"""Writes assets/scenes/TrollCheck.json: the troll's hand from start to end.

The shepherd leads his flock up a meadow into the troll's volume, which wakes
the troll. Its hand then strikes a looping list of three spots on the
flock's way: beside the flock's tail, on a knot of strays standing off the
walk, and ahead on the walk where the flock is about to pass. Each strike is
warned by the fore-shadow and the alert, and throws the sheep in reach into
the air. A dog is there for a player (or the autoplay) to bark sheep out of a
marked spot. Run python3 tools/stages/troll_check.py from the repository
root; the result is committed."""

import math
import random

import kit

OUT = kit.scene_path(__file__, "TrollCheck")

# --- the land ------------------------------------------------------------------
WIDTH, LENGTH = 60.0, 110.0          # x in [-30, 30], z in [-55, 55]
COLUMNS, ROWS = 61, 111


def height(x, z):
    h = 0.3 * math.sin(x * 0.13 + 0.4) * math.cos(z * 0.09 + 1.1) + 0.15 * math.sin((x + z) * 0.17)
    # Gentle along the walk, rising to banks at the sides.
    h *= 0.3 + 0.7 * kit.smoothstep(6.0, 20.0, abs(x))
    side = max(0.0, abs(x) - 20.0)
    return h + 0.06 * side * side


LAND = kit.Land(WIDTH, LENGTH, COLUMNS, ROWS, height)
ground = LAND.ground

# --- the route -----------------------------------------------------------------
SHEPHERD_START = (0.0, -46.0)
WALKING_SPEED = 1.8
ROUTE = [(0.5, -38.0), (-0.5, -28.0), (0.5, -16.0), (-0.5, -4.0), (0.5, 8.0), (0.0, 20.0), (0.0, 30.0)]
GOAL_VOLUME = (0.0, 30.0)
GOAL_POINT = (0.0, 35.0)
DIRT_PATH = [SHEPHERD_START] + ROUTE + [(0.0, 38.0)]

# --- the troll -----------------------------------------------------------------
# The volume across the walk that wakes it, and its patterns: (target x, z,
# the hand's yaw, startIn, waitAttackIn, waitRetreatIn). With the default
# warning (2.5 s), strike (1.05 s) and withdrawal (1.3 s) a pattern lasts
# startIn + 4.85 s + waitAttackIn + waitRetreatIn. The shepherd wakes it at
# about z = -33 and walks on; the first blow lands on the walk ahead of him,
# its reach just taking the front of the flock; the second on the strays,
# the third on the walk far ahead, before the flock comes. Looping, the list
# strikes again behind the flock and on empty ground.
TROLL_VOLUME = (0.0, -32.0)
PATTERNS = [
    (0.0, -17.5, 180.0, 0.5, 1.0, 0.5),
    (13.8, -16.6, 270.0, 0.5, 0.5, 0.5),
    (0.5, 12.0, 135.0, 0.5, 0.5, 0.5),
]
BLAST_RADIUS = 10.0

# --- the sheep -----------------------------------------------------------------
# Beside the shepherd at the start: they join at once.
SHEEP_START = [(-1.5, -44.5), (1.5, -44.5), (-0.8, -48.0), (0.9, -47.8), (-2.4, -46.5), (2.3, -46.8),
               (-1.2, -50.0), (1.6, -50.2), (3.2, -44.0), (-3.3, -48.8)]
# Strays grazing off the walk, out of the flock's reach, where the second
# pattern strikes.
STRAYS = [(14.0, -15.0), (15.5, -17.5), (13.0, -18.0)]

# The blast's push at the spot lifts a sheep of this body some 5 units; one
# thrown flat from the rim of the reach skids a few units and stops.
SHEEP_MASS = 1.5
SHEEP_DRAG = 0.6

SKY_ROTATION = 20

SCENE = kit.Scene()
add = SCENE.add

FOLLOW = {"controllType": 3, "cameraObj": "shepherd", "cameraOffset": [3, 21, -14], "targetObj": "shepherd",
          "targetOffset": [3, 0, 3], "fieldOfView": 50, "transitionMode": 3, "transitionTime": 1.5}


def volume(name, x, z, size, components, oid=None):
    """A trigger box standing on the land at (x, z)."""
    return add(kit.volume(name, ground(x, z, 1.0), size, components, oid=oid))


def build():
    for o in kit.system_objects([50, -30, 0]):
        add(o)
    add(kit.render_settings(0.8, SKY_ROTATION, 60))
    add(kit.main_camera(ground(2, -60, 21), [52, 0, 0], 50, 250, ["shotFollow"]))
    for o in kit.shots([("shotFollow", "ShotFollow", FOLLOW)]):
        add(o)
    # Among the managers, the pooled effects: the strike's shock ring is the
    # bark's ring, its flash the hit's.
    for o in kit.stage_managers():
        add(o)
    add(LAND.ground_object(DIRT_PATH, 2.0))

    area = kit.area("area0", "Meadow", [ground(x, z) for x, z in ROUTE], ground(*SHEPHERD_START))
    add(area)
    add({"name": "AreaManager", "components": [
        {"type": "AreaManager", "areas": ["area0"], "shephard": "shepherd", "sheepAmountForClear": 6,
         "sheepAmountForPerfect": 13}]})
    for o in kit.goal(LAND, GOAL_VOLUME, GOAL_POINT):
        add(o)

    troll()
    actors()
    dressing()
    kit.stage_interface(SCENE)


def troll():
    # The spots struck: plain markers whose rotation turns the hand, so that
    # it reaches in from beyond the walk.
    patterns = []
    for n, (x, z, yaw, start_in, wait_attack, wait_retreat) in enumerate(PATTERNS):
        tid = "trollTarget%d" % n
        add({"id": tid, "name": "TrollTarget%d" % n, "position": ground(x, z), "rotation": [0, yaw, 0]})
        patterns.append({"startIn": start_in, "target": tid, "blastRadius": BLAST_RADIUS, "targetingSpeed": 1,
                         "waitAttackIn": wait_attack, "attackSpeed": 1, "attackPower": 2000,
                         "waitRetreatIn": wait_retreat, "retreatSpeed": 1})
    volume("TrollVolume", TROLL_VOLUME[0], TROLL_VOLUME[1], [24, 3, 2], [
        {"type": "TrollController", "attackPatterns": patterns, "loop": True, "trollArmAnimator": "trollArm",
         "foreShadow": {"redPoint": "foreShadow", "yellowCircle": "foreShadow/yellowCircle"}}], oid="troll")
    # The holder goes onto each target; the hand (shown only while it
    # strikes and withdraws) and the warning on the ground go with it.
    x, z = PATTERNS[0][0], PATTERNS[0][1]
    add({"id": "trollHolder", "name": "TrollHandHolder", "position": ground(x, z), "children": [
        {"id": "trollArm", "name": "TrollArm", "components": [{"type": "Animator", "controller": "TrollHand"}],
         "children": [{"prefab": "TrollHand"}]},
        {"prefab": "TrollForeShadow", "id": "foreShadow", "position": [0, 0.02, 0]}]})


def actors():
    add(kit.marker_template())
    add({"id": "preview", "prefab": "PathMarker", "name": "PreviewMarker"})
    sx, sz = SHEPHERD_START
    add(kit.shepherd(ground(sx, sz), WALKING_SPEED, 40))
    add(kit.dog(ground(sx + 2.5, sz - 1.5), ring="dogRing"))
    add(kit.dog_manager(preview="preview"))
    add(kit.flock())
    rng = random.Random(7)
    for n, (x, z) in enumerate(SHEEP_START + STRAYS):
        # Thrown by the blast, a sheep flies a few units high and falls back
        # on the meadow, in sight.
        add(kit.sheep("Sheep%02d" % (n + 1), ground(x, z), rng.uniform(0, 360), mass=SHEEP_MASS,
                          drag=SHEEP_DRAG))


def dressing():
    rng = random.Random(3)
    for o in kit.trees(LAND, rng, 300, 29, 54, 19, 5, 40, (0.85, 1.25)):
        add(o)
    rocks = [(-7.0, -36.0), (-9.0, -12.0), (8.0, 14.0), (-8.0, 24.0)]
    for o in kit.rocks(LAND, rocks, 0.9, 0.1, 47, 1.4):
        add(o)
    for o in kit.flowers(LAND, rng, 600, (-22, 22), (-54, 54),
                         lambda x, z: kit.distance_to_path(DIRT_PATH, x, z) < 1.6, 160):
        add(o)


build()
print("wrote", SCENE.write(OUT), len(SCENE.objects), "objects")
