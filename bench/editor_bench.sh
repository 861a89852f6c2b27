#!/usr/bin/env bash
# The editor on a 10 MB LF text against the reference tools, warm cache:
#   load + go to the end  vs  wc -l of the file   (goal: within 3x)
#   save after one change at the top  vs  cp of the file   (goal: within 1.5x)
# and the bytes one keystroke in the middle of a full screen sends (goal: < 200).
# Usage: bench/editor_bench.sh BUILD-DIR [work-dir]   (BUILD-DIR configured with -DWYN_BENCH=ON)
set -euo pipefail
build=${1:?usage: editor_bench.sh BUILD-DIR [work-dir]}
work=${2:-${TMPDIR:-/tmp}/wyn-editor-bench}
mkdir -p "$work"
cmake --build "$build" --target editor_bench > /dev/null
bin=$build/bench/editor_bench

if [[ ! -s $work/t10m.txt ]]; then
  python3 - "$work/t10m.txt" <<'PY'
import random, sys
random.seed(7)
words = "the quick brown fox jumps over lazy dog editor file text line word block".split()
out, size = [], 0
while size < 10 << 20:
    l = " ".join(random.choice(words) for _ in range(random.randint(0, 14)))
    out.append(l); size += len(l) + 1
open(sys.argv[1], "w").write("\n".join(out) + "\n")
PY
fi
cat "$work/t10m.txt" > /dev/null

# Best of seven wall times of a command, in milliseconds.
best_ms() {
  local b=999999 t0 t1
  for _ in 1 2 3 4 5 6 7; do
    t0=$(date +%s%N)
    "$@" > /dev/null
    t1=$(date +%s%N)
    b=$(awk -v a="$b" -v c="$(( (t1 - t0) / 1000 ))" 'BEGIN { c /= 1000; print (c < a) ? c : a }')
  done
  echo "$b"
}
# CPU time (user + system) of one run of a command, averaged over 20 runs, in milliseconds;
# on a busy shared machine it says more than the wall clock.
cpu_ms() {
  /usr/bin/time -f "%U %S" bash -c 'for i in $(seq 20); do "$@" > /dev/null; done' _ "$@" 2>&1 |
    tail -1 | awk '{ printf "%.1f", ($1 + $2) * 1000 / 20 }'
}
wc_ms=$(best_ms wc -l "$work/t10m.txt")
wc_cpu=$(cpu_ms wc -l "$work/t10m.txt")
cp_ms=$(best_ms cp "$work/t10m.txt" "$work/copy.txt")
cp_cpu=$(cpu_ms cp "$work/t10m.txt" "$work/copy.txt")
rm -f "$work/copy.txt"

run() {  # benchmark name, CSV column (3 real, 4 cpu) -> best time in ms over the repetitions
  WYN_EDIT_BENCH_FILE=$work/t10m.txt "$bin" --benchmark_filter="$1" --benchmark_repetitions=5 \
    --benchmark_format=csv 2> /dev/null | awk -F, -v n="$1" -v c="$2" 'index($1, n) && $1 !~ /_(mean|median|stddev|cv)"?$/ {
      t = $c + 0; if (best == "" || t < best) best = t } END { print best }'
}
load_ms=$(run BM_LoadAndGoToEnd 3)
load_cpu=$(run BM_LoadAndGoToEnd 4)
save_ms=$(run BM_SaveAfterOneChangeAtTheTop 3)
save_cpu=$(run BM_SaveAfterOneChangeAtTheTop 4)
keys=$("$bin" --benchmark_filter=BM_KeystrokeBytes 2> /dev/null | awk '/BM_KeystrokeBytes/ {
  for (i = 1; i <= NF; i++) { if ($i ~ /^bytes_per_key=/) a = $i; if ($i ~ /^most_bytes=/) m = $i } } END { print a, m }')
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
cat <<MD
| Task | Editor wall / cpu (ms) | Reference wall / cpu (ms) | Ratio wall / cpu | Goal |
|---|---|---|---|---|
| load 10 MB + go to end vs \`wc -l\` | $load_ms / $load_cpu | $wc_ms / $wc_cpu | $(ratio "$load_ms" "$wc_ms") / $(ratio "$load_cpu" "$wc_cpu") | <= 3 |
| save after one change at the top vs \`cp\` | $save_ms / $save_cpu | $cp_ms / $cp_cpu | $(ratio "$save_ms" "$cp_ms") / $(ratio "$save_cpu" "$cp_cpu") | <= 1.5 |

Keystroke in the middle of a full screen: $keys (goal: < 200 bytes)
MD
