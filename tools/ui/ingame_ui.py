#!/usr/bin/env python3
"""Writes the interface every stage shares: assets/prefabs/IngameUI.json (the
sheep counter, the dog buttons, the pause button, the panel that takes
touches while a shot forbids play, the pause screen and the results screen)
and the animation controllers its parts play: IngameCounter, DogIcon,
PauseUI, GoalUI and StageNumber in assets/animation/.

The look follows the menu panel of UICheck: cream plates with a soft shadow,
warm browns, round green and orange buttons, big figures.

Run from the repository root: python3 tools/ui/ingame_ui.py
"""
import json

import uikit
from uikit import CREAM, CREAM_EDGE, GREEN, INK, INK_SOFT, ORANGE, SHADOW, curve, controller, layer, localized, state

INK_PALE = "#b08d6a"
GOLD = "#ffd45a"
RED = "#e86a52"
WHEAT = "#f3d9a0"

# Text entry numbers (core/TextIds.h).
T_STAGE, T_PAUSED, T_RESUME, T_RESTART, T_MAIN_MENU, T_SHEEP = 18, 38, 39, 40, 41, 42
T_RESULTS, T_STAGE_CLEAR, T_SHEEP_HOME, T_PERFECT, T_NEW_RECORD = 43, 44, 45, 46, 47
T_FOR_CLEAR = 20


# --- building blocks ------------------------------------------------------------

def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return rect((0, 0), (0, 0), (0, 0), (0.5, 0.5), (1, 1))


def image(color, radius=0, raycast=False, **extra):
    """Over the stage an image lets touches through unless it is asked to
    take them."""
    return uikit.image(color, radius, raycastTarget=raycast, **extra)


def obj(name, components, children=None, oid=None, scale=None, rotation=None, active=True):
    o = {"name": name, "components": components}
    if oid:
        o["id"] = oid
    if children:
        o["children"] = children
    if scale is not None:
        o["scale"] = [scale, scale, 1]
    if rotation is not None:
        o["rotation"] = [0, 0, rotation]
    if not active:
        o["active"] = False
    return o


def text(name, entry, english, pos, size, color, scale=1.0, oid=None, align=1, shadow=None, anchor=(0.5, 0.5),
         pivot=(0.5, 0.5), font_size=40):
    """A label showing a text entry. The English text is what a stage started
    without the text service (no boot scene) shows; with it, the entry in the
    player's language, at the entry's own size times `scale`."""
    label = {"type": "TextLabel", "text": english, "fontSize": font_size, "color": color, "alignX": align,
             "raycastTarget": False, "minFontSize": 18}
    if shadow:
        label.update({"shadowColor": shadow, "shadowOffset": [0, -3]})
    # The box is in the label's own units, so it shrinks with the scale.
    box = [size[0] / scale, size[1] / scale]
    return obj(name, [rect(pos, box, anchor, pivot), label, localized(entry)],
               oid=oid, scale=scale if scale != 1.0 else None)


def glyph(name, txt, pos, size, color, font_size, font=4):
    return obj(name, [rect(pos, size), {"type": "TextLabel", "text": txt, "fontIndex": font, "fontSize": font_size,
                                        "color": color, "wrap": False, "raycastTarget": False}])


def number(oid, name, pos, scale, color=None, shadow=True):
    """A NumberDisplay instance, recoloured through its slots."""
    o = {"prefab": "NumberDisplay", "id": oid, "name": name, "position": [pos[0], pos[1], 0],
         "scale": [scale, scale, 1]}
    overrides = {}
    for slot in uikit.NUMBER_SLOTS:
        fields = {}
        if color:
            fields["color"] = color
        if not shadow:
            fields["shadowColor"] = [0, 0, 0, 0]
        if fields:
            overrides[slot + ":TextLabel"] = fields
    if overrides:
        o["overrides"] = overrides
    return o


def button(oid, name, pos, size, color, entry, english, clicks, shadow_rgb, label_scale=1.5):
    return obj(name, [
        rect(pos, size),
        image(color, size[1] / 2, True, gradient=0.1, shadowColor=shadow_rgb + [0.5], shadowOffset=[0, -9],
              shadowSoftness=16),
        {"type": "Button", "pressedScale": 0.94, "onClick": clicks}], [
        text("Label", entry, english, (0, 0), (size[0] - 40, size[1]), "#ffffff", label_scale,
             shadow=shadow_rgb + [0.55], anchor=(0.5, 0.5))], oid=oid)


