#!/usr/bin/env python3
"""Writes assets/scenes/Title.json: the live scene behind the title picture.

A shepherd walks down a valley of meadows, his sheep following in chains and
his dog beside them, under the turning sky, and ends on the slope where the
title's final picture stands (TitleManager's final arrangement: the flock
round x 4-5.3, z -3..-9 facing -z, the dog at (8.27, 0.38, -8.54)). The
ground there is shaped to the heights of that arrangement. Run it from the
repository root (python3 tools/stages/title.py) and commit the result."""

import math
import random

import kit

OUT = kit.scene_path(__file__, "Title")

# --- the final arrangement -------------------------------------------------------
# TitleManager's table: the flock's list in order (the shepherd first), then the dog.
FINAL = [(4.95681, 1.254088, -8.984885), (4.208335, 0.8464127, -4.798176), (4.025246, 0.9578902, -7.838773),
         (5.16243, 0.8443478, -4.498689), (4.132691, 0.8474907, -6.240858), (5.09936, 0.9304938, -5.998068),
         (4.959, 1.0202453, -7.485912), (5.23963, 0.7667853, -3.021455)]
FINAL_DOG = (8.26975, 0.37889, -8.542751)

# --- fog and bloom -----------------------------------------------------------------
# As on the meadow stages: a light blue haze over the far fields, a gentle glow
# on the bright sky.
HAZE = {"apply_Fog": True, "fogType": 0, "Fog_DistanceStart": 30, "Fog_DistanceEnd": 210,
        "Fog_NoiseMultiplyDistance": 0.6, "Fog_Color": [0.8, 0.88, 0.95, 0.5]}
GLOW = {"apply_Blooming": True, "BL_Threashold": 0.8, "BL_Intensity": 0.5, "BL_Saturation": 0.6}


def fit_plane(points):
    """Least-squares h = a + b x + c z through (x, h, z) points."""
    s = [[0.0] * 4 for _ in range(3)]
    for x, h, z in points:
        row = (1.0, x, z)
        for i in range(3):
            for j in range(3):
                s[i][j] += row[i] * row[j]
            s[i][3] += row[i] * h
    # Gauss-Jordan on the 3x4 system.
    for i in range(3):
        p = s[i][i]
        s[i] = [v / p for v in s[i]]
        for k in range(3):
            if k != i:
                f = s[k][i]
                s[k] = [vk - f * vi for vk, vi in zip(s[k], s[i])]
    return s[0][3], s[1][3], s[2][3]


END_PLANE = fit_plane(FINAL + [FINAL_DOG])
END_CENTRE = (5.5, -6.5)

# --- the land ----------------------------------------------------------------------
WIDTH, LENGTH = 140.0, 140.0         # x in [-70, 70], z in [-70, 70]
COLUMNS, ROWS = 141, 141             # one sample per unit


def valley(x, z):
    """Rolling meadows, calmer along the walk, rising to wooded ridges on
    every side so that the land's edge never shows."""
    h = (0.7 * math.sin(x * 0.09 + 0.4) * math.cos(z * 0.08 + 1.1)
         + 0.35 * math.sin((x * 0.7 + z) * 0.12 + 2.3)
         + 0.15 * math.cos((x - z * 0.5) * 0.27 + 0.8))
    d = walk_distance(x, z)
    h *= 0.3 + 0.7 * kit.smoothstep(4.0, 16.0, d)
    rim = max(0.0, max(abs(x) - 30.0, abs(z - 12.0) - 34.0))
    h += 0.005 * rim * rim
    return h


# --- the pond -----------------------------------------------------------------------
# A pond beside the walk mirrors the valley as a stage's water mirrors the
# stage: the title measures the frame rate the stages will get, so it pays
# for a reflection and a wave surface as they do.
POND = (-8.5, 11.0)
POND_INNER, POND_OUTER = 3.2, 5.2    # the water's edge, the top of the bank
POND_DEPTH = 0.9
# Layers the mirror leaves out: the water itself and the wave input quads.
REFLECTION_MASK = 0xFFFFFFFF & ~(1 << 4) & ~(1 << 13)


