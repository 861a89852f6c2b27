#!/usr/bin/env bash
# Times Find file(s) against the reference tools, warm cache, median of five runs:
#   a name search over a tree of 100,000 files  vs  find DIR -xdev -iname PATTERN   (goal <= 1.5x)
#   an absent text searched in 1 GiB of files    vs  grep -rliF TEXT DIR            (goal <= 1.5x)
#     (1 GiB as 10,000 files of 105 KiB, and as 1,024 files of 1 MiB)
# Both runs of find_bench include its progress lines (formatted at most every 50 ms).
# Usage: bench/find_bench.sh [work-dir]   (the trees are made there once; about 2.1 GiB)
# WYN_BENCH_BUILD: an existing Release tree configured with -DWYN_BENCH=ON to use instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-${TMPDIR:-/tmp}/wyn-find-bench}
mkdir -p "$work"
build=${WYN_BENCH_BUILD:-$root/build/bench}
[[ -n ${WYN_BENCH_BUILD:-} ]] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWYN_BENCH=ON > /dev/null
cmake --build "$build" --target find_bench -j2 > /dev/null
bin=$build/bench/find_bench

# 10 x 10 x 10 directories of 100 files each; one name in five is long (an alias on drive C:).
if [[ ! -f $work/names.done ]]; then
  python3 - "$work/names" <<'PY'
import os, random, sys
random.seed(7)
exts = ["c", "h", "obj", "dat", "txt", "doc", "bak", "exe", "cpp", "md"]
n = 0
for a in range(10):
    for b in range(10):
        for c in range(10):
            d = f"{sys.argv[1]}/D{a}/S{b}/L{c}"
            os.makedirs(d, exist_ok=True)
            for i in range(100):
                ext = random.choice(exts)
                name = f"Long file name number {n}.{ext}" if random.random() < 0.2 else f"f{n:07d}.{ext}"
                with open(f"{d}/{name}", "w") as f: f.write("x")
                n += 1
PY
  touch "$work/names.done"
fi
# 1024 text files of 1 MiB in 32 directories.
if [[ ! -f $work/text.done ]]; then
  python3 - "$work/text" <<'PY'
import os, random, sys
random.seed(1)
words = ("the quick brown fox jumps over lazy dog system file manager panel viewer index "
         "line text search copy move delete archive directory").split()
lines, size = [], 0
while size < 1 << 20:
    l = " ".join(random.choice(words) for _ in range(random.randint(0, 16)))
    lines.append(l); size += len(l) + 1
block = ("\n".join(lines) + "\n").encode()[: 1 << 20]
for d in range(32):
    os.makedirs(f"{sys.argv[1]}/DIR{d:02d}", exist_ok=True)
    for i in range(32):
        with open(f"{sys.argv[1]}/DIR{d:02d}/file{i:03d}.txt", "wb") as f: f.write(block)
PY
  touch "$work/text.done"
fi
# 10,000 text files of 107,374 bytes (1 GiB) in 100 directories, cut from the same words.
if [[ ! -f $work/text10k.done ]]; then
  python3 - "$work/text10k" <<'PY'
import os, random, sys
random.seed(2)
words = ("the quick brown fox jumps over lazy dog system file manager panel viewer index "
         "line text search copy move delete archive directory").split()
lines, size = [], 0
while size < 1 << 21:
    l = " ".join(random.choice(words) for _ in range(random.randint(0, 16)))
    lines.append(l); size += len(l) + 1
pool = ("\n".join(lines) + "\n").encode()
each = (1 << 30) // 10000
for d in range(100):
    os.makedirs(f"{sys.argv[1]}/DIR{d:02d}", exist_ok=True)
    for i in range(100):
        at = (d * 100 + i) * 7919 % (len(pool) - each)
        with open(f"{sys.argv[1]}/DIR{d:02d}/file{i:03d}.txt", "wb") as f: f.write(pool[at:at + each])
PY
  touch "$work/text10k.done"
fi

# Median of five runs of a command: "wall cpu" in seconds (cpu = user + system).
median() {
  local runs
  runs=$(for _ in 1 2 3 4 5; do
    { /usr/bin/time -f "%e %U %S" "$@" > /dev/null; } 2>&1 | tail -1 || true  # grep finds nothing: status 1
  done)
  printf "%.3f %.3f\n" "$(awk '{ print $1 }' <<< "$runs" | sort -n | sed -n 3p)" \
    "$(awk '{ print $2 + $3 }' <<< "$runs" | sort -n | sed -n 3p)"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

find "$work/names" > /dev/null; cat "$work"/text/*/* "$work"/text10k/*/* > /dev/null  # warm the cache
read -r fn_w fn_c < <(median find "$work/names" -xdev -iname '*.txt')
read -r wn_w wn_c < <(median "$bin" names "$work/names" '*.txt')
read -r gr_w gr_c < <(median grep -rliF zqxwvy "$work/text")
read -r wt_w wt_c < <(median "$bin" text "$work/text" '*.*' zqxwvy)
read -r gk_w gk_c < <(median grep -rliF zqxwvy "$work/text10k")
read -r wk_w wk_c < <(median "$bin" text "$work/text10k" '*.*' zqxwvy)

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (2 cores)"
printf "%-44s %14s %14s %12s\n" "task" "WynFM wall/cpu" "tool wall/cpu" "ratio wall/cpu"
printf "%-44s %6s/%-7s %6s/%-7s %5s/%-5s\n" "names *.txt in 100,000 files vs find -iname" \
  "$wn_w" "$wn_c" "$fn_w" "$fn_c" "$(ratio "$wn_w" "$fn_w")" "$(ratio "$wn_c" "$fn_c")"
printf "%-44s %6s/%-7s %6s/%-7s %5s/%-5s\n" "absent text, 1,024 files of 1 MiB vs grep -rliF" \
  "$wt_w" "$wt_c" "$gr_w" "$gr_c" "$(ratio "$wt_w" "$gr_w")" "$(ratio "$wt_c" "$gr_c")"
printf "%-44s %6s/%-7s %6s/%-7s %5s/%-5s\n" "absent text, 10,000 files (1 GiB) vs grep -rliF" \
  "$wk_w" "$wk_c" "$gk_w" "$gk_c" "$(ratio "$wk_w" "$gk_w")" "$(ratio "$wk_c" "$gk_c")"