def plate(size, pos=(0, 0), oid=None, name="Plate", children=None):
    return obj(name, [rect(pos, size), image(CREAM, 48, True, borderColor=CREAM_EDGE, borderWidth=5,
                                             shadowColor=SHADOW, shadowOffset=[0, -14], shadowSoftness=44)],
               children, oid=oid)


def sheep_icon(pos, k=1.0, wool="#f7f3ea", face="#4a3426"):
    """A sheep from rounded shapes: woolly body, dark head and legs."""
    def part(name, p, s, color, r):
        return obj(name, [rect((p[0] * k, p[1] * k), (s[0] * k, s[1] * k)), image(color, r * k)])
    return obj("SheepIcon", [rect(pos, (130 * k, 100 * k))], [
        part("LegBack", (-22, -34), (13, 28), face, 6),
        part("LegFront", (20, -34), (13, 28), face, 6),
        part("Wool", (-4, 0), (96, 66), wool, 33),
        part("WoolTop", (-14, 22), (50, 36), wool, 18),
        part("Head", (44, 10), (38, 42), face, 19),
        part("Ear", (34, 28), (22, 12), face, 6),
    ])


def dog_icon(coat, patch):
    """A dog in profile from rounded shapes, facing right."""
    def part(name, p, s, color, r, turn=None):
        return obj(name, [rect(p, s), image(color, r)], rotation=turn)
    return obj("Dog", [rect((0, -4), (150, 120))], [
        part("Tail", (-54, 10), (40, 15), coat, 7, 35),
        part("LegBackA", (-30, -36), (15, 34), coat, 7),
        part("LegBackB", (-14, -38), (15, 30), coat, 7),
        part("LegFrontA", (14, -38), (15, 30), coat, 7),
        part("LegFrontB", (30, -36), (15, 34), coat, 7),
        part("Torso", (-4, -8), (96, 46), coat, 23),
        part("Chest", (26, -10), (32, 38), patch, 16),
        part("Head", (40, 22), (52, 48), coat, 24),
        part("Snout", (62, 14), (30, 22), patch, 11),
        part("Nose", (76, 19), (12, 10), "#2e211a", 5),
        part("Ear", (30, 46), (18, 30), coat, 9, -20),
        part("Eye", (50, 28), (9, 9), "#2e211a", 4.5),
    ])


# --- the stage controls ------------------------------------------------------------

def counter():
    # Positions from the panel's centre; the panel is 610 wide.
    panel = obj("CounterPanel", [
        rect((40, -40), (610, 170), (0, 1), (0, 1)),
        image([0.17, 0.13, 0.1, 0.72], 85, True, shadowColor=[0, 0, 0, 0.25], shadowOffset=[0, -8],
              shadowSoftness=20)], [
        sheep_icon((-205, 18), 0.9),
        text("SheepLabel", T_SHEEP, "Sheep", (-205, -50), (170, 44), WHEAT, 1.15),
        number("total", "TotalAmount", (-15, 0), 1.2),
        glyph("Slash", "/", (88, -8), (60, 100), WHEAT, 76),
        number("clear", "ClearAmount", (180, -12), 0.8, WHEAT, shadow=False),
    ])

    def pending(name, oid, sign_id, sign, color, shadow_rgb):
        # The sign sits at the backing's left end; the backing widens by a
        # digit's step for each further digit.
        return obj(name, [rect((330, -266), (0, 0), (0, 1), (0.5, 0.5)),
                          {"type": "NumberSign", "number": oid, "sign": sign_id, "backing": sign_id,
                           "oneDigitWidth": 148, "widthPerDigit": 40}], [
            obj(name + "Backing", [rect((-72, 0), (148, 98), (0.5, 0.5), (0, 0.5)),
                                   image(color, 49, False, shadowColor=shadow_rgb + [0.45], shadowOffset=[0, -6],
                                         shadowSoftness=12)], [
                obj("Sign", [rect((42, 3), (50, 90), (0, 0.5)),
                             {"type": "TextLabel", "text": sign, "fontIndex": 4, "fontSize": 70, "color": "#ffffff",
                              "wrap": False, "raycastTarget": False}])], oid=sign_id, active=False),
            number(oid, name + "Figure", (24, 0), 0.76)])

    body = obj("CounterBody", [stretch()], [
        panel,
        pending("Gain", "gain", "gainSign", "+", GREEN, [0.12, 0.3, 0.05]),
        pending("Loss", "loss", "lossSign", "-", RED, [0.35, 0.08, 0.04]),
    ], oid="counterBody")
    return obj("Counter", [
        stretch(),
        {"type": "Animator", "controller": "IngameCounter"},
        {"type": "IngameUIController", "totalAmount": "total", "clearAmount": "clear", "additionalAmount": "gain",
         "subtractalAmount": "loss", "firstDogButton": "dog1", "secondDogButton": "dog2"}], [body], oid="counter")


