#!/usr/bin/env bash
# Bulk work where the program's own work shows (a tmpfs: no disk to wait for),
# against the Unix tools, in one run, median of the runs, wall and CPU seconds:
#   select all + Delete of N files (None)      vs  rm of the same names       (goal <= 1.2x)
#   Tree Deletion of N files (None)            vs  rm -rf                     (goal <= 1.2x)
#   Copy 100 files into an N-entry directory   vs  the same into an empty one (goal <= 1.5x)
#   Move 1,500 selected of 20,000 (one fs)     vs  mv -t of the same names    (goal <= 1.2x)
#   Find *.DAT over the M-file directory       vs  find -iname '*.dat'        (goal <= 1.2x)
# The program's figures are the command alone, measured inside bulk_bench and
# tree_bench (the panels are read before the clock starts, as they are on the
# screen before the key is pressed); find_bench's and the tools' are whole
# processes (/usr/bin/time). N is 100,000 and M 1,000,000 unless WYN_TOOLS_N and
# WYN_TOOLS_M say otherwise; the M-file directory is bench/panel_vs_mc.sh's
# (made here when missing, a few minutes). Half the names of the N-file
# directories are long (aliased on drive C:).
# Usage: bench/bulk_vs_tools.sh [tmpfs-work-dir]   (/dev/shm/wyn-bulk-tools by default)
# WYN_BENCH_BUILD: an existing Release tree configured with -DWYN_BENCH=ON to use instead.
# WYN_TOOLS_ROWS picks rows (default "delete tree copy move find"); WYN_TOOLS_RUNS the runs (3).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/dev/shm/wyn-bulk-tools}
n=${WYN_TOOLS_N:-100000}
m=${WYN_TOOLS_M:-1000000}
runs=${WYN_TOOLS_RUNS:-3}
rows=${WYN_TOOLS_ROWS:-delete tree copy move find}
mkdir -p "$work"
build=${WYN_BENCH_BUILD:-$root/build/bench}
[[ -n ${WYN_BENCH_BUILD:-} ]] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWYN_BENCH=ON > /dev/null
cmake --build "$build" --target bulk_bench tree_bench find_bench -j2 > /dev/null
bulk=$build/bench/bulk_bench
tree=$build/bench/tree_bench
findb=$build/bench/find_bench
command -v /usr/bin/time > /dev/null || { echo "/usr/bin/time is not installed (apt-get install time)" >&2; exit 2; }

. "$root/bench/fixture_dirs.sh"
# Every (N/K)-th host name of DIR into LIST (all of them when K is N).
pick() { ls -f "$1" | grep -v '^\.\.\?$' | sort | awk -v step="$(( $2 / $3 ))" -v k="$3" 'NR % step == 0 && c < k { print; c++ }' > "$4"; }
# "wall cpu" of a whole process (its output thrown away).
tool() {
  /usr/bin/time -o "$work/time.txt" -f "%e %U %S" "$@" > /dev/null 2>&1 || true
  tail -1 "$work/time.txt" | awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }'
}
# "wall cpu" as bulk_bench and tree_bench report the command alone.
ours() { "$@" | awk '{ for (i = 1; i < NF; i++) if ($i == "cpu") c = $(i + 1); printf "%.3f %.3f\n", $2, c }'; }
# Medians of the pairs on stdin ("wall cpu" a line).
medians() {
  local pairs
  pairs=$(cat)
  printf "%s %s\n" "$(cut -d' ' -f1 <<< "$pairs" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')" \
    "$(cut -d' ' -f2 <<< "$pairs" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
}
# A directory the user opens was left alone for a while: its time stamps have settled.
settle() { sync; sleep 0.2; }
row() {  # label, ours "wall cpu", reference "wall cpu", reference name
  read -r ow oc <<< "$2"
  read -r rw rc <<< "$3"
  awk -v l="$1" -v ow="$ow" -v oc="$oc" -v rw="$rw" -v rc="$rc" -v r="$4" 'BEGIN {
    printf "%-44s %7.3f %7.3f  %-12s %7.3f %7.3f  %5.2f %5.2f\n", l, ow, oc, r, rw, rc,
      (rw > 0 ? ow / rw : 0), (rc > 0 ? oc / rc : 0) }'
}
has() { [[ " $rows " == *" $1 "* ]]; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores), $runs runs, medians"
printf "%-44s %7s %7s  %-12s %7s %7s  %5s %5s\n" "job" "wall" "cpu" "reference" "wall" "cpu" "x wal" "x cpu"

