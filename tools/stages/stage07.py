#!/usr/bin/env python3
"""Writes assets/scenes/Stage07.json: Rocky Pass. A cold, clear afternoon
high in the hills: the walk climbs between scree slopes, runs along a ledge
with a drop on its east side, threads a field of boulders where a bear
waits, and crosses a saddle with the drop on the west before the fold at
the top. The flock is the biggest yet, and a sheep pushed over an edge is
gone.

Run python3 tools/stages/stage07.py; the result is committed."""

import stagekit as sk

ROUTE = sk.Route(
    start=(0.0, -86.0), goal=(1.0, 86.0), speed=1.35,
    areas=[
        sk.Area("Foothills", [(2.0, -76.0), (-2.0, -64.0), (-3.0, -52.0), (-1.0, -42.0)], respawn=(0.0, -82.0)),
        sk.Area("Ledge", [(-2.0, -32.0), (-3.0, -20.0), (-2.0, -8.0), (0.0, 2.0)], respawn=(-1.0, -38.0)),
        sk.Area("Boulders", [(3.0, 14.0), (4.0, 26.0), (1.0, 38.0), (2.0, 48.0)], respawn=(1.5, 8.0)),
        sk.Area("Saddle", [(4.0, 58.0), (3.0, 68.0), (1.0, 76.0)], respawn=(3.0, 53.0)),
    ])

# The pass's drops: east along the ledge, west across the saddle.
EDGES = [sk.Edge(side=1, at=9.0, z0=-36.0, z1=2.0, drop=8.0), sk.Edge(side=-1, at=-7.0, z0=52.0, z1=72.0, drop=8.0)]

NEAR_GROUPS = [sk.Group(x, z, n, 1.4) for x, z, n in [
    (5.5, -56.0, 4), (-7.0, -46.0, 4), (-8.0, -26.0, 4), (-7.5, -10.0, 4),
    (8.0, 18.0, 4), (-5.0, 30.0, 4), (7.5, 42.0, 4), (8.5, 62.0, 4),
]]

# Knots grazing up the first slopes, too far off to see the flock pass.
FAR_GROUPS = [sk.Group(dx, z, n, 1.4) for dx, z, n in [(15.0, -74.0, 4), (-15.0, -66.0, 4)]]

# Up on the scree in pairs, out of the flock's sight (none beyond an edge).
STRAYS = [(side * off, z + dz) for side, z in [
    (1, -80.0), (-1, -72.0), (1, -64.0), (-1, -56.0), (1, -46.0), (-1, -36.0), (-1, -16.0),
    (-1, 4.0), (1, 10.0), (-1, 20.0), (1, 30.0), (-1, 40.0), (1, 50.0), (1, 72.0), (-1, -26.0)]
    for off, dz in ((16.5, 0.0), (18.0, 1.6))]

THREATS = [
    sk.Enemy("middle", 12.0, -60.0),
    sk.Enemy("middle", -12.0, -8.0),
    sk.Enemy("strong", -12.0, 24.0),
    sk.Enemy("weak", 13.0, 46.0),
]

CAMERA = sk.CameraPlan(
    height=15.0, back=11.0, fov=45.0, stray_range=22.0,
    cuts=[
        # Along the ledge from above the drop, the flock strung out on it.
        sk.Cut(-38.0, sk.glide((16.0, 13.0, -34.0), (15.0, 13.0, -6.0), 18), "Ledge"),
        sk.Cut(4.0, sk.follow(15.0, 11.0, 45.0), "Boulders"),
        # Across the saddle from the high ground on its east side.
        sk.Cut(52.0, sk.watch((16.0, 12.0, 62.0), fov=50), "Saddle"),
        sk.Cut(72.0, sk.follow(15.0, 11.0, 45.0), "Summit"),
    ])

ROCKS = [(x, z) for x, z in [
    (-7.0, -80.0), (8.0, -68.0), (-9.0, -58.0), (9.5, -48.0), (-8.5, -38.0), (-9.0, -18.0), (-8.0, -2.0),
    (9.0, 10.0), (-3.5, 18.0), (10.0, 22.0), (-8.0, 20.0), (8.5, 32.0), (-2.5, 34.0), (-9.0, 44.0), (7.0, 50.0),
    (10.0, 56.0), (9.0, 76.0), (-6.0, 80.0), (12.0, 36.0), (-13.0, 8.0), (13.0, -76.0), (-12.0, -50.0)]]

STAGE = sk.Stage(
    number=7,
    land=sk.Land(width=90, length=190, hills=0.9, lane=6.0, side_start=13.0, side_rise=0.035, seed=7,
                 bumps=[sk.Bump(1.0, 86.0, 1.2, 12.0), sk.Bump(-22.0, -10.0, 5.0, 12.0), sk.Bump(24.0, 30.0, 5.5, 14.0),
                        sk.Bump(22.0, -70.0, 4.0, 12.0)],
                 edges=EDGES),
    # Grey-brown scree with the turf only in patches; the drops bare rock.
    palette=sk.Palette(grass="#8a8468", grass_patch="#7f8c58", dirt="#ccb892", soil="#7a6e62", rock="#8c8278",
                       strata="#6e645c", scree="#8a8076", rock_slope=32.0,
                       deep_water=(0.1, 0.16, 0.24, 1.0), shallow_water=(0.3, 0.5, 0.6, 1.0)),
    sky=sk.Sky(sun=(34, -70, 0), sun_colour="#fff0dc", sun_intensity=1.0, ambient_sky="#a8c0e0",
               ambient_ground="#7a7060", ambient_intensity=0.8, top="#3a6cc8", horizon="#dce6f2", ground="#8a8a6a",
               rotation=300),
    weather=sk.Weather(haze=dict(sk.HAZE, Fog_DistanceStart=50, Fog_DistanceEnd=280,
                                 Fog_Color=[0.84, 0.88, 0.95, 0.4])),
    route=ROUTE,
    camera=CAMERA,
    flock=sk.Flock(start=14, groups=NEAR_GROUPS, strays_aside=STRAYS, groups_aside=FAR_GROUPS, seed=72),
    threats=THREATS,
    barking_range=13.0,
    scenery=sk.Scenery(seed=77, trees=18, tree_lane=18.0, tree_kinds=[2], flowers=50,
                       flower_kinds=["GrassTuft", "GrassTuft", "GrassTuft", "Daisies"], tints={"GrassTuft": "#c4c08c"}, rocks=ROCKS),
)

if __name__ == "__main__":
    sk.main(__file__, STAGE)
