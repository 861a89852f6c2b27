#!/usr/bin/env bash
# Kills (SIGKILL) the writers of whole files at random moments, again and
# again, and checks after each kill that every real name holds one whole
# version and that nothing of the writer's own is left beside it:
#   - descriptions: DESCRIPT.ION (a large one, so each rewrite takes a while)
#     holds every line it had and whole new lines only, in order;
#   - a save over an existing file: the file is all old bytes or all new ones;
#   - a save over a file with a second (hard) name, which is rewritten in
#     place: after the next run's sweep both names hold all old bytes or all
#     new ones (the count of kills that left them cut before it is shown too);
#   - a copy (tree_bench copyfile, when given) under its real name: all or nothing.
# Any other name left in the directory counts as a leftover.
#
#   bench/writer_kill.sh BUILD_DIR [RUNS] [SAVE_MB]
#
# BUILD_DIR is a tree configured with -DWYN_BENCH=ON and writer_kill built in
# it (and tree_bench, for the copy). Not part of CTest.
set -u
build=${1:?usage: writer_kill.sh BUILD_DIR [RUNS] [SAVE_MB]}
runs=${2:-30}
save_mb=${3:-64}
tool="$build/bench/writer_kill"
copier="$build/bench/tree_bench"
[ -x "$tool" ] || { echo "no $tool: configure with -DWYN_BENCH=ON and build writer_kill" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/var/tmp}/writer_kill.XXXXXX")
trap 'rm -rf "$work"' EXIT
now_ms() { date +%s%3N; }
pick_ms() { awk -v s="$(od -An -N2 -tu2 /dev/urandom)" -v span="$1" 'BEGIN { printf "%d", s % (span * 12 / 10 + 1) }'; }
kill_after() {  # $1: ms; the rest: the command
    local ms=$1; shift
    "$@" > /dev/null 2>&1 &
    local pid=$!
    sleep "$(awk -v ms="$ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
    kill -KILL "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
}
others() {  # names in $1 other than $2
    find "$1" -mindepth 1 -maxdepth 1 ! -name "$2" | wc -l
}

bad=0; left=0
# Descriptions: a file of 20,000 lines kept, then f0.txt .. f199.txt added one by one.
desc="$work/desc"
mkdir "$desc"
awk 'BEGIN { for (i = 0; i < 20000; i++) printf "keep%d.txt kept line %d\r\n", i, i }' > "$work/desc.ref"
cp "$work/desc.ref" "$desc/DESCRIPT.ION"
t0=$(now_ms); "$tool" describe "$desc" 200; span=$(( $(now_ms) - t0 ))
for ((i = 0; i < runs; i++)); do
    cp "$work/desc.ref" "$desc/DESCRIPT.ION"
    kill_after "$(pick_ms "$span")" "$tool" describe "$desc" 200
    # The kept lines first, whole, then f0 .. fN in order, each whole.
    if ! awk -v kept=20000 '
        { sub(/\r$/, "") }
        NR <= kept { if ($0 != "keep" (NR - 1) ".txt kept line " (NR - 1)) exit 1; next }
        { n = NR - kept - 1; if ($0 != "f" n ".txt text " n) exit 1 }
        END { if (NR < kept) exit 1 }' "$desc/DESCRIPT.ION"; then
        bad=$((bad + 1)); echo "DESCRIPT.ION damaged after kill $i"
    fi
    left=$((left + $(others "$desc" DESCRIPT.ION)))
    find "$desc" -mindepth 1 -maxdepth 1 ! -name DESCRIPT.ION -exec rm -f {} +
done
echo "describe: $runs kills over ${span} ms"

# A save over an existing file.
save="$work/save"
mkdir "$save"
head -c $((save_mb * 1024 * 1024)) /dev/zero | tr '\0' 'O' > "$save/data.bin"
old_sum=$(cksum < "$save/data.bin")
t0=$(now_ms); "$tool" save "$save/data.bin" "$save_mb" N; span=$(( $(now_ms) - t0 ))
new_sum=$(cksum < "$save/data.bin")
for ((i = 0; i < runs; i++)); do
    head -c $((save_mb * 1024 * 1024)) /dev/zero | tr '\0' 'O' > "$save/data.bin"
    kill_after "$(pick_ms "$span")" "$tool" save "$save/data.bin" "$save_mb" N
    sum=$(cksum < "$save/data.bin")
    if [ "$sum" != "$old_sum" ] && [ "$sum" != "$new_sum" ]; then bad=$((bad + 1)); echo "SAVE CUT after kill $i"; fi
    left=$((left + $(others "$save" data.bin)))
    find "$save" -mindepth 1 -maxdepth 1 ! -name data.bin -exec rm -f {} +
done
echo "save: $runs kills over ${span} ms"

# A save over a file with a second name: rewritten in place, then swept.
shared="$work/shared"
mkdir "$shared"
make_shared() {
    rm -f "$shared/"*
    head -c $((save_mb * 1024 * 1024)) /dev/zero | tr '\0' 'O' > "$shared/data.bin"
    ln "$shared/data.bin" "$shared/other.bin"
}
make_shared
t0=$(now_ms); "$tool" save "$shared/data.bin" "$save_mb" N; span=$(( $(now_ms) - t0 ))
cut_before=0
for ((i = 0; i < runs; i++)); do
    make_shared
    kill_after "$(pick_ms "$span")" "$tool" save "$shared/data.bin" "$save_mb" N
    sum=$(cksum < "$shared/other.bin")
    if [ "$sum" != "$old_sum" ] && [ "$sum" != "$new_sum" ]; then cut_before=$((cut_before + 1)); fi
    "$tool" sweep "$shared"
    for name in data.bin other.bin; do
        sum=$(cksum < "$shared/$name")
        if [ "$sum" != "$old_sum" ] && [ "$sum" != "$new_sum" ]; then bad=$((bad + 1)); echo "SHARED $name CUT after kill $i"; fi
    done
    kept=$(find "$shared" -mindepth 1 -maxdepth 1 ! -name data.bin ! -name other.bin | wc -l)
    [ "$kept" -eq 0 ] || echo "shared save: left after kill $i and the sweep: $(ls "$shared" | tr '\n' ' ')"
    left=$((left + kept))
done
echo "shared save: $runs kills over ${span} ms; $cut_before left the names cut until the sweep"

# A copy of a new file.
if [ -x "$copier" ]; then
    mkdir "$work/src" "$work/dst"
    head -c $((save_mb * 1024 * 1024)) /dev/urandom > "$work/src/big.dat"
    sum_ref=$(cksum < "$work/src/big.dat")
    t0=$(now_ms); "$copier" copyfile "$work/src/big.dat" "$work/dst" > /dev/null; span=$(( $(now_ms) - t0 ))
    for ((i = 0; i < runs; i++)); do
        rm -f "$work/dst/"*
        kill_after "$(pick_ms "$span")" "$copier" copyfile "$work/src/big.dat" "$work/dst"
        if [ -e "$work/dst/big.dat" ] && [ "$(cksum < "$work/dst/big.dat")" != "$sum_ref" ]; then
            bad=$((bad + 1)); echo "COPY CUT after kill $i"
        fi
        left=$((left + $(others "$work/dst" big.dat)))
    done
    echo "copy: $runs kills over ${span} ms"
fi
echo "names holding a cut version: $bad; files of the writers' own left: $left"
[ "$bad" -eq 0 ]
