#!/usr/bin/env bash
# Times the bulk commands in large directories against the reference tools, in
# one run, warm cache, median of the runs (wall seconds):
#   Delete 1,500 selected of 20,000 files     vs  rm of the same names      (goal <= 3x)
#     ... and of a 1,500-file directory        (goal: the same time +-20 %)
#   Tree Deletion 20,000 files/2,000 dirs      vs  rm -rf                    (goal <= 1.2x)
#   Move 100 files out of 20,000 (one fs)      vs  mv of the same names      (goal <= 3x)
#   Copy 100 files into a 20,000-entry dir     vs  the same into an empty one (goal <= 1.2x)
#   Copy Tree / Move Tree of 20,000 files from the disk to a tmpfs
#                                              vs  cp -a / mv                (goal <= 1.1x)
#   Copy of one 1 GiB file, same fs and to a tmpfs  vs  cp                   (goal <= 1.1x)
# and the first four at 2,000 / 20,000 / 100,000 entries (cost per file).
# The program's figures are the command alone (its panel is read before the
# clock starts, as it is on the screen before the key is pressed); the tools'
# are whole processes. Half the names of each directory are long (aliased).
# Usage: bench/bulk_bench.sh [disk-work-dir [tmpfs-dir]]
#   (about 3 GiB on the disk, 1 GiB on the tmpfs; /dev/shm by default)
# WYN_BULK_BENCH_ROWS picks rows (default "delete tree move copy crosstree bigfile scaling").
# WYN_BULK_BENCH_SIZES: the scaling table's directory sizes (default "2000 20000 100000");
# WYN_BULK_BENCH_TREE_MAX: the largest of them that also gets a Tree Deletion (default all:
# on a loaded machine copying 100,000 files for every run of it takes a long time).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-${TMPDIR:-/tmp}/wyn-bulk-bench}
shm=${2:-/dev/shm/wyn-bulk-bench}
runs=${WYN_BULK_BENCH_RUNS:-5}
mkdir -p "$work" "$shm"
# WYN_BENCH_BUILD: an existing Release tree configured with -DWYN_BENCH=ON to use instead.
build=${WYN_BENCH_BUILD:-$root/build/bench}
[[ -n ${WYN_BENCH_BUILD:-} ]] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWYN_BENCH=ON > /dev/null
cmake --build "$build" --target bulk_bench tree_bench -j2 > /dev/null
bin=$build/bench/bulk_bench
tree_bin=$build/bench/tree_bench

