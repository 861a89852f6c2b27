#!/usr/bin/env bash
# Set-up for a fresh Debian machine.
#   ./setup.sh run    install what is missing (with the archivers WynFM runs),
#                     build, start WynFM in this terminal
#   ./setup.sh test   install what is missing, build, run every test
#                     (a release build, then a debug build with sanitizers)
set -euo pipefail
cd "$(dirname "$0")"

# What building the programs needs.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libdeflate-dev libarchive-dev)
# The archivers WynFM's default configuration runs.
ARCHIVERS=(zip unzip arj arc)
# What the tests need besides: their libraries, the terminal they drive, ccache for
# their precompiled header, and the real programs they compare against.
TEST_PACKAGES=(ccache libgtest-dev libgmock-dev libbenchmark-dev tmux "${ARCHIVERS[@]}")
[ -f .ci/test-packages ] && mapfile -t -O "${#TEST_PACKAGES[@]}" TEST_PACKAGES < <(grep -v '^#' .ci/test-packages)
PACKAGES=()

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        [ -n "$p" ] || continue
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" = 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Missing packages. Install them with:"
        echo "  sudo apt-get install ${missing[*]}"
        exit 1
    fi
}

build() {  # build DIR TYPE [extra cmake args]
    local dir=$1 type=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    cmake --build "$dir"
}

case "${1:-}" in
run)
    PACKAGES=("${BUILD_PACKAGES[@]}" "${ARCHIVERS[@]}")
    install_missing
    build build/release Release -DWYN_TESTS=OFF
    exec build/release/wynfm
    ;;
test)
    PACKAGES=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}")
    install_missing
    build build/release Release -DWYN_WERROR=ON
    (cd build/release && ctest --output-on-failure -j2)
    # Warnings are enforced by the release build.
    build build/sanitize Debug -DWYN_SANITIZE=ON
    (cd build/sanitize && ctest --output-on-failure -j2)
    ;;
*)
    echo "usage: ./setup.sh run | ./setup.sh test" >&2
    exit 2
    ;;
esac
