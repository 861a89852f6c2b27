#!/usr/bin/env bash
# Times a Linux archive in the archive panel and Copy out of it against GNU tar,
# warm cache, median of five runs (three for extraction), on a .tar.gz of 50,000 members (500 folders
# of 100 small files, one name in five long):
#   reading it into the archive panel   vs  tar -tzf ARCHIVE | wc -l   (goal <= 1.5x)
#   extracting every member             vs  tar -xzf ARCHIVE           (goal <= 1.2x)
# Usage: bench/host_archive_bench.sh [work-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-${TMPDIR:-/tmp}/wyn-host-archive-bench}
mkdir -p "$work"
build=${WYN_BENCH_BUILD:-$root/build/bench}  # any tree configured with WYN_BENCH
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWYN_BENCH=ON > /dev/null
cmake --build "$build" --target host_archive_bench -j2 > /dev/null
bin=$build/bench/host_archive_bench

archive=$work/m50k.tar.gz
if [[ ! -f $archive ]]; then
  python3 - "$work/tree" <<'PY'
import os, random, sys
random.seed(5)
n = 0
for d in range(500):
    folder = f"{sys.argv[1]}/dir{d:03d}"
    os.makedirs(folder, exist_ok=True)
    for i in range(100):
        name = f"A long member name {n}.text" if random.random() < 0.2 else f"m{n:06d}.txt"
        with open(f"{folder}/{name}", "w") as f: f.write("x" * random.randint(0, 2000))
        n += 1
PY
  tar -C "$work/tree" -czf "$archive" .
  rm -rf "$work/tree"
fi

# Median of N runs of a command: "wall cpu" in seconds (cpu = user + system).
median() {
  local n=$1 runs
  shift
  runs=$(for _ in $(seq "$n"); do
    { /usr/bin/time -f "%e %U %S" "$@" > /dev/null; } 2>&1 | tail -1
  done)
  printf "%.3f %.3f\n" "$(awk '{ print $1 }' <<< "$runs" | sort -n | sed -n "$(( (n + 1) / 2 ))p")" \
    "$(awk '{ print $2 + $3 }' <<< "$runs" | sort -n | sed -n "$(( (n + 1) / 2 ))p")"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
cat "$archive" > /dev/null  # warm the cache
read -r tl_w tl_c < <(median 5 sh -c "tar -tzf '$archive' | wc -l")
read -r wl_w wl_c < <(median 5 "$bin" list "$archive")
read -r tx_w tx_c < <(median 3 sh -c "tar -xzf '$archive' -C \"\$(mktemp -d -p '$work' out.XXXXXX)\"")
read -r wx_w wx_c < <(median 3 sh -c "'$bin' extract '$archive' \"\$(mktemp -d -p '$work' out.XXXXXX)\"")

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-42s %14s %14s %12s\n" "task (50,000 members, .tar.gz)" "WynFM wall/cpu" "tar wall/cpu" "ratio wall/cpu"
printf "%-42s %6s/%-7s %6s/%-7s %5s/%-5s\n" "archive panel vs tar -tzf | wc -l" \
  "$wl_w" "$wl_c" "$tl_w" "$tl_c" "$(ratio "$wl_w" "$tl_w")" "$(ratio "$wl_c" "$tl_c")"
printf "%-42s %6s/%-7s %6s/%-7s %5s/%-5s\n" "extract every member vs tar -xzf" \
  "$wx_w" "$wx_c" "$tx_w" "$tx_c" "$(ratio "$wx_w" "$tx_w")" "$(ratio "$wx_c" "$tx_c")"
rm -rf "$work"/out.*  # after the figures: removing 300,000 files takes a while
