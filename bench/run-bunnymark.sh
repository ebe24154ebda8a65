#!/bin/sh
# Runs the sprite workload of the engine, of the peer framework and of the
# minimal GL floor one after the other in one run, and prints their lines:
# sprites drawn 32 × 32 at N = 1000, 10000 and 50000 (the rasteriser's
# share), then drawn 2 × 2 at N = 100000 and 200000 (the per-sprite cost).
# Builds nothing: point BUILD at a build folder that has the bunnymark and
# bunnymark_floor targets.
#
#   bench/run-bunnymark.sh [frames]        BUILD=build bench/run-bunnymark.sh
#
# Uses the offscreen video driver unless SDL_VIDEODRIVER is already set.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD:-$here/../build}
frames=${1:-300}
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

for exe in "$build/bench/bunnymark" "$build/bench/bunnymark_floor"; do
    if [ ! -x "$exe" ]; then
        echo "run-bunnymark: $exe is missing (build the bunnymark targets first)" >&2
        exit 1
    fi
done
if ! command -v love >/dev/null 2>&1; then
    echo "run-bunnymark: the peer needs 'love' (LÖVE 11.4) on the PATH" >&2
    exit 1
fi

# The two bunnymarks print the same line; a label tells them apart.
run() {  # size n
    "$build/bench/bunnymark" "$2" "$frames" "$1" | sed 's/^/torv   /'
    love "$here/love-bunnymark" "$2" "$frames" "$1" 2>/dev/null | grep '^bunnymark ' | sed 's/^/love   /'
    "$build/bench/bunnymark_floor" "$2" "$frames" "$1" | sed 's/^/floor  /'
}
for n in 1000 10000 50000; do run 32 "$n"; done
for n in 100000 200000; do run 2 "$n"; done
