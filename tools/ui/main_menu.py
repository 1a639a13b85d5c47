#!/usr/bin/env python3
"""Writes the main menu: its scene (assets/scenes/MainMenu.json), the badge and
options prefabs (assets/prefabs/Badge.json, OptionsScreen.json) and the
animation controllers they play (assets/animation/MainMenu.json, StagePanel,
StageInfo, StageNumberPicture, Badge, ScrollButton, Options, Pulse).

Twelve panels that differ only in their stage are easier to keep right as a
loop than by hand; edit this file and run it again from the repository root:

    python3 tools/ui/main_menu.py
"""
import uikit
from uikit import CREAM, CREAM_EDGE, GREEN, INK, INK_SOFT, ORANGE, SHADOW, controller, curve, image, layer, localized, \
    state

ASSETS = uikit.ROOT / "assets"

# Text entry numbers (core/TextIds.h).
T_OPTIONS, T_PRIVACY, T_STAGE, T_BEST, T_CLEAR, T_PERFECT, T_LOCKED, T_TAP_AGAIN = 16, 17, 18, 19, 20, 21, 22, 23
T_SWIPE, T_NEW, T_CLEARED, T_PERFECT_BADGE = 29, 30, 31, 32
T_GRAPHICS, T_LANGUAGE, T_SE, T_MUSIC, T_CLOSE = 33, 34, 35, 36, 37
T_NOT_READY, T_CHOOSE = 55, 56

GOLD = "#f2b705"
TRACK = "#eadfc9"

STAGES = 12
PER_PAGE = 6


# --- small builders -----------------------------------------------------------

def rect(pos=(0, 0), size=(100, 100), anchor=None, pivot=None):
    r = {"type": "RectTransform", "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if anchor is not None:
        r["anchorMin"], r["anchorMax"] = list(anchor[0]), list(anchor[1])
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def stretch(inset=0):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-2 * inset, -2 * inset]}


def label(text, size, color=INK, font=4, **extra):
    c = {"type": "TextLabel", "text": text, "fontIndex": font, "fontSize": size, "color": color,
         "raycastTarget": False}
    c.update(extra)
    return c


def node(name, components, children=None, **extra):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    n.update(extra)
    return n


def text_node(name, number, english, pos, size, scale=1.0, color=INK, **extra):
    """A localised label. The entries give small sizes meant for a phone's
    native pixels; the label is scaled up instead, so that every language
    keeps its entry's own proportions."""
    n = node(name, [rect(pos, (size[0] / scale, size[1] / scale)),
                    label(english, 28, color, font=0, minFontSize=14, **extra), localized(number)])
    if scale != 1.0:
        n["scale"] = [scale, scale, 1]
    return n


def number_display(id_, pos, scale, color):
    return {"id": id_, "prefab": "NumberDisplay", "name": id_,
            "scale": [scale, scale, 1],
            "overrides": dict([("RectTransform", {"anchoredPosition": list(pos)})] +
                              [(f"{s}:TextLabel", {"color": color, "shadowColor": [0, 0, 0, 0]}) for s in uikit.NUMBER_SLOTS])}


def field(path, component, name, keys):
    return {"path": path, "property": "field", "component": component, "field": name, "keys": keys}


write = uikit.save


POP = [[0, [0.4, 0.4, 1]], [0.18, [1.08, 1.08, 1]], [0.3, [1, 1, 1]]]


# --- animation controllers ------------------------------------------------------

def stage_panel_controller():
    def show(name, locked):
        return state(name, 0.34, [
            curve("Body", "active", [[0, True]]),
            curve("Body", "localScale", POP),
            curve("Body", "alpha", [[0, 0], [0.14, 1]]),
            curve("Lock", "active", [[0, locked]]),
        ], [{"time": 0.3, "method": "ShowBadge"}])

    def hide(name):
        return state(name, 0.22, [
            curve("Body", "localScale", [[0, [1, 1, 1]], [0.22, [0.5, 0.5, 1]]]),
            curve("Body", "alpha", [[0, 1], [0.2, 0]]),
            curve("Body", "active", [[0, True], [0.22, False]]),
        ])

    base = layer("Base", "StagePanel_Hidden", [
        state("StagePanel_Hidden", 0.1, [curve("Body", "active", [[0, False]])]),
        show("StagePanel_Show", False), show("StagePanel_ShowLocked", True),
        hide("StagePanel_Hide"), hide("StagePanel_HideLocked"),
    ])
    zoom = layer("Zoom", "StagePanel_Still", [
        state("StagePanel_Still"),
        state("StagePanel_ZoomIn", 0.24, [
            curve("", "localScale", [[0, [1, 1, 1]], [0.16, [1.17, 1.17, 1]], [0.24, [1.13, 1.13, 1]]]),
            curve("Ring", "active", [[0, True]]),
            curve("Ring", "alpha", [[0, 0], [0.2, 1]])]),
        state("StagePanel_ZoomOut", 0.16, [
            curve("", "localScale", [[0, [1.13, 1.13, 1]], [0.16, [1, 1, 1]]]),
            curve("Ring", "active", [[0, False]])]),
    ])
    return controller([base, zoom])


