#!/usr/bin/env python3
"""Writes assets/scenes/Stage03.json: Windy Hills. A bright, blustery day
over high rolling downs. The walk climbs over a saddle where the wind
blows across it towards a drop on the east side, then passes two blowers,
old drums the farmers use to dry the hay, that puff any sheep in front of
them off the walk. The flock must be kept together through the gusts; the
dog fetches back those the wind takes.

Run python3 tools/stages/stage03.py; the result is committed."""

import stagekit as sk

ROUTE = sk.Route(
    start=(0.0, -80.0), goal=(-2.0, 80.0), speed=1.7,
    areas=[
        sk.Area("Downs", [(2.0, -70.0), (-3.0, -58.0), (-4.0, -46.0), (0.0, -34.0)], respawn=(0.0, -76.0)),
        sk.Area("Saddle", [(2.0, -22.0), (1.0, -10.0), (-1.0, 2.0), (-2.5, 14.0)], respawn=(1.0, -28.0)),
        sk.Area("Drums", [(-1.0, 26.0), (2.0, 38.0), (1.0, 50.0), (-2.0, 60.0)], respawn=(-1.0, 20.0)),
        sk.Area("Hilltop", [(-3.0, 68.0), (-2.0, 75.0)], respawn=(-3.0, 64.0)),
    ])

# Across the saddle the wind blows east, towards the drop; the lee of the
# ridge beyond it is calm.
WIND = [
    sk.Wind(0.0, -12.0, (26, 3, 10), (1.5, 0, 0), calm_z=-5.0),
    sk.Wind(-2.0, 8.0, (26, 3, 8), (-1.3, 0, 0), calm_z=14.0),
]

# The drums stand beside the walk and blow across it.
BLOWERS = [
    sk.Blower(-7.0, 32.0, yaw=90, length=6.0),
    sk.Blower(8.5, 47.0, yaw=-90, length=6.0),
]

NEAR_GROUPS = [sk.Group(x, z, n, 1.3) for x, z, n in [
    (6.0, -66.0, 4), (-7.0, -54.0, 4), (-5.0, -26.0, 4), (6.0, 20.0, 4), (-6.5, 42.0, 4),
    (5.0, 58.0, 4),
]]

# Knots grazing on the downs' shoulders, off the walk: a dog fetches each
# in one run.
FAR_GROUPS = [sk.Group(dx, z, n, 1.3) for dx, z, n in [(17.5, -40.0, 4), (17.5, -56.0, 2), (-17.5, 64.0, 3), (-17.5, 6.0, 4),
                                                      (17.5, 30.0, 4)]]

# Out on the high slopes in pairs, beyond where they would see the flock.
STRAYS = [(side * off, z + dz) for side, z in [
    (-1, -70.0), (1, -62.0), (-1, -50.0), (1, -42.0), (-1, -34.0), (1, -26.0), (-1, -16.0),
    (-1, 0.0), (1, 22.0), (-1, 30.0), (1, 38.0), (-1, 50.0), (1, 60.0), (-1, 68.0)]
    for off, dz in ((17.5, 0.0), (19.0, 1.8))]

CAMERA = sk.CameraPlan(
    height=15.0, back=11.0, fov=45.0, stray_range=22.0,
    cuts=[
        # Up on the ridge to the west, looking down the saddle and the drop.
        sk.Cut(-27.0, sk.watch((-13.0, 13.0, -8.0), fov=52), "Saddle"),
        sk.Cut(16.0, sk.follow(15.0, 11.0, 45.0), "Lee"),
        # Gliding past the drums from the east.
        sk.Cut(28.0, sk.glide((12.0, 14.0, 26.0), (11.0, 14.0, 50.0), 16), "Drums"),
        sk.Cut(56.0, sk.follow(15.0, 11.0, 45.0), "Hilltop"),
    ])

STAGE = sk.Stage(
    number=3,
    land=sk.Land(width=90, length=180, hills=1.1, lane=7.0, side_start=15.0, side_rise=0.02, seed=3,
                 bumps=[sk.Bump(-2.0, 78.0, 1.6, 15.0), sk.Bump(-26.0, -40.0, 4.5, 14.0), sk.Bump(-28.0, 30.0, 5.0, 16.0),
                        sk.Bump(26.0, 60.0, 3.5, 14.0), sk.Bump(0.0, -12.0, 1.2, 12.0)],
                 edges=[sk.Edge(side=1, at=19.0, z0=-24.0, z1=10.0, drop=7.0)]),
    # Pale, wind-bleached downland grass and heather; a limestone drop.
    palette=sk.Palette(grass="#8a9a4c", grass_patch="#a8aa5a", dirt="#a68258", soil="#8d7048", rock="#a09a88",
                       rock_slope=32.0),
    sky=sk.Sky(sun=(52, -10, 0), sun_colour="#fffaf0", sun_intensity=1.05, ambient_sky="#b4d2ee",
               ambient_ground="#87805a", ambient_intensity=0.85, top="#2f7fe0", horizon="#e4f2fb", ground="#98b45a",
               rotation=80),
    weather=sk.Weather(wind=WIND, blowers=BLOWERS,
                       haze=dict(sk.HAZE, Fog_DistanceStart=45, Fog_DistanceEnd=260,
                                 Fog_Color=[0.86, 0.92, 0.98, 0.4])),
    route=ROUTE,
    camera=CAMERA,
    flock=sk.Flock(start=9, groups=NEAR_GROUPS, strays_aside=STRAYS, groups_aside=FAR_GROUPS, seed=31),
    barking_range=13.0,
    scenery=sk.Scenery(seed=33, trees=28, tree_lane=20.0, flowers=120,
                       flower_kinds=["GrassTuft", "PinkFlowers", "PinkFlowers", "Daisies"], tints={"PinkFlowers": "#8850b4"},
                       rocks=[(-8.0, -62.0), (9.0, -48.0), (-9.0, -30.0), (11.0, -16.0), (12.5, -2.0), (-8.5, 22.0),
                              (9.0, 30.0), (-9.0, 56.0), (8.0, 70.0), (-10.0, 72.0)]),
)

if __name__ == "__main__":
    sk.main(__file__, STAGE)