def dog_button(index, x, coat, patch):
    oid = "dog%d" % (index + 1)
    body = obj("Body", [stretch()], [
        obj("Ring", [rect((0, 0), (218, 218)), image([1.0, 0.83, 0.35, 0.0], 109)],
            oid=oid + "Ring"),
        obj("Plate", [rect((0, 0), (184, 184)),
                      image(CREAM, 92, True, borderColor=CREAM_EDGE, borderWidth=5, shadowColor=SHADOW,
                            shadowOffset=[0, -8], shadowSoftness=18)], [dog_icon(coat, patch)], oid=oid + "Plate"),
    ], oid=oid + "Body", active=False)
    return obj("DogButton%d" % (index + 1), [
        rect((x, 150), (200, 200), (0, 0)),
        {"type": "Animator", "controller": "DogIcon"},
        {"type": "DogIconController", "index": index},
        {"type": "Button", "pressedScale": 0.92, "targetGraphic": oid + "Plate",
         "onClick": [{"target": oid, "component": "DogIconController", "method": "SelectDog"}]}], [body], oid=oid)


def dog_marker(index, coat, patch):
    """The badge on the screen's edge for a dog out of the picture: a disc in
    the dog's coat with its face patch, a point towards the dog round it."""
    oid = "dogMarker%d" % (index + 1)
    pointer = obj("Pointer", [rect((0, 0), (10, 10))], [
        obj("Tip", [rect((50, 0), (46, 46)), image(coat, 8, borderColor="#fff7e8", borderWidth=6)], rotation=45),
    ], oid=oid + "Pointer")
    body = obj("Body", [stretch()], [
        pointer,
        obj("Disc", [rect((0, 0), (104, 104)),
                     image(coat, 52, True, borderColor="#fff7e8", borderWidth=8, shadowColor=SHADOW,
                           shadowOffset=[0, -6], shadowSoftness=14)], [
            obj("Patch", [rect((10, -6), (44, 36)), image(patch, 18)]),
            obj("Nose", [rect((26, -2), (14, 12)), image("#2e211a", 6)]),
            obj("Eye", [rect((2, 12), (12, 12)), image("#2e211a", 6)]),
            obj("Ear", [rect((-20, 24), (22, 34)), image(patch, 10)], rotation=-25),
        ], oid=oid + "Disc"),
    ], oid=oid + "Body", active=False)
    return obj("DogMarker%d" % (index + 1), [
        rect((0, 0), (120, 120), (0, 0)),
        {"type": "DogEdgeMarker", "index": index, "body": oid + "Body", "pointer": oid + "Pointer"},
        {"type": "Button", "pressedScale": 0.9, "targetGraphic": oid + "Disc",
         "onClick": [{"target": oid, "component": "DogEdgeMarker", "method": "SelectDog"}]}], [body], oid=oid)


def pause_button():
    return obj("PauseButton", [
        rect((-40, -40), (150, 150), (1, 1), (1, 1)),
        image("#ffffff", 75, True, shadowColor=[0, 0, 0, 0.3], shadowOffset=[0, -7], shadowSoftness=16),
        {"type": "Button", "pressedScale": 0.92,
         "onClick": [{"target": "ui", "component": "UIManager", "method": "ShowPauseUI"}]}], [
        obj("BarLeft", [rect((-19, 0), (24, 66)), image(INK, 8)]),
        obj("BarRight", [rect((19, 0), (24, 66)), image(INK, 8)])], oid="pauseButton")


# --- the pause screen ----------------------------------------------------------------

