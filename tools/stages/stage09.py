#!/usr/bin/env python3
"""Writes assets/scenes/Stage09.json: Shadow Woods. A dusk walk through a
deep wood: the trees crowd the path, the light is low and green under the
canopy, and the haze closes in. The woods hide packs: wolves in pairs and
foxes in threes wait among the trunks beside the walk and come out together
for the flock's tail. Strays wander between the trees and must be fetched
past them. Fewer sheep than the fields, and each of them hunted.

Run python3 tools/stages/stage09.py; the result is committed."""

import stagekit as sk

ROUTE = sk.Route(
    start=(0.0, -80.0), goal=(-2.0, 80.0), speed=1.7,
    areas=[
        sk.Area("Edge", [(3.0, -70.0), (6.0, -60.0), (4.0, -50.0), (-1.0, -41.0)], respawn=(0.0, -75.0)),
        sk.Area("Thicket", [(-6.0, -31.0), (-8.0, -20.0), (-4.0, -9.0), (3.0, 0.0), (7.0, 10.0)], respawn=(-3.0, -36.0)),
        sk.Area("Hollow", [(6.0, 21.0), (0.0, 31.0), (-6.0, 40.0), (-7.0, 51.0)], respawn=(7.0, 15.0)),
        sk.Area("Clearing", [(-4.0, 62.0), (-2.0, 72.0)], respawn=(-6.0, 56.0)),
    ])

# Knots grazing by the path, close enough to join as the flock passes.
NEAR_GROUPS = [sk.Group(x, z, n, 1.4) for x, z, n in [
    (8.0, -66.0, 4), (-11.0, -26.0, 4), (7.5, -6.0, 4), (1.5, 20.0, 4), (-10.5, 44.0, 4),
]]

# Between the trees, out of the flock's sight: a dog must fetch them.
STRAYS = [(side * 18.0, z) for side, z in [
    (1, -74.0), (-1, -66.0), (1, -56.0), (-1, -48.0), (1, -40.0), (-1, -34.0), (1, -28.0), (-1, -18.0),
    (1, -14.0), (-1, -4.0), (1, 4.0), (-1, 8.0), (1, 16.0), (-1, 22.0), (1, 28.0), (-1, 34.0), (1, 40.0),
    (-1, 48.0), (1, 52.0), (-1, 58.0), (1, 64.0), (-1, 70.0), (1, 74.0), (-1, -58.0), (1, 34.0),
    (-1, 62.0), (1, -2.0), (-1, -76.0), (1, -68.0), (-1, -26.0), (1, 10.0), (-1, 28.0),
    (1, 46.0), (-1, 76.0)]]

# Pairs deeper in the wood, each fetched with one bark.
PAIRS = [sk.Group(side * 19.5, z, 2, 1.0) for side, z in [(1, -60.0), (-1, -44.0), (-1, -10.0), (1, 6.0), (-1, 36.0), (1, 58.0),
                                                              (-1, -70.0), (1, 22.0)]]

# Deep in the trees, a knot worth a perfect: fetching it means leaving the
# flock's tail to the packs for a while.
DEEP = [sk.Group(-21.0, 14.0, 5, 1.2)]

PACKS = [
    # A fox family under the first trees.
    sk.Enemy("weak", 11.0, -54.0, pack=2),
    # Wolves in pairs where the thicket is darkest.
    sk.Enemy("middle", -15.0, -16.0, pack=2),
    sk.Enemy("weak", -14.0, 36.0, pack=3),
    sk.Enemy("middle", 10.0, 58.0, pack=2),
]

DUSK = sk.Sky(sun=(14, 70, 0), sun_colour="#ffa060", sun_intensity=0.9, ambient_sky="#8a98b4",
              ambient_ground="#4c5640", ambient_intensity=0.95, top="#1e2a52", horizon="#d88a5c", ground="#3e5a34",
              rotation=200, shadow_distance=50)

HAZE = {"apply_Fog": True, "fogType": 0, "Fog_DistanceStart": 14, "Fog_DistanceEnd": 120,
        "Fog_NoiseMultiplyDistance": 0.8, "Fog_Color": [0.42, 0.5, 0.52, 0.6]}

CAMERA = sk.CameraPlan(
    height=16.0, back=11.0, fov=45.0, stray_range=22.0,
    opening=sk.circle([-9, 3.0, -9], 160, 5, fov=(48, 40)),
    cuts=[
        # Among the trunks, watching the flock come into the thicket.
        sk.Cut(-36.0, sk.watch((-14.0, 10.0, -30.0), fov=52), "Thicket"),
        sk.Cut(-18.0, sk.follow(16.0, 11.0, 45.0), "Wood"),
        # Over the hollow, gliding with the flock.
        sk.Cut(24.0, sk.glide((14.0, 14.0, 18.0), (8.0, 14.0, 44.0), 16), "Hollow"),
        sk.Cut(46.0, sk.follow(16.0, 11.0, 45.0), "Clearing"),
    ])

STAGE = sk.Stage(
    number=9,
    land=sk.Land(width=84, length=180, hills=0.7, lane=7.0, side_start=17.0, side_rise=0.014, seed=9,
                 bumps=[sk.Bump(-2.0, 80.0, 0.6, 14.0), sk.Bump(22.0, -30.0, 3.0, 14.0), sk.Bump(-24.0, 20.0, 3.2, 16.0),
                        sk.Bump(-1.0, 31.0, -0.8, 12.0)]),
    # Deep blue-green woodland moss in the dusk.
    palette=sk.Palette(grass="#2e5c4a", grass_patch="#3e6c50", dirt="#76664e", soil="#4a4034"),
    sky=DUSK,
    weather=sk.Weather(haze=HAZE, glow={"apply_Blooming": True, "BL_Threashold": 0.7, "BL_Intensity": 0.6,
                                        "BL_Saturation": 0.7}),
    route=ROUTE,
    camera=CAMERA,
    flock=sk.Flock(start=13, groups=NEAR_GROUPS, strays_aside=STRAYS, groups_aside=PAIRS + DEEP, seed=95),
    threats=PACKS,
    barking_range=13.0,
    scenery=sk.Scenery(seed=29, trees=230, tree_lane=9.0, flowers=90,
                       tints={"Tree1": "#8cacb0", "Tree2": "#8aa4b4", "Tree3": "#9cb0ac", "GrassTuft": "#9cc0b4"},
                       rocks=[(-7.0, -62.0), (10.0, -36.0), (-12.0, -2.0), (12.0, 30.0), (-12.0, 58.0), (6.0, 76.0)]),
)

if __name__ == "__main__":
    sk.main(__file__, STAGE)
