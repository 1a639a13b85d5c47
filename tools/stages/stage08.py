#!/usr/bin/env python3
"""Writes assets/scenes/Stage08.json: Lakeside Fields. A bright midday walk
along the shores of two lakes: the walk runs between the big west lake and
the fields, crosses a neck of land, and passes a second, smaller lake on the
east before climbing to the fold. The deep lakes drown whatever is barked
into them, so strays on the shore are fetched from the water's side with
care. The flock is the biggest yet and most of it grazes far out on both
shores at once: two dogs, one to each side, bring them in while the walk
goes on. Foxes lie in the reeds and a wolf waits by the narrows.

Run python3 tools/stages/stage08.py; the result is committed."""

import stagekit as sk

ROUTE = sk.Route(
    start=(0.0, -88.0), goal=(2.0, 90.0), speed=2.0,
    areas=[
        sk.Area("Fields", [(2.0, -78.0), (0.0, -66.0), (3.0, -54.0), (5.0, -42.0)], respawn=(0.0, -82.0)),
        sk.Area("WestShore", [(4.0, -30.0), (1.0, -18.0), (0.0, -6.0), (2.0, 6.0), (4.0, 18.0)], respawn=(5.0, -36.0)),
        sk.Area("Narrows", [(2.0, 28.0), (-2.0, 40.0), (-4.0, 52.0), (-3.0, 64.0)], respawn=(3.0, 22.0)),
        sk.Area("Fold", [(0.0, 74.0), (2.0, 82.0)], respawn=(-2.0, 68.0)),
    ])

BIG_LAKE = sk.Lake(-18.0, -6.0, 13.0, depth=1.8)
SMALL_LAKE = sk.Lake(14.0, 46.0, 8.5, depth=1.6)

# Knots grazing by the walk: they join as the flock passes.
NEAR_GROUPS = [sk.Group(x, z, n, 1.5) for x, z, n in [
    (7.0, -72.0, 5), (-5.0, -60.0, 4), (8.5, -48.0, 4), (-3.5, -36.0, 4), (9.0, -22.0, 4), (7.5, -4.0, 4),
    (-5.5, 12.0, 3), (8.0, 26.0, 4), (5.0, 60.0, 4), (-6.5, 72.0, 4),
]]

# Out in the fields or along the shores, too far to see a flock this wide
# (its chains string out several units each side of the walk): a dog must
# fetch them (none stands in a lake: the west ones between -20 and 10, the
# east ones between 38 and 54 would).
STRAYS = [(side * 19.5, z) for side, z in [
    (-1, -80.0), (1, -74.0), (1, -66.0), (-1, -64.0), (1, -58.0), (-1, -50.0), (1, -40.0), (-1, -40.0),
    (1, -36.0), (-1, -28.0), (1, -26.0), (1, -12.0), (1, -6.0), (1, 0.0), (1, 8.0), (1, 12.0), (-1, 14.0),
    (1, 22.0), (-1, 24.0), (-1, 32.0), (1, 36.0), (-1, 36.0), (-1, 46.0), (-1, 56.0), (-1, 60.0), (1, 64.0),
    (-1, 66.0), (1, 70.0), (1, 74.0), (-1, 78.0), (1, -83.0), (-1, -72.0), (1, -47.0), (1, 28.0),
    (-1, 52.0), (1, 80.0),
    # Facing each other across the walk: one dog cannot be on both sides.
    (1, 4.0), (-1, 18.0), (1, 18.0), (-1, 42.0), (-1, 70.0), (1, 58.0), (1, -30.0),
    (-1, -56.0), (1, -56.0), (-1, -20.0), (1, -20.0), (-1, -34.0), (1, -62.0), (1, 32.0), (-1, 28.0)]]

THREATS = [
    # In the reeds by the big lake, where the chain strings along the shore.
    sk.Enemy("weak", -9.0, -24.0),
    sk.Enemy("weak", 11.5, 4.0),
    # The wolf waits where the walk squeezes between the lakes.
    sk.Enemy("middle", 12.0, 30.0),
    sk.Enemy("weak", -11.0, 58.0, pack=2),
    # A wolf out in the first fields.
    sk.Enemy("middle", -12.0, -62.0),
]

NOON = sk.Sky(sun=(58, -150, 0), sun_colour="#fffaf0", sun_intensity=1.05, ambient_sky="#a4c8e8",
              ambient_ground="#6f7a50", ambient_intensity=0.82, top="#3f8ae0", horizon="#cfe9f8", ground="#86c060",
              rotation=110, shadow_distance=60)

CAMERA = sk.CameraPlan(
    height=15.0, back=11.0, fov=45.0, stray_range=22.0,
    opening=sk.circle([12, 4.0, 6], -140, 5),
    cuts=[
        # The big lake from its far shore as the flock comes down to it.
        sk.Cut(-34.0, sk.watch((15.0, 12.0, -16.0), fov=52), "WestShore"),
        sk.Cut(-14.0, sk.follow(15.0, 11.0, 45.0), "Shore"),
        # Gliding up the narrows past the small lake.
        sk.Cut(30.0, sk.glide((12.0, 15.0, 26.0), (10.0, 15.0, 54.0), 16), "Narrows"),
        sk.Cut(58.0, sk.follow(15.0, 11.0, 45.0), "Fold"),
    ])

STAGE = sk.Stage(
    number=8,
    land=sk.Land(width=100, length=200, hills=0.3, lane=9.0, side_start=20.0, side_rise=0.01, seed=8,
                 bumps=[sk.Bump(2.0, 90.0, 0.9, 16.0), sk.Bump(30.0, -60.0, 2.6, 16.0), sk.Bump(-30.0, 60.0, 2.2, 18.0)]),
    # A bright, lush meadow by the water.
    palette=sk.Palette(grass="#7cb842", grass_patch="#b2d058", dirt="#bc9664", soil="#8f6c48",
                       deep_water=(0.08, 0.22, 0.42, 1.0), shallow_water=(0.22, 0.72, 0.86, 1.0)),
    sky=NOON,
    weather=sk.Weather(haze={"apply_Fog": True, "fogType": 0, "Fog_DistanceStart": 40, "Fog_DistanceEnd": 240,
                             "Fog_NoiseMultiplyDistance": 0.5, "Fog_Color": [0.82, 0.9, 0.97, 0.45]}),
    waters=[BIG_LAKE, SMALL_LAKE],
    route=ROUTE,
    camera=CAMERA,
    dogs=[sk.Dog("DogCollie", (2.5, -1.5)), sk.Dog("DogCorgi", (-2.5, -1.5))],
    flock=sk.Flock(start=13, groups=NEAR_GROUPS, strays_aside=STRAYS, seed=81),
    threats=THREATS,
    barking_range=13.0,
    scenery=sk.Scenery(seed=18, trees=80, tree_lane=18.0, flowers=340,
                       rocks=[(-8.0, -84.0), (9.0, -62.0), (-10.0, -44.0), (-10.0, 4.0), (11.0, 16.0), (-9.5, 34.0),
                              (9.0, 56.0), (-9.0, 84.0)]),
)

if __name__ == "__main__":
    sk.main(__file__, STAGE)
