#!/usr/bin/env bash
# A long recording split every second by vorlane-cli: the whole run's time and the clip count.
# Prints figures only. Usage: bash bench/long_sound_bench.sh [build folder] [hours] [extension]
#   (defaults: build-bench, 10 hours, m4a; the source is made once with ffmpeg, mono AAC at 32 kb/s)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
hours=${2:-10}
extension=${3:-m4a}

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target vorlane-cli -j 2 >/dev/null
cli="$build/src/vorlane-cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds=$(( hours * 3600 ))
source="$work/recording.$extension"
codec=aac
[[ "$extension" == webm || "$extension" == mkv ]] && codec=libopus
start=$(date +%s)
ffmpeg -v error -f lavfi -i "sine=frequency=300:sample_rate=16000:duration=$seconds" -ac 1 -c:a "$codec" -b:a 32k "$source"
echo "source: $hours h .$extension, $(du -h "$source" | cut -f1), made in $(( $(date +%s) - start )) s"

start=$(date +%s%N)
"$cli" --out "$work/out" --every 1 "$source" >/dev/null
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
clips=$(find "$work/out" -name "Part-*.$extension" | wc -l)
echo "split every second: $clips clips in $(awk -v ms="$elapsed" 'BEGIN { printf "%.1f", ms / 1000 }') s"
