#!/usr/bin/env bash
# Times the directory-tree and delete engines against the reference tools,
# warm cache, median of five runs (wall and cpu = user + system):
#   ScanTree of 20,000 files in 2,000 directories   vs  du -sx      (goal <= 1.5x)
#   TreeSize of the same tree                       vs  du -sbx     (goal <= 1.5x)
#   Copy Tree walk of the same tree                 vs  cp -r       (goal <= 1.5x)
#   Tree Deletion, method None, of a fresh copy     vs  rm -rf      (goal <= 1.5x)
#   Quick wipe of a 256 MiB file                    vs  dd if=/dev/zero of=F bs=1M count=256
#                                                       conv=notrunc,fdatasync   (goal <= 1.2x)
#   (shred -n 1 of the same file is shown as a second reference; the wipe also
#   erases the file, which dd does not: the erase is timed separately.)
# Each deletion and wipe runs on a fresh copy made before the clock starts.
# Usage: bench/tree_bench.sh [work-dir]   (about 400 MiB there)
# WYN_TREE_BENCH_ROWS picks rows (default "scan size copy delete wipe"); the
# deletions take minutes on a slow disk.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-${TMPDIR:-/tmp}/wyn-tree-bench}
mkdir -p "$work"
build=$root/build/bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWYN_BENCH=ON > /dev/null
cmake --build "$build" --target tree_bench -j2 > /dev/null
bin=$build/bench/tree_bench

# 10 x 10 x 20 directories (2,000 with the upper levels' 110) of 10 small files each.
if [[ ! -f $work/tree.done ]]; then
  python3 - "$work/tree" <<'PY'
import os, sys
n = 0
for a in range(10):
    for b in range(10):
        for c in range(19):
            d = f"{sys.argv[1]}/D{a}/S{b}/L{c:02d}"
            os.makedirs(d, exist_ok=True)
            for i in range(10):
                with open(f"{d}/f{n:06d}.dat", "w") as f: f.write("x" * (n % 3000))
                n += 1
        for i in range(10):
            with open(f"{sys.argv[1]}/D{a}/S{b}/g{n:06d}.dat", "w") as f: f.write("y" * 100)
            n += 1
PY
  touch "$work/tree.done"
fi

# Median of five values given one per line.
median5() { sort -n | sed -n 3p; }
# Median of five runs of a command: "wall cpu" in seconds.
median() {
  local runs
  runs=$(for _ in 1 2 3 4 5; do
    { /usr/bin/time -f "%e %U %S" "$@" > /dev/null; } 2>&1 | tail -1
  done)
  printf "%.3f %.3f\n" "$(awk '{ print $1 }' <<< "$runs" | median5)" "$(awk '{ print $2 + $3 }' <<< "$runs" | median5)"
}
# The same, with a fresh copy of the tree (or file) made before each timed run.
median_fresh() {
  local kind=$1; shift
  local runs
  runs=$(for _ in 1 2 3 4 5; do
    rm -rf "$work/victim"
    if [[ $kind == tree ]]; then cp -r "$work/tree" "$work/victim";
    elif [[ $kind == file ]]; then cp "$work/big" "$work/victim";
    else mkdir -p "$work/victim"; fi
    sync
    { /usr/bin/time -f "%e %U %S" "$@" > /dev/null; } 2>&1 | tail -1
  done)
  rm -rf "$work/victim"
  printf "%.3f %.3f\n" "$(awk '{ print $1 }' <<< "$runs" | median5)" "$(awk '{ print $2 + $3 }' <<< "$runs" | median5)"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }
row() { printf "%-46s %6s/%-7s %6s/%-7s %5s/%-5s\n" "$1" "$2" "$3" "$4" "$5" "$(ratio "$2" "$4")" "$(ratio "$3" "$5")"; }

[[ -s $work/big ]] || head -c $((256 << 20)) /dev/urandom > "$work/big"
du -sx "$work/tree" > /dev/null  # warm the cache

rows=${WYN_TREE_BENCH_ROWS:-scan size copy delete wipe}
has() { [[ " $rows " == *" $1 "* ]]; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-46s %14s %14s %12s\n" "task" "WynFM wall/cpu" "tool wall/cpu" "ratio wall/cpu"
if has scan; then
  read -r du_w du_c < <(median du -sx "$work/tree")
  read -r sc_w sc_c < <(median "$bin" scan "$work/tree")
  row "ScanTree 20,000 files/2,000 dirs vs du -sx" "$sc_w" "$sc_c" "$du_w" "$du_c"
fi
if has size; then
  read -r db_w db_c < <(median du -sbx "$work/tree")
  read -r ts_w ts_c < <(median "$bin" size "$work/tree")
  row "TreeSize of the same vs du -sbx" "$ts_w" "$ts_c" "$db_w" "$db_c"
fi
if has copy; then
  # Into an empty directory made (and the disk synced) before each run.
  read -r cp_w cp_c < <(median_fresh dir cp -r "$work/tree" "$work/victim/tree")
  read -r ct_w ct_c < <(median_fresh dir "$bin" copy "$work/tree" "$work/victim")
  row "Copy Tree walk of the same vs cp -r" "$ct_w" "$ct_c" "$cp_w" "$cp_c"
fi
if has delete; then
  read -r rm_w rm_c < <(median_fresh tree rm -rf "$work/victim")
  read -r dt_w dt_c < <(median_fresh tree "$bin" delete "$work/victim")
  row "Tree Deletion (None) vs rm -rf" "$dt_w" "$dt_c" "$rm_w" "$rm_c"
fi
if has wipe; then
  read -r dd_w dd_c < <(median_fresh file dd if=/dev/zero of="$work/victim" bs=1M count=256 conv=notrunc,fdatasync status=none)
  read -r sh_w sh_c < <(median_fresh file shred -n 1 "$work/victim")
  read -r ul_w ul_c < <(median_fresh file rm -f "$work/victim")
  read -r wq_w wq_c < <(median_fresh file "$bin" wipe "$work/victim" quick)
  row "Quick wipe 256 MiB (+erase) vs dd notrunc,fdatasync" "$wq_w" "$wq_c" "$dd_w" "$dd_c"
  row "Quick wipe 256 MiB (+erase) vs shred -n 1" "$wq_w" "$wq_c" "$sh_w" "$sh_c"
  echo "(erasing the 256 MiB file alone, rm -f: ${ul_w}s wall)"
fi
