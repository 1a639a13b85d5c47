#!/usr/bin/env python3
"""Writes assets/scenes/GimmickCheck.json: a short walk that shows each
moving gimmick working from start to end.

The shepherd leads a small flock up a meadow. A wind zone drifts the sheep
sideways until a calm zone clears it, and a blower across the walk pushes
them along its axis. A chasm cuts the meadow: its bridge stands raised, and
the shepherd waits at its near end until a dog stands on the switch plate
beside it; the bridge swings down and everyone plans across it. Beyond, a
wall with a sliding door: the door opens while anyone stands in its volume
(the shepherd first, then his flock) and closes behind them. The goal's
fold lies past the door.

Run python3 tools/stages/gimmick_check.py from the repository root; the
result is committed."""

import kit

OUT = kit.scene_path(__file__, "GimmickCheck")

# --- the land ------------------------------------------------------------------
WIDTH, LENGTH = 40.0, 110.0          # x in [-20, 20], z in [-55, 55]
COLUMNS, ROWS = 81, 221              # two samples per unit
CHASM_NEAR, CHASM_FAR = 0.0, 6.0     # the chasm's edges along z
CHASM_DEPTH = 3.0
BRIDGE_SCALE = 1.25                  # the deck model is 6 long and 2 wide
BRIDGE_HINGE_Z = CHASM_NEAR - 0.75
BRIDGE_LENGTH = 6.0 * BRIDGE_SCALE
BRIDGE_WIDTH = 2.0 * BRIDGE_SCALE
BRIDGE_RAISED = [-72, 0, 0]          # the swing: the far end up
WALL_Z = 22.0                        # the wall with the door
DOOR_HALF = 1.2                      # half the door's opening


def height(x, z):
    # A gentle swell, and the chasm with steep walls no one climbs.
    h = 0.15 * kit.smoothstep(-55.0, 55.0, z) + 0.08 * (x / 20.0) ** 2
    inside = kit.smoothstep(CHASM_NEAR - 0.4, CHASM_NEAR + 0.4, z) * (1.0 - kit.smoothstep(CHASM_FAR - 0.4, CHASM_FAR + 0.4, z))
    return h - CHASM_DEPTH * inside


LAND = kit.Land(WIDTH, LENGTH, COLUMNS, ROWS, height)
ground = LAND.ground

# --- the route -----------------------------------------------------------------
SHEPHERD_START = (0.0, -46.0)
ROUTE = [(0.0, -38.0), (0.0, -28.0), (0.0, -18.0), (0.0, -9.0), (0.0, -2.2),     # to the raised bridge
         (0.0, 9.0), (0.0, 18.5),                                               # across it, to the door
         (0.0, 26.0), (0.0, 34.0), (0.0, 40.0)]                                 # through it, to the goal
DIRT_PATH = [SHEPHERD_START] + ROUTE + [(0.0, 46.0)]
GOAL_VOLUME = (0.0, 40.0)
GOAL_POINT = (0.0, 45.0)

# Gimmicks.
WIND_ZONE = (0.0, -28.0, [14, 3, 8])      # centre x, z, size
WIND = [1.6, 0, 0]
CALM_ZONE = (0.0, -20.5, [24, 3, 2])
BLOWER_AT = (-6.0, -12.0)                 # faces +x, across the walk
BLOWER_VOLUME = [8, 3, 3]                 # along its axis, up, across
BRIDGE_SWITCH = (6.0, -3.0)
DOOR_VOLUME = (0.0, WALL_Z, [5, 3, 9])

SHEEP = [(-1.4, -44.5), (1.4, -44.5), (-0.8, -48.0), (0.9, -47.8), (-2.2, -46.5), (2.2, -46.8),
         (-1.5, -50.0), (1.6, -50.2)]

SCENE = kit.Scene()
add = SCENE.add


def volume(name, x, z, size, components, lift=1.0, rotation=None, oid=None):
    return add(kit.volume(name, ground(x, z, lift), size, components, rotation=rotation, oid=oid))


