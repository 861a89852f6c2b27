# Directories the bulk benchmarks work on; sourced by them.

# DIR with N files: even numbers 8.3 names, odd ones long names.
mkflat() {
  rm -rf "$1"
  python3 - "$1" "$2" <<'PY'
import os, sys
d, n = sys.argv[1], int(sys.argv[2])
os.makedirs(d)
for i in range(n):
    name = f"f{i:07d}.dat" if i % 2 == 0 else f"Long file name {i:07d}.text"
    with open(os.path.join(d, name), "w") as f: f.write("x" * (i % 700))
PY
}

# A tree of N files, 10 in each directory, 10 directories in each parent (N/10 + N/100 + 1 in all).
mktree() {
  rm -rf "$1"
  python3 - "$1" "$2" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    d = f"{root}/A{i // 100:04d}/B{(i // 10) % 10:02d}"
    os.makedirs(d, exist_ok=True)
    with open(f"{d}/file {i:07d}.dat", "w") as f: f.write("x" * (i % 700))
PY
}
