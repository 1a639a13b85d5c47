#!/usr/bin/env python3
"""Writes the tutorial's interface: assets/prefabs/TutorialUI.json (a canvas
with the TutorialManager and one panel per step) and its animation
controllers in assets/animation/ (TutorialPanel: a panel coming in;
TutorialHint: the tap hint's beckoning finger and ripple; TutorialFinger:
the long-press hint, whose ring grows while it is held).

Each panel dims the stage the way the screen fade's half cover does (the
tutorial switches the fade's own image off while a step shows, so that it
does not take the touches meant for the hint), a card with the step's text
sits at the top, and the hint sits over the ground where the dog should go.
A stage places the hints with overrides of "StepN/Hint:RectTransform"
(anchoredPosition, from the bottom-left of the picture) and may move a card
to the bottom with "StepN/Card:RectTransform".

Run from the repository root: python3 tools/ui/tutorial_ui.py
"""
import json
import math

import uikit
from uikit import CREAM, CREAM_EDGE, GREEN, INK, ORANGE, SHADOW, image, localized

WARM_WHITE = "#fffaf0"
# The fade's colour at its half cover (assets/prefabs/FadeScreen.json).
DIM = [0.055, 0.102, 0.078, 0.5]

TEXT_FIRST = 48      # the steps' texts, 48 + step number
TEXT_OK = 54
TEXT_SCALE = 1.5     # the texts come at 28; on a phone they want about 42
STEPS = 6
LONG_PRESS = 4
LAST = 5
# Where the hints sit unless the stage says otherwise (canvas units).
DEFAULT_HINT = [960, 420]


def rect(**kw):
    c = {"type": "RectTransform"}
    c.update(kw)
    return c


def disc(name, size, color, at=(0, 0), **kw):
    kw.setdefault("raycastTarget", False)
    return {"name": name, "components": [rect(anchoredPosition=list(at), sizeDelta=[size, size]),
                                         image(color, radius=size / 2, **kw)]}


def dot_ring(name, count, radius, size, color, **kw):
    """Dots round a circle: a ring that can spin and grow without hiding what
    lies inside it."""
    dots = []
    for k in range(count):
        a = 2 * math.pi * k / count
        dots.append(disc("Dot%02d" % k, size, color, (round(radius * math.cos(a), 2), round(radius * math.sin(a), 2)),
                         **kw))
    return {"name": name, "components": [rect(sizeDelta=[0, 0])], "children": dots}


def hand():
    """A pointing hand, fingertip at the origin, drawn as outlines first and
    fills on top so that the pieces read as one silhouette."""
    pieces = [  # name, centre, size, radius, turn, fill
        ("Sleeve", (40, -292), (136, 64), 22, 0, GREEN),
        ("Palm", (34, -204), (150, 150), 52, 0, WARM_WHITE),
        ("Thumb", (-38, -176), (50, 112), 25, 38, WARM_WHITE),
        ("Knuckles", (64, -132), (104, 70), 35, 0, WARM_WHITE),
        ("Index", (0, -81), (60, 170), 30, 0, WARM_WHITE),
    ]
    edge = 6
    outlines, fills = [], []
    for name, (x, y), (w, h), r, turn, fill in pieces:
        def piece(suffix, grow, color, **kw):
            o = {"name": name + suffix, "components": [
                rect(anchoredPosition=[x, y], sizeDelta=[w + 2 * grow, h + 2 * grow]),
                image(color, radius=r + grow, raycastTarget=False, **kw)]}
            if turn:
                o["rotation"] = [0, 0, turn]
            return o
        shadow = {"shadowColor": [0.05, 0.08, 0.02, 0.35], "shadowOffset": [6, -10], "shadowSoftness": 18} \
            if name == "Palm" else {}
        outlines.append(piece("Edge", edge, INK, **shadow))
        fills.append(piece("", 0, fill, gradient=0.08))
    # The nail, a touch of colour at the tip.
    fills.append({"name": "Nail", "components": [rect(anchoredPosition=[0, -22], sizeDelta=[34, 30]),
                                                  image("#f7dcc6", radius=14, raycastTarget=False)]})
    return {"name": "Finger", "rotation": [0, 0, 12], "scale": [0.72, 0.72, 1],
            "components": [rect(sizeDelta=[0, 0])], "children": outlines + fills}


