#!/usr/bin/env bash
# JobRunner against a plain shell loop running the very same ffmpeg argument lists, and the
# peak memory of a 500-clip job.
# Usage: bash bench/runner_bench.sh [build folder] [runs]   (default: build-runner, 5 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-runner}
runs=${2:-5}

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target vorlane_runner_bench -j 2 >/dev/null
bench="$build/bench/vorlane_runner_bench"
ffmpeg_bin=$(command -v ffmpeg)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

echo "== Generating a 120 s 1080p source (ultrafast, 10 fps, a key frame every 2 s)"
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=1920x1080:rate=10:duration=120" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=120" \
  -c:v libx264 -preset ultrafast -g 20 -c:a aac -shortest "$work/source 1080p.mp4"

echo "== 120 s into 20 s clips by stream copy, $runs runs each (alternating order)"
job_times=()
loop_times=()
run_job() {
  rm -rf "$work/job" "$work/args"
  local out
  out=$("$bench" "$work/source 1080p.mp4" 120 20 "$work/job" "$work/args")
  local ms written
  ms=$(awk '/^job_ms/ {print $2}' <<<"$out")
  written=$(awk '/^clips/ {print $4}' <<<"$out")
  [[ "$written" == 6 ]] || { echo "JobRunner wrote $written clips:"; echo "$out"; exit 1; }
  job_times+=("$ms")
}
run_loop() {
  local start
  start=$(now_ms)
  for f in "$work"/args/clip-*.args; do
    xargs -0 -a "$f" "$ffmpeg_bin" >/dev/null 2>&1 </dev/null
  done
  loop_times+=($(( $(now_ms) - start )))
}
run_job # warm-up, and the argument lists for the loop
job_times=()
for run in $(seq 1 "$runs"); do
  if (( run % 2 )); then run_job; run_loop; else run_loop; run_job; fi
done
job_median=$(median "${job_times[@]}")
loop_median=$(median "${loop_times[@]}")
echo "JobRunner wall ms:  ${job_times[*]}  (median $job_median)"
echo "shell loop wall ms: ${loop_times[*]}  (median $loop_median)"
awk -v j="$job_median" -v l="$loop_median" 'BEGIN {printf "ratio JobRunner / shell loop: %.3f (target <= 1.05)\n", j / l}'

echo "== 500-clip job: a 50 s source split every 0.1 s by stream copy"
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=320x180:rate=10:duration=50" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=50" \
  -c:v libx264 -preset ultrafast -g 1 -c:a aac -shortest "$work/source small.mp4"
rm -rf "$work/job500"
/usr/bin/time -f "/usr/bin/time max RSS kb (the larger of the bench and any ffmpeg it reaped): %M, wall s: %e" \
  "$bench" "$work/source small.mp4" 50 0.1 "$work/job500" 2>"$work/time.txt" | grep -E "rss_after_clip|^clips|peak_rss_kb|job_ms"
cat "$work/time.txt"
echo "(target: flat, <= 120 MB)"
