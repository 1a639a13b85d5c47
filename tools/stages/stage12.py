#!/usr/bin/env python3
"""Writes assets/scenes/Stage12.json: Homeward Valley. The last walk, home
down a wide valley in the golden evening, meets everything the journey
taught: strays to fetch on both sides, a deep river crossed by its bridge,
a gust over the open slope, a wall whose door the shepherd's plate opens,
foxes, a wolf and a bear, one last blow of the troll's hand on the strays
by the mere, and mist rising off the water near home. Two dogs, one on each
side of the flock: the strays stand out on both sides at once, more than
one dog can fetch before the walk has passed them.

Run python3 tools/stages/stage12.py; the result is committed."""

import math

import stagekit as sk

BRIDGE_X = -1.0


def river_centre(x):
    """A slow curve, square across at the bridge."""
    def bend(u):
        return 1.6 * math.sin(u / 8.0 + 0.5)
    return -34.0 + bend(x) - bend(BRIDGE_X)


ROUTE = sk.Route(
    start=(0.0, -92.0), goal=(0.0, 92.0), speed=1.85,
    areas=[
        sk.Area("Upland", [(2.0, -82.0), (4.0, -70.0), (2.0, -58.0), (0.0, -47.0)], respawn=(0.0, -87.0)),
        sk.Area("River", [(BRIDGE_X, -40.0), (BRIDGE_X, -27.0), (2.0, -16.0), (4.0, -4.0)], respawn=(0.5, -52.0)),
        sk.Area("Slope", [(3.0, 8.0), (0.0, 20.0), (-2.0, 32.0), (-1.0, 44.0)], respawn=(4.0, 2.0)),
        sk.Area("Mere", [(1.0, 55.0), (-2.0, 66.0), (-1.0, 76.0)], respawn=(-1.0, 50.0)),
        sk.Area("Home", [(0.0, 82.0), (0.0, 86.0)], respawn=(-1.0, 80.0)),
    ])

# Knots grazing on the walk itself, by its x: the flock gathers them as it
# passes without spreading wide.
NEAR_GROUPS = [sk.Group(dx, z, n, 1.4) for dx, z, n in [
    (-2.0, -78.0, 4), (2.0, -64.0, 4), (-2.0, -50.0, 4), (-2.0, -8.0, 3),
    (-2.0, 38.0, 4), (2.0, 54.0, 3), (2.0, -44.0, 3),
]]

# Far out on both sides, about a dozen units apart so that one joining does
# not draw the next; none in the river or the mere. The gust and the bear
# push the flock east over the slope: the strays there stand farther out.
def aside(side, z):
    return side * (25.0 if side > 0 and -30.0 <= z <= 45.0 else 21.0)


STRAYS = [(aside(side, z), z) for side, z in [
    (-1, -86.0), (1, -80.0), (-1, -72.0), (1, -68.0), (-1, -60.0), (1, -56.0), (-1, -48.0), (1, -46.0),
    (-1, -22.0), (1, -24.0), (-1, -12.0), (1, -12.0), (-1, 0.0), (1, 0.0), (-1, 12.0), (1, 12.0), (-1, 24.0),
    (1, 24.0), (-1, 36.0), (1, 36.0), (-1, 48.0), (-1, 60.0), (-1, 72.0), (1, 84.0), (-1, 84.0), (1, -90.0), (-1, -92.0),
    (1, 18.0), (-1, 18.0), (-1, 42.0), (1, 42.0),
    # Facing each other across the walk: a dog on each side fetches both.
    (-1, -78.0), (1, -78.0), (-1, -64.0), (1, -62.0), (-1, 6.0), (1, 6.0), (-1, 30.0), (1, 30.0),
    (-1, 66.0), (-1, 78.0), (1, 90.0), (-1, -4.0)]]
PAIRS = [sk.Group(side * 19.0, z, 3, 1.0) for side, z in [(1, -86.0), (-1, -18.0), (1, 6.0), (-1, 54.0), (-1, 30.0),
                                                            (-1, -66.0)]]