def tap_hint(number, long_press):
    """The marker over the ground: a soft glow, a ripple, a spinning ring of
    dots, the point itself and the beckoning finger. The whole square is the
    button."""
    children = [
        disc("Glow", 190, [1.0, 0.91, 0.63, 0.42], softness=46),
        disc("Pulse", 150, [1.0, 0.96, 0.84, 0.0], softness=8),
        dict(dot_ring("Ring", 14, 80, 17, "#ffffff", shadowColor=[0, 0, 0, 0.35], shadowOffset=[0, -3],
                      shadowSoftness=6), components=[rect(sizeDelta=[0, 0]), {"type": "CanvasGroup"}]),
    ]
    if long_press:
        hold = dot_ring("Hold", 18, 112, 22, "#ffffff", shadowColor=[0, 0, 0, 0.35], shadowOffset=[0, -3],
                        shadowSoftness=6)
        hold["components"].append({"type": "CanvasGroup", "alpha": 0})
        done = dot_ring("Done", 18, 112, 26, ORANGE, borderColor="#ffffff", borderWidth=4)
        done["active"] = False
        hold["children"].append(done)
        children.append(hold)
    children += [
        disc("Centre", 46, ORANGE, borderColor="#ffffff", borderWidth=6, shadowColor=[0, 0, 0, 0.35],
             shadowOffset=[0, -4], shadowSoftness=10),
        hand(),
    ]
    components = [rect(anchorMin=[0, 0], anchorMax=[0, 0], anchoredPosition=DEFAULT_HINT, sizeDelta=[230, 230]),
                  # Invisible, but the whole square takes the finger.
                  image([1, 1, 1, 0])]
    if long_press:
        # Held, not tapped: the manager watches the pointer itself.
        components.append({"type": "Animator", "controller": "TutorialFinger"})
    else:
        components += [{"type": "Button", "pressedScale": 0.92,
                        "onClick": [{"target": "tutorial", "component": "TutorialManager", "method": "Tap",
                                     "int": number}]},
                       {"type": "Animator", "controller": "TutorialHint"}]
    return {"id": "hint%d" % number, "name": "Hint", "components": components, "children": children}


def paw_badge(at, anchor):
    toes = [(-31, 14), (-11, 33), (11, 33), (31, 14)]
    children = [disc("Pad", 54, "#ffffff", (0, -16))]
    children[0]["components"][0]["sizeDelta"] = [58, 48]
    children += [disc("Toe%d" % k, 24, "#ffffff", p) for k, p in enumerate(toes)]
    return {"name": "Badge", "components": [
        rect(anchorMin=anchor, anchorMax=anchor, anchoredPosition=list(at), sizeDelta=[140, 140]),
        image(ORANGE, radius=70, gradient=0.12, raycastTarget=False, shadowColor=[0.3, 0.15, 0.02, 0.35],
              shadowOffset=[0, -6], shadowSoftness=12)],
        "children": children}


def text(number, box, **rt):
    w, h = box
    return {"name": "Text", "scale": [TEXT_SCALE, TEXT_SCALE, 1], "components": [
        rect(sizeDelta=[round(w / TEXT_SCALE, 1), round(h / TEXT_SCALE, 1)], **rt),
        {"type": "TextLabel", "text": "", "fontSize": 28, "minFontSize": 18, "color": INK, "alignX": 0,
         "alignY": 1, "lineSpacing": 1.08, "raycastTarget": False},
        localized(number)]}


def card_back():
    return {"name": "Back", "components": [
        rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
        image(CREAM, radius=44, borderColor=CREAM_EDGE, borderWidth=5, shadowColor=SHADOW,
              shadowOffset=[0, -14], shadowSoftness=44)]}


def step_card(number):
    # Text left-aligned beside the badge, vertically centred in the card.
    return {"name": "Card", "components": [
        rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -40],
             sizeDelta=[1340, 236]),
        {"type": "CanvasGroup", "blocksRaycasts": False}],
        "children": [card_back(), paw_badge((112, 0), [0, 0.5]),
                     dict(text(TEXT_FIRST + number, (1090, 190), anchorMin=[0, 0.5], anchorMax=[0, 0.5],
                               pivot=[0, 0.5], anchoredPosition=[212, 0]))]}


