"""The stage kit: a whole stage scene from a short description.

A stage file describes its stage with the dataclasses below and hands the
description to build(); the kit shapes the land, lays the route, places the
flock, the dogs, the threats and the dressing, points the camera and writes
assets/scenes/StageNN.json. kit.py keeps the low-level helpers (one JSON
object each); this module decides where everything goes.

Guide for a new stage
---------------------
1. Copy nothing: write tools/stages/stageNN.py with

       import stagekit as sk
       STAGE = sk.Stage(number=NN, land=sk.Land(...), route=sk.Route(...), flock=sk.Flock(...), ...)
       sk.main(__file__, STAGE)

   and run it (python3 tools/stages/stageNN.py, from anywhere). The test
   assets.GeneratedFilesAreCurrent reruns every tools/stages/*.py and fails
   when the committed scene differs, so commit the script and its scene.
2. The description (every field has a default unless said otherwise):
   - number: the stage number 1..12. The clear and perfect thresholds come
     from SCORES, the status manager's table; the kit refuses a flock too
     small for a perfect.
   - land (Land): width x length units centred on the origin, samples per
     unit; `hills` (amplitude of the rolling ground), `lane` (half width of
     the gentle strip along the walk), `side_rise` (how steeply the far sides
     climb), `bumps` (Bump: a round hill or hollow), `edges` (Edge: a cliff
     where the land drops away on one side over a stretch of z; a death
     volume lies at its foot), `seed` (shape of the hills).
   - palette (Palette): grass, grass patch, dirt, soil and the water's deep
     and shallow colours; rock and rock_slope paint slopes that steep as
     bare rock, in layers of rock and strata; a drop's floor shows scree,
     darker and hazier (the haze's colour) the deeper it lies.
   - sky (Sky): sun direction (Euler angles), colour and intensity, ambient
     sky and ground colours and intensity, the sky's three colours and its
     turn. DAY, MORNING, EVENING and OVERCAST are ready-made.
   - weather (Weather): haze (the scene fog) and glow (bloom) as the
     GraphicManager's fields, fog volumes (FogVolume: a thicker fog inside a
     box the shepherd walks through), wind zones (Wind) and blowers
     (Blower).
   - waters: River (runs across the land, z = centre(x); deep ones drown and
     want a bridge where the walk crosses; shallow ones are waded: a brook;
     a bridge_switch makes it a drawbridge a dog lowers from its plate,
     bridge_rails and bridge_wings keep a crowd on the deck), Lake (a
     round pond; deep water drowns). Every water surface reflects the
     stage; the stretch where the walk crosses also shows waves.
   - route (Route): the shepherd's start and walking speed, the areas in
     walking order (Area: a name and its route markers; a respawn point is
     taken from the area's first marker unless given), the goal point. Area
     volumes are laid across the walk before each area's last marker (the
     next area switches on, the one before the last goes off), the dirt path
     follows start, markers and goal, and the goal gets its highlight and a
     pen.
   - camera (CameraPlan): the follow shot's height, distance back and field
     of view (it frames the shepherd, the flock to its tail, the active dog
     and the strays ahead, through the CameraFocus object), the non-playable
     opening (a low turn round the shepherd under the sky), and cuts
     (Cut: at a z on the walk, a shot made by watch(), glide(), follow() or
     circle()). The goal gets a wide view over the pen when the shepherd
     reaches it.
   - dogs: one or two Dog (breed prefab, place beside the shepherd).
   - flock (Flock): `start` sheep round the shepherd, `near` sheep by the
     walk that join on their own, `strays` that must be fetched, `groups`
     (Group: a knot of sheep somewhere), `strays_aside` (strays placed by
     their offset from the walk: 14 or more units off, they do not join on
     their own), `groups_aside` (knots placed the same way), and a seed
     for their headings.
   - threats: Enemy (weak, middle or strong, alone or a pack, waiting by the
     walk with an exit off the land), Troll (its trigger on the walk and its
     marked spots), Door (a wall across the land with a door its plate
     opens).
   - scenery (Scenery): trees, rocks and flowers from a seed, kept off the
     walk and the water, and fences round the start and the goal; the four
     flower kinds to draw from and tints over the dressing's own colours
     (darker pines, red rocks) give the place its own plants.
   - barking_range: a full bark's reach (the flock hears half of it).
   - extras: functions called with the Builder after everything else (the
     first stage's tutorial), for what no field says.
3. Check a stage: pasture-lab run StageNN --autoplay --seed S (S = 1..5: the
   autoplay should clear at least four and reach perfect once), pasture-lab
   run StageNN --seconds 600 (nobody playing: the shepherd arrives with
   fewer sheep than the autoplay's worst), and pasture-lab shot StageNN --at
   S --out /tmp/s.png --size 1280x720 at several moments: look at them. The
   test stages.Stage* checks thresholds, areas, goal and camera of every
   StageNN.json.
"""

import math
import os
import random
from dataclasses import dataclass, field
from typing import Callable, List, Optional, Tuple

import kit

# The status manager's per-stage tables: the menu shows these, the stage
# must count with the same numbers.
SCORES = {1: (24, 30), 2: (56, 70), 3: (42, 52), 4: (40, 51), 5: (32, 40), 6: (28, 35),
          7: (55, 65), 8: (64, 75), 9: (42, 57), 10: (50, 68), 11: (25, 30), 12: (55, 65)}

# Layers the mirror leaves out: the water itself and the wave input quads.
REFLECTION_MASK = 0xFFFFFFFF & ~(1 << 4) & ~(1 << 13)
WATER_LAYER = 4


# --- the description -------------------------------------------------------------

@dataclass
class Bump:
    """A round hill (height > 0) or hollow at (x, z), radius its spread."""
    x: float
    z: float
    height: float
    radius: float


@dataclass
class Edge:
    """A cliff: beyond |x| = at on the side (-1 west, +1 east), between z0
    and z1, the land drops by drop units; a death volume lies at its foot."""
    side: int
    at: float
    z0: float
    z1: float
    drop: float = 6.0


@dataclass
class Land:
    width: float = 80.0
    length: float = 160.0
    samples_per_unit: int = 1
    hills: float = 0.45
    lane: float = 8.0
    side_rise: float = 0.0125
    side_start: float = 16.0
    bumps: List[Bump] = field(default_factory=list)
    edges: List[Edge] = field(default_factory=list)
    seed: int = 0


@dataclass
class Palette:
    grass: str = "#619945"
    grass_patch: str = "#78ad4f"
    dirt: str = "#9e805c"
    soil: str = "#8a6443"
    deep_water: Tuple[float, float, float, float] = (0.117, 0.188, 0.329, 1.0)
    shallow_water: Tuple[float, float, float, float] = (0.184, 0.796, 0.839, 1.0)
    # Slopes at least rock_slope degrees steep show bare rock (cliffs, gorge
    # walls); 0 leaves them grassed.
    rock: str = "#8a857c"
    rock_slope: float = 0.0
    # The rock's second stone, for the layers of a face; None: a darker,
    # earthier rock.
    strata: Optional[str] = None
    # The loose stone on a drop's floor; None: rock and soil mixed.
    scree: Optional[str] = None


