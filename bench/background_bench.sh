#!/usr/bin/env bash
# Encode cost of the blurred background against black bars: a landscape 1080p source reframed
# into the 1080x1920 reel by vorlane-cli, the same run with --background black and blurred.
# Usage: bash bench/background_bench.sh [build folder] [runs] [seconds]   (default: build-bench, 3 runs, 10 s)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-3}
seconds=${3:-10}

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target vorlane-cli -j 2 >/dev/null
cli="$build/src/vorlane-cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

echo "== Generating a ${seconds} s 1920x1080 30 fps source"
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=$seconds" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" \
  -c:v libx264 -preset ultrafast -g 60 -c:a aac -shortest "$work/landscape.mp4"

declare -A wall cpu
run() { # $1 = black | blurred
  rm -rf "$work/out"
  mkdir -p "$work/out"
  /usr/bin/time -f "%e %U %S" -o "$work/time.txt" \
    "$cli" --frame reel --background "$1" --parts 1 --out "$work/out" "$work/landscape.mp4" >/dev/null 2>&1
  read -r e u s <"$work/time.txt"
  wall[$1]+="$e "
  cpu[$1]+="$(awk -v u="$u" -v s="$s" 'BEGIN {printf "%.2f", u + s}') "
}
echo "== One ${seconds} s clip into the reel frame, $runs runs each (alternating order)"
for r in $(seq 1 "$runs"); do
  if (( r % 2 )); then run black; run blurred; else run blurred; run black; fi
done
for kind in black blurred; do
  # shellcheck disable=SC2086
  echo "$kind: wall s ${wall[$kind]} (median $(median ${wall[$kind]})), cpu s ${cpu[$kind]} (median $(median ${cpu[$kind]}))"
done
# shellcheck disable=SC2086
awk -v b="$(median ${wall[black]})" -v z="$(median ${wall[blurred]})" \
    -v cb="$(median ${cpu[black]})" -v cz="$(median ${cpu[blurred]})" \
    'BEGIN {printf "blurred / black: wall %.2fx, cpu %.2fx\n", z / b, cz / cb}'
