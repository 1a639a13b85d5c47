"""What the interface scripts in tools/ui/ share: the look's palette, the
small builders of components and animation controllers, and the writing of
the generated files.

Each script keeps the layout of its own files (a file's layout decides how a
change to it reads in a diff); what they write goes through save(), which
checks that the text reads back as the data it was made from.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]

# --- the look (assets/scenes/UICheck.json): cream cards, brown ink, grass-green and orange

CREAM = "#fff7e8"
CREAM_EDGE = "#e8cf9e"
INK = "#5b3f2a"
INK_SOFT = "#8a6a4c"
GREEN = "#79c257"
ORANGE = "#f3a83b"
SHADOW = [0.05, 0.1, 0.02, 0.38]

# The digit slots of assets/prefabs/NumberDisplay.json, largest first.
NUMBER_SLOTS = ["Hundreds3", "Tens3", "Ones3", "Tens2", "Ones2", "Ones1"]


# --- components ---------------------------------------------------------------------

def image(color, radius=None, **extra):
    """An Image component: a rectangle of colour, rounded by radius where
    given, with any further fields (border, gradient, shadow, raycastTarget)
    after it."""
    c = {"type": "Image", "color": color}
    if radius is not None:
        c["radius"] = radius
    c.update(extra)
    return c


def localized(number):
    """The LocalizeController that puts text entry number (core/TextIds.h)
    into its object's label."""
    return {"type": "LocalizeController", "stringNumber": number}


# --- animation controllers -------------------------------------------------------------

def curve(path, prop, keys, **extra):
    """A clip's curve: keys of [time, value] for one property of the object
    at path (relative to the animator's object; "" is the object itself)."""
    c = {"path": path, "property": prop, "keys": keys}
    c.update(extra)
    return c


def state(name, length=None, curves=None, events=None, loop=False):
    """An animator state; with no length, a state without a clip (it holds
    whatever the last state left)."""
    s = {"name": name}
    if length is not None:
        clip = {"length": length, "loop": loop, "curves": curves or []}
        if events:
            clip["events"] = events
        s["clip"] = clip
    return s


def layer(name, default, states):
    return {"name": name, "weight": 1, "defaultState": default, "states": states}


def controller(layers):
    return {"layers": layers}


# --- writing -----------------------------------------------------------------------------

def save(path, data, text=None):
    """Writes data to path (relative to the repository root unless absolute)
    as text, by default JSON indented by one, and checks that the text reads
    back as data. Returns the path written."""
    if text is None:
        text = json.dumps(data, ensure_ascii=False, indent=1) + "\n"
    if json.loads(text) != data:
        raise ValueError("%s: the text does not read back as its data" % path)
    path = ROOT / path
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")
    return path