def pause_screen():
    window = plate((900, 860), oid="pauseWindow", name="Window", children=[
        text("Title", T_PAUSED, "Paused", (0, -48), (820, 110), INK, 1.4, anchor=(0.5, 1), pivot=(0.5, 1)),
        obj("SheepRow", [rect((0, 190), (760, 130))], [
            obj("Backing", [stretch(), image("#f4e6cc", 65)]),
            sheep_icon((-290, 8), 0.8, wool="#ffffff"),
            text("SheepLabel", T_SHEEP, "Sheep", (-150, 0), (170, 60), INK_SOFT, 1.4),
            number("pauseScore", "ScoreNumber", (50, 0), 1.0, INK, shadow=False),
            glyph("Slash", "/", (150, -8), (60, 100), INK_PALE, 70),
            number("pauseClear", "ClearNumber", (240, -12), 0.75, INK_PALE, shadow=False)]),
        button("resume", "ResumeButton", (0, 20), (600, 128), GREEN, T_RESUME, "Resume",
               [{"target": "pause", "component": "PauseUIController", "method": "Close"}], [0.12, 0.3, 0.05]),
        button("restart", "RestartButton", (0, -140), (600, 128), ORANGE, T_RESTART, "Restart",
               [{"target": "pause", "component": "PauseUIController", "method": "CloseAndTransition"},
                {"target": "ui", "component": "UIManager", "method": "Restart"}], [0.45, 0.25, 0.02]),
        button("menu", "MenuButton", (0, -300), (600, 128), INK_SOFT, T_MAIN_MENU, "Main menu",
               [{"target": "pause", "component": "PauseUIController", "method": "CloseAndTransition"},
                {"target": "ui", "component": "UIManager", "method": "ReturnToMenu"}], [0.2, 0.12, 0.05]),
    ])
    return obj("PauseUI", [
        {"type": "Canvas", "scaleMode": 3, "referenceResolution": [1920, 1080], "sortingOrder": 110},
        {"type": "CanvasGroup"},
        {"type": "Animator", "controller": "PauseUI"},
        {"type": "PauseUIController", "scoreNumber": "pauseScore", "clearNumber": "pauseClear"}], [window],
        oid="pause")


# --- the results screen -------------------------------------------------------------

def mark(oid, name, entry, english, color, shadow_rgb, ink="#ffffff"):
    return obj(name, [rect((355, -100), (300, 116)), {"type": "CanvasGroup"}], [
        obj("Stamp", [rect((0, 0), (300, 116)),
                      image(color, 60, borderColor="#ffffff", borderWidth=6, shadowColor=shadow_rgb + [0.45],
                            shadowOffset=[0, -8], shadowSoftness=16)]),
        text("Label", entry, english, (0, 0), (276, 110), ink, 1.1,
             shadow=shadow_rgb + [0.6] if ink == "#ffffff" else None)],
        oid=oid, rotation=-10)


