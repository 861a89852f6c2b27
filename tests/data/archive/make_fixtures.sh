#!/usr/bin/env bash
# Makes the archive fixtures of the archive reader tests with the real archivers
# from Debian (zip, arj, jlha-utils, arc) plus a few crafted files: self-extractors
# (a minimal MZ stub with marker text, the archive appended at its image end) and
# an ARC member stored with method 1, which arc 5.21 no longer writes.
# Run it from anywhere; it rewrites the fixtures beside itself. CI does not run it.
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)
for tool in zip arj jlha arc python3; do
    command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install zip arj jlha-utils arc)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TZ=UTC LC_ALL=C

# The member files, with fixed contents and times.
mkdir SUB
printf 'Hello archive world.\r\nThis line repeats. This line repeats. This line repeats.\r\n' > README.TXT
head -c 300 /dev/zero | tr '\0' 'A' > DATA.BIN
printf 'note\r\n' > SUB/NOTE.TXT
cp SUB/NOTE.TXT NOTE.TXT
: > EMPTY.TXT
touch -d '2021-03-04 05:06:08' README.TXT
touch -d '1999-12-31 23:59:58' DATA.BIN
touch -d '2010-07-15 12:30:00' SUB/NOTE.TXT NOTE.TXT SUB
touch -d '2000-01-01 00:00:00' EMPTY.TXT

