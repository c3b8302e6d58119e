#!/usr/bin/env bash
# Stream-copy splits through vorlane-cli against ffmpeg's own segment muxer on the same file and
# the same cut points; then re-encoded clips, one encoder run per clip against one run for all.
# Prints figures only. Usage: bash bench/tiling_bench.sh [build folder] [runs]
#   (default: build-bench, 3 runs; median of the runs, the two sides interleaved)
# VORLANE_BENCH_SECONDS shortens the copy source (default 300 s) for a quick try of the script;
# VORLANE_BENCH_SIZE sets its picture (default 1920x1080); VORLANE_BENCH_SOURCE names an existing
# source to use instead of generating one (its length in seconds then comes from ffprobe).
# Two figures for a copy: the whole vorlane-cli run (start-up, media probe, key frames, the job),
# and the job alone as the application runs it after the split screen (media probed, key frames
# known): the elapsed time the job itself reports in --json.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-3}
seconds=${VORLANE_BENCH_SECONDS:-300}
size=${VORLANE_BENCH_SIZE:-1920x1080}

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target vorlane-cli -j 2 >/dev/null
cli="$build/src/vorlane-cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

if [[ -n "${VORLANE_BENCH_SOURCE:-}" ]]; then
  src=$VORLANE_BENCH_SOURCE
  seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$src" | awk '{ printf "%d", $1 + 0.5 }')
  echo "== Source: $src (${seconds} s, $(du -m "$src" | cut -f1) MB)"
else
  src="$work/source ${size}.mp4"
  echo "== Generating a ${seconds} s ${size} source (25 fps, libx264 ultrafast, a key frame every second, AAC)"
  start=$(now_ms)
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc2=size=${size}:rate=25:duration=${seconds}" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=${seconds}" \
    -c:v libx264 -preset ultrafast -g 25 -keyint_min 25 -sc_threshold 0 -c:a aac -shortest "$src"
  echo "   generated in $(( $(now_ms) - start )) ms, $(du -m "$src" | cut -f1) MB"
fi

# The segment times vorlane plans for this file, read from its dry run.
segment_times() {
  "$cli" --dry-run --every "$1" --out "$work/dry" "$src" 2>/dev/null |
    python3 -c 'import json,sys
for line in sys.stdin:
    o = json.loads(line)
    if "args" in o:
        a = o["args"]
        print(a[a.index("-segment_times") + 1] if "-segment_times" in a else "")'
}

# The elapsed time of the last finished job in vorlane-cli's --json lines, in ms.
job_elapsed_ms() {
  python3 -c 'import json,sys
last = None
for line in sys.stdin:
    try:
        o = json.loads(line)
    except ValueError:
        continue
    if isinstance(o, dict) and o.get("status") == "completed" and "elapsed" in o:
        last = o["elapsed"]
print(round(last * 1000) if last is not None else 0)'
}

copy_case() {
  local every=$1 expect=$2
  local times
  times=$(segment_times "$every")
  local ours=() jobs=() theirs=()
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/ours" "$work/theirs"; mkdir -p "$work/ours" "$work/theirs"
    local t0 t1
    t0=$(now_ms)
    "$cli" --json --every "$every" --out "$work/ours" "$src" >"$work/ours.json"
    t1=$(now_ms); ours+=($(( t1 - t0 )))
    jobs+=($(job_elapsed_ms <"$work/ours.json"))
    local n; n=$(find "$work/ours" -name 'Part-*' | wc -l)
    [[ "$n" == "$expect" ]] || { echo "vorlane wrote $n clips, expected $expect"; exit 1; }
    t0=$(now_ms)
    ffmpeg -hide_banner -loglevel error -y -i "$src" -c copy -f segment -segment_times "$times" \
      -reset_timestamps 1 -segment_start_number 1 "$work/theirs/Part-%d.mp4"
    t1=$(now_ms); theirs+=($(( t1 - t0 )))
  done
  local mo mj mt
  mo=$(median "${ours[@]}"); mj=$(median "${jobs[@]}"); mt=$(median "${theirs[@]}")
  echo "copy, $expect clips of ${every} s: segment muxer ${mt} ms (runs: ${theirs[*]})"
  echo "   whole vorlane-cli ${mo} ms (runs: ${ours[*]}): whole-CLI ratio $(ratio "$mo" "$mt")x"
  echo "   the job as the app runs it ${mj} ms (runs: ${jobs[*]}): job ratio $(ratio "$mj" "$mt")x"
}

