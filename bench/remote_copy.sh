#!/usr/bin/env bash
# Copies to and from a remote drive against scp, in one run, on a private sshd on
# 127.0.0.1 (its own keys in a private folder; the machine's ssh set-up is not
# read or changed), warm cache, median of the runs (wall seconds):
#   one 256 MiB file   WynFM's one-file copy through the sshfs mount    vs  scp       (goal <= 1.3x)
#   2,000 small files  WynFM's Copy Tree walk through the sshfs mount   vs  scp -r    (goal <= 1.3x)
# both ways (to the remote drive, and from it), plus reading a 10,000-file remote
# directory with every entry's attributes (what a panel reads; tree_bench size)
# against "ls -l" over the same mount and sftp's own "ls -l" (no goal, for the record),
# and the first screen of that directory in WynFM (R: mapped to it over ssh) against the
# SFTP panel of GNU Midnight Commander (Debian package mc), each in tmux at 80 x 25,
# from the program's start (connection included) to the first name on the screen.
# The mount is made as WynFM makes it (the same sshfs options), once, before the clock starts.
# Usage: bench/remote_copy.sh [runs]   (needs sshd, ssh, scp, sftp, sshfs and FUSE for this user;
#   the panel rows also tmux, ssh-agent and mc, and are left out without them)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
# WYN_TREE_BENCH: a built tree_bench to use; else it is built in WYN_BENCH_BUILD
# (an existing Release tree configured with -DWYN_BENCH=ON), else in build/bench.
bin=${WYN_TREE_BENCH:-}
if [[ -z $bin ]]; then
  build=${WYN_BENCH_BUILD:-$root/build/bench}
  [[ -n ${WYN_BENCH_BUILD:-} ]] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWYN_BENCH=ON > /dev/null
  cmake --build "$build" --target tree_bench -j2 > /dev/null
  bin=$build/bench/tree_bench
