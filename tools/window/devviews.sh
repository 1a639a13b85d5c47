#!/usr/bin/env bash
# Drives the development overlay in the game's real window on a virtual X
# server and captures what it shows:
#   tools/window/devviews.sh OUTDIR [SCENE]
# inspect-chains-navmesh.png: the inspection camera (F1) turned to look down on
#   the flock with the right button, a notch farther with the wheel, with the flock's
#   chains (F5) and the navigation mesh (F3) on;
# profile.png: the frame profile (F8) over the stage camera's own view (F1 off,
#   the other views off again);
# stage-after.png: everything off again: the stage as the player sees it.
# Needs xvfb-run, xdotool and ImageMagick's import (tools/setup.sh installs them).
set -euo pipefail
out=${1:?usage: devviews.sh OUTDIR [SCENE]}
scene=${2:-Stage01}
root=$(cd "$(dirname "$0")/../.." && pwd)
game="$root/build/release/pasture"
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

export XDG_DATA_HOME="$data" OUT="$out" GAME="$game" SCENE="$scene"
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  "$GAME" "$SCENE" > "$OUT/pasture.log" 2>&1 &
  pid=$!
  win=""
  for _ in $(seq 1 100); do
    win=$(xdotool search --name Pasture 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.2
  done
  key() { xdotool key --window "$win" "$1"; sleep 0.4; }
  shot() { sleep "$2"; import -window root "$OUT/$1.png"; echo "$1"; }
  sleep 25                       # the stage loads and the flock sets off
  key F1
  # Orbit: right button held, the mouse dragged up (towards looking straight down).
  xdotool mousemove --window "$win" 640 600; sleep 0.3
  xdotool mousedown 3; sleep 0.3
  for y in $(seq 580 -20 380); do xdotool mousemove --window "$win" 640 "$y"; sleep 0.15; done
  xdotool mouseup 3; sleep 0.3
  xdotool click --window "$win" 5; sleep 0.1   # one notch farther: the whole flock
  key F5
  key F3
  shot inspect-chains-navmesh 2
  key F3
  key F5
  key F1
  key F8
  shot profile 3
  key F8
  shot stage-after 1
  kill $pid; wait $pid || true
'
