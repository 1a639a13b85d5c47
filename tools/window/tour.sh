#!/usr/bin/env bash
# Plays the game in its real window on a virtual X server as a new player
# would, with the mouse, and captures what the screen shows at each step:
#   tools/window/tour.sh OUTDIR [fresh|played]
# fresh:  an empty data folder: title, menu, stage information, the stage
#         with the tutorial's first hint.
# played: a save whose tutorial is done: the stage, the pause screen after
#         Escape, and the results of a stage left to the shepherd alone.
# Needs xvfb-run, xdotool and ImageMagick's import (tools/setup.sh installs them).
set -euo pipefail
out=${1:?usage: tour.sh OUTDIR [fresh|played]}
mode=${2:-fresh}
root=$(cd "$(dirname "$0")/../.." && pwd)
game="$root/build/release/pasture"
lab="$root/build/release/pasture-lab"
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
if [ "$mode" = played ]; then
  mkdir -p "$data/pasture/SaveData"
  echo '{"measuredLevel": true, "graphicLevel": 1, "completeTutorial": true, "playStage": [true]}' |
    "$lab" save write "$data/pasture/SaveData/SaveData.dat" >/dev/null
fi

export XDG_DATA_HOME="$data" OUT="$out" MODE="$mode" GAME="$game"
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  "$GAME" > "$OUT/pasture.log" 2>&1 &
  pid=$!
  win=""
  for _ in $(seq 1 100); do
    win=$(xdotool search --name Pasture 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.2
  done
  shot() { sleep "$2"; import -window root "$OUT/$1.png"; echo "$1"; }
  click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
  if [ "$MODE" = fresh ]; then
    shot title-live 6
    shot title-prompt 9        # the first start measures the frame rate for 10 s
    click 640 360; sleep 3; click 640 360
    shot menu 4
    click 196 210
    shot menu-stage-info 2
    click 196 210
    shot stage-opening 9
    shot stage-tutorial 8
  else
    sleep 4; click 640 360; sleep 3; click 640 360; sleep 7
    click 196 210; sleep 3; click 196 210
    shot stage-counter 16
    xdotool key --window "$win" Escape
    shot pause 2
    xdotool key --window "$win" Escape
    shot results 90
  fi
  kill $pid; wait $pid || true
'
