#!/usr/bin/env bash
# The search for faces in a long 1080p talk against the encoder alone decoding the same file
# (`ffmpeg -i SRC -f null -`; target: at most 0.8 times). The talk is the face photograph the
# tests use (scripts/setup.sh unpacks it) moving across a landscape picture, cut every 30 s,
# encoded with B-frames as cameras and editors write them.
# Usage: bash bench/face_bench.sh [build folder] [seconds] [runs] [cores]
#   (default: build-bench, 600, 3, every core; with cores, both programs run on that many alone)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
seconds=${2:-600}
runs=${3:-3}
cores=${4:-}
pin=()
if [[ -n "$cores" ]]; then
  pin=(taskset -c "0-$((cores - 1))")
fi
photo=build/test-data/astronaut.png
[[ -s "$photo" ]] || bash scripts/setup.sh

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target vorlane_analysis_bench -j 2 >/dev/null
bench="$build/bench/vorlane_analysis_bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src="$work/talk 1080p.mp4"

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
time_ms() {
  local start
  start=$(now_ms)
  "$@" >/dev/null 2>&1 </dev/null
  echo $(( $(now_ms) - start ))
}

echo "== Generating a $seconds s 1080p talk: a face crossing the picture, a cut every 30 s"
ffmpeg -hide_banner -loglevel error -y -loop 1 -i "$photo" \
  -f lavfi -i "testsrc2=s=1920x1080:r=25:d=$seconds,noise=alls=8:allf=t" \
  -f lavfi -i "sine=f=220:sample_rate=48000:d=$seconds" \
  -filter_complex "[0]crop=230:230:110:20,scale=600:600,setsar=1[head];[1]drawbox=x=0:y=0:w=iw:h=ih:color=0xc0a080@0.6:t=fill:enable='lt(mod(t,60),30)'[bg];[bg][head]overlay=x='100+1200*mod(t,30)/30':y=200:shortest=1,format=yuv420p[v]" \
  -map "[v]" -map 2 -c:v libx264 -preset veryfast -b:v 8M -c:a aac -t "$seconds" "$src"
ls -l "$src" | awk '{printf "   %.0f MB\n", $5 / 1048576}'

decode_times=(); face_times=()
for ((i = 1; i <= runs; i++)); do
  decode_times+=("$(time_ms "${pin[@]}" ffmpeg -v error -i "$src" -f null -)")
  face_times+=("$(time_ms "${pin[@]}" "$bench" "$src" faces)")
done
"$bench" "$src" faces | sed 's/^/   /'

decode=$(median "${decode_times[@]}"); faces=$(median "${face_times[@]}")
echo "== Medians of $runs runs (ms), ${cores:-$(nproc)} cores"
echo "   ffmpeg decoding everything:   $decode"
echo "   search for faces:             $faces   ($(awk -v a="$faces" -v b="$decode" 'BEGIN {printf "%.2f", a / b}') x)"
