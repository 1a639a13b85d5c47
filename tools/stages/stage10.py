#!/usr/bin/env python3
"""Writes assets/scenes/Stage10.json: Cliffside Path. A clear, cool
morning on a high path along the cliffs: first the land falls away on the
east, then, past a saddle, on the west. The path keeps a few steps from the
brink, and a sheep barked over it is lost; strays graze only inland, so they
are fetched towards the drop and must be stopped short of it. A bear waits
on the saddle and wolves on the ledges, and on the first stretch a gust
blows from the hills towards the brink.

Run python3 tools/stages/stage10.py; the result is committed."""

import stagekit as sk

EAST_CLIFF = sk.Edge(side=1, at=10.0, z0=-72.0, z1=-4.0, drop=9.0)
WEST_CLIFF = sk.Edge(side=-1, at=10.0, z0=14.0, z1=76.0, drop=9.0)

ROUTE = sk.Route(
    start=(-2.0, -84.0), goal=(0.0, 86.0), speed=1.8,
    areas=[
        sk.Area("Brink", [(0.0, -74.0), (3.0, -63.0), (2.0, -52.0), (4.0, -41.0), (2.0, -30.0)], respawn=(-1.0, -79.0)),
        sk.Area("Saddle", [(0.0, -19.0), (-3.0, -8.0), (-2.0, 3.0), (1.0, 13.0)], respawn=(1.0, -25.0)),
        sk.Area("WestBrink", [(-2.0, 24.0), (-3.0, 35.0), (-1.0, 46.0), (-3.0, 57.0), (-1.0, 67.0)], respawn=(0.0, 18.0)),
        sk.Area("Lookout", [(0.0, 74.0), (0.0, 80.0)], respawn=(-1.0, 71.0)),
    ])

# Knots on the path, by the walk's x: they join as the flock passes.
NEAR_GROUPS = [sk.Group(dx, z, n, 1.3) for dx, z, n in [
    (2.5, -70.0, 4), (2.5, -38.0, 4), (2.5, -22.0, 4), (0.0, 4.0, 2),
    (-2.5, 22.0, 4),
    (-2.5, 70.0, 3),
]]

# Inland, out of the flock's sight: west of the path while the drop is
# east, east of it past the saddle. Singles and pairs take turns, a dozen
# units apart each, so that one joining does not draw the next.
WEST = (-80.0, -68.0, -56.0, -44.0, -32.0, -20.0, -8.0)
EAST = (6.0, 18.0, 30.0, 42.0, 54.0, 66.0, 78.0)
STRAYS = [(-19.5, z) for z in WEST] + [(19.5, z) for z in EAST]
PAIRS = [sk.Group(-19.5, z + 6.0, 2, 1.0) for z in WEST] + [sk.Group(19.5, z - 6.0, 2, 1.0) for z in EAST]

# Far inland on the saddle, a knot worth a perfect: fetching it leaves the
# flock to the bear for a while.
DEEP = [sk.Group(-21.0, -2.0, 6, 1.3)]

THREATS = [
    # Wolves on the ledges between path and drop.
    sk.Enemy("middle", 8.5, -46.0),
    sk.Enemy("middle", -8.0, 40.0),
    # The bear on the saddle: it only steps back from a bark.
    sk.Enemy("strong", -12.0, 4.0),
    sk.Enemy("weak", 12.0, 62.0, pack=2),
    # More wolves inland, and a second bear by the lookout.
    sk.Enemy("middle", -13.0, -64.0),
    sk.Enemy("weak", -13.0, -24.0, pack=2),
    sk.Enemy("middle", 12.0, 24.0),
    sk.Enemy("strong", 11.0, 72.0),
]

# Boulders fallen to the foot of each cliff mark the land far below.
SCREE = [(e.side * (e.at + 3.0 + 1.5 * (k % 3)), float(z)) for e in (EAST_CLIFF, WEST_CLIFF)
         for k, z in enumerate(range(int(e.z0) + 3, int(e.z1) - 2, 5))]

COOL_MORNING = sk.Sky(sun=(30, -40, 0), sun_colour="#fff0d8", sun_intensity=1.0, ambient_sky="#b4c8e0",
                      ambient_ground="#7a7464", ambient_intensity=0.85, top="#5890d8", horizon="#e8eef4",
                      ground="#8a9a78", rotation=300, shadow_distance=60)

CAMERA = sk.CameraPlan(
    height=17.0, back=11.0, fov=45.0, stray_range=22.0,
    opening=sk.circle([10, 4.5, 4], -120, 5, fov=(50, 42)),
    cuts=[
        # Out over the drop, looking back at the flock on the brink.
        sk.Cut(-60.0, sk.watch((16.0, 9.0, -52.0), fov=50), "Brink"),
        sk.Cut(-40.0, sk.follow(17.0, 11.0, 45.0), "Path"),
        # Gliding along the west cliff.
        sk.Cut(28.0, sk.glide((-16.0, 12.0, 22.0), (-16.0, 12.0, 50.0), 18), "WestBrink"),
        sk.Cut(55.0, sk.follow(17.0, 11.0, 45.0), "Lookout"),
    ])

STAGE = sk.Stage(
    number=10,
    land=sk.Land(width=84, length=184, hills=0.5, lane=7.0, side_start=20.0, side_rise=0.006, seed=10,
                 bumps=[sk.Bump(0.0, 86.0, 1.0, 14.0), sk.Bump(-26.0, -40.0, 3.0, 14.0), sk.Bump(24.0, 40.0, 3.5, 16.0)],
                 edges=[EAST_CLIFF, WEST_CLIFF]),
    # Short sea-cliff turf over white chalk.
    palette=sk.Palette(grass="#7a9c5a", grass_patch="#92ae70", dirt="#d4ccb4", soil="#b8b0a0", rock="#e4dfd2",
                       strata="#c2baa6", scree="#d0c9b8", rock_slope=33.0),
    sky=COOL_MORNING,
    # A gust off the inland hills towards the brink, on the first stretch.
    weather=sk.Weather(wind=[sk.Wind(2.0, -50.0, (18, 3, 10), (1.8, 0, 0), calm_z=-42.0)], haze={"apply_Fog": True, "fogType": 0, "Fog_DistanceStart": 35, "Fog_DistanceEnd": 220,
                             "Fog_NoiseMultiplyDistance": 0.5, "Fog_Color": [0.86, 0.9, 0.95, 0.55]}),
    route=ROUTE,
    camera=CAMERA,
    flock=sk.Flock(start=15, strays_aside=STRAYS, groups_aside=NEAR_GROUPS + PAIRS + DEEP, seed=101),
    threats=THREATS,
    barking_range=13.0,
    scenery=sk.Scenery(seed=40, trees=45, tree_lane=16.0, flowers=200,
                       rocks=[(-7.0, -80.0), (7.5, -66.0), (8.0, -34.0), (-8.0, -14.0), (8.0, 8.0), (-8.0, 28.0),
                              (-8.5, 52.0), (9.0, 46.0), (-7.0, 70.0), (8.0, 78.0), (-10.0, -50.0), (10.0, 30.0)] + SCREE),
)

if __name__ == "__main__":
    sk.main(__file__, STAGE)
