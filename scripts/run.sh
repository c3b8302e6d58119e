#!/usr/bin/env bash
# Installs what is missing, builds Vorlane and starts it. Without a display it shows the
# command-line front end instead: it splits a small generated sample video with vorlane-cli
# (or runs vorlane-cli with the arguments given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLANE_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cmake --build build/release -j "$(nproc)"
  exec build/release/src/vorlane "$@"
fi

cmake --build build/release -j "$(nproc)" --target vorlane-cli
cli=build/release/src/vorlane-cli
if [ $# -gt 0 ]; then
  exec "$cli" "$@"
fi

echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): splitting a sample video with vorlane-cli."
sample_dir=build/release/sample
sample="$sample_dir/sample.mp4"
clips="$sample_dir/clips"
mkdir -p "$sample_dir"
if [ ! -f "$sample" ]; then
  # Six seconds of ffmpeg's test picture with a tone, kept for the next run.
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc=size=320x180:rate=25" -f lavfi -i "sine=frequency=440:sample_rate=44100" \
    -t 6 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac "$sample"
fi
rm -rf "$clips"

set -x
"$cli" --out "$clips" --every 2 --part-number "$sample"
{ set +x; } 2>/dev/null

job_folder=$(find "$clips" -mindepth 1 -maxdepth 1 -type d | head -n 1)
echo
echo "The clips are in $(cd "$job_folder" && pwd):"
ls -l "$job_folder"
echo
echo "Try: $cli --help"