def pond_distance(x, z):
    return math.hypot(x - POND[0], z - POND[1])


def pond_level():
    """A little under the lowest point of the pond's rim, so that the bank
    stands clear of the water all round."""
    rim = [valley(POND[0] + POND_OUTER * math.cos(a * math.pi / 18), POND[1] + POND_OUTER * math.sin(a * math.pi / 18))
           for a in range(36)]
    return round(min(rim) - 0.25, 3)


def height(x, z):
    h = meadow(x, z)
    d = pond_distance(x, z)
    if d < POND_OUTER:
        bed = pond_level() - POND_DEPTH
        t = kit.smoothstep(POND_INNER * 0.6, POND_OUTER, d)
        h = bed + (h - bed) * t
    return h


def meadow(x, z):
    a, b, c = END_PLANE
    end = a + b * x + c * z
    d2 = (x - END_CENTRE[0]) ** 2 + (z - END_CENTRE[1]) ** 2
    w = math.exp(-d2 / (2.0 * 7.0 ** 2))
    return (1.0 - w) * valley(x, z) + w * end


LAND = kit.Land(WIDTH, LENGTH, COLUMNS, ROWS, height)
ground = LAND.ground


# --- the walk ----------------------------------------------------------------------
SHEPHERD_START = (-9.0, 44.0)
ROUTE = [(-11.0, 36.0), (-8.5, 26.0), (-2.5, 17.0), (2.5, 8.0), (4.5, 0.0), (5.0, -7.0), (5.0, -12.0)]
END_VOLUME = (5.0, -7.5)
DIRT_PATH = [(-9.5, 50.0), SHEPHERD_START] + ROUTE + [(5.0, -16.0)]


def walk_distance(x, z):
    return kit.distance_to_path(DIRT_PATH, x, z)


# The flock: close behind the shepherd at the start, so they join at once.
SHEEP_START = [(-8.0, 46.0), (-10.2, 46.3), (-9.1, 47.8), (-7.4, 48.6), (-10.8, 48.9), (-8.6, 50.2), (-9.9, 51.4)]
DOG_START = (-6.0, 45.5)

# --- objects -----------------------------------------------------------------------
SCENE = kit.Scene()
add = SCENE.add


def build():
    for o in kit.system_objects([40, -50, 0]):
        add(o)
    # The meadow stages' sky, turned by the TitleManager through its "_Rotation".
    add(kit.render_settings(0.85, 0, 70))
    camera = add(kit.main_camera(ground(-2, 30, 9), [20, 160, 0], 40, 300, ["shotIntro", "shotWalk", "shotSlope"]))
    # The stages' haze and glow: the title measures the frame rate the stages
    # will get, so it draws with the passes they draw with.
    camera["components"].append(kit.graphic_manager(HAZE, GLOW))
    for o in kit.shots(SHOTS):
        add(o)
    add(kit.resolution_manager())
    music()
    # The pooled effects: the dog's dust, and the touch effect on the screens' layer.
    add({"prefab": "EffectManager", "overrides": {"EffectManager": {"UIObject": "ui"}}})

    add(LAND.ground_object(DIRT_PATH, 1.8))
    pond()

    # One area holds the whole walk.
    add(kit.area("walk", "Walk", [ground(x, z) for x, z in ROUTE], ground(*SHEPHERD_START),
                 id_prefix="", name_prefix=""))
    add({"name": "AreaManager", "components": [{"type": "AreaManager", "areas": ["walk"], "shephard": "shepherd"}]})

    # The end of the walk: the shepherd walking in lets the title go on.
    add(kit.volume("TitleEndVolume", ground(END_VOLUME[0], END_VOLUME[1], 1.0), [10, 3, 1.5],
                   [{"type": "TitleEndController"}], oid="endVolume"))

    actors()
    dressing()
    add({"id": "title", "name": "TitleManager", "components": [
        {"type": "TitleManager", "skyBox": kit.MEADOW_SKY, "cameraControllObject": "shotFinal",
         "deleteObject": ["endVolume", "walk"] + FOREGROUND}]})
    screens()


