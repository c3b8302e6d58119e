#!/usr/bin/env bash
# ZIP packing of finished clips: ZipService and libzip at several levels against `zip -6`.
# Usage: bash bench/zip_bench.sh [build folder]   (default: build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}

if [[ ! -x "$build/bench/vorlane_zip_bench" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLANE_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target vorlane_zip_bench -j "$(nproc)" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# About 20 clips of real H.264/AAC, cut by stream copy as the app cuts them.
# About 8 Mbit/s, the rate of a typical 1080p phone or screen recording.
echo "== Generating 20 clips (720p H.264 at about 8 Mbit/s with grain, AAC)"
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=40" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=40" \
  -vf "noise=alls=6:allf=t" -c:v libx264 -preset ultrafast -b:v 8M -maxrate 8M -bufsize 16M -g 30 \
  -c:a aac -shortest "$work/source.mp4"
mkdir -p "$work/clips"
for i in $(seq 0 19); do
  ffmpeg -hide_banner -loglevel error -y -ss "$((i * 2))" -i "$work/source.mp4" -t 2 -c copy \
    -avoid_negative_ts make_zero "$work/clips/Part-$((i + 1)).mp4"
done
clips=()
for i in $(seq 1 20); do clips+=("$work/clips/Part-$i.mp4"); done

echo "== ZipService and libzip"
"$build/bench/vorlane_zip_bench" "$work" "${clips[@]}"

echo "== zip -6 (Info-ZIP)"
times=()
cpus=()
for run in 1 2 3; do
  rm -f "$work/info.zip"
  start=$(date +%s%N)
  cpu=$( { TIMEFORMAT='%U %S'; time (cd "$work/clips" && zip -q -6 "$work/info.zip" Part-*.mp4); } 2>&1 )
  times+=($(( ($(date +%s%N) - start) / 1000000 )))
  cpus+=($(echo "$cpu" | awk '{ printf "%d", ($1 + $2) * 1000 }'))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
median_cpu=$(printf '%s\n' "${cpus[@]}" | sort -n | sed -n 2p)
printf '%-26s wall %7d ms  cpu %7d ms  %11d bytes\n' "zip -6" "$median" "$median_cpu" "$(stat -c %s "$work/info.zip")"
