#!/usr/bin/env python3
"""Writes assets/scenes/FogCheck.json: the check scene for fog and bloom.

The shepherd walks a straight route down a meadow towards a far wood; on the
way he passes through a fog volume that thickens the light haze of the scene
into a grey fog, and out of it again, where the scene's own haze returns.
The camera stands still behind him looking up the meadow, so that the far
field (the wood, the hills of the sky) shows the haze. With the walk at 2.5
units a second he enters the volume at about 4.6 s and leaves it at about
8.3 s. Run python3 tools/stages/fog_check.py from the repository root; the
result is committed."""

import math
import random

import kit

OUT = kit.scene_path(__file__, "FogCheck")

WIDTH, LENGTH = 120.0, 200.0
COLUMNS, ROWS = 61, 101
WALK_START, WALK_END = (0.0, -16.0), (0.0, 16.0)
WALK_SPEED = 2.5
FOG_VOLUME = (0.0, 0.0)
FOG_VOLUME_SIZE = [10, 4, 8]

# The scene's own fog: a light blue haze deepening towards the far wood and
# the sky's hills.
SCENE_FOG = {"apply_Fog": True, "fogType": 0, "Fog_DistanceStart": 18, "Fog_DistanceEnd": 170,
             "Fog_NoiseMultiplyDistance": 0.6, "Fog_Color": [0.8, 0.87, 0.94, 0.55]}
# Inside the volume: a thick grey fog that swallows the wood.
VOLUME_FOG = {"apply_Fog": True, "fogType": 0, "Fog_DistanceStart": 4, "Fog_DistanceEnd": 48,
              "Fog_NoiseMultiplyDistance": 0.5, "Fog_Color": [0.83, 0.85, 0.87, 0.97]}
BLOOM = {"apply_Blooming": True, "BL_Threashold": 0.8, "BL_Intensity": 0.6, "BL_Saturation": 0.6}


def height(x, z):
    # A meadow gently rising to low hills at the sides and far end.
    h = 0.35 * math.sin(x * 0.09 + 0.4) * math.cos(z * 0.05 + 0.2)
    h += 0.02 * max(0.0, abs(x) - 14.0) ** 2 / 4.0
    h += 0.015 * max(0.0, z - 30.0) ** 1.5
    return h * kit.smoothstep(3.0, 10.0, abs(x) + max(0.0, z - 20.0))


LAND = kit.Land(WIDTH, LENGTH, COLUMNS, ROWS, height)


def build():
    scene = kit.Scene()
    add = scene.add
    for o in kit.system_objects([40, -30, 0]):
        add(o)
    add(kit.render_settings(0.8, 20, 60))
    add({"id": "camera", "name": "MainCamera", "position": LAND.ground(0, -30, 7), "rotation": [12, 0, 0],
                  "components": [{"type": "Camera", "fieldOfView": 45, "nearClip": 0.3, "farClip": 250},
                                 kit.graphic_manager(SCENE_FOG, BLOOM)]})
    add(kit.resolution_manager())
    add(LAND.ground_object([(0.0, -40.0), (0.0, 40.0)], 2.2))

    walker = kit.shepherd(LAND.ground(*WALK_START), WALK_SPEED, 0)
    walker["name"] = "Walker"
    walker["components"] = [c for c in walker["components"] if c["type"] != "ShephardController"]
    walker["components"].append({"type": "RouteWalker", "currentSpeed": WALK_SPEED, "route": ["walkEnd"]})
    add(walker)
    add({"id": "walkEnd", "name": "WalkEnd", "position": LAND.ground(*WALK_END),
         "components": [{"type": "PathController", "range": 0.3}]})
    add(kit.volume("FogVolume", LAND.ground(FOG_VOLUME[0], FOG_VOLUME[1], 1.0), FOG_VOLUME_SIZE,
                   [dict({"type": "FogCollisionController"}, **VOLUME_FOG)]))

    # The far field: a wood across the end of the meadow and trees along its
    # sides, with a few rocks and fences nearer by for contrast.
    rng = random.Random(3)
    n = 0
    for row, z in enumerate([46, 58, 72, 88]):
        for k in range(18):
            x = -52 + k * 6 + rng.uniform(-2, 2) + (3 if row % 2 else 0)
            n += 1
            add({"prefab": "Tree%d" % (1 + (k + row) % 3), "name": "WoodTree%02d" % n,
                 "position": LAND.ground(x, z + rng.uniform(-3, 3), -0.05),
                 "rotation": [0, round(rng.uniform(0, 360), 1), 0], "scale": [round(rng.uniform(1.1, 1.6), 2)] * 3})
    for side in (-1, 1):
        for k in range(7):
            n += 1
            add({"prefab": "Tree%d" % (1 + k % 3), "name": "SideTree%02d" % n,
                 "position": LAND.ground(side * (11 + rng.uniform(0, 4)), -20 + k * 9, -0.05),
                 "rotation": [0, round(rng.uniform(0, 360), 1), 0], "scale": [1.1] * 3})
    for k, (x, z) in enumerate([(-5, -8), (6, 4), (-7, 14), (5, 24), (-3, 32)]):
        add({"prefab": "Rock%d" % (1 + k % 3), "name": "Rock%02d" % (k + 1), "position": LAND.ground(x, z, -0.1)})
    for k in range(10):
        add({"prefab": "Fence", "name": "Fence%02d" % k, "position": LAND.ground(-3.2, -18 + k * 4, -0.02),
             "rotation": [0, 90, 0]})
    for o in kit.flowers(LAND, rng, 400, (-20, 20), (-28, 40), lambda x, z: abs(x) < 2.0, 120):
        add(o)
    return scene


SCENE = build()
print("wrote", SCENE.write(OUT), len(SCENE.objects), "objects")
