#!/usr/bin/env bash
# What the Snake screen saver costs in a real terminal (tmux): the share of one
# core WynFM uses and the bytes it writes to the terminal while the snake runs.
# usage: bench/saver_cost.sh [path/to/wynfm] [seconds] [rows]
# Goals: below 3 % of one core and below 2 KB/s.
set -euo pipefail
bin=${1:-build/wynfm}
secs=${2:-10}
rows=${3:-25}
[ -x "$bin" ] || { echo "no executable at $bin (build the wynfm target first)" >&2; exit 2; }
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 2; }
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")

work=$(mktemp -d)
sock=wyn-saver-$$
t() { env -u TMUX tmux -f /dev/null -L "$sock" "$@"; }
trap 't kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# A fresh configuration: the Snake, started by its key (Ctrl-S), never by the timer.
t new-session -d -x 80 -y "$rows" "cd '$work' && WYN='C:\\' WYNDRIVES='C=$work;Z=/' exec '$bin'"
# The key goes in once the panels are up (and the terminal is in raw mode).
for _ in $(seq 50); do t capture-pane -p | grep -q 'Files' && break; sleep 0.1; done
sleep 0.5
t send-keys C-s
# The Ctrl of the key is let go and the snake grows to its full length.
sleep 3
pid=$(t display -p '#{pane_pid}')
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
written() { awk '/^wchar:/ {print $2}' "/proc/$pid/io"; }
hz=$(getconf CLK_TCK)

t0=$(ticks); w0=$(written)
sleep "$secs"
t1=$(ticks); w1=$(written)
# Still running the saver: the screen holds the snake, not the panels.
[ -n "${SHOW:-}" ] && t capture-pane -p
t capture-pane -p | grep -q 'Files' && { echo "the saver was not running" >&2; exit 1; }
awk -v d=$((t1 - t0)) -v w=$((w1 - w0)) -v hz="$hz" -v s="$secs" -v r="$rows" 'BEGIN {
    printf "Snake saver for %d s at 80 x %d: %d ticks of CPU = %.2f %% of one core, %d bytes = %.0f bytes/s to the terminal\n",
           s, r, d, 100 * d / (hz * s), w, w / s }'
