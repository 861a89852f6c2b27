#!/usr/bin/env bash
# Compares LineFile with the reference tools in one run, warm cache:
#   opening a 1 GB text and going to its end  vs  wc -l      (goal: within 1.5x)
#   searching 100 MB for an absent string     vs  grep -ic   (goal: within 2x),
#   forward and backward, with and without a blank in the text
# Usage: bench/line_file_bench.sh [work-dir]   (the test files are made there once)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-${TMPDIR:-/tmp}/wyn-linefile-bench}
mkdir -p "$work"
bin=$work/line_file_bench
g++ -std=c++20 -O2 -I"$root" "$root/bench/line_file_bench.cpp" "$root/common/line_file.cpp" \
    "$root/common/line_file_search.cpp" "$root/common/line_search.cpp" "$root/common/byte_scan.cpp" -o "$bin"

if [[ ! -s $work/t1g.txt || ! -s $work/t100m.txt ]]; then
  python3 - "$work" <<'PY'
import random, sys
random.seed(1)
words = ("the quick brown fox jumps over lazy dog system file manager panel viewer index "
         "line text search copy move delete archive directory").split()
lines, size = [], 0
while size < 1 << 20:
    l = " ".join(random.choice(words) for _ in range(random.randint(0, 16)))
    lines.append(l); size += len(l) + 1
block = ("\n".join(lines) + "\n").encode()
for name, count in (("t100m.txt", 100), ("t1g.txt", 1024)):
    with open(f"{sys.argv[1]}/{name}", "wb") as f:
        for _ in range(count): f.write(block)
PY
fi
cat "$work/t1g.txt" "$work/t100m.txt" > /dev/null  # warm the cache

# Best of five runs of a command: "wall cpu" in seconds (cpu = user + system,
# which a busy shared machine disturbs less than the wall clock).
best() {
  local out
  for _ in 1 2 3 4 5; do
    out=$( { /usr/bin/time -f "%e %U %S" "$@" > /dev/null; } 2>&1 | tail -1 ) || true
    echo "$out"
  done | awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 + $3 < c { c = $2 + $3 }
              END { printf "%.3f %.3f\n", w, c }'
}
# Best of five in-process search times reported by the bench program.
best_search() {
  local b=999 t
  for _ in 1 2 3 4 5; do
    t=$("$bin" "$1" "$2" "$3" | awk '$1 == "search" { print $2 }')
    b=$(awk -v a="$b" -v c="$t" 'BEGIN { print (c < a) ? c : a }')
  done
  printf "%.3f" "$b"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

read -r wc_w wc_c < <(best wc -l "$work/t1g.txt")
read -r open_w open_c < <(best "$bin" open "$work/t1g.txt")
read -r grep_w grep_c < <(best grep -ic zqxwvy "$work/t100m.txt")
read -r grepb_w grepb_c < <(best grep -ic "zqx wvy" "$work/t100m.txt")
search_t=$(best_search search "$work/t100m.txt" zqxwvy)
blank_t=$(best_search search "$work/t100m.txt" "zqx wvy")
back_t=$(best_search search-back "$work/t100m.txt" zqxwvy)
backblank_t=$(best_search search-back "$work/t100m.txt" "zqx wvy")
# A text whose blank-free part is common: many lines pass the sieve and are judged.
common_t=$(best_search search "$work/t100m.txt" "the  zqx")
read -r grepc_w _ < <(best grep -ic "the  zqx" "$work/t100m.txt")
read -r open100_w _ < <(best "$bin" open "$work/t100m.txt")
# Esc during a search of 1 GB, 0.3 s after it began: how long until it has stopped (goal 0.1 s).
stop_f=$("$bin" search "$work/t1g.txt" "zqx wvy" 300 | awk '$1 == "stop" { print $2 }')
stop_b=$("$bin" search-back "$work/t1g.txt" zqxwvy 300 | awk '$1 == "stop" { print $2 }')
both=$(awk -v a="$open100_w" -v b="$search_t" 'BEGIN { printf "%.3f", a + b }')

echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
cat <<MD
| Task | LineFile wall / cpu (s) | Reference wall / cpu (s) | Ratio wall / cpu | Goal |
|---|---|---|---|---|
| open 1 GB + go to end vs \`wc -l\` | $open_w / $open_c | $wc_w / $wc_c | $(ratio "$open_w" "$wc_w") / $(ratio "$open_c" "$wc_c") | <= 1.5 |
| search 100 MB forward for an absent text, case ignored vs \`grep -ic\` | $search_t (in process) | $grep_w / $grep_c | $(ratio "$search_t" "$grep_w") | <= 2 |
| the same backward | $back_t (in process) | $grep_w / $grep_c | $(ratio "$back_t" "$grep_w") | <= 2 |
| forward, a text with a blank ("zqx wvy") | $blank_t (in process) | $grepb_w / $grepb_c | $(ratio "$blank_t" "$grepb_w") | <= 2 |
| backward, a text with a blank | $backblank_t (in process) | $grepb_w / $grepb_c | $(ratio "$backblank_t" "$grepb_w") | <= 2 |
| forward, "the  zqx" (its longest piece is common) | $common_t (in process) | $grepc_w | $(ratio "$common_t" "$grepc_w") | - |
| open 100 MB + the first search vs \`grep -ic\` | $both | $grep_w | $(ratio "$both" "$grep_w") | - |
MD
echo
echo "Stopping a search of 1 GB 0.3 s after it began: forward ${stop_f} s, backward ${stop_b} s after the request (goal <= 0.1)."
