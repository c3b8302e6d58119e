#!/usr/bin/env bash
# The natural-break analysis of a long 1080p talk against the encoder alone decoding the same:
# the pause analysis against `ffmpeg -i SRC -map 0:a -f null -` (target: at most 1.5 times), the
# scene analysis against `ffmpeg -i SRC -f null -`.
# Usage: bash bench/analysis_bench.sh [build folder] [seconds] [runs]   (default: build-bench, 3600, 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
seconds=${2:-3600}
runs=${3:-3}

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

echo "== Generating a $seconds s 1080p talk: a pause of 0.5 s every 4 s, a change of scene every 15 s"
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "color=c=gray:s=1920x1080:r=25:d=$seconds,drawbox=x=0:y=0:w=iw/2:h=ih:color=white:t=fill:enable='lt(mod(t,30),15)'" \
  -f lavfi -i "sine=f=220:sample_rate=48000:d=$seconds,volume=volume='if(lt(mod(t,4),0.5),0,1)':eval=frame" \
  -c:v libx264 -preset ultrafast -g 250 -c:a aac -shortest "$src"
ls -l "$src" | awk '{printf "   %.0f MB\n", $5 / 1048576}'

time_ms() {
  local start
  start=$(now_ms)
  "$@" >/dev/null 2>&1 </dev/null
  echo $(( $(now_ms) - start ))
}

pause_times=(); sound_times=(); scene_times=(); decode_times=()
for ((i = 1; i <= runs; i++)); do
  sound_times+=("$(time_ms ffmpeg -v error -i "$src" -map 0:a -f null -)")
  pause_times+=("$(time_ms "$bench" "$src" pauses)")
  decode_times+=("$(time_ms ffmpeg -v error -i "$src" -f null -)")
  scene_times+=("$(time_ms "$bench" "$src" scenes)")
done
"$bench" "$src" both | sed 's/^/   /'

sound=$(median "${sound_times[@]}"); pauses=$(median "${pause_times[@]}")
decode=$(median "${decode_times[@]}"); scenes=$(median "${scene_times[@]}")
echo "== Medians of $runs runs (ms)"
echo "   ffmpeg decoding the sound alone:   $sound"
echo "   pause analysis:                    $pauses   ($(awk -v a="$pauses" -v b="$sound" 'BEGIN {printf "%.2f", a / b}') x)"
echo "   ffmpeg decoding everything:        $decode"
echo "   scene analysis:                    $scenes   ($(awk -v a="$scenes" -v b="$decode" 'BEGIN {printf "%.2f", a / b}') x)"
