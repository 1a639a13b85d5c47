#!/usr/bin/env python3
"""Writes assets/scenes/Stage11.json: Giant's Gorge. An overcast walk up a
narrow gorge between steep grey walls, where a giant troll lives: twice on
the way its hand wakes and strikes the floor of the gorge, each blow marked
first by its shadow. It hits where strays graze, on the path ahead and on
the flock's tail, so strays are barked out of the marked rings in time.
Few sheep, and each blow costs some.

Run python3 tools/stages/stage11.py; the result is committed."""

import stagekit as sk

ROUTE = sk.Route(
    start=(0.0, -72.0), goal=(0.0, 74.0), speed=1.8,
    areas=[
        sk.Area("Mouth", [(1.0, -62.0), (-1.0, -52.0), (1.0, -42.0)], respawn=(0.0, -67.0)),
        sk.Area("Gorge", [(2.0, -31.0), (0.0, -20.0), (-2.0, -9.0), (-1.0, 2.0), (1.0, 13.0)], respawn=(1.0, -36.0)),
        sk.Area("Narrows", [(2.0, 24.0), (0.0, 35.0), (-2.0, 46.0), (0.0, 57.0)], respawn=(1.0, 18.0)),
        sk.Area("Top", [(0.0, 64.0), (0.0, 68.0)], respawn=(0.0, 60.0)),
    ])

NEAR_GROUPS = [sk.Group(x, z, n, 1.2) for x, z, n in [(5.0, -56.0, 4), (-5.5, -26.0, 3), (5.0, 8.0, 3), (-5.0, 40.0, 3)]]

# Grazing on the gorge's floor by its walls, apart enough that each must be
# fetched; two stand where the troll strikes.
STRAYS = [(side * 15.0, z) for side, z in [(-1, -64.0), (1, -46.0), (-1, -38.0), (1, -14.0), (-1, -2.0), (1, 20.0),
                                           (-1, 28.0), (1, 48.0), (-1, 56.0)]]
PAIRS = [sk.Group(side * 13.0, z, 2, 0.9) for side, z in [(1, -22.0), (-1, 14.0), (1, 36.0)]]

TROLLS = [
    # Woken on entering the gorge: the strays' spot, the path ahead, the tail.
    sk.Troll(trigger_z=-40.0, spots=[(13.0, -22.0, 270.0), (0.0, -6.0, 180.0), (0.5, -30.0, 180.0)],
             blast_radius=5.0, loop=False),
    # And again in the narrows.
    sk.Troll(trigger_z=18.0, spots=[(-13.0, 14.0, 90.0), (13.0, 36.0, 270.0), (0.0, 28.0, 180.0)],
             blast_radius=5.0, loop=False),
]

# Boulders fallen from the walls lie along their feet.
SCREE = [(side * 18.5 + 1.5 * ((k * 7) % 3 - 1), float(z)) for side in (-1, 1)
         for k, z in enumerate(range(-66, 66, 6))]

GREY = sk.Sky(sun=(52, -10, 0), sun_colour="#ece4dc", sun_intensity=0.8, ambient_sky="#b0b0b4",
              ambient_ground="#705a4c", ambient_intensity=0.95, top="#6e7c8c", horizon="#d4c8c0", ground="#7a6448",
              rotation=60, shadow_distance=55)

CAMERA = sk.CameraPlan(
    height=17.0, back=10.0, fov=46.0, stray_range=20.0,
    opening=sk.circle([8, 5.0, 9], 160, 5, fov=(52, 42), lift=2.0),
    cuts=[
        # From high on the wall as the flock enters the gorge.
        sk.Cut(-46.0, sk.watch((14.0, 14.0, -36.0), fov=54), "Gorge"),
        sk.Cut(-24.0, sk.follow(17.0, 10.0, 46.0), "Floor"),
        sk.Cut(22.0, sk.glide((-12.0, 15.0, 18.0), (-10.0, 15.0, 44.0), 16), "Narrows"),
        sk.Cut(48.0, sk.follow(17.0, 10.0, 46.0), "Top"),
    ])

STAGE = sk.Stage(
    number=11,
    land=sk.Land(width=60, length=160, hills=0.35, lane=6.0, side_start=11.0, side_rise=0.08, seed=11,
                 bumps=[sk.Bump(0.0, 74.0, 0.8, 12.0), sk.Bump(-24.0, -10.0, 4.0, 10.0), sk.Bump(24.0, 30.0, 4.0, 10.0)]),
    # Red-brown sandstone walls in layers, thin turf on the gorge floor.
    palette=sk.Palette(grass="#7e6c46", grass_patch="#906a48", dirt="#a87e5e", soil="#6a4a38", rock="#a4623e",
                       strata="#74402c", scree="#8c5a42", rock_slope=28.0),
    sky=GREY,
    weather=sk.Weather(haze={"apply_Fog": True, "fogType": 0, "Fog_DistanceStart": 25, "Fog_DistanceEnd": 170,
                             "Fog_NoiseMultiplyDistance": 0.7, "Fog_Color": [0.7, 0.73, 0.76, 0.6]}),
    route=ROUTE,
    camera=CAMERA,
    flock=sk.Flock(start=11, groups=NEAR_GROUPS, strays_aside=STRAYS, groups_aside=PAIRS, seed=111),
    threats=TROLLS,
    barking_range=13.0,
    scenery=sk.Scenery(seed=51, trees=18, tree_lane=13.0, flowers=60, tints={"Rock": "#e0a080"},
                       rocks=[(-8.0, -68.0), (8.0, -60.0), (-9.0, -48.0), (9.0, -34.0), (-9.0, -16.0), (9.0, -2.0),
                              (-9.0, 6.0), (9.0, 24.0), (-9.0, 34.0), (9.0, 52.0), (-8.0, 62.0), (8.0, 70.0),
                              (-12.0, -30.0), (12.0, 4.0), (-12.0, 46.0), (12.0, -52.0)] + SCREE),
)

if __name__ == "__main__":
    sk.main(__file__, STAGE)
