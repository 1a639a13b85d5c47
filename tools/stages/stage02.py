#!/usr/bin/env python3
"""Writes assets/scenes/Stage02.json: Brookside Pasture. A long morning walk
down a pasture that a brook winds through twice; the flock wades its fords.
New here: foxes. They lie in the grass by the walk and slink out for a sheep
once the flock comes near; a bark sends them off. The flock is big, most of
it grazing near the walk in knots that join as the shepherd passes, the rest
strays out by the woods.

Run python3 tools/stages/stage02.py; the result is committed."""

import math

import stagekit as sk


def brook(z0, amplitude, period, phase):
    def centre(x):
        return z0 + amplitude * math.sin(x / period + phase)
    return centre


LOWER_BROOK = brook(-28.0, 2.2, 7.0, 0.4)
UPPER_BROOK = brook(34.0, 1.8, 6.0, 2.0)

ROUTE = sk.Route(
    start=(0.0, -82.0), goal=(0.0, 84.0), speed=1.9,
    areas=[
        sk.Area("Meadow", [(1.5, -72.0), (-2.5, -60.0), (-1.0, -48.0), (2.0, -38.0)], respawn=(0.0, -76.0)),
        sk.Area("LowerFord", [(1.0, -28.0), (-2.0, -16.0), (-4.0, -4.0), (-1.0, 8.0)], respawn=(1.5, -34.0)),
        sk.Area("UpperFord", [(3.0, 20.0), (2.0, 34.0), (-1.5, 46.0), (-3.0, 58.0)], respawn=(2.5, 14.0)),
        sk.Area("Fold", [(-1.0, 68.0), (0.0, 78.0)], respawn=(-2.0, 62.0)),
    ])

# Knots grazing by the walk: the flock passes close enough for them to join.
NEAR_GROUPS = [sk.Group(x, z, n, 1.4) for x, z, n in [
    (-6.5, -56.0, 4), (5.0, -46.0, 4), (5.5, -20.0, 4), (-8.5, -10.0, 4),
    (-3.5, 16.0, 4), (7.5, 26.0, 4), (-7.5, 64.0, 4),
]]

# Knots grazing out by the woods: a dog brings each in at one run.
FAR_GROUPS = [sk.Group(dx, z, n, 1.4) for dx, z, n in [(17.0, -60.0, 5), (-17.0, -34.0, 5), (17.0, 52.0, 5)]]

# Out by the woods, too far to see even this big flock: pairs and singles a dog
# must fetch.
STRAYS = [(-16.5, -70.0), (16.5, -62.0), (-16.5, -50.0), (16.5, -42.0), (16.5, -44.5), (-16.5, -22.0),
          (16.5, -14.0), (-16.5, -2.0), (-16.5, 0.5), (16.5, 6.0), (16.5, 14.0), (-16.5, 24.0), (-16.5, 26.5),
          (16.5, 40.0), (16.5, 44.0), (-16.5, 50.0), (16.5, 60.0), (-16.5, 70.0), (16.5, 72.0), (-16.5, 8.0),
          (16.5, -30.0), (-16.5, -40.0), (16.5, 32.0), (-16.5, 58.0), (16.5, -75.0),
          (-16.5, -60.0), (16.5, -4.0), (-16.5, 36.0), (16.5, 66.0),
          (-16.5, -80.0), (16.5, -54.0), (-16.5, -28.0), (16.5, -20.0), (-16.5, -12.0), (16.5, 20.0),
          (-16.5, 44.0), (16.5, 56.0)]

FOXES = [
    # Waiting in the grass beside the walk, each where the flock strings out.
    sk.Enemy("weak", 10.0, -40.0),
    sk.Enemy("weak", -10.5, 0.0),
    sk.Enemy("weak", 11.0, 44.0, pack=2),
]

CAMERA = sk.CameraPlan(
    height=15.0, back=11.0, fov=45.0, stray_range=22.0,
    cuts=[
        # The lower ford seen from its west bank as the flock wades it.
        sk.Cut(-36.0, sk.watch((-12.0, 12.0, -26.0), fov=50), "LowerFord"),
        sk.Cut(-20.0, sk.follow(15.0, 11.0, 45.0), "Pasture"),
        # Beside the walk up to the upper ford, where the foxes wait.
        sk.Cut(26.0, sk.glide((8.0, 14.0, 20.0), (6.0, 14.0, 44.0), 14), "UpperFord"),
        sk.Cut(48.0, sk.follow(15.0, 11.0, 45.0), "Fold"),
    ])

STAGE = sk.Stage(
    number=2,
    land=sk.Land(width=90, length=190, hills=0.35, lane=9.0, side_start=18.0, side_rise=0.011, seed=2,
                 bumps=[sk.Bump(0.0, 84.0, 0.8, 16.0), sk.Bump(-24.0, -60.0, 2.0, 14.0), sk.Bump(26.0, 10.0, 2.4, 16.0)]),
    # Fresh spring grass, yellower where the sun catches it.
    palette=sk.Palette(grass="#3c9c5e", grass_patch="#7cc466", dirt="#a8885e"),
    sky=sk.MORNING,
    waters=[sk.River(LOWER_BROOK, half=1.5, bank=1.6, depth=0.55, deep=False, waves=(-14.0, 14.0)),
            sk.River(UPPER_BROOK, half=1.3, bank=1.5, depth=0.5, deep=False, waves=(-14.0, 14.0))],
    route=ROUTE,
    camera=CAMERA,
    flock=sk.Flock(start=12, groups=NEAR_GROUPS, strays_aside=STRAYS, groups_aside=FAR_GROUPS, seed=21),
    threats=FOXES,
    barking_range=13.0,
    scenery=sk.Scenery(seed=12, trees=90, tree_lane=17.0, flowers=320,
                       flower_kinds=["GrassTuft", "Daisies", "Daisies", "PinkFlowers"],
                       rocks=[(-7.0, -74.0), (8.0, -52.0), (-9.5, -30.0), (9.0, -6.0), (-8.0, 30.0), (10.0, 52.0),
                              (-10.0, 74.0)]),
)

if __name__ == "__main__":
    sk.main(__file__, STAGE)
