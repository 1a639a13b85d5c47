#!/usr/bin/env python3
"""Writes assets/animation/Digit.json: the thirty states of a digit slot of a
NumberController ("Score0".."Score9" still, "A1_Score*" with a pop that marks
a changed figure, "A2_Score*" dropping in for the gain and loss figures).
Each state sets the slot's DigitLabel.digit through a field curve.

Run from the repository root: python3 tools/ui/digit_controller.py
"""
import json

from uikit import save
from uikit import state as clip_state


def digit_curve(d):
    return {"path": "", "property": "field", "component": "DigitLabel", "field": "digit",
            "interpolation": "constant", "keys": [[0, d]]}


def state(name, d, length, curves):
    return clip_state(name, length, [digit_curve(d)] + curves)


def main():
    states = [clip_state("Empty", 0.1, [digit_curve(-1)])]
    for d in range(10):
        states.append(state(f"Score{d}", d, 0.1, [
            {"path": "", "property": "localScale", "keys": [[0, [1, 1, 1]]]}]))
    for d in range(10):
        # A changed figure swells and settles, so the eye catches it.
        states.append(state(f"A1_Score{d}", d, 0.25, [
            {"path": "", "property": "localScale", "keys": [[0, [1.45, 1.45, 1]], [0.25, [1, 1, 1]]]}]))
    for d in range(10):
        # A pending gain or loss drops in from above and stays.
        states.append(state(f"A2_Score{d}", d, 0.3, [
            {"path": "", "property": "localPosition", "keys": [[0, [0, 26, 0]], [0.3, [0, 0, 0]]]},
            {"path": "", "property": "alpha", "keys": [[0, 0], [0.2, 1]]}]))
    # One state per line: readable, and a change shows as one line in a diff.
    lines = ",\n".join("    " + json.dumps(s) for s in states)
    text = ('{"layers": [{\n  "name": "Base", "defaultState": "Empty",\n  "states": [\n'
            + lines + "\n  ]}]}\n")
    data = {"layers": [{"name": "Base", "defaultState": "Empty", "states": states}]}
    save("assets/animation/Digit.json", data, text)


if __name__ == "__main__":
    main()