def panel_flag(i, keys):
    return field(f"Panel{i + 1:02d}", "StagePanelController", "showFlag", keys)


def main_menu_controller():
    page0 = range(0, PER_PAGE)
    page1 = range(PER_PAGE, STAGES)

    def enter(pages, start):
        return [panel_flag(i, [[0, False], [start + 0.06 * n, True]]) for n, i in enumerate(pages)]

    def leave(pages, start):
        return [panel_flag(i, [[0, True], [start + 0.04 * n, False]]) for n, i in enumerate(pages)]

    def come_in(name, pages):
        return state(name, 0.75, enter(pages, 0.08),
                     [{"time": 0.5, "method": "ShowScrollButton"}, {"time": 0.75, "method": "CompleteShowMainMenu"}])

    def go_out(name, pages):
        return state(name, 0.55, leave(pages, 0.02),
                     [{"time": 0.0, "method": "HideScrollButton"}, {"time": 0.55, "method": "CompleteCloseMainMenu"}])

    def swipe(name, away, to):
        return state(name, 0.8, leave(away, 0.0) + enter(to, 0.3),
                     [{"time": 0.0, "method": "HideScrollButton"}, {"time": 0.75, "method": "ShowScrollButton"}])

    base = layer("Base", "MainMenu_Start", [
        state("MainMenu_Start"),
        come_in("In", page0), come_in("In2", page1),
        go_out("Out", page0), go_out("Out2", page1),
        swipe("SwipeLeft", page0, page1), swipe("SwipeRight", page1, page0),
    ])

    def button_away(name):
        return state(name, 0.2, [curve("OptionsButton", "localScale", [[0, [1, 1, 1]], [0.2, [0, 0, 1]]]),
                                 curve("OptionsButton", "active", [[0, True], [0.2, False]])])

    def button_back(name):
        return state(name, 0.3, [curve("OptionsButton", "active", [[0, True]]),
                                 curve("OptionsButton", "localScale", POP)])

    buttons = layer("OptionButton", "OptionButton_Still", [
        state("OptionButton_Still"),
        button_away("CloseOptionButton"), button_away("CloseOptionButton2"),
        button_back("ShowOptionButton"), button_back("ShowOptionButton2"),
    ])
    return controller([base, buttons])


def stage_info_controller():
    return controller([layer("Base", "StageInfo_Hidden", [
        state("StageInfo_Hidden", 0.1, [curve("Box", "active", [[0, False]])]),
        state("StageInfo_Show", 0.3, [
            curve("Box", "active", [[0, True]]),
            curve("Box", "localScale", [[0, [0.7, 0.7, 1]], [0.18, [1.04, 1.04, 1]], [0.3, [1, 1, 1]]]),
            curve("Box", "alpha", [[0, 0], [0.15, 1]])],
            [{"time": 0.0, "method": "UpdateValue"}]),
        state("StageInfo_Hide", 0.2, [
            curve("Box", "localScale", [[0, [1, 1, 1]], [0.2, [0.8, 0.8, 1]]]),
            curve("Box", "alpha", [[0, 1], [0.2, 0]]),
            curve("Box", "active", [[0, True], [0.2, False]])]),
    ])])