fi
# WYN_FM: the wynfm to time (else the one beside tree_bench's build tree).
wynfm=${WYN_FM:-$(cd "$(dirname "$bin")/.." && pwd)/wynfm}
for tool in /usr/sbin/sshd ssh scp sftp sshfs; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/wyn-remote-bench.XXXXXX")
chmod 700 "$work"
sshd_pid=
cleanup() {
  fusermount3 -u -z "$work/mnt" 2> /dev/null || fusermount -u -z "$work/mnt" 2> /dev/null || true
  [[ -n $sshd_pid ]] && kill "$sshd_pid" 2> /dev/null || true
  [[ -n ${agent_pid:-} ]] && kill "$agent_pid" 2> /dev/null || true
  [[ -n ${tsock:-} ]] && tmux -L "$tsock" kill-server 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/user_key"
cp "$work/user_key.pub" "$work/authorized_keys"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
user=$(id -un)
cat > "$work/sshd_config" << CFG
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
PidFile none
StrictModes no
UsePAM no
PermitRootLogin yes
PasswordAuthentication no
Subsystem sftp internal-sftp
LogLevel ERROR
CFG
cat > "$work/ssh_config" << CFG
Host *
  IdentityFile $work/user_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/known_hosts
  GlobalKnownHostsFile /dev/null
CFG
echo "[127.0.0.1]:$port $(cat "$work/host_key.pub")" > "$work/known_hosts"
mkdir -p "$work/bin"
printf '#!/bin/sh\nexec /usr/bin/ssh -F %s "$@"\n' "$work/ssh_config" > "$work/bin/ssh"
chmod 755 "$work/bin/ssh"
export PATH="$work/bin:$PATH"
/usr/sbin/sshd -D -f "$work/sshd_config" -E "$work/sshd.log" &
sshd_pid=$!
for _ in $(seq 100); do (echo > /dev/tcp/127.0.0.1/$port) 2> /dev/null && break; sleep 0.05; done

mkdir -p "$work/remote" "$work/mnt" "$work/local"
# The options WynFM mounts with (platform/proc/sshfs_mounts.cpp).
opts=$(sed -n 's/^ *"\(reconnect,[^"]*\)"$/\1/p; s/^ *"\(dcache[^"]*\)";$/\1/p' "$root/platform/proc/sshfs_mounts.cpp" | tr -d '\n')
sshfs -p "$port" "$user@127.0.0.1:$work/remote" "$work/mnt" -o "$opts"

head -c $((256 << 20)) /dev/urandom > "$work/local/big.dat"
python3 - "$work/local/tree" << 'PY'
import os, sys
d = sys.argv[1]
for i in range(2000):
    sub = f"{d}/d{i // 100:02d}"
    os.makedirs(sub, exist_ok=True)
    with open(f"{sub}/f{i:04d}.txt", "wb") as f: f.write(os.urandom(1000 + i * 37 % 9000))
PY
cp "$work/local/big.dat" "$work/remote/big.dat"
cp -r "$work/local/tree" "$work/remote/tree"
mkdir -p "$work/remote/many"
python3 - "$work/remote/many" << 'PY'
import sys
for i in range(10000): open(f"{sys.argv[1]}/f{i:05d}.dat", "w").write("x")
PY
scp_to="scp -q -F $work/ssh_config -P $port -o BatchMode=yes"
dest="$user@127.0.0.1"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
secs() { local t0 t1; t0=$(date +%s%N); "$@" > /dev/null; t1=$(date +%s%N); echo "scale=3; ($t1 - $t0) / 1000000000" | bc; }
fresh() { rm -rf "$@"; mkdir -p "$@"; }

row() {  # name, wyn command, reference command, reset command
  local w=() r=()
  for _ in $(seq "$runs"); do
    eval "$4"; w+=("$(secs bash -c "$2")")
    eval "$4"; r+=("$(secs bash -c "$3")")
  done
  local wm rm_
  wm=$(printf '%s\n' "${w[@]}" | median); rm_=$(printf '%s\n' "${r[@]}" | median)
  printf '%-34s %8.3f s  %8.3f s  %5.2fx\n' "$1" "$wm" "$rm_" "$(echo "scale=3; $wm / $rm_" | bc)"
}

echo "runs: $runs, loopback sshd on port $port"
printf '%-34s %10s  %10s  %6s\n' "" "WynFM" "reference" "ratio"
row "256 MiB file to the remote drive" "$bin copyfile $work/local/big.dat $work/mnt/in" \
    "$scp_to $work/local/big.dat $dest:$work/remote/in/" "fresh $work/remote/in"
row "256 MiB file from the remote drive" "$bin copyfile $work/mnt/big.dat $work/local/out" \
    "$scp_to $dest:$work/remote/big.dat $work/local/out/" "fresh $work/local/out"
row "2,000 files to the remote drive" "$bin copy $work/local/tree $work/mnt/in" \
    "$scp_to -r $work/local/tree $dest:$work/remote/in/" "fresh $work/remote/in"
row "2,000 files from the remote drive" "$bin copy $work/mnt/tree $work/local/out" \
    "$scp_to -r $dest:$work/remote/tree $work/local/out/" "fresh $work/local/out"
# The directory cache of sshfs lives 5 s: each listing starts cold.
row "10,000 remote names vs ls -l" "$bin size $work/mnt/many" "ls -l $work/mnt/many" "sleep 6"
row "10,000 remote names vs sftp ls -l" "$bin size $work/mnt/many" \
    "echo 'ls -l $work/remote/many' | sftp -q -F $work/ssh_config -P $port -b - $dest" "sleep 6"

# The first screen of the remote directory, WynFM against mc's SFTP panel. WynFM
# starts in a local folder and is asked for R: with F2 (its first screen and the
# keys count against it); mc is started on the sftp:// address. Both use the same
# key (mc through an ssh-agent, WynFM's ssh through the wrapper) and both connect
# afresh each run; the terminal is polled every 10 ms.
if ! command -v tmux > /dev/null || ! command -v mc > /dev/null || ! command -v ssh-agent > /dev/null || [[ ! -x $wynfm ]]; then
  echo "(first screen against mc left out: it needs tmux, ssh-agent, mc and $wynfm)"
  exit 0
fi
eval "$(ssh-agent -s)" > /dev/null
agent_pid=$SSH_AGENT_PID
ssh-add -q "$work/user_key"
mkdir -p "$work/mchome/.ssh" "$work/wynhome" "$work/run"
chmod 700 "$work/mchome" "$work/mchome/.ssh" "$work/run"
cp "$work/known_hosts" "$work/mchome/.ssh/known_hosts"
tsock=wyn-remote-bench-$$
t() { env -u TMUX tmux -f /dev/null -L "$tsock" "$@"; }
t new-session -d -s idle -x 80 -y 25 "sleep 100000"
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
wait_screen() {  # text, start ms: waits until the screen shows the text
  until t capture-pane -p -t run 2> /dev/null | grep -qF "$1"; do
    sleep 0.01
    (( $(now_ms) - $2 < 60000 )) || { echo "no \"$1\" within 60 s" >&2; t capture-pane -p -t run >&2; return 1; }
  done
}
# Whether a process still runs: a zombie that its tmux has not reaped yet has ended.
running() { local st; st=$(ps -o stat= -p "$1" 2> /dev/null) && [[ $st != Z* ]]; }
first_screen() {  # wyn|mc: prints the milliseconds from start to the first remote name
  local t0 pid
  t0=$(now_ms)
  if [[ $1 == wyn ]]; then
    t new-session -d -s run -x 80 -y 25 "cd '$work/local' && exec env HOME='$work/wynhome' XDG_RUNTIME_DIR='$work/run' PATH='$PATH' WYN='$work/wynhome' WYNDRIVES='C=$work/local;R=ssh://$user@127.0.0.1:$port$work/remote/many' '$wynfm'"
    wait_screen 'C:\*.*' "$t0"
    t send-keys -t run F2
    wait_screen 'Select Drive' "$t0"
    t send-keys -t run r
  else
    t new-session -d -s run -x 80 -y 25 "exec env HOME='$work/mchome' SSH_AUTH_SOCK='$SSH_AUTH_SOCK' mc -u 'sftp://$user@127.0.0.1:$port$work/remote/many' '$work/local'"
  fi
  wait_screen 'f00000.dat' "$t0"
  echo $(( $(now_ms) - t0 ))
  pid=$(t display -p -t run '#{pane_pid}')
  if [[ $1 == wyn ]]; then t send-keys -t run C-q; sleep 0.2; t send-keys -t run y; fi
  for _ in $(seq 500); do running "$pid" || break; sleep 0.01; done
  t kill-session -t run 2> /dev/null || true
  while running "$pid"; do sleep 0.01; done
}
first_screen wyn > /dev/null  # warm-up: WynFM's configuration is written once
first_screen mc > /dev/null
w=() m=()
for _ in $(seq "$runs"); do
  w+=("$(first_screen wyn)")
  m+=("$(first_screen mc)")
done
wm=$(printf '%s\n' "${w[@]}" | median); mm=$(printf '%s\n' "${m[@]}" | median)
printf '%-34s %6d ms  %6d ms  %5.2fx\n' "10,000 remote names, first screen" "$wm" "$mm" "$(echo "scale=3; $wm / $mm" | bc)"