@dataclass
class Sky:
    sun: Tuple[float, float, float] = (46, -32, 0)
    sun_colour: str = "#fff4e0"
    sun_intensity: float = 1.0
    ambient_sky: str = "#a9c4dc"
    ambient_ground: str = "#7d7358"
    ambient_intensity: float = 0.8
    top: str = "#4f93dc"
    horizon: str = "#d8ecf6"
    ground: str = "#7fc05c"
    rotation: float = 35
    shadow_distance: float = 60


DAY = Sky()
MORNING = Sky(sun=(24, -60, 0), sun_colour="#ffe2b8", sun_intensity=0.95, ambient_sky="#b9c8dc",
              ambient_intensity=0.75, top="#6a9fdc", horizon="#f6dcc0")
EVENING = Sky(sun=(16, 120, 0), sun_colour="#ffb878", sun_intensity=0.9, ambient_sky="#c0a8b8",
              ambient_ground="#6d5a48", ambient_intensity=0.7, top="#3d5a9c", horizon="#f4b27c", ground="#7a9a50")
OVERCAST = Sky(sun=(60, -20, 0), sun_colour="#e6e8ec", sun_intensity=0.7, ambient_sky="#b8c0c8",
               ambient_intensity=0.95, top="#8c9aa8", horizon="#d4d8dc", ground="#7d9a68")


@dataclass
class FogVolume:
    """A thicker fog inside a box centred on the walk's point at z."""
    x: float
    z: float
    size: Tuple[float, float, float]
    fog: dict


@dataclass
class Wind:
    """A zone that pushes sheep by vector; a calm zone after it (at calm_z)
    stops the push."""
    x: float
    z: float
    size: Tuple[float, float, float]
    vector: Tuple[float, float, float]
    calm_z: Optional[float] = None


@dataclass
class Blower:
    """A drum at (x, z) blowing along yaw (90 = towards +x) for length units."""
    x: float
    z: float
    yaw: float = 90
    length: float = 8.0
    width: float = 3.0


HAZE = {"apply_Fog": True, "fogType": 0, "Fog_DistanceStart": 30, "Fog_DistanceEnd": 210,
        "Fog_NoiseMultiplyDistance": 0.6, "Fog_Color": [0.8, 0.88, 0.95, 0.5]}
GLOW = {"apply_Blooming": True, "BL_Threashold": 0.8, "BL_Intensity": 0.5, "BL_Saturation": 0.6}


@dataclass
class Weather:
    haze: dict = field(default_factory=lambda: dict(HAZE))
    glow: dict = field(default_factory=lambda: dict(GLOW))
    fog_volumes: List[FogVolume] = field(default_factory=list)
    wind: List[Wind] = field(default_factory=list)
    blowers: List[Blower] = field(default_factory=list)


@dataclass
class River:
    """Water across the whole land, its middle at z = centre(x). Deep water
    drowns (death volumes in the channel, blocks keep the walkers off it) and
    wants a bridge at bridge_x; shallow water is waded."""
    centre: Callable[[float], float]
    half: float = 1.9
    bank: float = 1.3
    depth: float = 1.3
    deep: bool = True
    bridge_x: Optional[float] = None
    bridge_widen: float = 1.5
    waves: Tuple[float, float] = (-12.0, 18.0)
    # A drawbridge instead of a fixed one: it stands raised until a dog or
    # the shepherd steps on its plate at (x, z) (see Builder.drawbridge).
    bridge_switch: Optional[Tuple[float, float]] = None
    # Walls along the deck's sides, so that a crowd crossing does not push
    # the outer sheep into the water (a drawbridge always has them).
    bridge_rails: bool = False
    # Low stone walls this long along both banks either side of the bridge:
    # they funnel the crowd onto the deck instead of into the water.
    bridge_wings: float = 0.0


@dataclass
class Lake:
    x: float
    z: float
    radius: float
    depth: float = 1.6
    deep: bool = True


@dataclass
class Area:
    name: str
    markers: List[Tuple[float, float]]
    respawn: Optional[Tuple[float, float]] = None


@dataclass
class Route:
    start: Tuple[float, float]
    areas: List[Area]
    goal: Tuple[float, float]
    speed: float = 1.8
    path_width: float = 2.0


@dataclass
class Cut:
    """At z on the walk the camera takes shot (a fields dict from watch(),
    glide(), follow() or circle())."""
    z: float
    shot: dict
    name: str = ""


@dataclass
class CameraPlan:
    height: float = 14.0
    back: float = 10.0
    fov: float = 45.0
    side: float = 0.0
    # The focus: strays this near the shepherd are framed while they fit in
    # the follow shot's picture (see CameraFocusController).
    stray_range: float = 18.0
    opening: Optional[dict] = None
    cuts: List[Cut] = field(default_factory=list)
    goal_view: bool = True


@dataclass
class Dog:
    breed: str = "DogCollie"
    offset: Tuple[float, float] = (2.5, -1.5)


@dataclass
class Group:
    x: float
    z: float
    count: int
    spread: float = 1.6


@dataclass
class Flock:
    start: int = 6
    near: List[Tuple[float, float]] = field(default_factory=list)
    strays: List[Tuple[float, float]] = field(default_factory=list)
    groups: List[Group] = field(default_factory=list)
    # Strays given by (offset from the walk, z): x is the walk's x at z plus
    # the offset. A sheep joins on its own from about 10 units off the
    # flock, so one that must be fetched stands 14 or more off the walk.
    strays_aside: List[Tuple[float, float]] = field(default_factory=list)
    seed: int = 11
    # Knots placed like strays_aside: a Group whose x is its offset from
    # the walk at its z.
    groups_aside: List["Group"] = field(default_factory=list)


ENEMY_KINDS = {
    # kind: (prefab, enemyType, body radius, fields)
    "weak": ("EnemyWeak", 0, 0.35, {"detectingRange": 12.0, "barkTolerance": 2, "eatPosition": [0, 0, 1.0]}),
    "middle": ("EnemyMiddle", 1, 0.5, {"detectingRange": 14.0, "barkTolerance": 3, "stunTime": 1.5,
                                       "eatPosition": [0, 0, 1.4]}),
    "strong": ("EnemyStrong", 2, 0.8, {"detectingRange": 13.0, "barkTolerance": 4, "stepbackDistance": 1.2,
                                       "eatPosition": [0, 0, 1.8]}),
}


@dataclass
class Enemy:
    """An enemy (or a pack of `pack`, spaced round the spot) waiting at
    (x, z); it leaves the land towards its side when barked off."""
    kind: str
    x: float
    z: float
    pack: int = 1
    fields: dict = field(default_factory=dict)


