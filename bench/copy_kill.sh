#!/bin/sh
# Kills a copy of a large file, and a move of it to another file system, at
# random points (SIGKILL, so nothing of the program's own clean-up runs) and
# checks what is left: under the target's real name there is either nothing or
# the whole file, never part of it; the source of a move is whole unless the
# whole file reached the target. Counts what the kills left behind.
#
#   bench/copy_kill.sh [TREE_BENCH] [ROUNDS] [MIB]
#
# TREE_BENCH is the built bench/tree_bench (-DWYN_BENCH=ON); the move goes to
# /dev/shm, which must be another file system than the work directory's.
set -u
bin=${1:-build/bench/bench/tree_bench}
rounds=${2:-30}
mib=${3:-1024}
work=$(mktemp -d "${TMPDIR:-/var/tmp}/copykill.XXXXXX")
other=$(mktemp -d /dev/shm/copykill.XXXXXX)
trap 'rm -rf "$work" "$other"' EXIT
mkdir -p "$work/src" "$work/dst"
head -c $((mib * 1024 * 1024)) /dev/urandom > "$work/big.ref"
sum=$(cksum < "$work/big.ref")

# Milliseconds one uninterrupted run takes, to spread the kills over it.
cp "$work/big.ref" "$work/src/big.dat"
t0=$(date +%s%N); "$bin" copyfile "$work/src/big.dat" "$work/dst" > /dev/null; t1=$(date +%s%N)
span=$(( (t1 - t0) / 1000000 + 1 ))
rm -f "$work/dst/"*

bad=0; whole=0; none=0; temps=0
check() {  # $1: the target's real name, $2: the directory for leftovers
    if [ -e "$1" ]; then
        if [ "$(cksum < "$1")" = "$sum" ]; then whole=$((whole + 1)); else bad=$((bad + 1)); echo "PARTIAL: $1"; fi
    else
        none=$((none + 1))
    fi
    n=$(find "$2" -maxdepth 1 -name '~W??????.TMP' | wc -l); temps=$((temps + n))
}
for kind in copyfile movefile; do
    dst=$work/dst; [ "$kind" = movefile ] && dst=$other
    i=0
    while [ "$i" -lt "$rounds" ]; do
        i=$((i + 1))
        [ -e "$work/src/big.dat" ] || cp "$work/big.ref" "$work/src/big.dat"
        "$bin" "$kind" "$work/src/big.dat" "$dst" > /dev/null &
        pid=$!
        ms=$(awk -v s="$(od -An -N2 -tu2 /dev/urandom)" -v span="$span" 'BEGIN { printf "%d", s % (span * 12 / 10) }')
        sleep "$(awk -v ms="$ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
        kill -KILL "$pid" 2> /dev/null
        wait "$pid" 2> /dev/null
        check "$dst/big.dat" "$dst"
        # A move's source is whole unless the target is.
        if [ "$kind" = movefile ] && [ -e "$work/src/big.dat" ] && [ "$(cksum < "$work/src/big.dat")" != "$sum" ]; then
            bad=$((bad + 1)); echo "SOURCE CUT"
        fi
        rm -f "$dst/big.dat"
    done
    echo "$kind: $rounds kills over ${span} ms"
done
echo "real name whole: $whole, absent: $none, partial: $bad; temporary files left by the kills: $temps"
[ "$bad" -eq 0 ]