echo "== Stream copy against ffmpeg alone, $runs runs each: the whole vorlane-cli run (start-up, probe, key frames, one ffmpeg) and its job alone (media probed, key frames known)"
copy_case 1 "$seconds"
copy_case 30 $(( (seconds + 29) / 30 ))

# Re-encoding a 1080p source on two cores takes minutes per run; the comparison uses a 60 s
# 640x360 cut of the same pattern instead.
small="$work/source 360p.mp4"
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=640x360:rate=25:duration=60" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=60" \
  -c:v libx264 -preset ultrafast -g 25 -c:a aac -shortest "$small"
font=$(fc-match -f '%{file}' 'DejaVu Sans:bold' 2>/dev/null || true)

reencode_case() {
  local every=$1 clips=$2
  local ours=() per=() one=()
  local times="" k
  for ((k = 1; k < clips; k++)); do times+="${times:+,}$((k * every))"; done
  local forced="expr:gte(t,n_forced*${every})"
  local label="drawtext=fontfile='${font}':text='Part%{eif\:trunc(t/${every})+1\:d}':fontsize=32:fontcolor=white:x=(w-tw)/2:y=h*0.9-th/2"
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/ours" "$work/per" "$work/one"; mkdir -p "$work/ours" "$work/per" "$work/one"
    local t0 t1
    t0=$(now_ms)
    "$cli" --every "$every" --part-number --out "$work/ours" "$small" >/dev/null
    t1=$(now_ms); ours+=($(( t1 - t0 )))
    t0=$(now_ms)
    for ((k = 0; k < clips; k++)); do
      ffmpeg -hide_banner -loglevel error -y -ss $((k * every)) -i "$small" -t "$every" \
        -vf "drawtext=fontfile='${font}':text='Part$((k + 1))':fontsize=32:fontcolor=white:x=(w-tw)/2:y=h*0.9-th/2" \
        -c:v libx264 -preset veryfast -c:a aac "$work/per/Part-$((k + 1)).mp4"
    done
    t1=$(now_ms); per+=($(( t1 - t0 )))
    t0=$(now_ms)
    ffmpeg -hide_banner -loglevel error -y -i "$small" -vf "$label" -force_key_frames "$forced" \
      -c:v libx264 -preset veryfast -c:a aac -f segment -segment_times "$times" -reset_timestamps 1 \
      -segment_start_number 1 "$work/one/Part-%d.mp4"
    t1=$(now_ms); one+=($(( t1 - t0 )))
  done
  local mv mp mo
  mv=$(median "${ours[@]}"); mp=$(median "${per[@]}"); mo=$(median "${one[@]}")
  echo "re-encode with part number, $clips clips of ${every} s (640x360, 60 s): vorlane-cli ${mv} ms (runs: ${ours[*]}), ffmpeg per clip ${mp} ms (runs: ${per[*]}), ffmpeg one pass ${mo} ms (runs: ${one[*]}); one pass saves $(awk -v a="$mp" -v b="$mo" 'BEGIN { printf "%.0f", (a > 0 ? (a - b) * 100 / a : 0) }') % against per clip, vorlane-cli at $(ratio "$mv" "$mo")x the one pass"
}

echo "== Re-encoded clips: vorlane-cli (one run up to 10 s clips, else one per clip) against ffmpeg per clip and in one pass, $runs runs each"
reencode_case 2 30
reencode_case 10 6
reencode_case 20 3
