#!/usr/bin/env bash
# CPU used by wynkeys while it waits 10 s for a key, in a real terminal (tmux).
# usage: bench/idle_cpu.sh [path/to/wynkeys] [seconds]
# Prints the share of one core; the goal is below 1 %.
set -euo pipefail
bin=${1:-build/wynkeys}
secs=${2:-10}
[ -x "$bin" ] || { echo "no executable at $bin (build the wynkeys target first)" >&2; exit 2; }
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 2; }
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")

sock=wyn-idle-$$
t() { env -u TMUX tmux -f /dev/null -L "$sock" "$@"; }
trap 't kill-server 2>/dev/null || true' EXIT

t new-session -d -x 80 -y 25 "exec '$bin'"
sleep 1
pid=$(t display -p '#{pane_pid}')
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)

before=$(ticks)
sleep "$secs"
after=$(ticks)
awk -v d=$((after - before)) -v hz="$hz" -v s="$secs" \
    'BEGIN { printf "wynkeys idle for %d s: %d ticks of CPU = %.2f %% of one core\n", s, d, 100 * d / (hz * s) }'
