#!/usr/bin/env bash
# The text viewer opening a 1 GB text and going to its end, UTF-8 against ASCII
# of the same size, in one run with a warm cache (goal: UTF-8 within 1.1x).
# Usage: bench/text_viewer_bench.sh [build-dir] [work-dir]
#   build-dir: a tree configured with -DWYN_BENCH=ON (default build-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
work=${2:-${TMPDIR:-/tmp}/wyn-viewer-bench}
mkdir -p "$work"
ninja -C "$build" text_viewer_bench > /dev/null
bin=$build/bench/text_viewer_bench

# Lines of 0-16 words: ASCII words, or words with accents, dashes, quotes,
# CJK and emoji; the UTF-8 text is cut to the ASCII one's size.
if [[ ! -s $work/ascii1g.txt || ! -s $work/utf81g.txt ]]; then
  python3 - "$work" <<'PY'
import random, sys
def block(words):
    random.seed(1)
    lines, size = [], 0
    while size < 1 << 20:
        l = " ".join(random.choice(words) for _ in range(random.randint(0, 16)))
        lines.append(l); size += len(l.encode()) + 1
    return ("\n".join(lines) + "\n").encode()
ascii = block(("the quick brown fox jumps over lazy dog system file manager panel viewer index "
               "line text search copy move delete archive directory").split())
utf8 = block(("café naïve € — “quoted” façade über straße 漢字 中文 日本語 😀 emoji résumé "
              "plain text line search copy").split())
total = 1024 * len(ascii)
for name, b in (("ascii1g.txt", ascii), ("utf81g.txt", utf8)):
    with open(f"{sys.argv[1]}/{name}", "wb") as f:
        left = total
        while left > 0:
            part = b[:left]
            f.write(part); left -= len(part)
PY
fi
cat "$work/ascii1g.txt" "$work/utf81g.txt" > /dev/null  # warm the cache

# Five runs of each, alternating, so that a change in the machine's load hits
# both; "wall cpu" of each run (cpu = user + system).
run() { { /usr/bin/time -f "%e %U %S" "$bin" "$1" > "$work/last.out"; } 2>&1 | tail -1; }
: > "$work/ascii.times"; : > "$work/utf8.times"
for _ in 1 2 3 4 5; do
  run "$work/ascii1g.txt" >> "$work/ascii.times"; cat "$work/last.out" > "$work/ascii.out"
  run "$work/utf81g.txt" >> "$work/utf8.times"; cat "$work/last.out" > "$work/utf8.out"
done
median() { awk '{ print $1, $2 + $3 }' "$1" | sort -n -k"$2" | awk -v k="$2" 'NR == 3 { print $k }'; }
aw=$(median "$work/ascii.times" 1); ac=$(median "$work/ascii.times" 2)
uw=$(median "$work/utf8.times" 1); uc=$(median "$work/utf8.times" 2)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "ASCII: $(cat "$work/ascii.out")   UTF-8: $(cat "$work/utf8.out")"
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
cat <<MD
| Task (median of 5) | UTF-8 wall / cpu (s) | ASCII wall / cpu (s) | Ratio wall / cpu | Goal |
|---|---|---|---|---|
| open 1 GB + End in the viewer | $uw / $uc | $aw / $ac | $(ratio "$uw" "$aw") / $(ratio "$uc" "$ac") | <= 1.1 |
MD
