#!/usr/bin/env python3
"""Writes assets/scenes/WaterCheck.json: a pool of reflective, rippling water.

A round pool sits in a meadow under a high camera, with a brightly coloured
post at its far edge whose reflection lies across the water towards the
camera. A dog runs through the pool and three sheep walk through it, each
leaving a wake; the far side of the pool stays calm. Run
python3 tools/stages/water_check.py from the repository root; the result is
committed."""

import math
import random

import kit

OUT = kit.scene_path(__file__, "WaterCheck")

# --- the land ------------------------------------------------------------------
WIDTH, LENGTH = 48.0, 48.0
COLUMNS, ROWS = 49, 49
POOL_RADIUS = 6.5                   # where the bank meets the meadow
POOL_FLOOR = 2.5                    # radius of the flat floor
POOL_DEPTH = 1.1
WATER_LEVEL = -0.35
WATER_HALF = 7.0                    # the surface's half side


def height(x, z):
    r = math.hypot(x, z)
    meadow = 0.18 * math.sin(x * 0.23 + 0.5) * math.cos(z * 0.19 + 0.2)
    meadow *= kit.smoothstep(POOL_RADIUS, POOL_RADIUS + 5.0, r)
    bowl = 1.0 - kit.smoothstep(POOL_FLOOR, POOL_RADIUS, r)
    return meadow - POOL_DEPTH * bowl


LAND = kit.Land(WIDTH, LENGTH, COLUMNS, ROWS, height)
ground = LAND.ground

# The post on the far bank, just out of the water.
POST = (0.6, 6.6)
POST_SIZE = [0.5, 3.2, 0.5]
POST_COLOUR = "#ff2bd0"

# Waders: (name, id, model prefab, layer, animator, speed, walking motion,
# start, route). They cross the near half of the pool; nobody comes near its
# far side.
WADERS = [
    ("Dog", "dog", "DogCollie", 9, "Dog", 3.2, 20, (-13.0, -1.5), [(0.0, -2.0), (13.0, -2.5)]),
    ("SheepA", "sheepA", "Sheep", 12, "Sheep", 1.6, 10, (-9.0, -3.5), [(0.0, -3.0), (9.0, -2.0)]),
    ("SheepB", "sheepB", "Sheep", 12, "Sheep", 1.4, 10, (8.0, -6.0), [(1.0, -1.0), (-7.0, 1.0)]),
    ("SheepC", "sheepC", "Sheep", 12, "Sheep", 1.2, 10, (-3.0, -10.0), [(-2.0, -3.0), (-3.0, 0.5)]),
]

SKY_ROTATION = 20
# Layers the mirror leaves out: the water itself and the wave input quads.
REFLECTION_MASK = 0xFFFFFFFF & ~(1 << 4) & ~(1 << 13)

SCENE = kit.Scene()
add = SCENE.add


def build():
    for o in kit.system_objects([50, -30, 0]):
        add(o)
    add(kit.render_settings(0.85, SKY_ROTATION, 50))
    add({"id": "camera", "name": "MainCamera", "position": [0.0, 14.0, -14.5], "rotation": [43, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 45, "nearClip": 0.3, "farClip": 200}]})
    add(kit.resolution_manager())
    add(water_manager())
    add(LAND.ground_object([(-14.0, -2.0), (14.0, -2.0)], 1.6))
    add(pool())
    add({"name": "Post", "position": ground(POST[0], POST[1], POST_SIZE[1] / 2 - 0.1), "components": [
        {"type": "Geometry", "shape": "box", "size": POST_SIZE, "color": POST_COLOUR, "walkable": False}]})
    add({"name": "PostCap", "position": ground(POST[0], POST[1], POST_SIZE[1] - 0.05), "components": [
        {"type": "Geometry", "shape": "box", "size": [0.8, 0.3, 0.8], "color": "#ffd21f", "walkable": False}]})
    add(kit.marker_template())
    for o in waders():
        add(o)
    dressing()


def water_manager():
    return {"name": "WaterSurfaceManager", "components": [
        {"type": "WaterSurfaceManager", "subCamera": "reflectionCamera", "mat_ActiveWaterSurface": "WaterSurface",
         "surfacePosition": [0, WATER_LEVEL, 0]}],
        "children": [{"id": "reflectionCamera", "name": "ReflectionCamera", "active": False, "components": [
            {"type": "Camera", "depth": -1, "cullingMask": REFLECTION_MASK, "renderShadows": False},
            {"type": "SubCameraController"}]}]}


def pool():
    """The water: a wave surface whose trigger box covers the wet part of the pool."""
    return {"name": "Pool", "layer": 4, "position": [0, WATER_LEVEL, 0], "scale": [WATER_HALF, 1, WATER_HALF],
            "components": [
                {"type": "BoxCollider", "isTrigger": True, "size": [2, 0.9, 2], "center": [0, -0.35, 0]},
                {"type": "ActiveWaterSurfaceController"}]}


def waders():
    out = []
    for name, wid, prefab, layer, animator, speed, motion, start, route in WADERS:
        points = []
        for k, (x, z) in enumerate(route):
            pid = "%sPoint%d" % (wid, k)
            points.append(pid)
            out.append({"id": pid, "name": "%sPoint%d" % (name, k), "position": ground(x, z),
                        "components": [{"type": "PathController", "range": 0.6}]})
        yaw = math.degrees(math.atan2(route[0][0] - start[0], route[0][1] - start[1]))
        out.append({"id": wid, "name": name, "layer": layer, "position": ground(*start),
                    "rotation": [0, round(yaw, 1), 0], "components": [
                        {"type": "NavMeshAgent"},
                        {"type": "SphereCollider", "radius": 0.4, "center": [0, 0.4, 0]},
                        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                        {"type": "Animator", "controller": animator},
                        {"type": "RouteWalker", "currentSpeed": speed, "route": points, "walkingMotion": motion,
                         "stayingMotion": 0},
                        {"type": "GroundFollower"}],
                    "children": [{"prefab": prefab}]})
    return out


def dressing():
    rng = random.Random(4)
    n = 0
    for _ in range(200):
        x = rng.uniform(-23, 23)
        z = rng.uniform(-23, 23)
        if math.hypot(x, z) < 13 + rng.uniform(0, 4):
            continue
        n += 1
        add({"prefab": "Tree%d" % rng.randint(1, 3), "name": "Tree%03d" % n, "position": ground(x, z, -0.05),
             "rotation": [0, round(rng.uniform(0, 360), 1), 0],
             "scale": [round(rng.uniform(0.85, 1.25), 2)] * 3})
        if n >= 24:
            break
    rocks = [(-6.3, 3.5), (5.8, -3.9), (-4.8, 5.6), (7.2, 3.0)]
    for o in kit.rocks(LAND, rocks, 0.8, 0.1, 61, 1.4):
        add(o)
    for o in kit.flowers(LAND, rng, 400, (-20, 20), (-20, 20),
                         lambda x, z: math.hypot(x, z) < POOL_RADIUS + 0.8, 120):
        add(o)


build()
print("wrote", SCENE.write(OUT), len(SCENE.objects), "objects")
