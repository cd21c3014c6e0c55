#!/usr/bin/env bash
# Makes the word files of the voice announcements in data/Voice with Flite (Debian package "flite").
# The files are committed; run this only to make them again. Operators may replace any file with a
# recording of their own under the same name.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v flite >/dev/null || { echo "flite is needed: apt-get install flite" >&2; exit 1; }
out=data/Voice
mkdir -p "$out"
voice=${VOICE:-kal}

say() {  # file name (without .wav), text spoken
  flite -voice "$voice" -t "$2" -o "$out/$1.wav"
}

letters=(ay bee see dee ee eff gee aitch eye jay kay ell em en oh pee cue are ess tee you vee
         "double you" ex why zee)
i=0
for l in {A..Z}; do
  say "$l" "${letters[$i]}"
  i=$((i + 1))
done
numbers=(zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen
         sixteen seventeen eighteen nineteen)
for n in $(seq 0 19); do
  say "$n" "${numbers[$n]}"
done
tens=([20]=twenty [30]=thirty [40]=forty [50]=fifty [60]=sixty [70]=seventy [80]=eighty [90]=ninety)
for n in 20 30 40 50 60 70 80 90; do
  say "$n" "${tens[$n]}"
done
# The band names that are no number above (the others are the numbers' files).
say 160 "one sixty"
say slash "slash"
say on "on"
say meter "meter"
say meters "meters"
say phone "phone"
say cw "C W"
say data "data"
echo "$(ls "$out"/*.wav | wc -l) word files in $out"