THREATS = [
    sk.Enemy("weak", 11.0, -74.0, pack=2),
    sk.Enemy("middle", -11.0, -16.0),
    sk.Enemy("strong", 12.0, 28.0),
    sk.Enemy("weak", -11.0, 62.0, pack=2),
    sk.Enemy("middle", 11.0, 80.0),
    # The troll's last blow, on the strays by the mere.
    sk.Troll(trigger_z=46.0, spots=[(-17.0, 60.0, 90.0), (-16.0, 72.0, 90.0)], blast_radius=5.0, loop=False),
    sk.Door(z=48.0),
]

MERE = sk.Lake(19.0, 66.0, 9.0, depth=1.5)

GOLDEN = sk.Sky(sun=(12, 100, 0), sun_colour="#ffc078", sun_intensity=0.95, ambient_sky="#c8a8a0",
                ambient_ground="#6a5a44", ambient_intensity=0.8, top="#44609c", horizon="#ffbe84", ground="#86a054",
                rotation=160, shadow_distance=60)

MIST = {"apply_Fog": True, "fogType": 0, "Fog_DistanceStart": 6, "Fog_DistanceEnd": 70,
        "Fog_NoiseMultiplyDistance": 0.5, "Fog_Color": [0.92, 0.82, 0.74, 0.85]}

CAMERA = sk.CameraPlan(
    height=15.0, back=11.0, fov=45.0, stray_range=22.0,
    opening=sk.circle([-10, 3.5, 10], 170, 5),
    cuts=[
        sk.Cut(-50.0, sk.watch((12.0, 11.0, -40.0), fov=50), "River"),
        sk.Cut(-22.0, sk.follow(15.0, 11.0, 45.0), "Slope"),
        sk.Cut(40.0, sk.glide((12.0, 13.0, 36.0), (10.0, 13.0, 60.0), 14), "Door"),
        sk.Cut(62.0, sk.follow(15.0, 11.0, 45.0), "Home"),
    ])

STAGE = sk.Stage(
    number=12,
    land=sk.Land(width=96, length=200, hills=0.5, lane=8.0, side_start=20.0, side_rise=0.012, seed=12,
                 bumps=[sk.Bump(0.0, 92.0, 0.9, 16.0), sk.Bump(-30.0, -60.0, 3.0, 16.0), sk.Bump(30.0, 20.0, 3.0, 18.0)]),
    # Ripe golden fields going home in the evening sun.
    palette=sk.Palette(grass="#8c9c44", grass_patch="#c4a84a", dirt="#b08a5c", soil="#8a6444",
                       deep_water=(0.16, 0.18, 0.34, 1.0), shallow_water=(0.6, 0.62, 0.7, 1.0)),
    sky=GOLDEN,
    weather=sk.Weather(
        haze={"apply_Fog": True, "fogType": 0, "Fog_DistanceStart": 30, "Fog_DistanceEnd": 200,
              "Fog_NoiseMultiplyDistance": 0.6, "Fog_Color": [0.96, 0.84, 0.72, 0.5]},
        glow={"apply_Blooming": True, "BL_Threashold": 0.72, "BL_Intensity": 0.6, "BL_Saturation": 0.7},
        fog_volumes=[sk.FogVolume(0.0, 68.0, (30, 6, 16), MIST)],
        wind=[sk.Wind(0.0, 20.0, (16, 3, 8), (1.4, 0, 0), calm_z=27.0)]),
    waters=[sk.River(river_centre, half=2.0, bank=1.3, depth=1.4, deep=True, bridge_x=BRIDGE_X, waves=(-14.0, 14.0)),
            MERE],
    route=ROUTE,
    camera=CAMERA,
    dogs=[sk.Dog("DogCollie", (2.5, -1.5)), sk.Dog("DogCorgi", (-2.5, -1.5))],
    flock=sk.Flock(start=12, strays_aside=STRAYS, groups_aside=NEAR_GROUPS + PAIRS, seed=121),
    threats=THREATS,
    barking_range=13.0,
    scenery=sk.Scenery(seed=61, trees=90, tree_lane=17.0, flowers=300, tints={"Tree1": "#f0e0a8", "Tree3": "#f4dcb0"},
                       rocks=[(-8.0, -88.0), (9.0, -52.0), (-9.0, -2.0), (9.0, 30.0), (-9.0, 58.0), (8.0, 86.0)]),
)

if __name__ == "__main__":
    sk.main(__file__, STAGE)