def last_card():
    ok = {"id": "ok%d" % LAST, "name": "Hint", "components": [
        # Its pivot in the middle: that is where the hint is taken to be.
        rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], anchoredPosition=[0, 114], sizeDelta=[460, 132]),
        image(GREEN, radius=66, gradient=0.1, shadowColor=[0.12, 0.3, 0.05, 0.5], shadowOffset=[0, -9],
              shadowSoftness=16),
        {"type": "Button", "onClick": [{"target": "tutorial", "component": "TutorialManager", "method": "Tap",
                                        "int": LAST}]}],
        "children": [{"name": "Label", "scale": [2, 2, 1], "components": [
            rect(sizeDelta=[200, 60]),
            {"type": "TextLabel", "text": "", "fontSize": 32, "minFontSize": 20, "color": "#ffffff",
             "raycastTarget": False, "shadowColor": [0.1, 0.3, 0.05, 0.55], "shadowOffset": [0, -2]},
            localized(TEXT_OK)]}]}
    return {"name": "Card", "components": [
        rect(anchoredPosition=[0, 20], sizeDelta=[1240, 500]),
        {"type": "CanvasGroup"}],
        "children": [card_back(), paw_badge((122, -124), [0, 1]),
                     text(TEXT_FIRST + LAST, (960, 270), anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1],
                          anchoredPosition=[236, -56]),
                     ok]}


def panel(number):
    dim = {"name": "Dim", "components": [
        # Past the picture's edges too, as the fade covers the whole screen.
        rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[4000, 4000]),
        # It takes every touch, so nothing under the step can be pressed.
        image(DIM)]}
    children = [dim]
    if number == LAST:
        children.append(last_card())
    else:
        children += [step_card(number), tap_hint(number, number == LONG_PRESS)]
    return {"id": "step%d" % number, "name": "Step%d" % number, "active": False,
            "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                           {"type": "Animator", "controller": "TutorialPanel"}],
            "children": children}


def prefab():
    return {"id": "tutorial", "name": "TutorialUI", "components": [
        # Above the screen fade (100), so the panels show over its half cover.
        {"type": "Canvas", "scaleMode": 3, "referenceResolution": [1920, 1080], "sortingOrder": 120},
        {"type": "TutorialManager", "tutorialUI": ["step%d" % n for n in range(STEPS)],
         "tap": ["hint%d" % n for n in range(LAST)] + ["ok%d" % LAST], "animator": "hint%d" % LONG_PRESS}],
        "children": [panel(n) for n in range(STEPS)]}


# --- animation ------------------------------------------------------------------------

def v3(x, y, z=0):
    return [x, y, z]


LIFTED = v3(7.5, -35)  # the finger off the glass, back along its own line
PRESSED = v3(0, 0)


def tap_cycle(length):
    """One beckoning tap: the finger comes down, the point dips, a ripple
    spreads; the ring of dots turns by one dot per cycle, so it spins
    without a jump."""
    down, up = 0.3, 0.8
    return [
        {"path": "Finger", "property": "localPosition",
         "keys": [[0, LIFTED], [down, PRESSED], [0.5, PRESSED], [up, LIFTED], [length, LIFTED]]},
        {"path": "Centre", "property": "localScale",
         "keys": [[0, v3(1, 1, 1)], [down, v3(1, 1, 1)], [0.38, v3(0.8, 0.8, 1)], [0.56, v3(1.12, 1.12, 1)],
                  [0.76, v3(1, 1, 1)], [length, v3(1, 1, 1)]]},
        {"path": "Pulse", "property": "localScale",
         "keys": [[0, v3(0.4, 0.4, 1)], [down, v3(0.4, 0.4, 1)], [1.1, v3(1.75, 1.75, 1)],
                  [length, v3(1.75, 1.75, 1)]]},
        {"path": "Pulse", "property": "alpha", "keys": [[0, 0], [down, 0], [0.32, 0.8], [1.1, 0], [length, 0]]},
        {"path": "Ring", "property": "localRotation", "keys": [[0, v3(0, 0, 0)], [length, v3(0, 0, -360 / 14)]]},
        {"path": "Ring", "property": "localScale",
         "keys": [[0, v3(1, 1, 1)], [length / 2, v3(1.07, 1.07, 1)], [length, v3(1, 1, 1)]]},
    ]


