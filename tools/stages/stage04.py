#!/usr/bin/env python3
"""Writes assets/scenes/Stage04.json: Old Stone Bridge. An evening walk down
a valley cut by two deep waters. First a mill race, whose drawbridge stands
raised until the dog (or the shepherd, once he gets there) steps onto its
plate on the near bank; then the broad river, crossed by the old bridge in
the middle of the valley. A fox waits by the mill and a wolf, new here, in
the reeds past the river: it takes more barking to send off.

Run python3 tools/stages/stage04.py; the result is committed."""

import math

import stagekit as sk

RACE_X = 1.0
RIVER_X = -1.0


def mill_race(x):
    """Dug straight, with a slight sag where the banks gave way."""
    return -26.0 + 0.9 * math.sin((x - RACE_X) / 11.0) * abs(math.sin((x - RACE_X) / 11.0))


def river(x):
    """A broad, slow bend, square to the walk at the old bridge."""
    def bend(u):
        return 3.2 * math.sin(u / 13.0) + 1.1 * math.sin(u / 5.5 + 0.8)
    return 20.0 + bend(x) - bend(RIVER_X) - 0.2 * (x - RIVER_X)


# The drawbridge's plate lies on the walk where the shepherd comes to the
# bank: alone he lowers it himself once he gets there, with the flock
# bunched up behind him on the bank; a dog sent on ahead has it down as
# the flock arrives.
PLATE = (RACE_X, -33.5)

ROUTE = sk.Route(
    start=(0.0, -80.0), goal=(1.0, 80.0), speed=1.7,
    areas=[
        sk.Area("Valley", [(2.0, -70.0), (-2.5, -58.0), (-1.5, -46.0), (RACE_X, -36.0)], respawn=(0.0, -76.0)),
        # He stops at the bank on the plate, which lowers the drawbridge if the dog has not.
        sk.Area("MillRace", [(RACE_X, -33.5), (RACE_X, -20.0), (-2.0, -8.0), (RIVER_X, 4.0)], respawn=(0.0, -40.0)),
        sk.Area("OldBridge", [(RIVER_X, 13.0), (RIVER_X, 27.0), (2.5, 38.0), (3.0, 50.0)], respawn=(-1.0, 8.0)),
        sk.Area("Fold", [(0.0, 62.0), (1.0, 73.0)], respawn=(1.0, 56.0)),
    ])

NEAR_GROUPS = [sk.Group(x, z, n, 1.3) for x, z, n in [
    (6.0, -64.0, 4), (-7.0, -52.0, 4), (-5.5, -14.0, 4), (6.0, -2.0, 4), (-6.0, 32.0, 4),
    (-5.0, 58.0, 4),
]]

# Knots grazing up the valley's sides, out of the flock's sight.
FAR_GROUPS = [sk.Group(dx, z, n, 1.3) for dx, z, n in [(15.0, -56.0, 3), (-15.0, 9.0, 4), (15.0, 46.0, 3), (-17.0, -46.0, 4), (15.5, -40.0, 3)]]

STRAYS = [(side * off, z + dz) for side, z in [
    (1, -72.0), (-1, -64.0), (1, -52.0), (-1, -40.0), (1, -18.0), (-1, -4.0), (1, 6.0),
    (-1, 28.0), (1, 34.0), (-1, 44.0), (1, 56.0), (-1, 66.0), (1, 70.0), (1, -36.0)]
    for off, dz in ((16.0, 0.0), (17.5, 1.8))]

THREATS = [
    sk.Enemy("weak", -11.0, -44.0),
    sk.Enemy("middle", 11.0, 40.0),
]

CAMERA = sk.CameraPlan(
    height=15.0, back=11.0, fov=45.0, stray_range=22.0,
    cuts=[
        # The mill race and its raised bridge, from the far bank downstream.
        sk.Cut(-40.0, sk.watch((12.0, 11.0, -20.0), fov=50), "MillRace"),
        sk.Cut(-16.0, sk.follow(15.0, 11.0, 45.0), "Valley"),
        # The old bridge from upstream on the near bank as the flock crosses.
        sk.Cut(6.0, sk.watch((-13.0, 12.0, 12.0), fov=50), "OldBridge"),
        sk.Cut(32.0, sk.follow(15.0, 11.0, 45.0), "Reeds"),
    ])

STAGE = sk.Stage(
    number=4,
    land=sk.Land(width=90, length=180, hills=0.5, lane=8.0, side_start=14.0, side_rise=0.02, seed=4,
                 bumps=[sk.Bump(1.0, 80.0, 1.0, 14.0), sk.Bump(-26.0, -60.0, 3.0, 16.0), sk.Bump(28.0, -6.0, 3.5, 18.0),
                        sk.Bump(-30.0, 52.0, 4.0, 18.0)]),
    # Warm late grass by the old stone.
    palette=sk.Palette(grass="#749c44", grass_patch="#a0aa50", dirt="#b4a48a", soil="#7c6a52",
                       deep_water=(0.09, 0.16, 0.27, 1.0), shallow_water=(0.22, 0.55, 0.62, 1.0)),
    sky=sk.EVENING,
    waters=[sk.River(mill_race, half=1.6, bank=1.8, depth=1.5, deep=True, bridge_x=RACE_X, bridge_widen=1.8,
                     bridge_switch=PLATE, bridge_wings=6.0, waves=(-14.0, 14.0)),
            sk.River(river, half=3.0, bank=1.4, depth=1.6, deep=True, bridge_x=RIVER_X, bridge_widen=2.2, bridge_rails=True, bridge_wings=7.0,
                     waves=(-16.0, 16.0))],
    route=ROUTE,
    camera=CAMERA,
    flock=sk.Flock(start=8, groups=NEAR_GROUPS, strays_aside=STRAYS, groups_aside=FAR_GROUPS, seed=41),
    threats=THREATS,
    barking_range=13.0,
    scenery=sk.Scenery(seed=44, trees=80, tree_lane=17.0, flowers=200,
                       rocks=[(-8.0, -66.0), (8.0, -56.0), (-6.5, -34.5), (12.0, -31.0), (-9.0, -10.0), (-5.5, 12.0),
                              (4.5, 12.5), (-4.8, 27.5), (5.0, 28.0), (9.0, 60.0), (-9.0, 72.0)]),
)

if __name__ == "__main__":
    sk.main(__file__, STAGE)