# --- the camera ---------------------------------------------------------------------------
# The opening glides down the valley ahead of the flock; then the camera walks
# backwards before the shepherd; over the last slope it stands and turns after
# him. The final picture (cut to when the walk ends) looks up the valley at
# the flock on the slope, with the sky above for the title.
SHOTS = [
    ("shotIntro", "ShotIntro", {"controllType": 7, "startCameraPos": [-2.5, 4.2, 27], "endCameraPos": [-2.0, 3.4, 14.5],
                                "targetObj": "shepherd", "targetOffset": [0, 2.6, 0], "limitTime": 14,
                                "startFov": 40, "endFov": 38, "lerpMode": 3, "playable": False}),
    ("shotWalk", "ShotWalk", {"controllType": 3, "cameraObj": "shepherd", "cameraOffset": [4.5, 2.4, -8.5],
                              "targetObj": "shepherd", "targetOffset": [0, 2.4, 3], "fieldOfView": 42,
                              "limitTime": 20, "transitionMode": 3, "transitionTime": 3, "playable": False}),
    ("shotSlope", "ShotSlope", {"controllType": 1, "cameraPos": [10, 2.9, -16], "targetObj": "shepherd",
                                "targetOffset": [0, 1.2, 2], "fieldOfView": 40, "transitionMode": 3,
                                "transitionTime": 4, "playable": False}),
    ("shotFinal", "ShotFinal", {"controllType": 8, "startCameraPos": [10.2, 2.6, -16.3],
                                "endCameraPos": [9.9, 2.5, -15.9], "startTargetPos": [4.9, 2.9, -5.6],
                                "endTargetPos": [5.0, 2.8, -5.8], "startFov": 40, "endFov": 38,
                                "limitTime": 24, "lerpMode": 3, "playable": False}),
]


def pond():
    level = pond_level()
    add({"name": "WaterSurfaceManager", "components": [
        {"type": "WaterSurfaceManager", "subCamera": "reflectionCamera", "mat_ActiveWaterSurface": "WaterSurface",
         "surfacePosition": [0, level, 0]}],
        "children": [{"id": "reflectionCamera", "name": "ReflectionCamera", "active": False, "components": [
            {"type": "Camera", "depth": -1, "cullingMask": REFLECTION_MASK, "renderShadows": False},
            {"type": "SubCameraController"}]}]})
    # Water with waves, as a stage's crossing has (its grid spans +-scale);
    # the bank hides its corners.
    add({"name": "Pond", "layer": 4, "position": [POND[0], level, POND[1]], "scale": [POND_OUTER, 1, POND_OUTER],
         "components": [{"type": "ActiveWaterSurfaceController"}]})


def music():
    # The title's loop, and its closing phrase when the walk ends.
    add({"prefab": "SoundManager", "overrides": {"BGM:AudioSource": {"clip": "TitleLoop"}}})


# --- the actors ----------------------------------------------------------------------------
def actors():
    add(kit.marker_template())
    # The flock's list takes the shepherd first, then the sheep in scene order.
    add(kit.shepherd(ground(*SHEPHERD_START), 1.4, 12, rotation=[0, 190, 0]))
    add(kit.flock())
    rng = random.Random(7)
    for n, (x, z) in enumerate(SHEEP_START):
        add(kit.sheep("Sheep%d" % (n + 1), ground(x, z), rng.uniform(150, 210)))
    add(kit.dog(ground(*DOG_START), rotation=[0, 200, 0]))
    add(kit.dog_manager())


# --- the dressing ----------------------------------------------------------------------------
# Trees in the foreground of the walk that would stand before the final
# picture; they go when the walk ends.
FOREGROUND = []
FOREGROUND_TREES = [(13.5, -9.0, 2), (-1.5, -4.0, 1)]