def stage_number_controller():
    def digits(tens, ones):
        constant = {"interpolation": "constant"}
        return [
            {"path": "Tens", "property": "field", "component": "DigitLabel", "field": "digit",
             "keys": [[0, tens]], **constant},
            {"path": "Ones", "property": "field", "component": "DigitLabel", "field": "digit",
             "keys": [[0, ones]], **constant},
            curve("Tens", "localPosition", [[0, [0, 0, 0]]]),
            curve("Ones", "localPosition", [[0, [30 if tens >= 0 else 0, 0, 0]]]),
        ]

    states = [state("StageNumber_None", 0.1, digits(-1, -1) + [curve("Medal", "active", [[0, False]])])]
    for n in range(1, STAGES + 1):
        tens, ones = (n // 10, n % 10) if n >= 10 else (-1, n)
        states.append(state(f"StageNumber_{n}", 0.3, digits(tens, ones) + [
            curve("Medal", "active", [[0, True]]),
            curve("Medal", "localScale", POP),
            curve("Medal", "localRotation", [[0, [0, 0, -25]], [0.3, [0, 0, 0]]])]))
    return controller([layer("Base", "StageNumber_None", states)])


def badge_controller():
    parts = ["New", "Clear", "Perfect"]

    def only(shown):
        curves = [curve(p, "active", [[0, p == shown]]) for p in parts]
        if shown:
            curves += [curve(shown, "localScale", [[0, [0, 0, 1]], [0.2, [1.2, 1.2, 1]], [0.32, [1, 1, 1]]]),
                       curve(shown, "localRotation", [[0, [0, 0, 30]], [0.32, [0, 0, -8]]])]
        return curves

    return controller([layer("Base", "BadgeNone", [
        state("BadgeNone", 0.1, only(None)),
        state("BadgeClear", 0.32, only("Clear")),
        state("BadgePerfect", 0.32, only("Perfect")),
        state("BadgeNew", 0.32, only("New")),
    ])])


def scroll_button_controller():
    def show(side):
        other = "Left" if side == "Right" else "Right"
        direction = 14 if side == "Right" else -14
        return state(f"ScrollButton_Show{side}", 1.0, [
            curve(f"Arrow{side}", "active", [[0, True]]),
            curve(f"Arrow{other}", "active", [[0, False]]),
            curve("Hint", "active", [[0, True]]),
            curve(f"Arrow{side}", "localPosition",
                  [[0, [0, 0, 0]], [0.5, [direction, 0, 0]], [1.0, [0, 0, 0]]])], loop=True)

    return controller([layer("Base", "ScrollButton_ShowNone", [
        state("ScrollButton_ShowNone", 0.1, [curve("ArrowLeft", "active", [[0, False]]),
                                             curve("ArrowRight", "active", [[0, False]]),
                                             curve("Hint", "active", [[0, False]])]),
        show("Right"), show("Left"),
    ])])


def options_controller():
    return controller([layer("Base", "Options_Still", [
        state("Options_Still"),
        state("In", 0.32, [curve("Window", "localScale", [[0, [0.6, 0.6, 1]], [0.2, [1.04, 1.04, 1]],
                                                          [0.32, [1, 1, 1]]]),
                           curve("Window", "alpha", [[0, 0], [0.16, 1]])]),
        state("Out", 0.24, [curve("Window", "localScale", [[0, [1, 1, 1]], [0.24, [0.7, 0.7, 1]]]),
                            curve("Window", "alpha", [[0, 1], [0.22, 0]])],
              [{"time": 0.24, "method": "CallFadeIn"}]),
    ])])


def pulse_controller():
    return controller([layer("Base", "Pulse", [
        state("Pulse", 1.4, [curve("", "localScale", [[0, [1, 1, 1]], [0.7, [1.06, 1.06, 1]], [1.4, [1, 1, 1]]])],
              loop=True)])])


# --- prefabs --------------------------------------------------------------------

def badge_prefab():
    def pill(name, number, english, color, width):
        return node(name, [rect((0, 0), (width, 56)),
                           image(color, 28, borderColor="#ffffff", borderWidth=4,
                                 shadowColor=[0, 0, 0, 0.25], shadowOffset=[0, -4], shadowSoftness=8,
                                 raycastTarget=False)],
                    [node("Text", [stretch(), label(english, 24, "#ffffff", font=0, minFontSize=12,
                                                    shadowColor=[0, 0, 0, 0.25], shadowOffset=[0, -2]),
                                   localized(number)], scale=[1.15, 1.15, 1])],
                    active=False)

    return {"id": "badge", "name": "Badge", "components": [
        rect((0, 0), (190, 60)), {"type": "Animator", "controller": "Badge"}, {"type": "BadgeController"}],
        "children": [pill("New", T_NEW, "New", ORANGE, 150), pill("Clear", T_CLEARED, "Cleared", GREEN, 180),
                     pill("Perfect", T_PERFECT_BADGE, "Perfect", GOLD, 180)]}


def arrow_button(name, glyph, binding_method, value, target, pos):
    return node(name, [rect(pos, (96, 96)),
                       image(ORANGE, 48, gradient=0.1, shadowColor=[0.3, 0.15, 0, 0.35], shadowOffset=[0, -5],
                             shadowSoftness=10),
                       {"type": "Button", "onClick": [{"target": target, "method": binding_method, "int": value}]}],
                [node("Glyph", [rect((0, 6), (96, 96)), label(glyph, 84, "#ffffff")])])


def slider(id_, pos, method, target):
    return [
        {"id": id_, "name": id_, "components": [
            rect(pos, (440, 44)), image(TRACK, 22),
            {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": True, "value": 7,
             "fillRect": id_ + "Fill", "handleRect": id_ + "Handle",
             "onValueChanged": [{"target": target, "method": method}]}],
         "children": [
             {"id": id_ + "Fill", "name": "Fill", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.7, 1], "sizeDelta": [0, 0]},
                 image(ORANGE, 22, gradient=0.08, raycastTarget=False)]},
             {"name": "HandleArea", "components": [stretch(22)], "children": [
                 {"id": id_ + "Handle", "name": "Handle", "components": [
                     {"type": "RectTransform", "anchorMin": [0.7, 0.5], "anchorMax": [0.7, 0.5],
                      "sizeDelta": [80, 80]},
                     image("#ffffff", 40, borderColor=ORANGE, borderWidth=6, shadowColor=[0, 0, 0, 0.3],
                           shadowOffset=[0, -5], shadowSoftness=12)]}]}]}]