def results_screen():
    digit = {"type": "TextLabel", "text": "", "fontIndex": 4, "fontSize": 104, "wrap": False, "color": ORANGE,
             "raycastTarget": False, "alignX": 0, "shadowColor": [0.45, 0.25, 0.02, 0.35], "shadowOffset": [0, -4]}
    stage_number = obj("StageNumber", [
        rect((0, 310), (700, 120)), {"type": "CanvasGroup", "alpha": 0},
        {"type": "Animator", "controller": "StageNumber"},
        {"type": "StageNumberController", "goalUI": "goal"}], [
        obj("StageWord", [rect((-12, 0), (400, 110), (0.5, 0.5), (1, 0.5)),
                          {"type": "TextLabel", "text": "Stage", "fontSize": 40, "color": INK_SOFT, "alignX": 2,
                           "raycastTarget": False, "minFontSize": 18},
                          localized(T_STAGE)], scale=1.6),
        obj("Tens", [rect((12, 4), (80, 120), (0.5, 0.5), (0, 0.5)), dict(digit), {"type": "DigitLabel"}],
            oid="stageTens"),
        obj("Ones", [rect((12, 4), (80, 120), (0.5, 0.5), (0, 0.5)), dict(digit), {"type": "DigitLabel"}],
            oid="stageOnes"),
    ], oid="stageNumber")
    return obj("GoalUI", [
        {"type": "Canvas", "scaleMode": 3, "referenceResolution": [1920, 1080], "sortingOrder": 110},
        {"type": "CanvasGroup"},
        {"type": "Animator", "controller": "GoalUI"},
        {"type": "GoalUIController", "plate": "goalPlate", "stageClear": "goalStageClear",
         "stageNumber": "stageNumber", "score": "goalScore", "buttonResetart": "goalRestart",
         "buttonReturnToMenu": "goalMenu", "numberController": "goalCount", "newRecord": "goalNewRecord",
         "perfect": "goalPerfect", "shortfall": "goalShortfall", "shortfallNumber": "goalShortfallCount"}], [
        plate((1060, 940), oid="goalPlate"),
        obj("StageClear", [rect((0, 0), (1060, 940))], [
            text("Results", T_RESULTS, "Results", (0, 408), (900, 70), INK_PALE, 1.0),
            obj("ClearBanner", [rect((0, 172), (800, 124)),
                                image(GREEN, 62, gradient=0.1, shadowColor=[0.12, 0.3, 0.05, 0.5],
                                      shadowOffset=[0, -9], shadowSoftness=16)], [
                text("Label", T_STAGE_CLEAR, "Stage clear!", (0, 0), (760, 120), "#ffffff", 1.2,
                     shadow=[0.1, 0.3, 0.05, 0.55])], oid="goalClearBanner", active=False)],
            oid="goalStageClear"),
        stage_number,
        # Where a cleared stage shows its banner, a failed one says how many
        # sheep it needed.
        obj("Shortfall", [rect((0, 172), (800, 124)), image("#eadcc4", 62)], [
            text("Caption", T_FOR_CLEAR, "To clear", (-140, 0), (460, 100), INK_SOFT, 1.5, align=2),
            number("goalShortfallCount", "Count", (190, 0), 1.0, INK, shadow=False)],
            oid="goalShortfall", active=False),
        obj("Score", [rect((0, -60), (900, 260))], [
            text("Caption", T_SHEEP_HOME, "Sheep brought home", (0, 102), (860, 60), INK_SOFT, 1.4),
            obj("CountBacking", [rect((0, -40), (360, 190)), image("#f4e6cc", 60)]),
            number("goalCount", "Count", (0, -40), 1.7, INK, shadow=False)], oid="goalScore"),
        mark("goalPerfect", "Perfect", T_PERFECT, "Perfect!", "#ffc93c", [0.5, 0.32, 0.0], INK),
        mark("goalNewRecord", "NewRecord", T_NEW_RECORD, "New record!", "#f2734f", [0.5, 0.15, 0.05]),
        button("goalRestart", "RestartButton", (-245, -370), (440, 128), ORANGE, T_RESTART, "Restart",
               [{"target": "goal", "component": "GoalUIController", "method": "CloseUI"},
                {"target": "ui", "component": "UIManager", "method": "Restart"}], [0.45, 0.25, 0.02]),
        button("goalMenu", "MenuButton", (245, -370), (440, 128), INK_SOFT, T_MAIN_MENU, "Main menu",
               [{"target": "goal", "component": "GoalUIController", "method": "CloseUI"},
                {"target": "ui", "component": "UIManager", "method": "ReturnToMenu"}], [0.2, 0.12, 0.05]),
    ], oid="goal")


def prefab():
    return {"id": "ui", "name": "IngameUI", "components": [
        {"type": "Canvas", "scaleMode": 3, "referenceResolution": [1920, 1080], "sortingOrder": 10},
        {"type": "UIManager", "ingameUI": "counter", "pauseUI": "pause", "goalUI": "goal",
         "unplayablePanel": "unplayable"}], "children": [
        counter(),
        dog_button(0, 150, "#6b4a33", "#fbf6ee"),
        dog_button(1, 370, "#d9843b", "#fff3e0"),
        dog_marker(0, "#6b4a33", "#fbf6ee"),
        dog_marker(1, "#d9843b", "#fff3e0"),
        # Over the stage controls, under the pause button: a shot that
        # forbids play still lets the player pause.
        obj("UnplayablePanel", [stretch(), image([0, 0, 0, 0], 0, True)], oid="unplayable"),
        pause_button(),
        pause_screen(),
        results_screen(),
    ]}


# --- animation controllers ------------------------------------------------------------

def active(path, keys):
    return curve(path, "active", keys)