def in_final_view(x, z):
    """Inside the final picture's near field: between its camera and the flock."""
    cx, cz = 10.0, -16.0
    tx, tz = 4.6, -5.0
    dx, dz = tx - cx, tz - cz
    t = ((x - cx) * dx + (z - cz) * dz) / (dx * dx + dz * dz)
    if t < 0.0 or t > 1.25:
        return False
    return math.hypot(cx + t * dx - x, cz + t * dz - z) < 2.0 + 9.0 * t


def dressing():
    rng = random.Random(3)
    for n, (x, z, kind) in enumerate(FOREGROUND_TREES):
        tid = "foregroundTree%d" % n
        FOREGROUND.append(tid)
        add({"id": tid, "prefab": "Tree%d" % kind, "name": "ForegroundTree%d" % n, "position": ground(x, z, -0.05),
             "rotation": [0, 40 + 70 * n, 0]})
    # Woods on the valley's sides, thinning towards the walk; clumps on the ridges.
    n = 0
    for _ in range(1500):
        x = rng.uniform(-66, 66)
        z = rng.uniform(-50, 68)
        d = walk_distance(x, z)
        if d < 7.0 + rng.uniform(0, 9) or in_final_view(x, z) or pond_distance(x, z) < POND_OUTER + 1.5:
            continue
        n += 1
        s = round(rng.uniform(0.85, 1.35), 2)
        add({"prefab": "Tree%d" % rng.randint(1, 3), "name": "Tree%03d" % n, "position": ground(x, z, -0.05),
             "rotation": [0, round(rng.uniform(0, 360), 1), 0], "scale": [s, s, s]})
        if n >= 150:
            break
    # Rocks beside the walk, none on it.
    rocks = [(-14.0, 40.0), (-4.5, 31.0), (-13.0, 20.0), (5.5, 19.0), (-3.0, 6.0), (9.5, 3.0), (-2.5, -13.0),
             (14.5, -5.0), (-8.0, -2.0), (14.0, 10.0)]
    for o in kit.rocks(LAND, rocks, 0.8, 0.15, 53, 1.3):
        add(o)
    # An old fence along the upper meadow.
    for k in range(6):
        x, z = -15.5 + k * 0.3, 30.0 - k * 2.0
        add({"prefab": "Fence", "name": "Fence%02d" % k, "position": ground(x, z, -0.02), "rotation": [0, 81, 0]})
    # Flowers and grass everywhere but on the path.
    for o in kit.flowers(LAND, rng, 1400, (-34, 34), (-30, 60),
                         lambda x, z: walk_distance(x, z) < 1.4 or pond_distance(x, z) < POND_OUTER, 320):
        add(o)


# --- the screens -----------------------------------------------------------------------------
INK = "#5b3f2a"
CREAM = "#fff7e8"
FACE = "#3f3129"