def options_prefab():
    o = "options"
    row_y = [170, 50, -70, -190]
    label_x = -360
    window_children = [
        node("Heading", [rect((0, 304), (700, 90)), label("Options", 32, INK, font=0, minFontSize=20),
                         localized(T_OPTIONS)], scale=[1.9, 1.9, 1]),
        text_node("GraphicsLabel", T_GRAPHICS, "Graphics", (label_x, row_y[0]), (420, 96), 1.45, alignX=2),
        arrow_button("LeftArrowGQ", "‹", "AddValueGraphicQuality", 1, o, (-20, row_y[0])),
        {"id": "textGreaphic", "name": "GraphicsValue", "components": [
            rect((180, row_y[0]), (300 / 1.3, 70 / 1.3)),
            label("High", 32, INK, font=0, minFontSize=14)], "scale": [1.3, 1.3, 1]},
        arrow_button("RightArrowGQ", "›", "AddValueGraphicQuality", -1, o, (380, row_y[0])),
        text_node("LanguageLabel", T_LANGUAGE, "Language", (label_x, row_y[1]), (420, 96), 1.45, alignX=2),
        arrow_button("LeftArrowLanguage", "‹", "AddValueLanguage", -1, o, (-20, row_y[1])),
        {"id": "textLanguage", "name": "LanguageValue", "components": [
            rect((180, row_y[1]), (300 / 1.3, 70 / 1.3)),
            label("English", 36, INK, font=0, minFontSize=14)], "scale": [1.3, 1.3, 1]},
        arrow_button("RightArrowLanguage", "›", "AddValueLanguage", 1, o, (380, row_y[1])),
        text_node("SELabel", T_SE, "Sound effects", (label_x, row_y[2]), (420, 96), 1.45, alignX=2),
    ] + slider("sliderSE", (180, row_y[2]), "SetValueSEVolume", o) + [
        {"id": "numberSE", "name": "SEValue", "components": [
            rect((460, row_y[2]), (90, 70)), label("7", 52, INK)]},
        text_node("MusicLabel", T_MUSIC, "Music", (label_x, row_y[3]), (420, 96), 1.45, alignX=2),
    ] + slider("sliderBGM", (180, row_y[3]), "SetValueBGMVolume", o) + [
        {"id": "numberBGM", "name": "BGMValue", "components": [
            rect((460, row_y[3]), (90, 70)), label("7", 52, INK)]},
        node("CloseButton", [rect((0, -318), (420, 118)),
                             image(GREEN, 59, gradient=0.1, shadowColor=[0.12, 0.3, 0.05, 0.5],
                                   shadowOffset=[0, -9], shadowSoftness=16),
                             {"type": "Button", "onClick": [{"target": o, "method": "CloseOption"}]}],
             [node("Label", [rect((0, 0), (420 / 1.6, 118 / 1.6)),
                             label("Close", 32, "#ffffff", font=0, minFontSize=14,
                                   shadowColor=[0.1, 0.3, 0.05, 0.55], shadowOffset=[0, -3]),
                             localized(T_CLOSE)], scale=[1.6, 1.6, 1])]),
    ]
    # The arrows of the graphics level are named by the controller.
    for c in window_children:
        if c.get("name") == "LeftArrowGQ":
            c["id"] = "leftArrowGQ"
        if c.get("name") == "RightArrowGQ":
            c["id"] = "rightArrowGQ"
    return {"id": o, "name": "OptionsScreen", "active": False, "components": [
        {"type": "Canvas", "scaleMode": 3, "referenceResolution": [1920, 1080], "sortingOrder": 110},
        {"type": "Animator", "controller": "Options"},
        {"type": "OptionController", "slider_SEVolume": "sliderSE", "slider_BGMVolume": "sliderBGM",
         "textGreaphic": "textGreaphic", "textLanguage": "textLanguage", "numberSEVolume": "numberSE",
         "numberBGMVolume": "numberBGM", "leftArrowGQ": "leftArrowGQ", "rightArrowGQ": "rightArrowGQ"}],
        "children": [
            node("Window", [rect((0, -10), (1200, 800)), {"type": "CanvasGroup"}], [
                node("Card", [stretch(), image(CREAM, 48, borderColor=CREAM_EDGE, borderWidth=6,
                                               shadowColor=SHADOW, shadowOffset=[0, -14], shadowSoftness=44)])]
                 + window_children)]}


