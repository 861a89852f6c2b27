#!/usr/bin/env bash
# Entering a directory of 100,000 files, WynFM beside GNU Midnight Commander (mc),
# each in a real terminal (tmux, 80 x 25), alternating, median of the runs:
#   first screen  from the moment the program is started in its tmux window to the
#                 moment the terminal shows the first name of the sorted listing
#                 ("f000000.dat"; the terminal is polled every 5 ms with capture-pane,
#                 so a figure may be up to one poll late, the same for both);
#   CPU           user + system time of the program's process up to that screen
#                 (from /proc/PID/stat, in clock ticks);
#   peak RSS      VmHWM of the program's process, read once that screen is there
#                 (the directory read, sorted and drawn).
# Each lists the directory once: WynFM's other panel is its default Info panel (which
# counts the listed panel), mc's other panel shows an empty directory. The names are
# valid 8.3 names, so WynFM needs no aliases; sizes and times vary.
# Usage: bench/panel_vs_mc.sh [path/to/wynfm] [runs] [files]
#   (mc comes from Debian's "mc" package; it is needed here only.)
# With BEFORE=path/to/another/wynfm (an earlier build), that one runs in the same
# alternation too, so a change is measured against what it replaces in one run.
# TMPDIR chooses where the directory is made (e.g. /dev/shm for tmpfs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/release/wynfm}
runs=${2:-5}
files=${3:-100000}
[ -x "$bin" ] || { echo "no executable at $bin (build the wynfm target first)" >&2; exit 2; }
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 2; }
command -v mc >/dev/null || { echo "mc is not installed (apt-get install mc)" >&2; exit 2; }
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")

work=${TMPDIR:-/tmp}/wyn-panel-vs-mc
dir=$work/N$files
if [[ ! -f $work/N$files.done ]]; then
  mkdir -p "$dir" "$work/EMPTY"
  python3 - "$dir" "$files" <<'PY'
import os, sys
d, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    k = i * 7919 % n
    p = f"{d}/f{k:06d}.{'txt' if k % 3 else 'dat'}"
    with open(p, "w") as f: f.write("x" * (i % 97))
    t = 1600000000 + k * 37 % 100000
    os.utime(p, (t, t))
PY
  touch "$work/N$files.done"
fi
mkdir -p "$work/home" "$work/config" "$work/CFG" "$work/mchome"

sock=wyn-panel-vs-mc-$$
t() { env -u TMUX tmux -f /dev/null -L "$sock" "$@"; }
trap 't kill-server 2>/dev/null || true' EXIT
t new-session -d -s idle -x 80 -y 25 "sleep 100000"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# One run: prints "<first screen ms> <peak RSS kB> <CPU ms>".
tick_ms=$((1000 / $(getconf CLK_TCK)))
# A loaded machine may take minutes for a million files: WYN_FIRST_SCREEN_LIMIT_S.
limit_ms=$(( ${WYN_FIRST_SCREEN_LIMIT_S:-60} * 1000 ))
run_one() {
  local cmd=$1
  local t0 t1 pid hwm cpu
  t0=$(now_ms)
  t new-session -d -s run -x 80 -y 25 "$cmd"
  pid=$(t display -p -t run '#{pane_pid}')
  until t capture-pane -p -t run 2>/dev/null | grep -q 'f000000\.dat'; do
    sleep 0.005
    if (( $(now_ms) - t0 > limit_ms )); then echo "no first screen within $((limit_ms / 1000)) s" >&2; t kill-session -t run; return 1; fi
  done
  t1=$(now_ms)
  hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
  # Fields 14 and 15 (utime, stime), counted after the name in parentheses.
  cpu=$(sed 's/.*) //' "/proc/$pid/stat" | awk -v t="$tick_ms" '{ print ($12 + $13) * t }')
  t kill-session -t run
  while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  echo "$((t1 - t0)) $hwm $cpu"
}

wyn_cmd_for() {
  echo "cd '$dir' && exec env HOME='$work/home' XDG_CONFIG_HOME='$work/config' WYNDRIVES='C=$work;Z=/' WYN='C:\\CFG' '$1'"
}
wyn_cmd=$(wyn_cmd_for "$bin")
mc_cmd="cd '$dir' && exec env HOME='$work/mchome' mc -u -d '$dir' '$work/EMPTY'"
before=${BEFORE:-}
[ -z "$before" ] || [ -x "$before" ] || { echo "no executable at BEFORE=$before" >&2; exit 2; }

run_one "$wyn_cmd" >/dev/null  # warm-up: page cache, and WynFM's configuration written once
run_one "$mc_cmd" >/dev/null
: > "$work/wyn.txt"
: > "$work/mc.txt"
: > "$work/before.txt"
for ((i = 0; i < runs; i++)); do
  run_one "$wyn_cmd" >> "$work/wyn.txt"
  run_one "$mc_cmd" >> "$work/mc.txt"
  [ -z "$before" ] || run_one "$(wyn_cmd_for "$before")" >> "$work/before.txt"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { cut -d' ' -f"$2" "$work/$1.txt" | median; }
echo "directory of $files files, $runs runs each, medians (every run: $work/{wyn,mc,before}.txt)"
row() {  # name, column, unit divisor, unit
  local w m b
  w=$(col wyn "$2"); m=$(col mc "$2")
  if [ -n "$before" ]; then
    b=$(col before "$2")
    awk -v n="$1" -v a="$w" -v c="$m" -v z="$b" -v d="$3" -v u="$4" \
      'BEGIN { printf "%-14s %9.1f %s %9.1f %s %9.1f %s %8.2f %8.2f\n", n, a / d, u, c / d, u, z / d, u, a / c, z / c }'
  else
    awk -v n="$1" -v a="$w" -v c="$m" -v d="$3" -v u="$4" \
      'BEGIN { printf "%-14s %9.1f %s %9.1f %s %8.2f\n", n, a / d, u, c / d, u, a / c }'
  fi
}
if [ -n "$before" ]; then
  printf '%-14s %13s %13s %13s %8s %8s\n' figure WynFM mc before WynFM/mc before/mc
else
  printf '%-14s %13s %13s %8s\n' figure WynFM mc ratio
fi
row "first screen" 1 1 ms
row "CPU" 3 1 ms
row "peak RSS" 2 1024 MiB