# ZIP: member comments (-c) and an archive comment (-z), read from stdin in that order.
rm -f "$out"/*.zip "$out"/*.arj "$out"/*.lzh "$out"/*.arc "$out"/*.exe
printf 'first comment\nsecond comment\n\nnote in sub\narchive comment\n' |
    zip -qX -c -z "$out/basic.zip" README.TXT DATA.BIN SUB/ SUB/NOTE.TXT
# All stored: version needed 1.0 in every local header.
zip -qX -0 "$out/stored.zip" NOTE.TXT README.TXT
# An empty file first: its CRC is 0, so the plain test does not recognise the archive.
zip -qX "$out/emptyfirst.zip" EMPTY.TXT README.TXT
# A comment that would not fit in the 440-byte header window with its name
# (47 + 150 + 255 bytes) is left out; a short one is kept.
longname=$(printf 'N%.0s' $(seq 1 146)).TXT
cp README.TXT "$longname"
long=$(printf 'L%.0s' $(seq 1 255))
printf '%s\nshort\n' "$long" | zip -qX -c "$out/longcomment.zip" "$longname" DATA.BIN
# Members with long names that share their first eight letters, as archives made elsewhere hold them.
for n in first second third; do cp NOTE.TXT "longname-$n-member.txt"; touch -d '2010-07-15 12:30:00' "longname-$n-member.txt"; done
zip -qX "$out/longnames.zip" longname-first-member.txt longname-second-member.txt longname-third-member.txt
# Written to a pipe: local headers without sizes, followed by data descriptors.
zip -qX - README.TXT DATA.BIN | cat > "$out/stream.zip"

# ARJ in DOS compatibility mode (host OS and attributes as DOS has them), with an
# archive comment, a member comment and a one-character member comment.
printf 'archive comment\n' > ARC.CMT
printf 'first comment\n' > C1.CMT
printf 'x' > C2.CMT
arj a -2d -y "$out/basic.arj" README.TXT DATA.BIN SUB/NOTE.TXT -zARC.CMT >/dev/null
arj c -y "$out/basic.arj" README.TXT -jzC1.CMT >/dev/null
arj c -y "$out/basic.arj" DATA.BIN -jzC2.CMT >/dev/null

# ARJ as made on Linux: host OS UNIX, a Unix time and a Unix mode (one file
# read-only), a member comment that ends in a line end.
printf 'ro\r\n' > RO.TXT
touch -d '1999-12-31 23:59:58' RO.TXT
chmod 444 RO.TXT
printf 'unix comment\n' > CU.CMT
arj a -y "$out/unix.arj" README.TXT RO.TXT SUB/NOTE.TXT >/dev/null
arj c -y "$out/unix.arj" README.TXT -jzCU.CMT >/dev/null

# LZH at header levels 0, 1 and 2 (the last with a directory member).
jlha a0 "$out/level0.lzh" README.TXT DATA.BIN SUB/NOTE.TXT >/dev/null 2>&1
jlha a1 "$out/level1.lzh" README.TXT DATA.BIN SUB >/dev/null 2>&1
jlha a2 "$out/level2.lzh" README.TXT DATA.BIN SUB >/dev/null 2>&1

# ARC 5.21 (it sorts members by name): DATA.BIN packed (3), EMPTY.TXT and NOTE.TXT
# stored (2), README.TXT crunched (8).
arc a "$out/basic.arc" README.TXT DATA.BIN >/dev/null
arc as "$out/basic.arc" EMPTY.TXT NOTE.TXT >/dev/null
arc as "$out/empty1st.arc" EMPTY.TXT NOTE.TXT >/dev/null

python3 - "$out" <<'PY'
import struct, sys
out = sys.argv[1]

def arc_header(method, name, data, date, time, crc):
    h = bytes([0x1A, method]) + name.encode().ljust(13, b'\0')
    h += struct.pack('<IHHH', len(data), date, time, crc)
    if method != 1:
        h += struct.pack('<I', len(data))
    return h + data

# Method 1: the old 25-byte header without the uncompressed size.
note = b'note\r\n'
arc1 = arc_header(1, 'OLD.TXT', note, (10 << 9) | (7 << 5) | 15, (12 << 11) | (30 << 5), 0xFF53)
arc1 += arc_header(2, 'NEW.TXT', note, (30 << 9) | (1 << 5) | 2, (3 << 11) | (4 << 5) | 5, 0xFF53)
arc1 += b'\x1A\x00'
open(f'{out}/method1.arc', 'wb').write(arc1)

def stub(image_end, text):
    """A DOS executable whose image ends at image_end and holds text."""
    pages, last = (image_end + 511) // 512, image_end % 512
    h = b'MZ' + struct.pack('<HH', last, pages) + b'\0' * 2 + struct.pack('<H', 4) + b'\0' * 0x36
    body = h + text
    assert len(body) <= image_end
    return body + b'\0' * (image_end - len(body))

def read(name):
    return open(f'{out}/{name}', 'rb').read()

sfx = {
    # A PKWARE marker and a local header (version 2.0) exactly at the image end.
    'sfx_zip3.exe': stub(700, b'PKWARE self-extract') + read('basic.zip'),
    # A PKZIP marker, one byte, then a local header of version 1.0.
    'sfx_zip2.exe': stub(600, b'PKZIP SFX') + b'\x07' + read('stored.zip'),
    # A PKWARE marker and an ARC archive.
    'sfx_pak1.exe': stub(640, b'PKWARE PKPAK') + read('basic.arc'),
    # The PAK marker.
    'sfx_pak8.exe': stub(640, b'NoGate PAK') + read('basic.arc'),
    # No marker; image end on a page boundary (0 bytes in the last page).
    'sfx_pak12.exe': stub(1024, b'plain stub') + read('basic.arc'),
    'sfx_lzh.exe': stub(800, b"LHa's SFX") + read('level1.lzh'),
    'sfx_arj.exe': stub(900, b'ARJSFX module') + read('basic.arj'),
    # "SYS" anywhere in the image: never an archive.
    'sfx_sys.exe': stub(700, b'PKWARE .SYS driver') + read('basic.zip'),
    # Data after the image and no archive: 125.
    'junk.exe': stub(512, b'a program') + b'overlay data ' * 8,
}
for name, data in sfx.items():
    open(f'{out}/{name}', 'wb').write(data)
PY
chmod 644 "$out"/*.zip "$out"/*.arj "$out"/*.lzh "$out"/*.arc "$out"/*.exe
ls "$out"