def rect(pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def shape(name, pos, size, color, radius=None, extra=None, rotation=None):
    img = {"type": "Image", "color": color, "radius": min(size) / 2 if radius is None else radius,
           "raycastTarget": False}
    if extra:
        img.update(extra)
    obj = {"name": name, "components": [rect(pos, size), img]}
    if rotation is not None:
        obj["rotation"] = [0, 0, rotation]
    return obj


def sheep_mark():
    """The logo's sheep, from rounded shapes: legs, a fleece of overlapping
    puffs with a darker rim, a face with an ear and an eye."""
    puffs = [(-40, 14, 92), (22, 30, 86), (70, 4, 78), (-8, -22, 96), (-62, -24, 74), (46, -30, 82), (0, 20, 100)]
    parts = [shape("LegBack", (-38, -78), (22, 62), FACE, 11), shape("LegFront", (40, -78), (22, 62), FACE, 11)]
    for i, (x, y, d) in enumerate(puffs):
        parts.append(shape("Rim%d" % i, (x, y), (d + 14, d + 14), "#dccfb8"))
    for i, (x, y, d) in enumerate(puffs):
        parts.append(shape("Puff%d" % i, (x, y), (d, d), "#fffdf7", extra={"gradient": 0.12}))
    parts += [shape("Ear", (84, 36), (46, 24), FACE, 12, rotation=-28),
              shape("Face", (104, 6), (66, 86), FACE, 30),
              shape("Eye", (116, 18), (18, 18), "#ffffff"),
              shape("Pupil", (119, 17), (9, 9), "#1c1410")]
    return {"name": "SheepMark", "components": [rect((-372, 6), (300, 260))], "children": parts}


def prompt(name, text_id, text):
    """A touch prompt: a soft pill with the entry's text, hidden until its
    animation shows it."""
    return {"name": name, "active": False, "components": [
        rect((0, 64), (860, 124), anchor=(0.5, 0), pivot=(0.5, 0)),
        {"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": False}],
        "children": [
            {"name": "Pill", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": [0.17, 0.13, 0.1, 0.62], "radius": 62, "raycastTarget": False,
                 "shadowColor": [0, 0, 0, 0.25], "shadowOffset": [0, -6], "shadowSoftness": 18}]},
            {"name": "Label", "scale": [1.75, 1.75, 1], "components": [
                {"type": "RectTransform", "sizeDelta": [460, 66]},
                {"type": "TextLabel", "text": text, "fontSize": 36, "minFontSize": 20, "color": "#ffffff",
                 "raycastTarget": False, "shadowColor": [0, 0, 0, 0.45], "shadowOffset": [0, -2]},
                {"type": "LocalizeController", "stringNumber": text_id}]}]}


def screens():
    add({"prefab": "FadeScreen"})
    # The screen flow of the title only: the fade-in, the touch effect and the
    # title picture switched on (no counter, pause or results here). It is the
    # title even when the scene is started on its own.
    add({"id": "ui", "name": "UI", "components": [
        {"type": "Canvas", "scaleMode": 3, "referenceResolution": [1920, 1080], "sortingOrder": 20},
        {"type": "UIManager", "titleUI": "titleUI", "isTitleScene": True}]})
    logo = {"name": "Logo", "components": [
        rect((0, -60), (1120, 330), anchor=(0.5, 1), pivot=(0.5, 1)),
        {"type": "CanvasGroup", "alpha": 1, "blocksRaycasts": False}],
        "children": [
            {"name": "Plaque", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": CREAM, "radius": 110, "borderColor": "#e8cf9e", "borderWidth": 7,
                 "raycastTarget": False, "gradient": 0.06, "shadowColor": [0.05, 0.1, 0.02, 0.4],
                 "shadowOffset": [0, -14], "shadowSoftness": 40}]},
            sheep_mark(),
            {"name": "Word", "components": [
                rect((150, 22), (720, 230)),
                {"type": "TextLabel", "text": "Pasture", "font": "NotoSans-Bold", "fontSize": 172, "wrap": False,
                 "color": INK,
                 "raycastTarget": False, "shadowColor": [0.45, 0.3, 0.12, 0.3], "shadowOffset": [0, -7]}]},
            shape("Grass", (150, -104), (560, 30), "#79c257", extra={"gradient": 0.2}),
            shape("GrassTip", (-110, -96), (40, 44), "#79c257", 20),
            shape("GrassTip2", (412, -98), (34, 36), "#79c257", 17)]}
    add({"id": "titleUI", "name": "TitleUI", "components": [
        {"type": "Canvas", "scaleMode": 3, "referenceResolution": [1920, 1080], "sortingOrder": 10},
        {"type": "Animator", "controller": "Title"},
        {"type": "TitleUIController", "anim": "titleUI"}],
        "children": [logo, prompt("TouchScreen", 14, "Touch the screen"), prompt("TouchToStart", 15, "Touch to start")]})


build()
print("wrote", SCENE.write(OUT), len(SCENE.objects), "objects", "end plane", [round(v, 4) for v in END_PLANE])
