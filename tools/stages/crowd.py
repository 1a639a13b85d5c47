#!/usr/bin/env python3
"""Writes assets/scenes/Crowd.json and Crowd75.json: the stress scenes for
the frame budget.

A stage-sized meadow (as large as Stage01's) with one shepherd walking a
straight route up its middle, two dogs at his sides and a flock packed in a
block behind him: 1,000 sheep in Crowd, 75 (the most a stage holds) in
Crowd75. The two differ in nothing else, so that the cost of a frame of one
over the other is the cost of the extra sheep. A high camera follows the
shepherd and looks back over the whole flock, so that every sheep is drawn.

Run python3 tools/stages/crowd.py from the repository root; the results are
committed."""

import math
import random

import kit

# --- the land ------------------------------------------------------------------
WIDTH, LENGTH = 80.0, 160.0          # x in [-40, 40], z in [-80, 80], as Stage01
COLUMNS, ROWS = 81, 161


def height(x, z):
    # Gentle swells, flat along the walk, rising a little to the sides.
    h = 0.3 * math.sin(x * 0.13 + 0.7) * math.cos(z * 0.07)
    h *= 0.3 + 0.7 * kit.smoothstep(8.0, 26.0, abs(x))
    return h + 0.015 * max(0.0, abs(x) - 28.0) ** 2


LAND = kit.Land(WIDTH, LENGTH, COLUMNS, ROWS, height)
ground = LAND.ground

# --- the route -----------------------------------------------------------------
SHEPHERD_START = (0.0, -38.0)
ROUTE = [(0.0, -28.0), (1.0, -10.0), (-1.0, 10.0), (1.0, 30.0), (0.0, 50.0)]
GOAL_VOLUME = (0.0, 52.0)
GOAL_POINT = (0.0, 60.0)
DIRT_PATH = [(0.0, -78.0)] + ROUTE + [(0.0, 62.0)]
WALKING_SPEED = 1.8

# --- the flock -------------------------------------------------------------------
SPACING = 1.2                        # between neighbours of the block
BLOCK_FRONT = -40.5                  # the block's first row, just behind the shepherd


def flock_places(count, rng):
    """count places in a block behind the shepherd, about 1.6 times as wide
    as it is deep, front row first, each a little off its grid point."""
    columns = max(1, round(math.sqrt(count * 1.6)))
    places = []
    for n in range(count):
        row, column = divmod(n, columns)
        x = (column - (columns - 1) / 2.0) * SPACING + rng.uniform(-0.25, 0.25)
        z = BLOCK_FRONT - row * SPACING + rng.uniform(-0.25, 0.25)
        places.append((x, z))
    return places


FOLLOW = {"controllType": 3, "cameraObj": "shepherd", "cameraOffset": [0, 44, -42], "targetObj": "shepherd",
          "targetOffset": [0, 0, -17], "fieldOfView": 50, "transitionMode": 3, "transitionTime": 1.5}


def build(count):
    scene = kit.Scene()
    add = scene.add
    for o in kit.system_objects([48, -28, 0]):
        add(o)
    add(kit.render_settings(0.8, 20, 60))
    add(kit.main_camera(ground(0, -78, 34), [40, 0, 0], 50, 250, ["shotFollow"]))
    for o in kit.shots([("shotFollow", "ShotFollow", FOLLOW)]):
        add(o)
    for o in kit.stage_managers():
        add(o)

    add(LAND.ground_object(DIRT_PATH, 2.2))
    add(kit.area("area0", "Field", [ground(x, z) for x, z in ROUTE], ground(*SHEPHERD_START)))
    add({"name": "AreaManager", "components": [
        {"type": "AreaManager", "areas": ["area0"], "shephard": "shepherd",
         "sheepAmountForClear": count // 2, "sheepAmountForPerfect": count * 9 // 10}]})
    for o in kit.goal(LAND, GOAL_VOLUME, GOAL_POINT):
        add(o)

    add(kit.marker_template())
    add({"id": "preview", "prefab": "PathMarker", "name": "PreviewMarker"})
    sx, sz = SHEPHERD_START
    add(kit.shepherd(ground(sx, sz), WALKING_SPEED, 40))
    add(kit.dog(ground(sx + 3.0, sz - 1.5), ring="dogRing"))
    add(kit.dog(ground(sx - 3.0, sz - 1.5), ring="dogRing2", oid="dog2", name="Dog2"))
    manager = kit.dog_manager(preview="preview")
    manager["components"][0]["dogList"] = ["dog", "dog2"]
    add(manager)
    add(kit.flock())
    rng = random.Random(17)
    for n, (x, z) in enumerate(flock_places(count, rng)):
        add(kit.sheep("Sheep%04d" % (n + 1), ground(x, z), rng.uniform(0, 360)))

    dressing(add)
    kit.stage_interface(scene)
    return scene


def dressing(add):
    rng = random.Random(5)
    for o in kit.trees(LAND, rng, 400, 38, 78, 30, 4, 40, (0.85, 1.25)):
        add(o)
    for o in kit.rocks(LAND, [(-31.0, -20.0), (32.0, -45.0), (-33.5, 25.0), (31.0, 40.0)], 0.9, 0.1, 53, 1.4):
        add(o)
    for o in kit.flowers(LAND, rng, 600, (-30, 30), (-78, 70),
                         lambda x, z: kit.distance_to_path(DIRT_PATH, x, z) < 1.8, 150):
        add(o)


for name, count in (("Crowd", 1000), ("Crowd75", 75)):
    scene = build(count)
    print("wrote", scene.write(kit.scene_path(__file__, name)), len(scene.objects), "objects")