if has delete; then
  d=$work/flat$n list=$work/all$n
  [[ -d $d && $(ls -f "$d" | wc -l) -eq $((n + 2)) ]] || mkflat "$d" "$n"
  pick "$d" "$n" "$n" "$list"
  a=() b=()
  for _ in $(seq "$runs"); do
    settle; a+=("$(ours "$bulk" delete "$d" "$list")")
    [[ $(ls -f "$d" | wc -l) -eq 2 ]] || { echo "Delete left files behind" >&2; exit 1; }
    (cd "$d" && xargs -d '\n' -a "$list" touch)
    settle; b+=("$(tool sh -c "cd '$d' && exec xargs -d '\n' -a '$list' rm -f")")
    (cd "$d" && xargs -d '\n' -a "$list" touch)
  done
  row "select all + Delete, $n files" "$(printf '%s\n' "${a[@]}" | medians)" "$(printf '%s\n' "${b[@]}" | medians)" "rm names"
fi
if has tree; then
  master=$work/tree$n
  [[ -f $master.done ]] || { mktree "$master" "$n"; touch "$master.done"; }
  a=() b=()
  for _ in $(seq "$runs"); do
    rm -rf "$work/victim"; cp -a "$master" "$work/victim"; settle
    a+=("$(ours "$tree" delete "$work/victim")")
    [[ ! -e $work/victim ]] || { echo "Tree Deletion left the tree behind" >&2; exit 1; }
    cp -a "$master" "$work/victim"; settle
    b+=("$(tool rm -rf "$work/victim")")
  done
  rm -rf "$work/victim"
  row "Tree Deletion, $n files" "$(printf '%s\n' "${a[@]}" | medians)" "$(printf '%s\n' "${b[@]}" | medians)" "rm -rf"
fi
if has copy; then
  src=$work/flat20000 list=$work/copy100 full=$work/into$n empty=$work/into0
  [[ -d $src && $(ls -f "$src" | wc -l) -eq 20002 ]] || mkflat "$src" 20000
  pick "$src" 20000 100 "$list"
  [[ -d $full && $(ls -f "$full" | wc -l) -eq $((n + 2)) ]] || mkflat "$full" "$n"
  rm -rf "$empty"; mkdir -p "$empty"
  a=() b=()
  for _ in $(seq "$runs"); do
    settle; a+=("$(ours "$bulk" copy "$src" "$list" "$full")")
    (cd "$full" && xargs -d '\n' -a "$list" rm -f)
    settle; b+=("$(ours "$bulk" copy "$src" "$list" "$empty")")
    (cd "$empty" && xargs -d '\n' -a "$list" rm -f)
  done
  row "Copy 100 files into $n entries" "$(printf '%s\n' "${a[@]}" | medians)" "$(printf '%s\n' "${b[@]}" | medians)" "into empty"
fi
if has move; then
  src=$work/flat20000 list=$work/move1500 to=$work/moved
  [[ -d $src && $(ls -f "$src" | wc -l) -eq 20002 ]] || mkflat "$src" 20000
  pick "$src" 20000 1500 "$list"
  rm -rf "$to"; mkdir -p "$to"
  back() { (cd "$to" && xargs -d '\n' -a "$list" mv -t "$src"); }
  a=() b=()
  for _ in $(seq "$runs"); do
    settle; a+=("$(ours "$bulk" move "$src" "$list" "$to")"); back
    settle; b+=("$(tool sh -c "cd '$src' && exec xargs -d '\n' -a '$list' mv -t '$to'")"); back
  done
  row "Move 1,500 selected of 20,000" "$(printf '%s\n' "${a[@]}" | medians)" "$(printf '%s\n' "${b[@]}" | medians)" "mv -t"
fi
if has find; then
  big=/dev/shm/wyn-panel-vs-mc/N$m
  if [[ ! -f $big.done ]]; then
    mkdir -p "$big"
    python3 - "$big" "$m" <<'PY'
import os, sys
d, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    k = i * 7919 % n
    p = f"{d}/f{k:06d}.{'txt' if k % 3 else 'dat'}"
    with open(p, "w") as f: f.write("x" * (i % 97))
PY
    touch "$big.done"
  fi
  find "$big" > /dev/null  # warm
  a=() b=() rss=()
  for _ in $(seq "$runs"); do
    out=$(/usr/bin/time -o "$work/time.txt" -f "%e %U %S %M" "$findb" names "$big" '*.DAT')
    a+=("$(awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time.txt")")
    rss+=("$(awk '{ print $4 }' "$work/time.txt")")
    matches=$(awk '$1 == "matches" { print $2 }' <<< "$out")
    b+=("$(tool find "$big" -xdev -iname '*.dat')")
  done
  row "Find *.DAT over $m files ($matches found)" "$(printf '%s\n' "${a[@]}" | medians)" "$(printf '%s\n' "${b[@]}" | medians)" "find -iname"
  echo "  Find's peak RSS: $(printf '%s\n' "${rss[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f MiB", v[int((NR + 1) / 2)] / 1024 }')"
fi
