#!/bin/sh
# Start-up figures of the real program: from process start to the first
# presented frame and to the first frame drawn with the title that startIntro
# built (after the title's one-second intro delay), in ms. The program reports
# both itself (TORV_STARTUP_TIMES=quit, see platform/Application.h) and then
# quits. The first run is the cold one, the median of the others the warm
# figure; one markdown table goes to stdout.
#
#   bench/startup.sh [runs]          (default 6: one cold, five warm)
#   BUILD=build-rel bench/startup.sh
#
# Cold means, by default, that the program's own files leave the page cache
# first: the binary, the game folder, its shared libraries and the software
# GL driver's, evicted one by one (posix_fadvise), which leaves other
# programs alone (pages they have mapped stay, and so do pages written in the
# last half minute or so, before the kernel wrote them back: run it a minute
# after a build). DROP_CACHES=1 drops the whole
# page cache instead (root, and only on a machine nobody else is measuring
# on); EVICT=0 evicts nothing, so the first run is only the first after the
# build. Uses the offscreen video and dummy audio drivers unless they are set.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD:-$here/../build}
runs=${1:-6}
exe="$build/game/torv"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

if [ ! -x "$exe" ]; then
    echo "startup: $exe is missing (build the torv target first)" >&2
    exit 1
fi
# The runs start inside the game folder.
build=$(cd "$build" && pwd)
exe="$build/game/torv"
case "$runs" in
    ''|*[!0-9]*) echo "startup: runs must be a whole number, got '$runs'" >&2; exit 2 ;;
esac
if [ "$runs" -lt 2 ]; then
    echo "startup: at least 2 runs (one cold, one warm)" >&2
    exit 2
fi

# Saves and logs of these runs stay out of the player's own.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data"
mkdir -p "$XDG_DATA_HOME"

# The files the program reads while it starts.
startup_files() {
    echo "$exe"
    find "$build/game" -type f
    ldd "$exe" | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }'
    for lib in /usr/lib/*/dri/swrast_dri.so /usr/lib/*/dri/kms_swrast_dri.so /usr/lib/*/libEGL_mesa.so.0 \
               /usr/lib/*/libGLX_mesa.so.0 /usr/lib/*/libglapi.so.0 /usr/lib/*/libgallium*.so; do
        [ -f "$lib" ] || continue
        echo "$lib"
        ldd "$lib" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }'
    done
}

cold="first run after the build (nothing evicted)"
if [ "${DROP_CACHES:-0}" = 1 ]; then
    sync
    if (echo 3 > /proc/sys/vm/drop_caches) 2>/dev/null; then
        cold="first run after dropping the page cache"
    else
        echo "startup: cannot drop the page cache here; nothing evicted" >&2
    fi
elif [ "${EVICT:-1}" = 1 ] && command -v python3 >/dev/null 2>&1; then
    startup_files | sort -u > "$scratch/files"
    evicted=$(python3 - "$scratch/files" <<'EOF'
import os, sys
n = 0
for path in open(sys.argv[1]).read().split("\n"):
    if not path:
        continue
    try:
        fd = os.open(path, os.O_RDONLY)
    except OSError:
        continue
    try:
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        n += 1
    except OSError:
        pass
    finally:
        os.close(fd)
print(n)
EOF
)
    cold="first run after evicting its $evicted files from the page cache"
fi

results="$scratch/results"
: > "$results"
i=0
while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    log="$scratch/run$i.log"
    status=0
    (cd "$build/game" && TORV_STARTUP_TIMES=quit timeout 120 "$exe") > /dev/null 2> "$log" || status=$?
    first=$(sed -n 's/^startup: first frame presented \([0-9.]*\) ms$/\1/p' "$log")
    title=$(sed -n 's/^startup: title built \([0-9.]*\) ms$/\1/p' "$log")
    if [ "$status" -ne 0 ] || [ -z "$first" ] || [ -z "$title" ]; then
        echo "startup: run $i ended with $status without both figures; its stderr:" >&2
        cat "$log" >&2
        exit 1
    fi
    echo "$i $first $title" >> "$results"
done

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
warm=$((runs - 1))
warm_first=$(awk 'NR > 1 { print $2 }' "$results" | median)
warm_title=$(awk 'NR > 1 { print $3 }' "$results" | median)

echo "| start-up (ms from process start) | first frame presented | title built |"
echo "|---|---:|---:|"
awk -v cold="$cold" 'NR == 1 { printf "| cold: %s | %s | %s |\n", cold, $2, $3 }' "$results"
echo "| warm: median of $warm runs | $warm_first | $warm_title |"
awk 'NR > 1 { printf "| warm run %d | %s | %s |\n", NR - 1, $2, $3 }' "$results"
