#!/usr/bin/env bash
# Listening by numbers: for every synthesised clip, sox's levels (peak, RMS,
# length) on one line and a spectrogram picture, to check a recipe change
# without speakers.
#
#   tools/soundsynth/inspect.sh [build/release/generated/sounds] [out-dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
sounds="${1:-build/release/generated/sounds}"
out="${2:-build/sound-inspection}"
mkdir -p "$out"
printf '%-16s %9s %8s %8s %3s\n' clip seconds peak_dB rms_dB ch
for wav in "$sounds"/*.wav; do
  name="$(basename "$wav" .wav)"
  stats="$(sox "$wav" -n stats 2>&1)"
  peak="$(awk '/^Pk lev dB/ {print $4}' <<<"$stats")"
  rms="$(awk '/^RMS lev dB/ {print $4}' <<<"$stats")"
  printf '%-16s %9s %8s %8s %3s\n' "$name" "$(soxi -D "$wav")" "$peak" "$rms" "$(soxi -c "$wav")"
  sox "$wav" -n remix - spectrogram -x 800 -y 257 -z 90 -t "$name" -o "$out/$name.png"
done
echo "spectrograms in $out/"