@dataclass
class Troll:
    """The troll's hand: woken where the walk crosses trigger_z, it strikes
    the spots (x, z, yaw) in turn."""
    trigger_z: float
    spots: List[Tuple[float, float, float]]
    blast_radius: float = 10.0
    loop: bool = True


@dataclass
class Door:
    """A wall across the land at z with a door on the walk; stepping on its
    plate, plate_back units before it, opens the door."""
    z: float
    half: float = 1.2
    plate_back: float = 3.4


@dataclass
class Scenery:
    seed: int = 5
    trees: int = 70
    tree_lane: float = 15.0
    # The tree prefabs to draw from (1 leafy, 2 pine, 3 apple); None: all three alike.
    tree_kinds: Optional[List[int]] = None
    rocks: List[Tuple[float, float]] = field(default_factory=list)
    flowers: int = 260
    # The four kinds the flowers are drawn from, alike (tufts twice by default).
    flower_kinds: List[str] = field(default_factory=lambda: ["GrassTuft", "GrassTuft", "Daisies", "PinkFlowers"])
    # A colour multiplied over a dressing kind's own ("Tree2", "Rock",
    # "PinkFlowers"...): pines darker in a forest, red rocks in a gorge.
    tints: dict = field(default_factory=dict)
    pens: bool = True


@dataclass
class Stage:
    number: int
    route: Route
    land: Land = field(default_factory=Land)
    palette: Palette = field(default_factory=Palette)
    sky: Sky = field(default_factory=Sky)
    weather: Weather = field(default_factory=Weather)
    waters: list = field(default_factory=list)
    camera: CameraPlan = field(default_factory=CameraPlan)
    dogs: List[Dog] = field(default_factory=lambda: [Dog()])
    flock: Flock = field(default_factory=Flock)
    threats: list = field(default_factory=list)
    scenery: Scenery = field(default_factory=Scenery)
    # A full bark's reach on strays; the flock hears half of it, which the
    # preview ring shows: 13 keeps a full ring under half the picture's width.
    barking_range: float = 13.0
    extras: List[Callable] = field(default_factory=list)


# --- shots ---------------------------------------------------------------------------
# Kinds: 1 stands still and turns after its target, 3 follows at an offset,
# 5 circles, 7 glides between two points watching. Blends ease (mode 3).

FOCUS = "cameraFocus"


def follow(height, back, fov=45.0, side=0.0, lead=1.0, transition=1.5):
    return {"controllType": 3, "cameraObj": FOCUS, "cameraOffset": [side, height, -back], "targetObj": FOCUS,
            "targetOffset": [0, 0, lead], "fieldOfView": fov, "transitionMode": 3, "transitionTime": transition}


def watch(position, fov=48.0, transition=2.0):
    """Stands at position (x, height above the land there, z) and turns after the flock."""
    return {"controllType": 1, "cameraPos": list(position), "targetObj": FOCUS, "targetOffset": [0, 0, 1.5],
            "fieldOfView": fov, "transitionMode": 3, "transitionTime": transition, "_ground": True}


def glide(start, end, time, fov=46.0, transition=2.0):
    return {"controllType": 7, "startCameraPos": list(start), "endCameraPos": list(end), "targetObj": FOCUS,
            "targetOffset": [0, 0, 2], "limitTime": time, "startFov": fov, "endFov": fov, "transitionMode": 3,
            "transitionTime": transition, "_ground": True}


def circle(radius_vector, angle, time, target="shepherd", fov=(45, 40), playable=False, lift=1.5):
    return {"controllType": 5, "targetObj": target, "targetOffset": [0, lift, 0],
            "startCameraPos": list(radius_vector), "rotateAxis": [0, 1, 0], "rotateAngle": angle,
            "limitTime": time, "startFov": fov[0], "endFov": fov[1], "lerpMode": 3, "playable": playable}


# The opening: a low turn round the shepherd with the sky behind him, which
# nobody may play through.
OPENING = circle([-10, 3.5, 8], 150, 5)


# --- building -----------------------------------------------------------------------

