#!/bin/sh
# Runs the sprite workload of the engine, of the peer framework and of the
# minimal GL floor in one run, and prints their lines: sprites drawn 32 × 32
# at N = 1000, 10000 and 50000 (the rasteriser's share), then drawn 2 × 2 at
# N = 100000 and 200000 (the per-sprite cost). Each row runs the three
# programs in turn `reps` times (default 3) and prints each one's median,
# then the ratios of the medians: a software rasteriser on a shared machine
# wanders by several per cent from one run to the next, more than the
# differences a row is there to show. Builds nothing: point BUILD at a build
# folder that has the bunnymark and bunnymark_floor targets.
#
#   bench/run-bunnymark.sh [frames [reps]]        BUILD=build bench/run-bunnymark.sh
#
# Uses the offscreen video driver unless SDL_VIDEODRIVER is already set.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD:-$here/../build}
frames=${1:-300}
reps=${2:-3}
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

# The figure of a program's line (ms/frame=<x>).
figure() { sed -n 's/.*ms\/frame=\([0-9.]*\).*/\1/p'; }
# The median of the figures given.
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

run() {  # size n
    t=""
    l=""
    f=""
    i=0
    while [ "$i" -lt "$reps" ]; do
        t="$t $("$build/bench/bunnymark" "$2" "$frames" "$1" | figure)"
        l="$l $(love "$here/love-bunnymark" "$2" "$frames" "$1" 2>/dev/null | grep '^bunnymark ' | figure)"
        f="$f $("$build/bench/bunnymark_floor" "$2" "$frames" "$1" | figure)"
        i=$((i + 1))
    done
    # shellcheck disable=SC2086  # the lists split into their figures
    mt=$(median $t) ml=$(median $l) mf=$(median $f)
    line="N=$2 frames=$frames size=$1 ms/frame"
    echo "torv   bunnymark $line=$mt   (runs:$t)"
    echo "love   bunnymark $line=$ml   (runs:$l)"
    echo "floor  bunnymark_floor $line=$mf   (runs:$f)"
    awk -v t="$mt" -v l="$ml" -v f="$mf" 'BEGIN { printf "ratio  torv/floor=%.3f torv/love=%.3f\n", t / f, t / l }'
}
for n in 1000 10000 50000; do run 32 "$n"; done
for n in 100000 200000; do run 2 "$n"; done
