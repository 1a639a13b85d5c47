#!/usr/bin/env python3
"""Writes assets/animation/Title.json: the title picture's animation.

States: "Idle" (the logo alone, under the scene's fade-in), "ShowTouchScreen"
(the first prompt comes up, then pulses in "TouchScreenLoop"), "In" (the
prompt goes, the logo bounces, the start prompt comes; its end calls
SetTitleUIStatus(4), WaitTransition; then "StartLoop" pulses) and "Out" (all
of it fades away; its end calls SetTitleUIStatus(6), Out). Run it from the
repository root and commit the result."""

from uikit import curve, save, state

OUT = "assets/animation/Title.json"
WAIT_TRANSITION = 4
OUT_STATUS = 6


def pulse(path, length, low):
    return [curve(path, "active", [[0, True]]),
            curve(path, "alpha", [[0, 1], [length / 2, low], [length, 1]]),
            curve(path, "localScale", [[0, [1, 1, 1]], [length / 2, [1.03, 1.03, 1]], [length, [1, 1, 1]]])]


states = [
    state("Idle", 1, [
        curve("Logo", "alpha", [[0, 1]]),
        curve("TouchScreen", "active", [[0, False]]),
        curve("TouchToStart", "active", [[0, False]])], loop=True),
    state("ShowTouchScreen", 0.5, [
        curve("TouchScreen", "active", [[0, True]]),
        curve("TouchScreen", "alpha", [[0, 0], [0.5, 1]]),
        curve("TouchScreen", "localScale", [[0, [0.85, 0.85, 1]], [0.35, [1.04, 1.04, 1]], [0.5, [1, 1, 1]]])]),
    state("TouchScreenLoop", 2.0, pulse("TouchScreen", 2.0, 0.7), loop=True),
    # Its event fires just before the end, so the move to StartLoop at its
    # end cannot step past it.
    state("In", 1.0, [
        curve("TouchScreen", "alpha", [[0, 1], [0.25, 0]]),
        curve("TouchScreen", "active", [[0, True], [0.3, False]]),
        curve("Logo", "localScale", [[0, [1, 1, 1]], [0.25, [1.1, 1.1, 1]], [0.5, [0.96, 0.96, 1]],
                                     [0.7, [1.02, 1.02, 1]], [0.9, [1, 1, 1]]]),
        curve("TouchToStart", "active", [[0, False], [0.45, True]]),
        curve("TouchToStart", "alpha", [[0, 0], [0.45, 0], [0.85, 1]]),
        curve("TouchToStart", "localScale", [[0.45, [0.85, 0.85, 1]], [0.75, [1.04, 1.04, 1]], [0.9, [1, 1, 1]]])],
        [{"time": 0.98, "method": "SetTitleUIStatus", "int": WAIT_TRANSITION}]),
    state("StartLoop", 1.6, pulse("TouchToStart", 1.6, 0.7), loop=True),
    state("Out", 0.6, [
        curve("Logo", "alpha", [[0, 1], [0.5, 0]]),
        curve("Logo", "localScale", [[0, [1, 1, 1]], [0.15, [1.05, 1.05, 1]], [0.5, [0.9, 0.9, 1]]]),
        curve("Logo", "localPosition", [[0, [0, 0, 0]], [0.5, [0, 40, 0]]]),
        curve("TouchToStart", "alpha", [[0, 1], [0.35, 0]]),
        curve("TouchToStart", "active", [[0, True], [0.4, False]])],
        [{"time": 0.6, "method": "SetTitleUIStatus", "int": OUT_STATUS}]),
]
controller = {"layers": [{
    "name": "Base", "defaultState": "Idle", "states": states,
    "transitions": [{"from": "ShowTouchScreen", "to": "TouchScreenLoop", "exitTime": 1},
                    {"from": "In", "to": "StartLoop", "exitTime": 1}]}]}
print("wrote", save(OUT, controller))
