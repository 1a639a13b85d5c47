#!/usr/bin/env python3
"""Writes assets/scenes/Stage05.json: Pine Forest. A cool morning track that
winds through a pine wood from one clearing to the next, past a still
forest pond. The pines stand close to the track: sheep that wander in among
them are lost from sight, and foxes and a pair of wolves wait in their
shade for a sheep to lag behind.

Run python3 tools/stages/stage05.py; the result is committed."""

import stagekit as sk

ROUTE = sk.Route(
    start=(0.0, -76.0), goal=(3.0, 76.0), speed=1.5,
    areas=[
        sk.Area("Edge", [(3.0, -66.0), (6.0, -54.0), (3.5, -42.0), (-2.0, -32.0)], respawn=(0.0, -72.0)),
        sk.Area("Pond", [(-6.0, -20.0), (-7.0, -8.0), (-4.0, 4.0), (1.0, 14.0)], respawn=(-1.0, -28.0)),
        sk.Area("Pines", [(5.0, 24.0), (4.0, 36.0), (-1.0, 46.0), (-2.0, 56.0)], respawn=(3.0, 19.0)),
        sk.Area("Clearing", [(1.0, 64.0), (3.0, 70.0)], respawn=(0.0, 60.0)),
    ])

NEAR_GROUPS = [sk.Group(x, z, n, 1.2) for x, z, n in [
    (-3.5, -60.0, 4), (9.5, -46.0, 4), (-11.0, -12.0, 3), (0.5, 4.0, 2), (9.0, 30.0, 4), (-6.0, 50.0, 3),
]]

ASIDE = [sk.Group(-15.0, -38.0, 3, 1.2)]

# In among the pines, in pairs, where the flock cannot see them.
STRAYS = [(side * off, z + dz) for side, z in [
    (-1, -68.0), (1, -60.0), (-1, -48.0), (1, -36.0), (-1, -24.0), (1, 2.0), (-1, 8.0),
    (1, 20.0), (-1, 30.0), (1, 42.0), (-1, 60.0), (1, 64.0)]
    for off, dz in ((16.5, 0.0), (18.0, 1.6))]

THREATS = [
    sk.Enemy("weak", -9.0, -50.0),
    sk.Enemy("weak", 13.0, 8.0),
    sk.Enemy("middle", -11.0, 38.0, pack=2),
]

CAMERA = sk.CameraPlan(
    height=14.0, back=10.0, fov=45.0, stray_range=20.0,
    cuts=[
        # Over the pond from its far shore as the track bends round it.
        sk.Cut(-28.0, sk.watch((9.0, 12.0, -6.0), fov=50), "Pond"),
        sk.Cut(10.0, sk.follow(14.0, 10.0, 45.0), "Track"),
        # Down among the pines, circling slowly above the flock as the
        # wolves come out.
        sk.Cut(32.0, sk.glide((-10.0, 13.0, 28.0), (-9.0, 13.0, 50.0), 16), "Wolves"),
        sk.Cut(54.0, sk.follow(14.0, 10.0, 45.0), "Clearing"),
    ])

STAGE = sk.Stage(
    number=5,
    land=sk.Land(width=84, length=170, hills=0.7, lane=6.0, side_start=15.0, side_rise=0.015, seed=5,
                 bumps=[sk.Bump(3.0, 76.0, 0.8, 12.0), sk.Bump(24.0, -40.0, 3.0, 14.0), sk.Bump(-24.0, 20.0, 3.5, 15.0)]),
    # The forest floor: moss and fallen needles under dark pines.
    palette=sk.Palette(grass="#4a5e32", grass_patch="#6e5c36", dirt="#8c6a48", soil="#5a4230",
                       deep_water=(0.06, 0.14, 0.16, 1.0), shallow_water=(0.18, 0.42, 0.40, 1.0)),
    sky=sk.Sky(sun=(30, -50, 0), sun_colour="#ffe8c8", sun_intensity=0.9, ambient_sky="#a8bcc8",
               ambient_ground="#5d6a48", ambient_intensity=0.8, top="#5e8cc0", horizon="#d8e4e0", ground="#5e7e48",
               rotation=120),
    weather=sk.Weather(haze=dict(sk.HAZE, Fog_DistanceStart=22, Fog_DistanceEnd=150,
                                 Fog_Color=[0.74, 0.82, 0.8, 0.6])),
    waters=[sk.Lake(8.0, -12.0, 6.5, depth=1.6, deep=True)],
    route=ROUTE,
    camera=CAMERA,
    flock=sk.Flock(start=6, groups=NEAR_GROUPS, strays_aside=STRAYS, groups_aside=ASIDE, seed=51),
    threats=THREATS,
    barking_range=13.0,
    scenery=sk.Scenery(seed=55, trees=320, tree_lane=4.5, tree_kinds=[2, 2, 2, 2, 1], flowers=90,
                       flower_kinds=["GrassTuft", "GrassTuft", "GrassTuft", "Daisies"],
                       tints={"Tree2": "#94a898", "GrassTuft": "#c0b07c"},
                       rocks=[(-6.0, -70.0), (10.0, -58.0), (-8.0, -36.0), (1.0, -20.0), (-12.0, 0.0), (9.0, 18.0),
                              (-6.0, 34.0), (7.0, 50.0), (-5.0, 70.0), (9.0, 72.0)]),
)

if __name__ == "__main__":
    sk.main(__file__, STAGE)
