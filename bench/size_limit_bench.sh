#!/usr/bin/env bash
# What holding clips to a size costs. A copy: how many clips the limit takes against the fewest
# the key frames allow, and the largest clip against the limit. A re-encode: the quality (SSIM and
# PSNR against the source) of a clip encoded freely and of the same clip held to half that size.
# Prints figures only. Usage: bash bench/size_limit_bench.sh [seconds]
#   (default: a 60 s 720p source that is still for its first half and busy for the second)
# VORLANE_CLI names the command-line program (default: build/ci/src/vorlane-cli).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cli=${VORLANE_CLI:-build/ci/src/vorlane-cli}
half=$((seconds / 2))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src="$work/source 720p.mp4"

echo "== Generating a $seconds s 720p source: $half s still, then $half s of a busy picture"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "color=c=0x336699:s=1280x720:r=25:d=$half" \
  -f lavfi -i "testsrc2=s=1280x720:r=25:d=$half,noise=alls=12:allf=t" \
  -f lavfi -i "sine=f=220:sample_rate=48000:d=$seconds" \
  -filter_complex "[0][1]concat=n=2:v=1:a=0[v]" -map "[v]" -map 2 -c:v libx264 -preset veryfast -g 50 \
  -c:a aac -shortest "$src"
ls -l "$src" | awk '{printf "   %.1f MB\n", $5 / 1000000}'

largest() { ls -l "$1"/*/*.mp4 | awk -v l="$2" 'BEGIN {m = 0} {if ($5 > m) m = $5} END {printf "%d clips, largest %.2f MB of %.2f MB\n", NR, m / 1e6, l / 1e6}'; }

limit=$(ls -l "$src" | awk '{printf "%d", $5 / 6}')
echo "== Copy held to $((limit / 1000)) kB (a sixth of the source)"
rm -rf "$work/copy"
"$cli" --max-size "${limit}B" --out "$work/copy" "$src" > /dev/null
echo "   $(largest "$work/copy" "$limit")"
fewest=$(ffprobe -v error -show_entries packet=pts_time,size,flags -of csv=p=0 "$src" | sort -t, -k1,1g |
  awk -F, -v l="$limit" '$3 ~ /K/ && filled + gop > l && filled > 0 {n++; filled = 0}
    $3 ~ /K/ {filled += gop; gop = 0} {gop += $2} END {if (filled + gop > l) n++; print n + 1}')
echo "   fewest the key frames allow (packets alone): $fewest"

echo "== Re-encode of 10 s clips, free and held to half the free first busy clip's size"
rm -rf "$work/free" "$work/held"
"$cli" --every 10 --exact --out "$work/free" "$src" > /dev/null
busy=$(( half / 10 + 1 ))
free_clip=$(ls "$work"/free/*/Part-$busy.mp4)
held=$(( $(stat -c %s "$free_clip") / 2 ))
"$cli" --every 10 --exact --max-size "${held}B" --out "$work/held" "$src" > /dev/null
held_clip=$(ls "$work"/held/*/Part-$busy.mp4)
echo "   $(largest "$work/held" "$held")"
quality() {
  ffmpeg -hide_banner -nostats -i "$1" -ss $(( (busy - 1) * 10 )) -t 10 -i "$src" \
    -lavfi "[0:v][1:v]ssim;[0:v][1:v]psnr" -f null - 2>&1 |
    awk '/SSIM/ {for (i = 1; i <= NF; i++) if ($i ~ /^All:/) {split($i, a, ":"); s = a[2]}}
         /PSNR/ {for (i = 1; i <= NF; i++) if ($i ~ /^average:/) {split($i, a, ":"); p = a[2]}}
         END {printf "SSIM %s, PSNR %s dB", s, p}'
}
printf "   free:  %6.2f MB  %s\n" "$(echo "$(stat -c %s "$free_clip") / 1000000" | bc -l)" "$(quality "$free_clip")"
printf "   held:  %6.2f MB  %s\n" "$(echo "$(stat -c %s "$held_clip") / 1000000" | bc -l)" "$(quality "$held_clip")"
