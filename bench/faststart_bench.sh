#!/usr/bin/env bash
# What writing each MP4 clip's index ahead of its media costs: the muxer writes the clip, then
# moves its media once to make room for the index. The same stream-copy split into clips with
# ffmpeg's segment muxer, with and without the option the app passes, interleaved.
# Prints figures only. Usage: bash bench/faststart_bench.sh [seconds] [runs]
#   (default: a 300 s 1080p source in 60 s clips, 5 runs; the median of the runs)
# VORLANE_BENCH_SOURCE names an existing source to use instead of generating one.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
runs=${2:-5}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=${VORLANE_BENCH_SOURCE:-"$work/source 1080p.mp4"}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

if [[ -z "${VORLANE_BENCH_SOURCE:-}" ]]; then
  echo "== Generating a $seconds s 1080p source with sound"
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=s=1920x1080:r=25:d=$seconds" \
    -f lavfi -i "sine=f=220:sample_rate=48000:d=$seconds" -c:v libx264 -preset ultrafast -g 50 -b:v 8M \
    -c:a aac -shortest "$src"
fi
ls -l "$src" | awk '{printf "   %.0f MB\n", $5 / 1000000}'

split() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  local start
  start=$(now_ms)
  ffmpeg -hide_banner -loglevel error -y -i "$src" -map 0 -c copy -f segment -segment_time 60 \
    -reset_timestamps 1 "$@" "$work/out/Part-%d.mp4"
  echo $(( $(now_ms) - start ))
}

plain=(); faststart=()
for ((i = 1; i <= runs; i++)); do
  plain+=("$(split)")
  faststart+=("$(split -segment_format_options movflags=+faststart)")
done
head -c 64 "$work/out/Part-0.mp4" | grep -q moov && echo "   index first: yes" || echo "   index first: no"
a=$(median "${plain[@]}"); b=$(median "${faststart[@]}")
echo "== Medians of $runs runs (ms), stream copy into 60 s clips"
echo "   index at the end:     $a"
echo "   index first:          $b   ($(awk -v a="$b" -v b="$a" 'BEGIN {printf "%.2f", a / b}') x)"