def build():
    for o in kit.system_objects([50, -30, 0]):
        add(o)
    add(kit.render_settings(0.8, 20, 60))
    add(kit.main_camera(ground(0, -60, 16), [45, 0, 0], 42, 200, ["shotFollow"]))
    for o in kit.shots([("shotFollow", "ShotFollow", {
            "controllType": 3, "cameraObj": "shepherd", "cameraOffset": [0, 17, -12], "targetObj": "shepherd",
            "targetOffset": [0, 0, 2], "fieldOfView": 46, "transitionMode": 3, "transitionTime": 1.5})]):
        add(o)
    for o in kit.stage_managers():
        add(o)

    ground_object = LAND.ground_object(DIRT_PATH, 2.0)
    # The chasm's walls are bare earth, so that the cut reads from above.
    ground_object["components"][1]["paths"] += [
        [[-WIDTH / 2, 0, z], [WIDTH / 2, 0, z]] for z in (CHASM_NEAR + 0.6, (CHASM_NEAR + CHASM_FAR) / 2, CHASM_FAR - 0.6)]
    add(ground_object)
    # The chasm's floor may not be walked: a block keeps the mesh off it, and
    # a stream runs along it.
    mid = (CHASM_NEAR + CHASM_FAR) / 2
    add({"name": "ChasmBlock", "position": [0, -CHASM_DEPTH + 0.5, mid], "components": [
        {"type": "Geometry", "shape": "box", "size": [WIDTH, 1.0, CHASM_FAR - CHASM_NEAR + 0.6], "walkable": False,
         "visible": False}]})
    add({"prefab": "Water", "name": "ChasmStream", "position": [0, -CHASM_DEPTH + 0.35, mid],
         "scale": [WIDTH / 10 + 0.2, 1, round((CHASM_FAR - CHASM_NEAR) / 10, 2)]})

    wind()
    blower()
    bridge()
    door()

    add({"id": "area0", "name": "AreaWalk", "components": [
        {"type": "AreaController", "pathes": ["route%d" % n for n in range(len(ROUTE))], "respawnPoint": "respawn"}],
        "children": [{"id": "route%d" % n, "name": "Route%d" % n, "position": ground(x, z),
                      "components": [{"type": "PathController", "range": 0.6}]} for n, (x, z) in enumerate(ROUTE)]
        + [{"id": "respawn", "name": "Respawn", "position": ground(0, -44)}]})
    add({"name": "AreaManager", "components": [
        {"type": "AreaManager", "areas": ["area0"], "shephard": "shepherd", "sheepAmountForClear": 6,
         "sheepAmountForPerfect": 8}]})
    for o in kit.goal(LAND, GOAL_VOLUME, GOAL_POINT):
        add(o)

    add(kit.marker_template())
    add({"id": "preview", "prefab": "PathMarker", "name": "PreviewMarker"})
    sx, sz = SHEPHERD_START
    add(kit.shepherd(ground(sx, sz), 2.0, 30))
    add(kit.dog(ground(sx + 2.5, sz - 1.5), ring="dogRing"))
    add(kit.dog_manager(preview="preview"))
    add(kit.flock())
    for n, (x, z) in enumerate(SHEEP):
        add(kit.sheep("Sheep%02d" % (n + 1), ground(x, z), (n * 47) % 360))

    kit.stage_interface(SCENE)


def wind():
    x, z, size = WIND_ZONE
    # The streaks start at the zone's upwind side and fly along its wind (the
    # effect blows along its +y; turned a quarter about z, +y lies along +x).
    zone = kit.volume("WindZone", ground(x, z, 1.0), size, [{"type": "WindController", "windVector": WIND}])
    zone["children"] = [{"name": "WindStreaks", "position": [-size[0] / 2 - 1.0, -0.3, 0], "rotation": [0, 0, -90],
                         "components": [{"type": "ParticleSystem", "effect": "Wind"}]}]
    add(zone)
    cx, cz, csize = CALM_ZONE
    volume("CalmZone", cx, cz, csize, [{"type": "WindController", "windVector": [0, 0, 0]}])


def blower():
    bx, bz = BLOWER_AT
    add({"prefab": "Blower", "name": "Blower", "position": ground(bx, bz, -0.02), "rotation": [0, 90, 0],
         "scale": [1.5, 1.5, 1.5]})
    # Air streaks out of its mouth along the stream.
    add({"name": "BlowerStreaks", "position": ground(bx + 1.2, bz, 1.2), "rotation": [0, 0, -90],
         "components": [{"type": "ParticleSystem", "effect": "BlowerStream"}]})
    # The air stream: a volume in front of the drum along its axis.
    volume("BlowerStream", bx + 0.8 + BLOWER_VOLUME[0] / 2, bz, BLOWER_VOLUME, [{"type": "BlowingSheep"}],
           rotation=[0, 90, 0])


