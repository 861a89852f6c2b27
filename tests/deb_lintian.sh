#!/usr/bin/env bash
# Builds the Debian package as the README does (a release tree without the tests,
# then cpack -G DEB) and checks it with lintian, pedantic and informational tags
# included. Ends with lintian's verdict: it fails on any error, warning or note
# but those on the system's own spellings of its texts, which it shows.
#   tests/deb_lintian.sh [build folder, default build/package]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/package}
command -v lintian >/dev/null || { echo "lintian is not installed (Debian package lintian)" >&2; exit 2; }
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWYN_TESTS=OFF >/dev/null
cmake --build "$dir" >/dev/null
rm -f "$dir"/wyn_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/wyn_*.deb)
echo "lintian $deb"
lintian --fail-on error,warning,info,pedantic --display-info --pedantic --info --tag-display-limit 0 "$deb"
echo "lintian: clean"
