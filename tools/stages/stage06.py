#!/usr/bin/env python3
"""Writes assets/scenes/Stage06.json: Misty Marsh. A grey, still day on low
wet ground. The walk wades a broad shallow mere, then picks its way on a
causeway between deep bog pools, where banks of mist roll in so thick that
the far side of the flock fades out. Foxes hunt the reed beds.

Run python3 tools/stages/stage06.py; the result is committed."""

import math

import stagekit as sk


def mere(x):
    return -12.0 + 2.5 * math.sin(x / 9.0 + 0.6)


ROUTE = sk.Route(
    start=(0.0, -76.0), goal=(-1.0, 76.0), speed=1.5,
    areas=[
        sk.Area("Reeds", [(2.0, -66.0), (-1.0, -54.0), (-3.0, -42.0), (0.0, -32.0)], respawn=(0.0, -72.0)),
        sk.Area("Mere", [(2.0, -22.0), (1.0, -10.0), (-1.0, 0.0), (0.5, 10.0)], respawn=(0.0, -28.0)),
        sk.Area("Bog", [(2.5, 20.0), (1.0, 30.0), (-2.0, 40.0), (-1.0, 52.0)], respawn=(1.0, 15.0)),
        sk.Area("Island", [(-2.0, 62.0), (-1.0, 70.0)], respawn=(-1.0, 58.0)),
    ])

NEAR_GROUPS = [sk.Group(x, z, n, 1.2) for x, z, n in [
    (5.5, -62.0, 4), (-6.5, -48.0, 4), (5.0, -28.0, 3), (-5.0, 6.0, 3), (-3.5, 20.0, 3), (4.0, 46.0, 3),
]]

STRAYS = [(side * off, z + dz) for side, z in [
    (1, -70.0), (-1, -58.0), (1, -44.0), (-1, -30.0), (1, -4.0), (-1, 14.0), (1, 26.0), (-1, 58.0),
    (1, -20.0), (-1, -66.0)]
    for off, dz in ((15.5, 0.0), (17.0, 1.6))]

# Deep pools either side of the causeway, and a smaller one off the reeds.
POOLS = [sk.Lake(-10.0, 30.0, 5.0, depth=1.8), sk.Lake(10.5, 40.0, 5.5, depth=1.8), sk.Lake(-12.0, -40.0, 4.0, depth=1.8)]

MIST = {"apply_Fog": True, "fogType": 0, "Fog_DistanceStart": 3, "Fog_DistanceEnd": 34,
        "Fog_NoiseMultiplyDistance": 0.5, "Fog_Color": [0.78, 0.8, 0.73, 0.96]}

THREATS = [
    sk.Enemy("weak", 11.0, -52.0),
    sk.Enemy("weak", -10.5, 2.0),
    sk.Enemy("weak", 10.0, 56.0, pack=2),
]

CAMERA = sk.CameraPlan(
    height=14.0, back=10.0, fov=46.0, stray_range=20.0,
    cuts=[
        # Across the mere from the reeds on its west side as the flock wades.
        sk.Cut(-30.0, sk.watch((-12.0, 11.0, -14.0), fov=50), "Mere"),
        sk.Cut(8.0, sk.follow(14.0, 10.0, 46.0), "Causeway"),
        # Circling above the causeway in the mist.
        sk.Cut(24.0, sk.glide((9.0, 13.0, 22.0), (8.0, 13.0, 46.0), 18), "Bog"),
        sk.Cut(52.0, sk.follow(14.0, 10.0, 46.0), "Island"),
    ])

STAGE = sk.Stage(
    number=6,
    land=sk.Land(width=84, length=170, hills=0.25, lane=6.0, side_start=18.0, side_rise=0.008, seed=6,
                 bumps=[sk.Bump(-1.0, 74.0, 0.9, 12.0), sk.Bump(22.0, -20.0, -0.6, 10.0), sk.Bump(-24.0, 50.0, -0.6, 12.0)]),
    # Olive sedge and brown reed beds round the pools.
    palette=sk.Palette(grass="#747c4a", grass_patch="#8c7a4a", dirt="#6e604a", soil="#5e5444",
                       deep_water=(0.10, 0.14, 0.13, 1.0), shallow_water=(0.36, 0.46, 0.40, 1.0)),
    sky=sk.Sky(sun=(58, -30, 0), sun_colour="#dfe4e2", sun_intensity=0.6, ambient_sky="#b4bcb8",
               ambient_ground="#6a6e5a", ambient_intensity=1.0, top="#8a9894", horizon="#ccd4d0", ground="#74866a",
               rotation=200, shadow_distance=40),
    weather=sk.Weather(
        haze=dict(sk.HAZE, Fog_DistanceStart=14, Fog_DistanceEnd=120, Fog_Color=[0.78, 0.79, 0.72, 0.7]),
        glow=dict(sk.GLOW, BL_Intensity=0.35),
        fog_volumes=[sk.FogVolume(-1.0, -6.0, (26, 4, 10), MIST), sk.FogVolume(0.0, 34.0, (26, 4, 18), MIST)]),
    waters=[sk.River(mere, half=3.2, bank=2.0, depth=0.55, deep=False, waves=(-14.0, 14.0))] + POOLS,
    route=ROUTE,
    camera=CAMERA,
    flock=sk.Flock(start=6, groups=NEAR_GROUPS, strays_aside=STRAYS, seed=61),
    threats=THREATS,
    barking_range=13.0,
    scenery=sk.Scenery(seed=66, trees=26, tree_lane=16.0, tree_kinds=[1, 1, 2], flowers=60,
                       flower_kinds=["GrassTuft", "GrassTuft", "GrassTuft", "Daisies"],
                       tints={"GrassTuft": "#c8aa6c", "Tree1": "#c0c49c"},
                       rocks=[(-7.0, -60.0), (8.0, -36.0), (-8.0, 14.0), (6.5, 20.0), (-6.0, 46.0), (6.0, 62.0)]),
)

if __name__ == "__main__":
    sk.main(__file__, STAGE)