def switch_plate(pid, name, position, gimmick):
    """The plate that shows whether the gimmick's switch is pressed."""
    return {"name": name, "position": position, "scale": [1.2, 1, 1.2],
            "components": [{"type": "SwitchPlate", "gimmick": gimmick, "top": pid + "/top"}],
            "children": [{"prefab": "SwitchPlate", "id": pid}]}


def bridge():
    deck_z = BRIDGE_HINGE_Z + BRIDGE_LENGTH / 2
    ground_y = ground(0, CHASM_NEAR - 1.0)[1]
    # What actors walk on when the bridge is down: part of the mesh as built,
    # a box on the ground layer for their feet, and the cut that takes it out
    # of the mesh while the bridge is up.
    add({"id": "bridgeDeck", "name": "BridgeDeck", "layer": kit.GROUND_LAYER, "position": [0, ground_y - 0.06, deck_z],
         "components": [
             {"type": "Geometry", "shape": "box", "size": [BRIDGE_WIDTH, 0.12, BRIDGE_LENGTH], "visible": False},
             {"type": "BoxCollider", "size": [BRIDGE_WIDTH, 0.12, BRIDGE_LENGTH]}]})
    add({"id": "bridgeCut", "name": "BridgeCut", "position": [0, ground_y + 0.5, deck_z - 0.25],
         "components": [{"type": "NavMeshObstacle", "size": [BRIDGE_WIDTH + 0.4, 1.0, BRIDGE_LENGTH - 1.0]}]})
    add({"prefab": "Bridge", "id": "bridge", "name": "Bridge", "position": [0, ground_y + 0.02, BRIDGE_HINGE_Z],
         "scale": [BRIDGE_SCALE] * 3})
    sx, sz = BRIDGE_SWITCH
    add(switch_plate("bridgePlate", "BridgeSwitchPlate", ground(sx, sz, 0.0), "bridgeSwitch"))
    volume("BridgeSwitch", sx, sz, [1.6, 2, 1.6], [
        {"type": "BridgeController", "bridgeType": 0, "bridgeGraphicObject": "bridge/graphic", "bridgeCollision": "bridgeDeck",
         "navDeleteCollision": "bridgeCut", "movingAngle": BRIDGE_RAISED, "animationLength": 1.6}], oid="bridgeSwitch")


def door():
    wall_y = ground(0, WALL_Z)[1]
    # The wall across the whole meadow, with the door's frame in its gap.
    for side in (-1, 1):
        inner = DOOR_HALF + 0.35
        length = WIDTH / 2 - inner + 1.0
        cx = side * (inner + length / 2)
        add({"name": "Wall%s" % ("West" if side < 0 else "East"), "position": [cx, wall_y + 0.7, WALL_Z], "components": [
            {"type": "Geometry", "shape": "box", "size": [length, 1.4, 0.7], "walkable": False, "color": "#a3a096"}]})
    add({"prefab": "Door", "id": "door", "name": "Door", "position": [0, wall_y, WALL_Z]})
    add({"id": "doorBlock", "name": "DoorBlock", "position": [0, wall_y + 0.75, WALL_Z], "components": [
        {"type": "BoxCollider", "size": [2 * DOOR_HALF + 0.2, 1.5, 0.4]},
        {"type": "NavMeshObstacle", "size": [2 * DOOR_HALF + 0.2, 1.5, 0.4]}]})
    add(switch_plate("doorPlate", "DoorSwitchPlate", ground(0, WALL_Z - 3.4, 0.0), "doorSwitch"))
    x, z, size = DOOR_VOLUME
    volume("DoorSwitch", x, z, size, [
        {"type": "DoorController", "doorType": 2, "doorGraphicObject": "door/graphic", "doorCollision": "doorBlock",
         "movingVector": [0, 1.7, 0], "animationLength": 0.8}], oid="doorSwitch")


build()
print("wrote", SCENE.write(OUT), len(SCENE.objects), "objects")