class Builder:
    """Builds one stage; extras get it to add their own objects."""

    def __init__(self, stage):
        self.stage = stage
        self.scene = kit.Scene()
        self.rng = random.Random(stage.scenery.seed)
        land = stage.land
        self.land = kit.Land(land.width, land.length, int(land.width * land.samples_per_unit) + 1,
                             int(land.length * land.samples_per_unit) + 1, self.height)
        r = stage.route
        self.walk = [r.start] + [m for a in r.areas for m in a.markers] + [r.goal]
        hills_rng = random.Random(land.seed)
        self.phase = [hills_rng.uniform(0, 6.28) for _ in range(4)]

    # --- the land ---
    def hills(self, x, z):
        s, p = self.stage.land, self.phase
        h = (math.sin(x * 0.11 + p[0] + 0.7) * math.cos(z * 0.07 + p[1] + 0.3)
             + 0.55 * math.sin((x * 0.6 + z) * 0.13 + p[2] + 2.1)
             + 0.27 * math.cos((x - z * 0.4) * 0.31 + p[3] + 0.4)) * s.hills
        h *= 0.35 + 0.65 * kit.smoothstep(s.lane, s.lane + 14.0, abs(x - self.walk_x(z)))
        side = max(0.0, abs(x) - s.side_start)
        h += s.side_rise * side * side
        for b in s.bumps:
            h += b.height * math.exp(-((x - b.x) ** 2 + (z - b.z) ** 2) / (b.radius * b.radius))
        return h

    def walk_x(self, z):
        """The walk's x where it crosses z (clamped to its ends)."""
        pts = self.walk
        if z <= pts[0][1]:
            return pts[0][0]
        for (ax, az), (bx, bz) in zip(pts, pts[1:]):
            if min(az, bz) <= z <= max(az, bz) and az != bz:
                return ax + (z - az) / (bz - az) * (bx - ax)
        return pts[-1][0]

    def water_surface(self):
        """The height of the stage's water (one level: it is one mirror)."""
        levels = [-w.depth * 0.3 for w in self.stage.waters]
        return round(min(levels), 2) if levels else None

    def height(self, x, z):
        h = self.hills(x, z)
        level = self.water_surface()
        if level is not None:
            # Hollows of the meadow stay above the water, which would show
            # through them as puddles.
            h = max(h, level + 0.12)
        for w in self.stage.waters:
            if isinstance(w, River):
                d = abs(z - w.centre(x))
                flat = kit.smoothstep(w.half + w.bank, w.half + w.bank + 6.0, d)
                bed = 1.0 - kit.smoothstep(w.half, w.half + w.bank, d)
                h = h * flat - w.depth * bed
            elif isinstance(w, Lake):
                d = math.hypot(x - w.x, z - w.z)
                flat = kit.smoothstep(w.radius, w.radius + 6.0, d)
                bed = 1.0 - kit.smoothstep(w.radius * 0.6, w.radius, d)
                h = h * flat - w.depth * bed
        for e in self.stage.land.edges:
            along = kit.smoothstep(e.z0 - 1.0, e.z0 + 1.0, z) * (1.0 - kit.smoothstep(e.z1 - 1.0, e.z1 + 1.0, z))
            h -= e.drop * kit.smoothstep(e.at, e.at + 1.2, e.side * x) * along
        return h

    def ground(self, x, z, lift=0.0):
        return self.land.ground(x, z, lift)

    def add(self, obj):
        return self.scene.add(obj)

    def across(self, name, z, size, components, oid=None, lift=1.0):
        """A trigger box across the walk where it crosses z, turned square to it."""
        x = self.walk_x(z)
        dx = self.walk_x(z + 1.0) - self.walk_x(z - 1.0)
        yaw = round(math.degrees(math.atan2(dx, 2.0)), 1)
        return self.add(kit.volume(name, self.ground(x, z, lift), list(size), components,
                                   rotation=[0, yaw, 0] if abs(yaw) > 0.5 else None, oid=oid))

    def near_walk(self, x, z, margin):
        return kit.distance_to_path(self.walk, x, z) < margin

    def near_water(self, x, z, margin):
        for w in self.stage.waters:
            if isinstance(w, River) and abs(z - w.centre(x)) < w.half + w.bank + margin:
                return True
            if isinstance(w, Lake) and math.hypot(x - w.x, z - w.z) < w.radius + margin:
                return True
        return False

    # --- the whole stage ---
    def build(self):
        s = self.stage
        clear, perfect = SCORES[s.number]
        placed = len(self.sheep_places())
        if placed < perfect:
            raise ValueError("stage %d places %d sheep; a perfect needs %d" % (s.number, placed, perfect))
        self.system()
        self.cameras()
        for o in kit.stage_managers():
            self.add(o)
        self.ground_and_waters()
        self.route(clear, perfect)
        self.actors()
        self.threats()
        self.weather()
        self.dressing()
        kit.stage_interface(self.scene)
        for extra in s.extras:
            extra(self)
        return self.scene

    def system(self):
        sky = self.stage.sky
        objs = kit.system_objects(list(sky.sun))
        light = objs[2]["components"][0]
        light.update({"color": sky.sun_colour, "intensity": sky.sun_intensity})
        for o in objs:
            self.add(o)
        settings = kit.render_settings(sky.ambient_intensity, sky.rotation, sky.shadow_distance)
        settings["components"][0].update({"ambientSkyColor": sky.ambient_sky, "ambientGroundColor": sky.ambient_ground,
                                          "skyTopColor": sky.top, "skyHorizonColor": sky.horizon,
                                          "skyGroundColor": sky.ground})
        self.add(settings)

    # --- camera ---
    def shot_fields(self, fields, at_z):
        """Ground-relative positions of a shot made at the walk's point at z."""
        f = dict(fields)
        if f.pop("_ground", False):
            for key in ("cameraPos", "startCameraPos", "endCameraPos"):
                if key in f:
                    x, up, z = f[key]
                    f[key] = self.ground(x, z, up)
        return f

    def cameras(self):
        s, c = self.stage, self.stage.camera
        sx, sz = s.route.start
        table = [("shotOpening", "ShotOpening", c.opening or OPENING),
                 ("shotFollow", "ShotFollow", follow(c.height, c.back, c.fov, c.side))]
        volumes = []
        for n, cut in enumerate(c.cuts):
            sid = "shot%s" % (cut.name or str(n + 1))
            table.append((sid, "Shot%s" % (cut.name or str(n + 1)), self.shot_fields(cut.shot, cut.z)))
            volumes.append(("CameraVolume%s" % (cut.name or str(n + 1)), cut.z, sid))
        if c.goal_view:
            gx, gz = s.route.goal
            table.append(("shotGoal", "ShotGoal", self.shot_fields(glide(
                (gx - 9, 6.5, gz - 14), (gx + 7, 5.5, gz - 13), 8, fov=50, transition=2.5), gz)))
            volumes.append(("CameraVolumeGoal", self.goal_volume_z(), "shotGoal"))
        camera = self.add(kit.main_camera(self.ground(sx, sz - 12, c.height), [50, 0, 0], c.fov, 250,
                                          ["shotOpening", "shotFollow"]))
        camera["components"].append(kit.graphic_manager(s.weather.haze, s.weather.glow))
        self.add({"id": FOCUS, "name": "CameraFocus", "position": self.ground(sx, sz),
                  "components": [{"type": "CameraFocusController", "shephard": "shepherd",
                                  "strayRange": c.stray_range, "shotHeight": c.height, "shotBack": c.back,
                                  "shotSide": c.side, "shotFov": c.fov}]})
        for o in kit.shots(table):
            self.add(o)
        for name, z, sid in volumes:
            self.across(name, z, (16, 3, 2), [{"type": "CameraCollisionController", "cameraControllObjects": [sid]}])

    # --- ground and water ---
    def ground_and_waters(self):
        s, p = self.stage, self.stage.palette
        ground = self.land.ground_object(self.walk, s.route.path_width)
        ground["components"][0]["color"] = p.grass
        ground["components"][1].update({"grass": p.grass, "grassPatch": p.grass_patch, "dirt": p.dirt,
                                        "soil": p.soil})
        painter = ground["components"][1]
        if p.rock_slope > 0:
            painter.update({"rock": p.rock, "rockSlope": p.rock_slope,
                            "strata": p.strata or mix_hex(mix_hex(p.rock, p.soil, 0.35), "#000000", 0.12)})
        if s.land.edges:
            # The drops' floors lie at least the shallowest drop down.
            fog = s.weather.haze.get("Fog_Color", HAZE["Fog_Color"])
            painter.update({"floorDepth": round(0.5 * min(e.drop for e in s.land.edges), 2),
                            "scree": p.scree or mix_hex(p.rock, p.soil, 0.4),
                            "haze": "#%02x%02x%02x" % tuple(int(round(255 * min(max(v, 0.0), 1.0))) for v in fog[:3])})
        self.add(ground)
        self.waves_made = False
        for n, w in enumerate(s.waters):
            if isinstance(w, River):
                self.river(n, w)
            elif isinstance(w, Lake):
                self.lake(n, w)
        for n, e in enumerate(s.land.edges):
            self.edge(n, e)

    def water_manager(self, level):
        if getattr(self, "water_level", None) is not None:
            return
        self.water_level = level
        p = self.stage.palette
        look = {"deepWaterColor": list(p.deep_water), "shallowWaterColor": list(p.shallow_water)}
        self.add({"name": "WaterSurfaceManager", "components": [dict(
            {"type": "WaterSurfaceManager", "subCamera": "reflectionCamera", "mat_ActiveWaterSurface": "WaterSurface",
             "mat_PassiveWaterSurface": "WaterPassive", "surfacePosition": [0, level, 0]})],
            "children": [{"id": "reflectionCamera", "name": "ReflectionCamera", "active": False, "components": [
                {"type": "Camera", "depth": -1, "cullingMask": REFLECTION_MASK, "renderShadows": False},
                {"type": "SubCameraController"}]}]})
        self.water_look = look

    def passive_water(self, name, x, z, half_x, half_z):
        self.add({"name": name, "layer": WATER_LAYER, "position": [round(x, 2), self.water_level, round(z, 2)],
                  "scale": [round(half_x / 5, 3), 1, round(half_z / 5, 3)], "components": [
                      {"type": "MeshRenderer", "mesh": "Water/Surface", "materials": ["WaterPassive"],
                       "castShadows": False, "receiveShadows": False},
                      dict({"type": "PassiveWaterSurfaceController"}, **self.water_look)]})

    def active_water(self, name, x, z, half_x, half_z):
        # One stretch of the stage's water ripples behind whoever wades.
        self.waves_made = True
        self.add({"name": name, "layer": WATER_LAYER, "position": [round(x, 2), self.water_level, round(z, 2)],
                  "scale": [round(half_x, 3), 1, round(half_z, 3)], "components": [
                      {"type": "BoxCollider", "isTrigger": True, "size": [2, 0.9, 2], "center": [0, -0.3, 0]},
                      dict({"type": "ActiveWaterSurfaceController"}, **self.water_look)]})

    def river(self, n, w):
        tag = "River%d" % (n + 1) if n else "River"
        width = self.stage.land.width
        self.water_manager(self.water_surface())
        step = 4.0
        for k in range(int(width / step)):
            x = -width / 2 + (k + 0.5) * step
            zc = round(w.centre(x), 2)
            yaw = round(math.degrees(math.atan2(w.centre(x + 1) - w.centre(x - 1), 2.0)), 1)
            if w.deep:
                # The channel may not be walked: blocks keep the mesh on the
                # banks, and whatever falls in is lost.
                self.add({"name": "%sBlock%02d" % (tag, k), "position": [x, -w.depth + 0.35, zc],
                          "rotation": [0, -yaw, 0], "components": [
                              {"type": "Geometry", "shape": "box", "size": [step + 0.6, 0.9, 2 * w.half + 1.4],
                               "walkable": False, "visible": False}]})
                if w.bridge_x is not None and abs(x - w.bridge_x) < step:
                    continue
                self.add({"name": "%sDeath%02d" % (tag, k), "position": [x, -w.depth + 0.05, zc],
                          "rotation": [0, -yaw, 0], "components": [
                              {"type": "BoxCollider", "isTrigger": True, "size": [step + 0.2, 0.9, 2 * w.half + 0.4]},
                              {"type": "DeathCollisionController"}]})
        if w.bridge_x is not None and w.bridge_switch is not None:
            self.drawbridge(tag, w)
        elif w.bridge_x is not None:
            bz = w.centre(w.bridge_x)
            half_length = w.half + w.bank + 0.9
            scale = round(half_length / 3.0, 2)
            self.add({"name": tag + "BridgeWalk", "layer": kit.GROUND_LAYER, "position": [w.bridge_x, -0.06, round(bz, 2)],
                      "components": [{"type": "Geometry", "shape": "box",
                                      "size": [2.0 * w.bridge_widen, 0.12, round(2 * half_length + 0.4, 2)],
                                      "visible": False, "collider": True}]})
            self.add({"prefab": "Bridge", "name": tag + "Bridge", "position": [w.bridge_x, 0.02, round(bz - 3.0 * scale, 2)],
                      "scale": [w.bridge_widen, 1, scale]})
            if w.bridge_rails:
                self.bridge_rails(tag, w.bridge_x, bz, 2.0 * w.bridge_widen, 2 * half_length + 0.4)
            if w.bridge_wings > 0:
                self.bridge_wings(tag, w, 2.0 * w.bridge_widen)
        half_z = round((2 * w.half + 2 * w.bank + 5.0) / 2, 2)
        x0, x1 = w.waves
        zc = (w.centre(x0) + w.centre(x1)) / 2
        if not self.waves_made:
            self.active_water(tag, (x0 + x1) / 2, zc, (x1 - x0) / 2, half_z)
        else:
            self.passive_water(tag + "Middle", (x0 + x1) / 2, zc, (x1 - x0) / 2, half_z)
        for name, a, b in ((tag + "West", -width / 2 - 1, x0), (tag + "East", x1, width / 2 + 1)):
            mid = (a + b) / 2
            self.passive_water(name, mid, w.centre(mid), (b - a) / 2, half_z + 1.5)

    def bridge_rails(self, tag, x, z, width, length):
        # From below the deck's edge to above a sheep's back: one pressed to
        # the side may neither slip under nor climb over.
        for side, name in ((-1, "West"), (1, "East")):
            self.add({"name": "%sBridgeRail%s" % (tag, name), "position": [round(x + side * (width / 2 + 0.1), 2), -0.35, round(z, 2)],
                      "components": [{"type": "Geometry", "shape": "box", "size": [0.2, 1.7, round(length, 2)],
                                      "walkable": False, "visible": False},
                                     {"type": "BoxCollider", "size": [0.2, 1.7, round(length, 2)]}]})

    def bridge_wings(self, tag, w, width):
        inner = width / 2 + 0.15
        for bank, bank_name in ((-1, "Near"), (1, "Far")):
            for side, side_name in ((-1, "West"), (1, "East")):
                x = w.bridge_x + side * (inner + w.bridge_wings / 2)
                z = w.centre(x) + bank * (w.half + w.bank * 0.6)
                yaw = math.degrees(math.atan2(w.centre(x + 1) - w.centre(x - 1), 2.0))
                self.add({"name": "%sWing%s%s" % (tag, bank_name, side_name), "position": self.ground(x, z, 0.35),
                          "rotation": [0, round(-yaw, 1), 0], "components": [
                              {"type": "Geometry", "shape": "box", "size": [round(w.bridge_wings, 2), 0.8, 0.45],
                               "walkable": False, "color": "#a3a096"},
                              {"type": "BoxCollider", "size": [round(w.bridge_wings, 2), 0.8, 0.45]}]})

    def drawbridge(self, tag, w):
        """A bridge hinged on the near bank that swings down once a dog or
        the shepherd steps on its plate, and stays down. While it is up the
        deck is cut out of the walkable mesh and has no floor; the shepherd
        waits at the bank."""
        bz = w.centre(w.bridge_x)
        half_length = w.half + w.bank + 0.9
        scale = round(half_length / 3.0, 2)
        hinge = round(bz - 3.0 * scale, 2)
        width = 2.0 * w.bridge_widen
        lid = tag[0].lower() + tag[1:]
        self.add({"id": lid + "Deck", "name": tag + "BridgeWalk", "layer": kit.GROUND_LAYER,
                  "position": [w.bridge_x, -0.06, round(bz, 2)], "components": [
                      {"type": "Geometry", "shape": "box", "size": [width, 0.12, round(2 * half_length + 0.4, 2)],
                       "visible": False},
                      # The floor reaches past the walkable deck, so that a sheep at its edge still stands on it.
                      {"type": "BoxCollider", "size": [width + 0.8, 0.12, round(2 * half_length + 0.4, 2)]}]})
        self.add({"id": lid + "Cut", "name": tag + "BridgeCut", "position": [w.bridge_x, 0.44, round(bz, 2)],
                  "components": [{"type": "NavMeshObstacle", "size": [width + 0.4, 1.0, round(2 * half_length - 1.0, 2)]}]})
        self.add({"prefab": "Bridge", "id": lid + "Bridge", "name": tag + "Bridge", "position": [w.bridge_x, 0.02, hinge],
                  "scale": [w.bridge_widen, 1, scale]})
        self.bridge_rails(tag, w.bridge_x, bz, width, 2 * half_length + 0.4)
        if w.bridge_wings > 0:
            self.bridge_wings(tag, w, width)
        sx, sz = w.bridge_switch
        self.add({"name": tag + "BridgeSwitchPlate", "position": self.ground(sx, sz), "scale": [1.2, 1, 1.2],
                  "components": [{"type": "SwitchPlate", "gimmick": lid + "Switch", "top": lid + "Plate/top"}],
                  "children": [{"prefab": "SwitchPlate", "id": lid + "Plate"}]})
        self.add(kit.volume(tag + "BridgeSwitch", self.ground(sx, sz, 1.0), [1.6, 2, 1.6], [
            {"type": "BridgeController", "bridgeType": 0, "bridgeGraphicObject": lid + "Bridge/graphic",
             "bridgeCollision": lid + "Deck", "navDeleteCollision": lid + "Cut", "movingAngle": [-72, 0, 0],
             "animationLength": 1.6}], oid=lid + "Switch"))

    def lake(self, n, w):
        tag = "Lake%d" % (n + 1)
        self.water_manager(self.water_surface())
        if w.deep:
            self.add({"name": tag + "Block", "position": [w.x, -w.depth + 0.4, w.z], "components": [
                {"type": "Geometry", "shape": "box", "size": [w.radius * 1.4, 0.9, w.radius * 1.4],
                 "walkable": False, "visible": False}]})
            self.add({"name": tag + "Death", "position": [w.x, -w.depth + 0.1, w.z], "components": [
                {"type": "BoxCollider", "isTrigger": True, "size": [w.radius * 1.3, 0.9, w.radius * 1.3]},
                {"type": "DeathCollisionController"}]})
        half = w.radius + 2.0
        if not self.waves_made:
            self.active_water(tag, w.x, w.z, half, half)
        else:
            self.passive_water(tag, w.x, w.z, half, half)

    def edge(self, n, e):
        width = self.stage.land.width
        far = width / 2 + 2.0
        near = e.at + 1.6
        x = e.side * (near + far) / 2
        self.add({"name": "EdgeDeath%02d" % (n + 1), "position": [round(x, 2), -e.drop + 0.6, (e.z0 + e.z1) / 2],
                  "components": [{"type": "BoxCollider", "isTrigger": True,
                                  "size": [round(far - near, 2), 1.6, e.z1 - e.z0]},
                                 {"type": "DeathCollisionController"}]})

    # --- route ---
    def goal_volume_z(self):
        # The walk ends at the last route marker: the volume stands on it,
        # the goal point (where the flock gathers) beyond.
        return self.stage.route.areas[-1].markers[-1][1]

    def route(self, clear, perfect):
        r = self.stage.route
        area_ids = []
        for a, ar in enumerate(r.areas):
            aid = "area%d" % a
            area_ids.append(aid)
            respawn = ar.respawn or ar.markers[0]
            self.add(kit.area(aid, ar.name, [self.ground(x, z) for x, z in ar.markers], self.ground(*respawn)))
        self.add({"name": "AreaManager", "components": [
            {"type": "AreaManager", "areas": area_ids, "shephard": "shepherd", "sheepAmountForClear": clear,
             "sheepAmountForPerfect": perfect}]})
        # Before each area's last marker, the next area opens and the one
        # before goes off.
        for a in range(1, len(r.areas)):
            prev = r.areas[a - 1].markers
            z = prev[-1][1] - 2.0 if len(prev) < 2 else (prev[-2][1] + prev[-1][1]) / 2 + 0.5 * (prev[-1][1] - prev[-2][1])
            c = {"type": "AreaCollisionController", "enable": True, "enableArea": area_ids[a], "getNewPathes": True}
            if a >= 2:
                c.update({"disable": True, "disableArea": area_ids[a - 2]})
            self.across("AreaVolume%s" % r.areas[a].name, z, (14, 3, 2), [c])
        gx, gz = r.goal
        gv = self.goal_volume_z()
        self.add({"id": "goalPoint", "name": "GoalPoint", "position": self.ground(gx, gz)})
        self.add({"prefab": "GoalHighlight", "id": "goalHighlight", "name": "GoalHighlight",
                  "position": self.ground(gx, gz - 1.0, 0.06)})
        self.add(kit.volume("GoalVolume", self.ground(self.walk_x(gv), gv, 1.0), [8, 3, 2],
                            [{"type": "GoalCollisionController", "goalPath": "goalPoint", "goalEffect": "goalHighlight"}]))

    # --- actors ---
    def actors(self):
        s = self.stage
        self.add(kit.marker_template())
        self.add({"id": "preview", "prefab": "PathMarker", "name": "PreviewMarker"})
        sx, sz = s.route.start
        self.add(kit.shepherd(self.ground(sx, sz), s.route.speed, 40))
        ids = []
        for n, d in enumerate(s.dogs):
            did = "dog" if n == 0 else "dog%d" % (n + 1)
            ring = "dogRing" if n == 0 else "dogRing%d" % (n + 1)
            ox, oz = d.offset
            dog = kit.dog(self.ground(sx + ox, sz + oz), ring=ring, oid=did, name="Dog" if n == 0 else "Dog%d" % (n + 1))
            dog["children"][0]["prefab"] = d.breed
            ids.append(did)
            self.add(dog)
        manager = kit.dog_manager(preview="preview")
        manager["components"][0].update({"dogList": ids, "barkingRange": s.barking_range})
        self.add(manager)
        self.add(kit.flock())
        rng = random.Random(s.flock.seed)
        for n, (x, z) in enumerate(self.sheep_places()):
            self.add(kit.sheep("Sheep%02d" % (n + 1), self.ground(x, z), rng.uniform(0, 360)))

    def sheep_places(self):
        f = self.stage.flock
        sx, sz = self.stage.route.start
        out = []
        # Round the shepherd, in two loose rings.
        for k in range(f.start):
            ring = 1.9 if k < 6 else 3.2
            count = min(f.start, 6) if k < 6 else f.start - 6
            a = (k % 6 if k < 6 else k - 6) / max(count, 1) * 2 * math.pi + (0.3 if k >= 6 else 0.0)
            out.append((round(sx + ring * math.cos(a), 2), round(sz + ring * math.sin(a), 2)))
        out += list(f.near)
        out += list(f.strays)
        out += [(round(self.walk_x(z) + dx, 2), z) for dx, z in f.strays_aside]
        for g in f.groups:
            for k in range(g.count):
                a = k * 2.399963
                r = g.spread * math.sqrt((k + 0.5) / g.count)
                out.append((round(g.x + r * math.cos(a), 2), round(g.z + r * math.sin(a), 2)))
        for g in f.groups_aside:
            out += self.knot(self.walk_x(g.z) + g.x, g.z, g.count, g.spread)
        return out

    @staticmethod
    def knot(x, z, count, spread):
        """count places round (x, z) in a sunflower spiral of radius spread."""
        out = []
        for k in range(count):
            a = k * 2.399963
            r = spread * math.sqrt((k + 0.5) / count)
            out.append((round(x + r * math.cos(a), 2), round(z + r * math.sin(a), 2)))
        return out

    # --- threats ---
    def threats(self):
        enemies = [t for t in self.stage.threats if isinstance(t, Enemy)]
        if enemies:
            self.add({"name": "EnemyManager", "components": [{"type": "EnemyManager"}]})
        count = 0
        for t in enemies:
            for k in range(t.pack):
                count += 1
                a = k * 2.1
                x = t.x + (1.6 * math.cos(a) if t.pack > 1 else 0.0)
                z = t.z + (1.6 * math.sin(a) if t.pack > 1 else 0.0)
                self.enemy(count, t, x, z)
        for n, t in enumerate(x for x in self.stage.threats if isinstance(x, Troll)):
            self.troll(n, t)
        for n, t in enumerate(x for x in self.stage.threats if isinstance(x, Door)):
            self.door(n, t)

    def enemy(self, n, t, x, z):
        prefab, kind, radius, defaults = ENEMY_KINDS[t.kind]
        name = "%s%02d" % ({"weak": "Fox", "middle": "Wolf", "strong": "Bear"}[t.kind], n)
        eid = "enemy%02d" % n
        model = eid + "Model"
        # It waits facing the walk and leaves by the nearer side of the land.
        side = 1.0 if x >= self.walk_x(z) else -1.0
        exit_id = eid + "Exit"
        self.add({"id": exit_id, "name": name + "Exit", "position": self.ground(side * (self.stage.land.width / 2 + 4), z)})
        controller = dict({"type": "EnemyController", "enemyType": kind, "breakUpPath": exit_id,
                           "holdingTransform": model + "/mouth", "modelRenderer": model + "/body",
                           "pathTemplete": "markerTemplete"}, **dict(defaults, **t.fields))
        self.add({"id": eid, "name": name, "layer": 14, "position": self.ground(x, z), "rotation": [0, -90 * side, 0],
                  "components": [
                      {"type": "NavMeshAgent", "updatePosition": False},
                      {"type": "Animator", "controller": "Enemy"},
                      {"type": "SphereCollider", "radius": radius, "center": [0, radius, 0]},
                      {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                      {"type": "GroundFollower"},
                      controller],
                  "children": [{"prefab": prefab, "id": model}]})

    def troll(self, n, t):
        patterns = []
        tag = "troll%d" % n if n else "troll"
        for k, (x, z, yaw) in enumerate(t.spots):
            tid = "%sTarget%d" % (tag, k)
            self.add({"id": tid, "name": "TrollTarget%d" % k, "position": self.ground(x, z), "rotation": [0, yaw, 0]})
            patterns.append({"startIn": 0.5, "target": tid, "blastRadius": t.blast_radius, "targetingSpeed": 1,
                             "waitAttackIn": 0.5, "attackSpeed": 1, "attackPower": 2000, "waitRetreatIn": 0.5,
                             "retreatSpeed": 1})
        self.across("TrollVolume", t.trigger_z, (24, 3, 2), [
            {"type": "TrollController", "attackPatterns": patterns, "loop": t.loop, "trollArmAnimator": tag + "Arm",
             "foreShadow": {"redPoint": tag + "Shadow", "yellowCircle": tag + "Shadow/yellowCircle"}}], oid=tag)
        x, z, _ = t.spots[0]
        self.add({"id": tag + "Holder", "name": "TrollHandHolder", "position": self.ground(x, z), "children": [
            {"id": tag + "Arm", "name": "TrollArm", "components": [{"type": "Animator", "controller": "TrollHand"}],
             "children": [{"prefab": "TrollHand"}]},
            {"prefab": "TrollForeShadow", "id": tag + "Shadow", "position": [0, 0.02, 0]}]})

    def door(self, n, t):
        width = self.stage.land.width
        x0 = self.walk_x(t.z)
        wall_y = self.ground(x0, t.z)[1]
        tag = "door%d" % n if n else "door"
        for side in (-1, 1):
            inner = t.half + 0.35
            edge = width / 2 + 1.0
            length = edge - side * x0 - inner if side > 0 else edge + x0 - inner
            cx = x0 + side * (inner + length / 2)
            self.add({"name": "Wall%d%s" % (n, "West" if side < 0 else "East"), "position": [round(cx, 2), wall_y + 0.7, t.z],
                      "components": [{"type": "Geometry", "shape": "box", "size": [round(length, 2), 1.4, 0.7],
                                      "walkable": False, "color": "#a3a096"}]})
        self.add({"prefab": "Door", "id": tag, "name": "Door%d" % n, "position": [x0, wall_y, t.z]})
        self.add({"id": tag + "Block", "name": "DoorBlock%d" % n, "position": [x0, wall_y + 0.75, t.z], "components": [
            {"type": "BoxCollider", "size": [2 * t.half + 0.2, 1.5, 0.4]},
            {"type": "NavMeshObstacle", "size": [2 * t.half + 0.2, 1.5, 0.4]}]})
        px = self.walk_x(t.z - t.plate_back)
        self.add({"name": "DoorSwitchPlate%d" % n, "position": self.ground(px, t.z - t.plate_back), "scale": [1.2, 1, 1.2],
                  "components": [{"type": "SwitchPlate", "gimmick": tag + "Switch", "top": tag + "Plate/top"}],
                  "children": [{"prefab": "SwitchPlate", "id": tag + "Plate"}]})
        self.add(kit.volume("DoorSwitch%d" % n, self.ground(x0, t.z, 1.0), [5, 3, 9], [
            {"type": "DoorController", "doorType": 2, "doorGraphicObject": tag + "/graphic", "doorCollision": tag + "Block",
             "movingVector": [0, 1.7, 0], "animationLength": 0.8}], oid=tag + "Switch"))

    # --- weather ---
    def weather(self):
        w = self.stage.weather
        for n, f in enumerate(w.fog_volumes):
            self.add(kit.volume("FogVolume%d" % (n + 1), self.ground(f.x, f.z, 1.0), list(f.size),
                                [dict({"type": "FogCollisionController"}, **f.fog)]))
        for n, z in enumerate(w.wind):
            zone = kit.volume("WindZone%d" % (n + 1), self.ground(z.x, z.z, 1.0), list(z.size),
                              [{"type": "WindController", "windVector": list(z.vector)}])
            zone["children"] = [self.wind_streaks(z)]
            self.add(zone)
            if z.calm_z is not None:
                self.add(kit.volume("CalmZone%d" % (n + 1), self.ground(z.x, z.calm_z, 1.0), [z.size[0] + 10, 3, 2],
                                    [{"type": "WindController", "windVector": [0, 0, 0]}]))
        for n, b in enumerate(w.blowers):
            yaw = math.radians(b.yaw)
            dx, dz = math.sin(yaw), math.cos(yaw)
            self.add({"prefab": "Blower", "name": "Blower%d" % (n + 1), "position": self.ground(b.x, b.z, -0.02),
                      "rotation": [0, b.yaw, 0], "scale": [1.5, 1.5, 1.5]})
            self.add({"name": "BlowerStreaks%d" % (n + 1), "position": self.ground(b.x + 1.2 * dx, b.z + 1.2 * dz, 1.2),
                      "rotation": [0, b.yaw - 90, -90], "components": [{"type": "ParticleSystem", "effect": "BlowerStream"}]})
            reach = 0.8 + b.length / 2
            self.add(kit.volume("BlowerStream%d" % (n + 1), self.ground(b.x + reach * dx, b.z + reach * dz, 1.0),
                                [b.length, 3, b.width], [{"type": "BlowingSheep"}], rotation=[0, b.yaw, 0]))

    def wind_streaks(self, z):
        """The streaks start at the zone's upwind side and fly with its wind
        (the effect blows along its own +y)."""
        vx, _, vz = z.vector
        if abs(vz) <= abs(vx) and vx >= 0:
            position, rotation = [-z.size[0] / 2 - 1.0, -0.3, 0], [0, 0, -90]
        elif abs(vz) <= abs(vx):
            position, rotation = [z.size[0] / 2 + 1.0, -0.3, 0], [0, 0, 90]
        else:
            side = 1.0 if vz >= 0 else -1.0
            position, rotation = [0, -0.3, -side * (z.size[2] / 2 + 1.0)], [side * 90, 0, 0]
        return {"name": "WindStreaks", "position": position, "rotation": rotation,
                "components": [{"type": "ParticleSystem", "effect": "Wind"}]}

    # --- dressing ---
    def dressing(self):
        s, rng = self.stage.scenery, self.rng
        land = self.stage.land
        xh, zh = land.width / 2 - 1, land.length / 2 - 1
        n = 0
        for _ in range(s.trees * 6):
            x, z = rng.uniform(-xh, xh), rng.uniform(-zh, zh)
            if (abs(x - self.walk_x(z)) < s.tree_lane + rng.uniform(0, 8) or self.near_water(x, z, 1.5)
                    or self.beyond_edge(x, z)):
                continue
            n += 1
            kind = rng.choice(s.tree_kinds) if s.tree_kinds else rng.randint(1, 3)
            self.add(tinted({"prefab": "Tree%d" % kind, "name": "Tree%03d" % n, "position": self.ground(x, z, -0.05),
                             "rotation": [0, round(rng.uniform(0, 360), 1), 0],
                             "scale": [round(rng.uniform(0.85, 1.25), 2)] * 3}, s.tints))
            if n >= s.trees:
                break
        for o in kit.rocks(self.land, s.rocks, 0.9, 0.1, 47, 1.4, blocked=lambda x, z: not self.near_water(x, z, 0)):
            self.add(tinted(o, s.tints))
        if s.pens:
            sx, sz = self.stage.route.start
            gx, gz = self.stage.route.goal
            self.fence("FoldWest", sx - 6, sz - 6, sx - 6, sz + 6)
            self.fence("FoldEast", sx + 6, sz - 6, sx + 6, sz + 6)
            self.fence("FoldBack", sx - 6, sz - 6, sx + 6, sz - 6)
            self.fence("PenWest", gx - 6, gz - 3, gx - 6, gz + 5)
            self.fence("PenEast", gx + 6, gz - 3, gx + 6, gz + 5)
            self.fence("PenBack", gx - 6, gz + 5, gx + 6, gz + 5)
        for o in kit.flowers(self.land, rng, s.flowers * 4, (-xh + 9, xh - 9), (-zh, zh),
                             lambda x, z: self.near_walk(x, z, 1.6) or self.near_water(x, z, 0.3)
                             or self.beyond_edge(x, z), s.flowers, s.flower_kinds):
            self.add(tinted(o, s.tints))

    def beyond_edge(self, x, z):
        return any(e.z0 - 1 <= z <= e.z1 + 1 and e.side * x > e.at - 1.0 for e in self.stage.land.edges)

    def fence(self, name, x0, z0, x1, z1):
        length = math.hypot(x1 - x0, z1 - z0)
        count = max(1, int(round(length / 2.0)))
        yaw = math.degrees(math.atan2(x1 - x0, z1 - z0)) - 90.0
        for k in range(count):
            t = (k + 0.5) / count
            x, z = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
            self.add({"prefab": "Fence", "name": "%s%02d" % (name, k), "position": self.ground(x, z, -0.02),
                      "rotation": [0, round(yaw, 1), 0]})
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        self.add({"name": name + "Block", "position": self.ground(cx, cz, 0.5), "rotation": [0, round(yaw, 1), 0],
                  "components": [{"type": "Geometry", "shape": "box", "size": [round(length, 2), 1.0, 0.3],
                                  "walkable": False, "visible": False}]})


def mix_hex(a, b, t):
    """The colour t of the way from "#rrggbb" a to b."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(int(round(x + (y - x) * t)) for x, y in zip(ca, cb))


def tinted(obj, tints):
    """obj with its prefab's tint from tints (by the prefab's name, or its
    name without the number: "Rock" for every rock)."""
    kind = obj.get("prefab")
    if kind is None:
        return obj
    tint = tints.get(kind, tints.get(kind.rstrip("0123456789")))
    if tint is not None:
        obj["overrides"] = {"MeshRenderer": {"materials": [tint]}}
    return obj


def build(stage):
    """The stage's builder, its scene built."""
    b = Builder(stage)
    b.build()
    return b


def main(script, stage):
    b = build(stage)
    name = "Stage%02d" % stage.number
    print("wrote", b.scene.write(kit.scene_path(script, name)), len(b.scene.objects), "objects")
    return b