def counter_controller():
    # The counter only slides: switching it off would put its digit slots
    # back to their empty default, and the clear figure is written once.
    away = [-760, 0, 0]
    return controller([layer("Base", "Hidden", [
        state("Hidden", 0.1, [curve("CounterBody", "localPosition", [[0, away]])]),
        state("In", 0.4, [curve("CounterBody", "localPosition", [[0, away], [0.28, [24, 0, 0]], [0.4, [0, 0, 0]]])]),
        state("Out", 0.3, [curve("CounterBody", "localPosition", [[0, [0, 0, 0]], [0.3, away]])]),
    ])])


def dog_controller():
    away = [0, -340, 0]
    on = [1, 1, 1]
    big = [1.1, 1.1, 1]

    def look(selected, t=0):
        return [curve("Ring", "alpha", [[t, 1 if selected else 0]]),
                curve("Body", "localScale", [[t, big if selected else on]])]

    def come(name, selected):
        return state(name, 0.4, [active("Body", [[0, True]]),
                                 curve("Body", "localPosition", [[0, away], [0.28, [0, 22, 0]], [0.4, [0, 0, 0]]])]
                     + look(selected))

    def leave(name, selected):
        return state(name, 0.3, [curve("Body", "localPosition", [[0, [0, 0, 0]], [0.3, away]]),
                                 active("Body", [[0, True], [0.3, False]])] + look(selected))

    return controller([layer("Base", "Hidden", [
        state("Hidden", 0.1, [active("Body", [[0, False]])]),
        come("InSelected", True), come("InNotSelected", False),
        leave("OutSelected", True), leave("OutNotSelected", False),
        # A nod that swells and settles a little larger, the ring lighting up.
        state("Select", 0.32, [curve("Body", "localScale", [[0, on], [0.12, [1.25, 1.25, 1]], [0.32, big]]),
                               curve("Ring", "alpha", [[0, 0.3], [0.1, 1]])]),
        state("NotSelect", 0.2, [curve("Body", "localScale", [[0, big], [0.2, on]]),
                                 curve("Ring", "alpha", [[0, 1], [0.2, 0]])]),
    ])])


def pause_controller():
    return controller([layer("Base", "Idle", [
        state("Idle", 0.1, [curve("", "alpha", [[0, 0]])]),
        state("In", 0.4, [curve("", "alpha", [[0, 0], [0.18, 1]]),
                          curve("", "field", [[0, True]], component="CanvasGroup", field="interactable"),
                          curve("Window", "localScale", [[0, [0.7, 0.7, 1]], [0.26, [1.04, 1.04, 1]],
                                                         [0.4, [1, 1, 1]]])],
              [{"time": 0.26, "method": "ShowSheepAmount"}]),
        state("Out", 0.28, [curve("", "alpha", [[0, 1], [0.28, 0]]),
                            curve("", "field", [[0, False]], component="CanvasGroup", field="interactable"),
                            curve("Window", "localScale", [[0, [1, 1, 1]], [0.28, [0.85, 0.85, 1]]])],
              [{"time": 0.28, "method": "CompleteClosing"}]),
    ])])