. "$root/bench/fixture_dirs.sh"
# Every (N/K)-th host name of DIR into LIST.
pick() { ls -f "$1" | grep -v '^\.\.\?$' | sort | awk -v step="$(( $2 / $3 ))" -v k="$3" 'NR % step == 0 && c < k { print; c++ }' > "$4"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Wall seconds of a whole command, to the tenth of a millisecond (its output and errors thrown away).
wall() {
  local s e
  s=$(date +%s%N)
  "$@" > /dev/null 2>&1 || true
  e=$(date +%s%N)
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.4f", (e - s) / 1e9 }'
}
# The program's own figure.
ours() { "$bin" "$@" | awk '{ print $2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }
row() { printf "%-58s %8s %8s %6s\n" "$1" "$2" "$3" "$(ratio "$2" "$3")"; }
# Before each timed run: the directory is left alone past the margin in which
# a change could still share its time stamp, as a directory the user opens is.
settle() { sync; sleep 0.2; }

# delete N K: median "ours tool" for deleting K of N files.
delete_pair() {
  local n=$1 k=$2 d=$work/flat$1 list=$work/list$1 a=() b=()
  [[ -d $d && $(ls -f "$d" | wc -l) -eq $((n + 2)) ]] || mkflat "$d" "$n"
  pick "$d" "$n" "$k" "$list"
  for _ in $(seq "$runs"); do
    settle; a+=("$(ours delete "$d" "$list")")
    (cd "$d" && xargs -d '\n' -a "$list" touch)
    settle; b+=("$(wall sh -c "cd '$d' && exec xargs -d '\n' -a '$list' rm -f")")
    (cd "$d" && xargs -d '\n' -a "$list" touch)
  done
  echo "$(printf '%s\n' "${a[@]}" | median) $(printf '%s\n' "${b[@]}" | median)"
}
# move N K: median "ours tool" for moving K of N files to another directory of the disk.
move_pair() {
  local n=$1 k=$2 d=$work/flat$1 list=$work/list$1 to=$work/moved a=() b=()
  [[ -d $d && $(ls -f "$d" | wc -l) -eq $((n + 2)) ]] || mkflat "$d" "$n"
  pick "$d" "$n" "$k" "$list"
  rm -rf "$to"; mkdir -p "$to"
  back() { (cd "$to" && xargs -d '\n' -a "$list" mv -t "$d"); }
  for _ in $(seq "$runs"); do
    settle; a+=("$(ours move "$d" "$list" "$to")"); back
    settle; b+=("$(wall sh -c "cd '$d' && exec xargs -d '\n' -a '$list' mv -t '$to'")"); back
  done
  echo "$(printf '%s\n' "${a[@]}" | median) $(printf '%s\n' "${b[@]}" | median)"
}
# copy N K INTO-SIZE: median of ours for copying K of N files into a directory of INTO-SIZE entries.
copy_one() {
  local n=$1 k=$2 m=$3 d=$work/flat$1 list=$work/list$1 to=$work/into$3 a=()
  [[ -d $d && $(ls -f "$d" | wc -l) -eq $((n + 2)) ]] || mkflat "$d" "$n"
  pick "$d" "$n" "$k" "$list"
  if (( m > 0 )); then [[ -d $to && $(ls -f "$to" | wc -l) -eq $((m + 2)) ]] || mkflat "$to" "$m"; else rm -rf "$to"; mkdir -p "$to"; fi
  for _ in $(seq "$runs"); do
    settle; a+=("$(ours copy "$d" "$list" "$to")")
    (cd "$to" && xargs -d '\n' -a "$list" rm -f)
  done
  printf '%s\n' "${a[@]}" | median
}
per() { awk -v s="$1" -v k="$2" 'BEGIN { printf "%.1f", s * 1e6 / k }'; }

rows=${WYN_BULK_BENCH_ROWS:-delete tree move copy crosstree bigfile scaling}
has() { [[ " $rows " == *" $1 "* ]]; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (2 cores)"
printf "%-58s %8s %8s %6s\n" "task (median wall seconds)" "WynFM" "ref" "ratio"
if has delete; then
  read -r o t < <(delete_pair 20000 1500)
  row "Delete 1,500 selected of 20,000 vs rm of the names" "$o" "$t"
  read -r o2 t2 < <(delete_pair 1500 1500)
  row "Delete 1,500 of 20,000 vs all 1,500 of 1,500 (WynFM)" "$o" "$o2"
fi
# tree_pair N: median "ours tool" for Tree Deletion (None) of N files against rm -rf.
tree_pair() {
  local tdir=$work/tree$1 a=() b=()
  [[ -d $tdir/master ]] || mktree "$tdir/master" "$1"
  for _ in $(seq "$runs"); do
    rm -rf "$tdir/victim"; cp -a "$tdir/master" "$tdir/victim"; settle
    a+=("$("$tree_bin" delete "$tdir/victim" | awk '{ print $2 }')")
    rm -rf "$tdir/victim"; cp -a "$tdir/master" "$tdir/victim"; settle
    b+=("$(wall rm -rf "$tdir/victim")")
  done
  rm -rf "$tdir/victim"
  echo "$(printf '%s\n' "${a[@]}" | median) $(printf '%s\n' "${b[@]}" | median)"
}
if has tree; then
  read -r o t < <(tree_pair 20000)
  row "Tree Deletion 20,000 files/2,200 dirs (None) vs rm -rf" "$o" "$t"
fi
if has move; then
  read -r o t < <(move_pair 20000 100)
  row "Move 100 out of 20,000 (one fs) vs mv of the names" "$o" "$t"
fi
# copy_pair N K M: median "full empty" for copying K of N files into a directory
# of M entries and into an empty one, the two taken in turn in each run.
copy_pair() {
  local n=$1 k=$2 m=$3 d=$work/flat$1 list=$work/list$1 full=$work/into$3 empty=$work/into0 a=() b=()
  [[ -d $d && $(ls -f "$d" | wc -l) -eq $((n + 2)) ]] || mkflat "$d" "$n"
  pick "$d" "$n" "$k" "$list"
  [[ -d $full && $(ls -f "$full" | wc -l) -eq $((m + 2)) ]] || mkflat "$full" "$m"
  rm -rf "$empty"; mkdir -p "$empty"
  for _ in $(seq "$runs"); do
    settle; a+=("$(ours copy "$d" "$list" "$full")")
    (cd "$full" && xargs -d '\n' -a "$list" rm -f)
    settle; b+=("$(ours copy "$d" "$list" "$empty")")
    (cd "$empty" && xargs -d '\n' -a "$list" rm -f)
  done
  echo "$(printf '%s\n' "${a[@]}" | median) $(printf '%s\n' "${b[@]}" | median)"
}
if has copy; then
  read -r full empty < <(copy_pair 20000 100 20000)
  row "Copy 100 into 20,000 entries vs into an empty dir (WynFM)" "$full" "$empty"
fi
if has crosstree; then
  src=$work/ctree
  if [[ ! -f $work/ctree.done ]]; then
    python3 - "$src/TREE" <<'PY'
import os, sys
n = 0
for a in range(100):
    for b in range(20):
        d = f"{sys.argv[1]}/D{a:02d}/S{b:02d}"
        os.makedirs(d, exist_ok=True)
        for i in range(10):
            with open(f"{d}/file {n:06d}.dat", "w") as f: f.write("x" * (n % 3000))
            n += 1
PY
    touch "$work/ctree.done"
  fi
  a=(); b=(); c=(); e=()
  for _ in $(seq "$runs"); do
    rm -rf "$shm/into"; mkdir -p "$shm/into"; settle; a+=("$(ours copytree "$src/TREE" "$shm/into")")
    rm -rf "$shm/into"; mkdir -p "$shm/into"; settle; b+=("$(wall cp -a "$src/TREE" "$shm/into/")")
    rm -rf "$shm/into" "$work/mtree"; mkdir -p "$shm/into"; cp -a "$src/TREE" "$work/mtree"
    settle; c+=("$(ours movetree "$work/mtree" "$shm/into")")
    rm -rf "$shm/into" "$work/mtree"; mkdir -p "$shm/into"; cp -a "$src/TREE" "$work/mtree"
    settle; e+=("$(wall mv "$work/mtree" "$shm/into/")")
  done
  rm -rf "$shm/into" "$work/mtree"
  row "Copy Tree 20,000 files disk -> tmpfs vs cp -a" "$(printf '%s\n' "${a[@]}" | median)" "$(printf '%s\n' "${b[@]}" | median)"
  row "Move Tree 20,000 files disk -> tmpfs vs mv" "$(printf '%s\n' "${c[@]}" | median)" "$(printf '%s\n' "${e[@]}" | median)"
fi
if has bigfile; then
  [[ -s $work/big/one.bin ]] || { mkdir -p "$work/big"; head -c $((1 << 30)) /dev/urandom > "$work/big/one.bin"; }
  for to in "$work/bigto" "$shm/bigto"; do
    a=(); b=()
    for _ in $(seq "$runs"); do
      rm -rf "$to"; mkdir -p "$to"; settle; a+=("$(ours copyfile "$work/big/one.bin" "$to")")
      rm -rf "$to"; mkdir -p "$to"; settle; b+=("$(wall cp "$work/big/one.bin" "$to/")")
    done
    rm -rf "$to"
    where=$([[ $to == "$shm"* ]] && echo "to a tmpfs" || echo "same ext4")
    row "Copy one 1 GiB file ($where) vs cp" "$(printf '%s\n' "${a[@]}" | median)" "$(printf '%s\n' "${b[@]}" | median)"
  done
fi
if has scaling; then
  runs=${WYN_BULK_BENCH_SCALING_RUNS:-3}
  echo
  printf "%-10s %16s %16s %16s %16s\n" "entries" "delete us/file" "tree del us/file" "move us/file" "copy us/file"
  for n in ${WYN_BULK_BENCH_SIZES:-2000 20000 100000}; do
    k=$(( n < 15000 ? n / 10 : 1500 ))
    read -r od _ < <(delete_pair "$n" "$k")
    read -r om _ < <(move_pair "$n" 100)
    oc=$(copy_one "$n" 100 "$n")
    tree="-"
    if (( n <= ${WYN_BULK_BENCH_TREE_MAX:-$n} )); then read -r ot _ < <(tree_pair "$n"); tree=$(per "$ot" "$n"); fi
    rm -rf "$work/flat$n" "$work/into$n"
    printf "%-10s %16s %16s %16s %16s\n" "$n" "$(per "$od" "$k")" "$tree" "$(per "$om" 100)" "$(per "$oc" 100)"
  done
fi