# --- the scene --------------------------------------------------------------------

PANEL_SIZE = 320
COLUMNS = [-385, 0, 385]
ROWS = [205, -175]


def stage_panel(i):
    name = f"Panel{i + 1:02d}"
    slot = i % PER_PAGE
    pos = (COLUMNS[slot % 3], ROWS[slot // 3])
    best_id = f"best{i + 1:02d}"
    card = node("Card", [stretch(), image(CREAM, 44, borderColor=CREAM_EDGE, borderWidth=6, gradient=0.05,
                                          shadowColor=SHADOW, shadowOffset=[0, -12], shadowSoftness=30),
                         {"type": "Button", "pressedScale": 0.95,
                          "onClick": [{"target": "menu", "method": "SelectPanel", "int": i}]}], [
        text_node("StageWord", T_STAGE, "Stage", (0, 118), (260, 44), 1.3, color=INK_SOFT),
        node("Number", [rect((0, 40), (260, 130)), label(str(i + 1), 120, INK)]),
        {"id": f"badge{i + 1:02d}", "prefab": "Badge", "name": "Badge",
         "overrides": {"RectTransform": {"anchoredPosition": [0, -50]}}},
        node("BestBar", [rect((0, -118), (250, 56)), image(TRACK, 28, raycastTarget=False)], id=f"bestBar{i + 1:02d}", children=[
            text_node("BestLabel", T_BEST, "Best", (-62, 0), (120, 50), 1.2, color=INK_SOFT, alignX=2),
            number_display(best_id, (62, 0), 0.55, INK)]),
        node("Lock", [stretch(), image([0.38, 0.29, 0.21, 1], 44, raycastTarget=False)], [
            # Which stage it is stays readable on the cover.
            node("NumberTag", [rect((0, 118), (200, 56)), label(str(i + 1), 46, [1, 0.97, 0.91, 0.7])]),
            node("Shackle", [rect((0, 18), (108, 120)), image("#fff7e8", 54, raycastTarget=False)], [
                node("Hole", [rect((0, -6), (72, 96)), image([0.38, 0.29, 0.21, 1], 36, raycastTarget=False)])]),
            node("LockBody", [rect((0, -40), (140, 104)), image("#fff7e8", 22, raycastTarget=False)], [
                node("KeyHole", [rect((0, 6), (24, 40)), image([0.36, 0.27, 0.2, 1], 12, raycastTarget=False)])]),
            text_node("LockedText", T_LOCKED, "Locked", (0, -122), (260, 46), 1.3, color="#fff7e8")],
             active=False),
    ])
    return {"id": f"panel{i + 1:02d}", "name": name, "components": [
        rect(pos, (PANEL_SIZE, PANEL_SIZE)),
        {"type": "Animator", "controller": "StagePanel"},
        {"type": "StagePanelController", "stageNumber": i, "badgeController": f"badge{i + 1:02d}",
         "bestCount": best_id, "bestCountBar": f"bestBar{i + 1:02d}"}],
        "children": [
            node("Ring", [rect((0, 0), (PANEL_SIZE + 28, PANEL_SIZE + 28)),
                          image(ORANGE, 58, raycastTarget=False,
                                shadowColor=[0.95, 0.6, 0.1, 0.55], shadowOffset=[0, 0], shadowSoftness=30)],
                 active=False),
            # Active in the data so that its displays start with the scene; the
            # panel's first pose hides it.
            node("Body", [stretch(), {"type": "CanvasGroup"}], [card])]}


def stage_info():
    rows = [(T_BEST, "Best", "infoBest", -10), (T_CLEAR, "To clear", "infoClear", -105),
            (T_PERFECT, "For a perfect", "infoPerfect", -200)]
    row_nodes = []
    for number, english, id_, y in rows:
        row_nodes.append(node(f"Row_{id_}", [rect((0, y), (440, 82)), image(TRACK, 41, raycastTarget=False)], [
            text_node("Caption", number, english, (-62, 0), (280, 70), 1.35, color=INK_SOFT, alignX=0),
            number_display(id_, (148, 0), 0.7, INK)]))
    medal = node("StageNumberPicture", [rect((0, 250), (170, 170)),
                                        {"type": "Animator", "controller": "StageNumberPicture"}], [
        node("Medal", [rect((0, 0), (170, 170)),
                       image(ORANGE, 85, borderColor="#ffffff", borderWidth=8, gradient=0.12,
                             shadowColor=[0.3, 0.15, 0, 0.4], shadowOffset=[0, -8], shadowSoftness=16,
                             raycastTarget=False)], [
            node("Tens", [rect((0, 0), (70, 130)), label("", 112, "#ffffff", wrap=False,
                                                         shadowColor=[0.3, 0.15, 0, 0.4], shadowOffset=[0, -4]),
                          {"type": "DigitLabel"}]),
            node("Ones", [rect((0, 0), (70, 130)), label("", 112, "#ffffff", wrap=False,
                                                         shadowColor=[0.3, 0.15, 0, 0.4], shadowOffset=[0, -4]),
                          {"type": "DigitLabel"}])], active=False)], id="stageNumberPicture")
    box = node("Box", [stretch(), {"type": "CanvasGroup"}], [
        node("Card", [stretch(), image(CREAM, 48, borderColor=CREAM_EDGE, borderWidth=6,
                                       shadowColor=SHADOW, shadowOffset=[0, -14], shadowSoftness=44)]),
        medal,
        {"id": "stageName", "name": "StageName", "components": [
            rect((0, 110), (460 / 1.25, 90 / 1.25)), label("", 40, INK, font=0, minFontSize=16)],
         "scale": [1.25, 1.25, 1]},
    ] + row_nodes + [
        node("TapAgain", [rect((0, -310), (440, 92)),
                          image(GREEN, 46, gradient=0.1, shadowColor=[0.12, 0.3, 0.05, 0.5], shadowOffset=[0, -7],
                                shadowSoftness=14, raycastTarget=False),
                          {"type": "Animator", "controller": "Pulse"}], [
            text_node("Text", T_TAP_AGAIN, "Tap again to start", (0, 0), (420, 80), 1.35, color="#ffffff",
                      shadowColor=[0.1, 0.3, 0.05, 0.55], shadowOffset=[0, -3])]),
    ])
    return {"id": "stageinfo", "name": "StageInfo", "components": [
        rect((682, -10), (500, 760)), {"type": "Animator", "controller": "StageInfo"},
        {"type": "StageInfoController", "bestScore": "infoBest", "forClear": "infoClear",
         "forPerfect": "infoPerfect", "stageName": "stageName", "stageNumber": "stageNumberPicture"}],
        "children": [
            node("Placeholder", [stretch(40), image([1, 0.97, 0.91, 0.55], 48, borderColor=[1, 1, 1, 0.7],
                                                      borderWidth=5, raycastTarget=False)], [
                text_node("Choose", T_CHOOSE, "Choose a stage", (0, 0), (420, 200), 1.5, color=INK)]),
            box]}


def scroll_indicator():
    def arrow(name, glyph, x):
        return node(name, [rect((x, 0), (100, 100)),
                           image([1, 0.97, 0.91, 0.92], 50, shadowColor=[0, 0, 0, 0.25], shadowOffset=[0, -5],
                                 shadowSoftness=10, raycastTarget=False)],
                    [node("Glyph", [rect((0, 6), (100, 100)), label(glyph, 88, ORANGE)])], active=False)

    return {"id": "scroll", "name": "ScrollIndicator", "components": [
        rect((-280, 20), (1300, 800)), {"type": "Animator", "controller": "ScrollButton"}],
        "children": [
            arrow("ArrowLeft", "‹", -612), arrow("ArrowRight", "›", 612),
            node("Hint", [rect((0, -390), (700, 56)), image([0.17, 0.13, 0.1, 0.55], 28, raycastTarget=False)], [
                text_node("Text", T_SWIPE, "Swipe for more stages", (0, 0), (680, 52), 1.25, color="#ffffff")],
                 active=False)]}


def backdrop():
    objects = [
        {"id": "sun", "name": "Sun", "rotation": [42, -35, 0],
         "components": [{"type": "Light", "shadows": 2, "shadowResolution": 2, "shadowStrength": 0.55}]},
        {"name": "RenderSettings", "components": [
            {"type": "RenderSettings", "sun": "sun", "ambientSkyColor": "#a9c4dc", "ambientGroundColor": "#7d7358",
             "ambientIntensity": 0.85, "skyMaterial": "MeadowSky", "skyRotation": 0,
             "skyTopColor": "#4f93dc", "skyHorizonColor": "#d8ecf6", "skyGroundColor": "#7fc05c",
             "shadowDistance": 60}]},
        {"id": "camera", "name": "MainCamera", "position": [0, 6.5, -16], "rotation": [14, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 42, "nearClip": 0.3, "farClip": 220}]},
        {"name": "Ground", "layer": 15, "components": [
            {"type": "Geometry", "shape": "heightfield", "size": [140, 0, 140], "columns": 57, "rows": 57,
             "amplitude": 0.9, "wavelength": 22, "seed": 11, "color": "#86bc55"},
            # Painted as the stages' meadows are, with the shepherd's track
            # winding off towards the hills.
            {"type": "TerrainPainter", "paths": [[[-2, 0, -10], [1, 0, 2], [-1.5, 0, 14], [3, 0, 28], [-2, 0, 44],
                                                  [4, 0, 62]]], "pathWidth": 1.8, "detail": 1}]},
    ]
    props = [("Tree1", [-14, 0, 14], 20), ("Tree2", [-20, 0, 26], 70), ("Tree3", [16, 0, 18], 140),
             ("Tree1", [24, 0, 34], 200), ("Tree2", [-4, 0, 40], 10), ("Tree3", [8, 0, 46], 300),
             ("Tree1", [-30, 0, 44], 90),
             ("Rock1", [-7, 0, 6], 30), ("Rock2", [9, 0, 9], 120), ("Rock3", [3, 0, 22], 200),
             ("Daisies", [-3, 0, 2], 0), ("PinkFlowers", [5, 0, 4], 40), ("GrassTuft", [-9, 0, 3], 0),
             ("GrassTuft", [11, 0, 5], 60), ("Daisies", [13, 0, 12], 90), ("PinkFlowers", [-12, 0, 9], 10)]
    for n, (prefab, pos, yaw) in enumerate(props):
        objects.append({"prefab": prefab, "name": f"{prefab}_{n}", "position": pos, "rotation": [0, yaw, 0]})
    return objects


def backdrop_sheep():
    # The game's own sheep, idling and grazing through their animation
    # controller; with no flock manager they stay where they are put.
    sheep = []
    for n, (x, z, yaw) in enumerate([(-4.5, 8, 30), (-2.6, 9.5, -20), (3.8, 7, 160), (6, 11, 200), (-8, 13, 80),
                                     (9.5, 15, 250), (-12, 18, 120)]):
        sheep.append({"name": f"GrazingSheep{n}", "position": [x, 0.0, z], "rotation": [0, yaw, 0],
                      "components": [{"type": "Animator", "controller": "Sheep"}, {"type": "GroundFollower"}],
                      "children": [{"prefab": "Sheep"}]})
    return sheep


def menu_canvas():
    panels = [stage_panel(i) for i in range(STAGES)]
    children = [
        node("Panels", [rect((-280, 20), (1300, 800))], panels),
        stage_info(),
        scroll_indicator(),
        node("OptionsButton", [rect((-40, -40), (300, 100), anchor=((1, 1), (1, 1)), pivot=(1, 1)),
                               image("#ffffff", 50, shadowColor=[0, 0, 0, 0.3], shadowOffset=[0, -6],
                                     shadowSoftness=14),
                               {"type": "Button", "onClick": [{"target": "menu", "method": "ShowOption"}]}], [
            node("Gear", [rect((-100, 0), (62, 62)), image(ORANGE, 31, raycastTarget=False)], [
                node("Hub", [rect((0, 0), (28, 28)), image("#ffffff", 14, raycastTarget=False)])]),
            text_node("Label", T_OPTIONS, "Options", (35, 0), (190, 80), 1.3, color=INK)]),
        node("PrivacyButton", [rect((40, 40), (420, 80), anchor=((0, 0), (0, 0)), pivot=(0, 0)),
                               image([1, 0.97, 0.91, 0.92], 40, shadowColor=[0, 0, 0, 0.25], shadowOffset=[0, -5],
                                     shadowSoftness=12),
                               {"type": "Button", "onClick": [{"target": "menu", "method": "OpenPrivacyPolicy"}]}], [
            text_node("Label", T_PRIVACY, "Privacy policy", (0, 0), (390, 70), 1.1, color=INK_SOFT)]),
        node("NotReadyMessage", [rect((-280, 455), (900, 90)),
                                 image([0.36, 0.27, 0.2, 0.92], 45, shadowColor=[0, 0, 0, 0.3], shadowOffset=[0, -6],
                                       shadowSoftness=14, raycastTarget=False)], [
            text_node("Text", T_NOT_READY, "This stage is not ready yet.", (0, 0), (860, 80), 1.3,
                      color="#fff7e8")], id="notReady"),
        # Above everything of the menu: takes every touch while it is on.
        node("UnplayableScreen", [stretch(), image([0, 0, 0, 0], 0)], id="cover"),
    ]
    menu = {"id": "menu", "name": "Menu", "components": [
        stretch(), {"type": "Animator", "controller": "MainMenu"},
        {"type": "MainMenuController", "unplayableScreen": "cover", "option": "options",
         "optionController": "options", "animScrollButton": "scroll", "stageinfo": "stageinfo",
         "missingStageMessage": "notReady",
         "stagePanel": [f"panel{i + 1:02d}" for i in range(STAGES)]}],
        "children": children}
    return {"id": "ui", "name": "UI", "components": [
        {"type": "Canvas", "scaleMode": 3, "referenceResolution": [1920, 1080], "sortingOrder": 10}],
        "children": [menu]}


def scene():
    objects = [
        {"name": "SystemManager", "components": [{"type": "SystemManager", "directionalLight": "sun",
                                                  "mainCamera3D": "camera"}]},
    ] + backdrop() + backdrop_sheep() + [
        {"name": "ResolutionManager", "components": [{"type": "ResolutionManager", "camera3D": "camera"}]},
        {"name": "TouchManager", "components": [{"type": "TouchManager"}]},
        {"name": "SwipeChecker", "components": [{"type": "SwipeChecker"}]},
        {"prefab": "SoundManager", "overrides": {"BGM:AudioSource": {"clip": "MenuLoop"}}},
        {"prefab": "EffectManager", "overrides": {"EffectManager": {"UIObject": "ui"}}},
        menu_canvas(),
        {"prefab": "OptionsScreen", "id": "options"},
        {"prefab": "FadeScreen"},
    ]
    return {"objects": objects}


def main():
    anim = ASSETS / "animation"
    write(anim / "StagePanel.json", stage_panel_controller())
    write(anim / "MainMenu.json", main_menu_controller())
    write(anim / "StageInfo.json", stage_info_controller())
    write(anim / "StageNumberPicture.json", stage_number_controller())
    write(anim / "Badge.json", badge_controller())
    write(anim / "ScrollButton.json", scroll_button_controller())
    write(anim / "Options.json", options_controller())
    write(anim / "Pulse.json", pulse_controller())
    write(ASSETS / "prefabs" / "Badge.json", badge_prefab())
    write(ASSETS / "prefabs" / "OptionsScreen.json", options_prefab())
    write(ASSETS / "scenes" / "MainMenu.json", scene())


if __name__ == "__main__":
    main()
