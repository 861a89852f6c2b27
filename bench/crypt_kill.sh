#!/usr/bin/env bash
# Kills (SIGKILL) an encryption of a large file at random moments, again and
# again, and checks after each kill that the file's name holds one whole
# version: the plain original, or the complete encrypted file (decrypted again
# and compared). Leftover private files ($WC?????.$_$, a copy being made;
# $WO?????.$_$, an original set aside for its wipe) are counted and removed.
#
#   bench/crypt_kill.sh BUILD_DIR [RUNS] [SIZE_MB] [WIPE 1|2|3]
#
# BUILD_DIR is a tree configured with -DWYN_BENCH=ON and crypt_kill built in it.
# Not part of CTest: each run encrypts the whole file once or more.
set -u
build=${1:?usage: crypt_kill.sh BUILD_DIR [RUNS] [SIZE_MB] [WIPE]}
runs=${2:-40}
size_mb=${3:-256}
wipe=${4:-2}
tool="$build/bench/crypt_kill"
[ -x "$tool" ] || { echo "no $tool: configure with -DWYN_BENCH=ON and build crypt_kill" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/crypt_kill.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/ref" "$work/run" "$work/check"
head -c $((size_mb * 1024 * 1024)) /dev/urandom > "$work/ref/data.bin"
plain_sum=$(sha256sum < "$work/ref/data.bin")
file="$work/run/data.bin"

now_ms() { date +%s%3N; }

# One whole run, to know how long an encryption takes here.
cp "$work/ref/data.bin" "$file"
start=$(now_ms)
"$tool" encrypt "$file" Secret 1 "$wipe" || { echo "a whole encryption failed" >&2; exit 1; }
full_ms=$(( $(now_ms) - start ))
echo "one whole encryption of ${size_mb} MB: ${full_ms} ms"

old=0 new=0 bad=0 copies_left=0 originals_left=0 finished=0
for ((i = 1; i <= runs; i++)); do
    rm -f "$work/run/"*
    cp "$work/ref/data.bin" "$file"
    # A moment anywhere in the run, and now and then just after it.
    delay_ms=$(( RANDOM * RANDOM % (full_ms * 11 / 10 + 1) ))
    "$tool" encrypt "$file" Secret 1 "$wipe" &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    if kill -KILL "$pid" 2>/dev/null; then :; else finished=$((finished + 1)); fi
    wait "$pid" 2>/dev/null
    for f in "$work/run/"*; do
        case "$(basename "$f")" in
            data.bin) ;;
            '$WC'?????'.$_$') copies_left=$((copies_left + 1)) ;;
            '$WO'?????'.$_$') originals_left=$((originals_left + 1)) ;;
            *) echo "run $i: a stray file $(basename "$f")"; bad=$((bad + 1)) ;;
        esac
    done
    if [ ! -f "$file" ]; then
        echo "run $i (killed at ${delay_ms} ms): the name holds nothing"
        bad=$((bad + 1))
        continue
    fi
    if [ "$(sha256sum < "$file")" = "$plain_sum" ]; then
        old=$((old + 1))
        continue
    fi
    rm -f "$work/check/"*
    cp "$file" "$work/check/data.bin"
    if "$tool" decrypt "$work/check/data.bin" Secret 1 1 && [ "$(sha256sum < "$work/check/data.bin")" = "$plain_sum" ]; then
        new=$((new + 1))
    else
        echo "run $i (killed at ${delay_ms} ms): the name holds neither version whole"
        bad=$((bad + 1))
    fi
done
echo "runs: $runs  (killed: $((runs - finished)), ended before the kill: $finished)"
echo "the name held the plain original: $old  the whole encrypted file: $new  anything else: $bad"
echo "left behind: copies being made (\$WC): $copies_left  originals set aside (\$WO): $originals_left"
[ "$bad" -eq 0 ]
