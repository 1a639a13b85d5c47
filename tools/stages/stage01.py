#!/usr/bin/env python3
"""Writes assets/scenes/Stage01.json: the first stage, Green Meadow, a walk
through a meadow, over a river by its bridge, up to a hilltop fold. It
teaches the dog: the tutorial's steps come on the first stretch, and the
strays either side of the walk must be fetched for a clear.

Run python3 tools/stages/stage01.py; the result is committed."""

import math

import stagekit as sk

BRIDGE_X = 3.0


def river_centre(x):
    """A slow bend, straight across at the bridge."""
    def bend(u):
        return 1.2 * math.sin(u / 9.0) + 0.6 * math.sin(u / 4.3 + 1.0)
    return bend(x) - bend(BRIDGE_X)


ROUTE = sk.Route(
    start=(0.0, -68.0), goal=(0.0, 65.0), speed=1.8,
    areas=[
        sk.Area("Meadow", [(-1.5, -60.0), (2.5, -51.0), (4.5, -42.0), (3.0, -33.0)], respawn=(0.0, -64.0)),
        sk.Area("River", [(0.5, -24.0), (-1.5, -16.0), (BRIDGE_X, -9.0), (BRIDGE_X, 6.0), (1.0, 13.0)],
                respawn=(1.0, -20.0)),
        sk.Area("Hill", [(-4.0, 22.0), (-7.0, 32.0), (-4.0, 42.0), (1.5, 51.0), (0.0, 60.0)], respawn=(-2.0, 18.0)),
    ])

FLOCK = sk.Flock(
    start=6,
    # Close to the walk: the flock passes near enough that they join on their own.
    near=[(-4.0, -57.0), (5.5, -49.0), (7.5, -44.0), (6.5, -37.0), (-3.0, -27.0), (-5.5, -18.0),
          (-5.5, -13.0), (0.0, -9.0), (-2.0, 16.0), (-8.0, 25.0), (-10.5, 33.0), (-1.0, 45.0),
          (4.5, 52.0)],
    # Too far off the walk to see the flock: a dog must fetch them (the one
    # at -45 is nearer: the tutorial leads the dog round it).
    # The last few graze a little nearer: a short run for the dog.
    strays_aside=[(-15.0, 8.0), (-15.0, -54.0), (11.0, -45.0), (15.0, -30.0), (-15.0, -33.0), (-15.0, -9.0),
                  (15.0, -14.0), (15.0, 16.0), (15.0, 24.0), (15.0, 33.0), (-15.0, 40.0), (15.0, 42.0),
                  (-15.0, 52.0), (15.0, 58.0), (-15.0, 20.0), (-15.0, -44.0), (-14.5, -24.0),
                  (14.5, 4.0), (-14.5, 30.0), (14.5, 50.0)])

CAMERA = sk.CameraPlan(
    height=15.0, back=11.0, fov=45.0, stray_range=22.0,
    cuts=[
        # The river from the east bank while the flock comes down to it
        # and over the bridge.
        sk.Cut(-19.0, sk.watch((11.0, 11.0, -5.0), fov=50), "River"),
        sk.Cut(8.0, sk.follow(15.0, 11.0, 45.0), "Bridge"),
        # Gliding up the hill beside the walk.
        sk.Cut(27.0, sk.glide((-3.0, 14.0, 16.0), (-3.0, 14.0, 38.0), 18), "Hill"),
    ])

# Tutorial: until the player has finished it once, it drives the dog, so its
# steps come early on the walk: a first tap once the opening has given way to
# the follow shot, three taps in a row that lead the dog out round the stray
# on the right, the long press that barks it back to the flock, and the
# closing note before the river. Each hint marks a point on the meadow; the
# game puts it where the camera sees that point when the step shows (the
# stage holds still meanwhile). Here its place is only estimated, through the
# follow shot from about where the focus stands, to lay the step's card out
# clear of it.
TUTORIAL_STEPS = [
    # (step, the volume's z on the walk, the ground points of its hints in
    # order: steps 1 to 3 run as one from step 1's volume)
    (0, -53.0, [(7.0, -49.0)]),
    (1, -47.5, [(8.5, -45.5), (11.5, -48.5), (14.5, -47.0)]),
    (4, -43.5, [(14.5, -43.5)]),
    (5, -37.5, []),
]
TUTORIAL_VOLUME = [12, 3, 2]
SHEPHERD_RADIUS = 0.35
# The focus trails the shepherd by about this much along the walk while the
# flock strings out behind him.
FOCUS_TRAIL = 2.5
SCREEN = (1920.0, 1080.0)            # the interface's reference size
CARD_BOTTOM = 1080.0 - 40 - 236      # the lowest edge of a card at the top
HINT_CLEARANCE = 150.0               # a hint this near the card sends it to the bottom