def write_controller(name, controller):
    uikit.save("assets/animation/%s.json" % name, controller)


def controllers():
    length = 1.4
    write_controller("TutorialHint", {"layers": [{"name": "Base", "defaultState": "Pulse", "states": [
        {"name": "Pulse", "clip": {"length": length, "loop": True, "curves": tap_cycle(length)}}]}]})

    # The long press: beckoning while free; held, the finger stays down and
    # a ring of dots grows to full size in the second the press must last,
    # then turns orange.
    hold = 1.0
    idle = tap_cycle(length) + [
        {"path": "Hold", "property": "alpha", "keys": [[0, 0]]},
        {"path": "Hold", "property": "localScale", "keys": [[0, v3(0.35, 0.35, 1)]]},
        {"path": "Done", "property": "active", "keys": [[0, False]]},
        {"path": "Ring", "property": "alpha", "keys": [[0, 1]]},
    ]
    held = [
        {"path": "Finger", "property": "localPosition", "keys": [[0, PRESSED]]},
        {"path": "Pulse", "property": "alpha", "keys": [[0, 0]]},
        {"path": "Ring", "property": "alpha", "keys": [[0, 1], [0.2, 0.25]]},
        {"path": "Hold", "property": "alpha", "keys": [[0, 0.6], [0.15, 1]]},
        {"path": "Hold", "property": "localScale",
         "keys": [[0, v3(0.35, 0.35, 1)], [hold, v3(1, 1, 1)], [hold + 0.08, v3(1.1, 1.1, 1)],
                  [hold + 0.2, v3(1, 1, 1)]]},
        {"path": "Hold", "property": "localRotation", "keys": [[0, v3(0, 0, 0)], [hold, v3(0, 0, -90)]]},
        {"path": "Done", "property": "active", "keys": [[0, False], [hold, True]]},
        {"path": "Centre", "property": "localScale",
         "keys": [[0, v3(0.85, 0.85, 1)], [hold, v3(1.2, 1.2, 1)], [hold + 0.2, v3(1.1, 1.1, 1)]]},
    ]
    write_controller("TutorialFinger", {"layers": [{"name": "Base", "defaultState": "FingerPress_UpDown", "states": [
        {"name": "FingerPress_UpDown", "clip": {"length": length, "loop": True, "curves": idle}},
        {"name": "FingerPress_None", "clip": {"length": hold + 0.2, "loop": False, "curves": held}}]}]})

    # A panel comes in: the card drops in and settles, the hint pops up.
    write_controller("TutorialPanel", {"layers": [{"name": "Base", "defaultState": "In", "states": [
        {"name": "In", "clip": {"length": 0.34, "loop": False, "curves": [
            {"path": "Card", "property": "alpha", "keys": [[0, 0], [0.2, 1]]},
            {"path": "Card", "property": "localPosition", "keys": [[0, v3(0, 36)], [0.24, v3(0, -4)], [0.34, v3(0, 0)]]},
            {"path": "Hint", "property": "localScale",
             "keys": [[0, v3(0.5, 0.5, 1)], [0.08, v3(0.5, 0.5, 1)], [0.24, v3(1.1, 1.1, 1)],
                      [0.34, v3(1, 1, 1)]]}]}}]}]})


def object_text(o, depth=0):
    """An object on one line with its components, its children each on lines
    of their own below it: readable, and a change shows as a short diff."""
    pad = "  " * depth
    head = {k: v for k, v in o.items() if k != "children"}
    if "children" not in o:
        return pad + json.dumps(head, ensure_ascii=False)
    inner = json.dumps(head, ensure_ascii=False)[:-1]
    kids = ",\n".join(object_text(c, depth + 1) for c in o["children"])
    return pad + inner + ', "children": [\n' + kids + "\n" + pad + "]}"


def main():
    data = prefab()
    uikit.save("assets/prefabs/TutorialUI.json", data, object_text(data) + "\n")
    controllers()


if __name__ == "__main__":
    main()
