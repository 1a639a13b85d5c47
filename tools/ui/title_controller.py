#!/usr/bin/env python3
"""Writes assets/animation/Title.json: the title picture's animation.

States: "Idle" (the logo alone, under the scene's fade-in), "ShowTouchScreen"
(the first prompt comes up, then pulses in "TouchScreenLoop"), "In" (the
prompt goes, the logo bounces, the start prompt comes; its end calls
SetTitleUIStatus(4), WaitTransition; then "StartLoop" pulses) and "Out" (all
of it fades away; its end calls SetTitleUIStatus(6), Out). Run it from the
repository root and commit the result."""

import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "animation", "Title.json")
WAIT_TRANSITION = 4
OUT_STATUS = 6


def curve(path, prop, keys, interpolation=None):
    c = {"path": path, "property": prop, "keys": keys}
    if interpolation:
        c["interpolation"] = interpolation
    return c


def pulse(path, length, low):
    return [curve(path, "active", [[0, True]]),
            curve(path, "alpha", [[0, 1], [length / 2, low], [length, 1]]),
            curve(path, "localScale", [[0, [1, 1, 1]], [length / 2, [1.03, 1.03, 1]], [length, [1, 1, 1]]])]


states = [
    {"name": "Idle", "clip": {"length": 1, "loop": True, "curves": [
        curve("Logo", "alpha", [[0, 1]]),
        curve("TouchScreen", "active", [[0, False]]),
        curve("TouchToStart", "active", [[0, False]])]}},
    {"name": "ShowTouchScreen", "clip": {"length": 0.5, "loop": False, "curves": [
        curve("TouchScreen", "active", [[0, True]]),
        curve("TouchScreen", "alpha", [[0, 0], [0.5, 1]]),
        curve("TouchScreen", "localScale", [[0, [0.85, 0.85, 1]], [0.35, [1.04, 1.04, 1]], [0.5, [1, 1, 1]]])]}},
    {"name": "TouchScreenLoop", "clip": {"length": 2.0, "loop": True, "curves": pulse("TouchScreen", 2.0, 0.7)}},
    # Its event fires just before the end, so the move to StartLoop at its
    # end cannot step past it.
    {"name": "In", "clip": {"length": 1.0, "loop": False, "curves": [
        curve("TouchScreen", "alpha", [[0, 1], [0.25, 0]]),
        curve("TouchScreen", "active", [[0, True], [0.3, False]]),
        curve("Logo", "localScale", [[0, [1, 1, 1]], [0.25, [1.1, 1.1, 1]], [0.5, [0.96, 0.96, 1]],
                                     [0.7, [1.02, 1.02, 1]], [0.9, [1, 1, 1]]]),
        curve("TouchToStart", "active", [[0, False], [0.45, True]]),
        curve("TouchToStart", "alpha", [[0, 0], [0.45, 0], [0.85, 1]]),
        curve("TouchToStart", "localScale", [[0.45, [0.85, 0.85, 1]], [0.75, [1.04, 1.04, 1]], [0.9, [1, 1, 1]]])],
        "events": [{"time": 0.98, "method": "SetTitleUIStatus", "int": WAIT_TRANSITION}]}},
    {"name": "StartLoop", "clip": {"length": 1.6, "loop": True, "curves": pulse("TouchToStart", 1.6, 0.7)}},
    {"name": "Out", "clip": {"length": 0.6, "loop": False, "curves": [
        curve("Logo", "alpha", [[0, 1], [0.5, 0]]),
        curve("Logo", "localScale", [[0, [1, 1, 1]], [0.15, [1.05, 1.05, 1]], [0.5, [0.9, 0.9, 1]]]),
        curve("Logo", "localPosition", [[0, [0, 0, 0]], [0.5, [0, 40, 0]]]),
        curve("TouchToStart", "alpha", [[0, 1], [0.35, 0]]),
        curve("TouchToStart", "active", [[0, True], [0.4, False]])],
        "events": [{"time": 0.6, "method": "SetTitleUIStatus", "int": OUT_STATUS}]}},
]
controller = {"layers": [{
    "name": "Base", "defaultState": "Idle", "states": states,
    "transitions": [{"from": "ShowTouchScreen", "to": "TouchScreenLoop", "exitTime": 1},
                    {"from": "In", "to": "StartLoop", "exitTime": 1}]}]}
with open(OUT, "w") as f:
    json.dump(controller, f, indent=1)
    f.write("\n")
print("wrote", os.path.normpath(OUT))