def follow_view(b, focus, point):
    """Where a ground point shows in the follow shot aimed at focus, in
    interface units from the bottom-left of the picture."""
    c = b.stage.camera
    fx, fz = focus
    base = [fx, b.height(fx, fz), fz]
    eye = [base[0] + c.side, base[1] + c.height, base[2] - c.back]
    aim = [base[0], base[1], base[2] + 1.0]

    def sub(p, q):
        return [p[k] - q[k] for k in range(3)]

    def dot(p, q):
        return sum(p[k] * q[k] for k in range(3))

    def unit(p):
        n = math.sqrt(dot(p, p))
        return [v / n for v in p]

    def cross(p, q):
        return [p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]]

    forward = unit(sub(aim, eye))
    right = unit(cross([0, 1, 0], forward))
    up = cross(forward, right)
    d = sub([point[0], b.height(*point), point[1]], eye)
    half = math.tan(math.radians(c.fov / 2))
    x = dot(d, right) / dot(d, forward) / (half * SCREEN[0] / SCREEN[1])
    y = dot(d, up) / dot(d, forward) / half
    return [round((x + 1) / 2 * SCREEN[0], 1), round((y + 1) / 2 * SCREEN[1], 1)]


def tutorial(b):
    overrides = {}
    hint_number = {0: [0], 1: [1, 2, 3], 4: [4], 5: []}
    for step, z, points in TUTORIAL_STEPS:
        b.across("TutorialVolume%d" % step, z, TUTORIAL_VOLUME,
                 [{"type": "TutorialCollisionController", "tutorialNumber": step}])
        # He sets it off as his body touches the box's near face.
        at_z = z - TUTORIAL_VOLUME[2] / 2 - SHEPHERD_RADIUS - FOCUS_TRAIL
        focus = (b.walk_x(at_z), at_z)
        for number, point in zip(hint_number[step], points):
            at = follow_view(b, focus, point)
            if not (120 <= at[0] <= SCREEN[0] - 120 and 120 <= at[1] <= SCREEN[1] - 120):
                raise ValueError("hint %d at %s is off the screen" % (number, at))
            overrides["Step%d/Hint:RectTransform" % number] = {"anchoredPosition": at}
            if at[1] > CARD_BOTTOM - HINT_CLEARANCE:
                overrides["Step%d/Card:RectTransform" % number] = {
                    "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 40]}
    # The game puts each hint over its point through the real camera as the
    # step shows; the places worked out here only lay the cards out.
    marks = [point for _, _, points in TUTORIAL_STEPS for point in points]
    overrides[":TutorialManager"] = {"hintPoints": [[x, round(b.height(x, z), 3), z] for x, z in marks]}
    b.add({"prefab": "TutorialUI", "name": "TutorialUI", "overrides": overrides})


STAGE = sk.Stage(
    number=1,
    land=sk.Land(width=80, length=160, hills=0.45, lane=8.0, side_start=16.0, side_rise=0.0125,
                 bumps=[sk.Bump(0.0, 64.0, 1.1, math.sqrt(300.0))]),
    sky=sk.DAY,
    waters=[sk.River(river_centre, half=1.9, bank=1.3, depth=1.3, deep=True, bridge_x=BRIDGE_X, waves=(-12.0, 18.0))],
    route=ROUTE,
    camera=CAMERA,
    flock=FLOCK,
    scenery=sk.Scenery(seed=5, trees=70, tree_lane=15.0, flowers=260,
                       rocks=[(-6.0, -47.0), (8.5, -56.0), (-8.0, -35.0), (9.0, -22.0), (-7.5, -4.5), (8.0, 4.0),
                              (-11.0, 12.0), (3.0, 30.0), (-12.0, 46.0), (7.0, 47.0), (-0.5, 4.2), (6.5, -0.8),
                              (-9.0, 61.0), (8.0, 64.0)]),
    barking_range=13.0,
    extras=[tutorial],
)

if __name__ == "__main__":
    sk.main(__file__, STAGE)
