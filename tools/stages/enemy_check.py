#!/usr/bin/env python3
"""Writes assets/scenes/EnemyCheck.json: a short meadow walk that shows the
three enemies at work, from start to end.

The shepherd leads a small flock up a gentle field with a dog at his side.
A wolf (middle) waits on the right of the walk: once the flock comes near it
runs at it, seizes a grouped sheep and starts to eat it; a bark makes it drop
the sheep and flee, it stands dazed, comes back, and after its third bark it
runs off the edge of the field and is gone. A fox (weak) lies on the left
and runs the moment the dog comes near. A bear (strong) waits further up on
the right and steps back from a bark instead of fleeing. Nobody playing, the
wolf eats; played, the dog keeps them all off.

Run python3 tools/stages/enemy_check.py from the repository root; the result
is committed."""

import math
import random

import kit

OUT = kit.scene_path(__file__, "EnemyCheck")

# --- the land ------------------------------------------------------------------
WIDTH, LENGTH = 60.0, 90.0           # x in [-30, 30], z in [-45, 45]
COLUMNS, ROWS = 61, 91


def height(x, z):
    # A soft swell, flat along the walk, rising a little to the sides.
    h = 0.25 * math.sin(x * 0.17 + 0.4) * math.cos(z * 0.09)
    h *= 0.3 + 0.7 * kit.smoothstep(6.0, 18.0, abs(x))
    return h + 0.02 * max(0.0, abs(x) - 14.0) ** 2 / 4.0


LAND = kit.Land(WIDTH, LENGTH, COLUMNS, ROWS, height)
ground = LAND.ground

# --- the route -----------------------------------------------------------------
SHEPHERD_START = (0.0, -36.0)
ROUTE = [(0.0, -27.0), (1.5, -16.0), (0.0, -4.0), (-1.5, 8.0), (0.0, 20.0), (0.0, 31.0)]
GOAL_VOLUME = (0.0, 31.0)
GOAL_POINT = (0.0, 37.0)
DIRT_PATH = [(0.0, -42.0)] + ROUTE + [(0.0, 38.0)]
WALKING_SPEED = 1.3

# --- the flock -------------------------------------------------------------------
SHEEP = [(-1.4, -34.6), (1.4, -34.6), (-0.8, -38.0), (0.9, -37.8), (-2.3, -36.5), (2.3, -36.8),
         (-1.6, -39.6), (1.7, -39.5), (0.0, -40.5), (-3.0, -38.6)]

# --- the enemies ------------------------------------------------------------------
# (name, prefab, kind, position, yaw, exit point off the field, fields)
EXIT_X = 34.0                        # beyond the land's edge: off the navigation mesh
ENEMIES = [
    ("Wolf", "EnemyMiddle", 1, (9.0, -6.0), -90,
     {"detectingRange": 14.0, "barkTolerance": 3, "stunTime": 1.5, "eatPosition": [0, 0, 1.4]}),
    ("Fox", "EnemyWeak", 0, (-8.0, 4.0), 90,
     {"detectingRange": 12.0, "barkTolerance": 2, "eatPosition": [0, 0, 1.0]}),
    ("Bear", "EnemyStrong", 2, (9.0, 12.0), -90,
     {"detectingRange": 13.0, "barkTolerance": 4, "stepbackDistance": 1.2, "eatPosition": [0, 0, 1.8]}),
]
ENEMY_RADIUS = {"EnemyWeak": 0.35, "EnemyMiddle": 0.5, "EnemyStrong": 0.8}

# --- objects -------------------------------------------------------------------
SCENE = kit.Scene()
add = SCENE.add

FOLLOW = {"controllType": 3, "cameraObj": "shepherd", "cameraOffset": [0, 19, -13], "targetObj": "shepherd",
          "targetOffset": [0, 0, 3.0], "fieldOfView": 48, "transitionMode": 3, "transitionTime": 1.5}


def enemy(name, prefab, kind, position, yaw, fields):
    eid = name.lower()
    model = eid + "Model"
    x, z = position
    exit_id = eid + "Exit"
    add({"id": exit_id, "name": name + "Exit", "position": ground(math.copysign(EXIT_X, x), z)})
    controller = dict({"type": "EnemyController", "enemyType": kind, "breakUpPath": exit_id,
                       "holdingTransform": model + "/mouth", "modelRenderer": model + "/body",
                       "pathTemplete": "markerTemplete"}, **fields)
    add({"id": eid, "name": name, "layer": 14, "position": ground(x, z), "rotation": [0, yaw, 0],
         "components": [
             {"type": "NavMeshAgent", "updatePosition": False},
             {"type": "Animator", "controller": "Enemy"},
             {"type": "SphereCollider", "radius": ENEMY_RADIUS[prefab], "center": [0, ENEMY_RADIUS[prefab], 0]},
             {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
             {"type": "GroundFollower"},
             controller],
         "children": [{"prefab": prefab, "id": model}]})


def build():
    for o in kit.system_objects([48, -28, 0]):
        add(o)
    add(kit.render_settings(0.8, 20, 50))
    add(kit.main_camera(ground(0, -49, 19), [50, 0, 0], 48, 200, ["shotFollow"]))
    for o in kit.shots([("shotFollow", "ShotFollow", FOLLOW)]):
        add(o)
    for o in kit.stage_managers():
        add(o)

    add(LAND.ground_object(DIRT_PATH, 2.0))
    add(kit.area("area0", "Field", [ground(x, z) for x, z in ROUTE], ground(*SHEPHERD_START)))
    add({"name": "AreaManager", "components": [
        {"type": "AreaManager", "areas": ["area0"], "shephard": "shepherd", "sheepAmountForClear": 7,
         "sheepAmountForPerfect": 10}]})
    for o in kit.goal(LAND, GOAL_VOLUME, GOAL_POINT):
        add(o)

    add(kit.marker_template())
    add({"id": "preview", "prefab": "PathMarker", "name": "PreviewMarker"})
    sx, sz = SHEPHERD_START
    add(kit.shepherd(ground(sx, sz), WALKING_SPEED, 40))
    add(kit.dog(ground(sx + 2.5, sz - 1.5), ring="dogRing"))
    add(kit.dog_manager(preview="preview"))
    add(kit.flock())
    rng = random.Random(3)
    for n, (x, z) in enumerate(SHEEP):
        add(kit.sheep("Sheep%02d" % (n + 1), ground(x, z), rng.uniform(0, 360)))

    add({"name": "EnemyManager", "components": [{"type": "EnemyManager"}]})
    for name, prefab, kind, position, yaw, fields in ENEMIES:
        enemy(name, prefab, kind, position, yaw, fields)

    dressing()
    kit.stage_interface(SCENE)


def dressing():
    rng = random.Random(8)
    for o in kit.trees(LAND, rng, 300, 29, 44, 17, 5, 28, (0.85, 1.2)):
        add(o)
    for o in kit.rocks(LAND, [(-12.0, -20.0), (13.0, -28.0), (-13.5, 18.0), (14.0, 25.0)], 0.9, 0.1, 53, 1.4):
        add(o)
    for o in kit.flowers(LAND, rng, 500, (-16, 16), (-44, 44),
                         lambda x, z: kit.distance_to_path(DIRT_PATH, x, z) < 1.6, 140):
        add(o)


build()
print("wrote", SCENE.write(OUT), len(SCENE.objects), "objects")