def goal_controller():
    pop = [[0, [0.6, 0.6, 1]], [0.26, [1.04, 1.04, 1]], [0.4, [1, 1, 1]]]
    banner = [active("ClearBanner", [[0, True]]),
              curve("ClearBanner", "localScale", [[0, [2.2, 2.2, 1]], [0.22, [0.92, 0.92, 1]], [0.36, [1, 1, 1]]])]
    nudge = [curve("Score", "localScale", [[0, [1.12, 1.12, 1]], [0.2, [1, 1, 1]]])]
    screen = layer("Screen", "Idle", [
        {"name": "Idle"},
        state("In", 0.9, [
            curve("", "alpha", [[0, 0], [0.2, 1]]),
            curve("", "field", [[0, True]], component="CanvasGroup", field="interactable"),
            active("Plate", [[0, True]]), curve("Plate", "localScale", pop),
            active("ClearBanner", [[0, False]]),
            active("StageClear", [[0, False], [0.2, True]]),
            curve("StageClear", "localPosition", [[0.2, [0, 40, 0]], [0.45, [0, 0, 0]]]),
            active("Score", [[0, False], [0.55, True]]),
            curve("Score", "localScale", [[0.55, [0.8, 0.8, 1]], [0.75, [1, 1, 1]]])],
            [{"time": 0.45, "method": "ShowStageNumber"}]),
        state("Clear", 0.4, banner + nudge),
        state("Skip", 0.2, nudge),
        state("Skip_Clear", 0.4, banner + nudge),
        state("Out", 0.35, [
            curve("", "alpha", [[0, 1], [0.35, 0]]),
            curve("", "field", [[0, False]], component="CanvasGroup", field="interactable"),
            curve("Plate", "localScale", [[0, [1, 1, 1]], [0.35, [0.88, 0.88, 1]]])],
            [{"time": 0.35, "method": "CompleteAnimation"}]),
    ])
    down = [0, -70, 0]

    def slide(path, a, b, t):
        return curve(path, "localPosition", [[0, a], [t, b]])

    buttons = layer("Buttons", "Idle", [
        {"name": "Idle"},
        state("ShowButton", 0.35, [active("RestartButton", [[0, True]]), active("MenuButton", [[0, True]]),
                                   slide("RestartButton", down, [0, 0, 0], 0.3),
                                   slide("MenuButton", down, [0, 0, 0], 0.35)]),
        state("HideButton", 0.25, [slide("RestartButton", [0, 0, 0], down, 0.25),
                                   slide("MenuButton", [0, 0, 0], down, 0.25)]),
    ])
    stamp = [[0, [2.6, 2.6, 1]], [0.22, [0.9, 0.9, 1]], [0.34, [1, 1, 1]]]
    marks = layer("Marks", "Idle", [
        {"name": "Idle"},
        state("Perfect", 0.4, [active("Perfect", [[0, True]]), curve("Perfect", "localScale", stamp),
                               curve("Perfect", "alpha", [[0, 0], [0.12, 1]])]),
        state("NewRecord", 0.4, [active("NewRecord", [[0, True]]), curve("NewRecord", "localScale", stamp),
                                 curve("NewRecord", "alpha", [[0, 0], [0.12, 1]])]),
        state("HideMark", 0.25, [curve("Perfect", "alpha", [[0, 1], [0.25, 0]]),
                                 curve("NewRecord", "alpha", [[0, 1], [0.25, 0]])]),
    ])
    return controller([screen, buttons, marks])


def stage_number_controller():
    states = [state("Hidden", 0.1, [curve("", "alpha", [[0, 0]])])]
    for n in range(1, 13):
        tens, ones = divmod(n, 10)
        # One digit sits where the tens would; two stand side by side. The
        # whole line shifts so that it stays centred.
        ones_x = 12 + (62 if tens else 0)
        shift = 0 if tens else 32
        curves = [
            curve("StageWord", "localPosition", [[0, [shift, 0, 0]]], interpolation="constant"),
            curve("Tens", "localPosition", [[0, [shift, 0, 0]]], interpolation="constant"),
            curve("Tens", "field", [[0, tens if tens else -1]], component="DigitLabel", field="digit",
                  interpolation="constant"),
            curve("Ones", "field", [[0, ones]], component="DigitLabel", field="digit", interpolation="constant"),
            curve("Ones", "localPosition", [[0, [ones_x - 12 + shift, 0, 0]]], interpolation="constant"),
            curve("", "alpha", [[0, 0], [0.15, 1]]),
            curve("", "localScale", [[0, [1.8, 1.8, 1]], [0.25, [0.94, 0.94, 1]], [0.38, [1, 1, 1]]]),
        ]
        states.append(state("ShowStageNumber%02d" % n, 0.7, curves, [{"time": 0.7, "method": "ChangeStatus"}]))
    return controller([layer("Base", "Hidden", states)])


def dump(value, indent=0):
    """JSON with one member per line, but any value short enough on one line
    (vectors, colours, keys, small components) kept there: the files stay
    short and a change shows as one line in a diff."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= 110 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dump(v, indent + 1) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dump(v, indent + 1) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write(path, data):
    uikit.save(path, data, dump(data) + "\n")


def main():
    write("assets/prefabs/IngameUI.json", prefab())
    write("assets/animation/IngameCounter.json", counter_controller())
    write("assets/animation/DogIcon.json", dog_controller())
    write("assets/animation/PauseUI.json", pause_controller())
    write("assets/animation/GoalUI.json", goal_controller())
    write("assets/animation/StageNumber.json", stage_number_controller())


if __name__ == "__main__":
    main()
