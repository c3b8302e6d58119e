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
echo "== Generating 20 clips (720p H.264 with grain, AAC)"
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=40" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=40" \
  -vf "noise=alls=12:allf=t" -c:v libx264 -preset ultrafast -crf 23 -g 30 -c:a aac -shortest \
  "$work/source.mp4"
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
for run in 1 2 3; do
  rm -f "$work/info.zip"
  start=$(date +%s%N)
  (cd "$work/clips" && zip -q -6 "$work/info.zip" Part-*.mp4)
  times+=($(( ($(date +%s%N) - start) / 1000000 )))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
printf '%-34s %8d ms %12d bytes\n' "zip -6" "$median" "$(stat -c %s "$work/info.zip")"
