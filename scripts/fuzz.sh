#!/usr/bin/env bash
# `make fuzz`: builds every target of tests/fuzz/targets.txt with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer (clang) into a build folder
# of its own, runs each for FUZZ_SECONDS, at most FUZZ_JOBS at once, and
# prints one table. Exits 1 when a target found something.
#   scripts/fuzz.sh <data root> <fuzz build folder> <seconds> <jobs> [<target>...]
# Per target, under <fuzz build folder>/fuzz/:
#   corpus/<name>/    what the fuzzer kept; grows from run to run
#   seeds/<name>/     small generated content and tests/fuzz/seeds/<name>/
#   findings/<name>/  crash-, leak-, timeout- and oom- inputs of the last run
#   logs/<name>.log   the fuzzer's output of the last run
# A finding is fixed in the reader and its input kept under
# tests/fuzz/regressions/<name>/, which `make test` replays.
set -euo pipefail
shopt -s globstar nullglob

DATA_ROOT=${1:?usage: fuzz.sh <data root> <fuzz build> <seconds> <jobs> [target...]}
FUZZ_BUILD=${2:?}
SECONDS_PER_TARGET=${3:?}
JOBS=${4:?}
shift 4
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
LIST=$SOURCE/tests/fuzz/targets.txt
SEED_LIMIT=65536
# Pictures over 512 x 512 pixels are left out as seeds too: under the
# sanitizers a decode of such a picture alone comes near the 1 s limit, and
# every mutation of it would be as slow.
SEED_PIXELS=262144

small_seed() {
    [ -f "$1" ] && [ "$(stat -c %s "$1")" -le $SEED_LIMIT ] || return 1
    case "$1" in
    *.png)
        local w h
        w=$(od -An -tu4 --endian=big -j16 -N4 "$1" | tr -d ' ')
        h=$(od -An -tu4 --endian=big -j20 -N4 "$1" | tr -d ' ')
        [ $((w * h)) -le $SEED_PIXELS ] ;;
    esac
}

# The fuzzing tools are needed here only, so the normal set-up leaves them out.
PACKAGES=(clang libclang-rt-14-dev libfuzzer-14-dev)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "fuzz: installing ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    elif command -v sudo >/dev/null 2>&1; then
        sudo apt-get update -qq
        sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    else
        echo "fuzz: these packages are missing; install them as root with:" >&2
        echo "  apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
fi

if [ ! -f "$FUZZ_BUILD/build.ninja" ]; then
    cmake -S "$SOURCE" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTORV_FUZZ=ON
fi
cmake --build "$FUZZ_BUILD" --target fuzz_all -j "$JOBS"

# name -> seed globs, in list order.
names=()
declare -A globs
while read -r name rest; do
    case "$name" in '' | '#'*) continue ;; esac
    names+=("$name")
    globs[$name]=$rest
done <"$LIST"
if [ $# -gt 0 ]; then
    for want in "$@"; do
        [ -n "${globs[$want]+set}" ] || { echo "fuzz: no target \"$want\" in tests/fuzz/targets.txt" >&2; exit 2; }
    done
    names=("$@")
fi

WORK=$FUZZ_BUILD/fuzz
for name in "${names[@]}"; do
    mkdir -p "$WORK/corpus/$name" "$WORK/logs"
    rm -rf "$WORK/seeds/$name" "$WORK/findings/$name"
    mkdir -p "$WORK/seeds/$name" "$WORK/findings/$name"
    i=0
    read -ra patterns <<<"${globs[$name]}"
    if [ "${patterns[0]}" != "-" ]; then
        for pattern in "${patterns[@]}"; do
            for f in "$DATA_ROOT"/$pattern; do
                small_seed "$f" || continue
                i=$((i + 1))
                cp "$f" "$WORK/seeds/$name/gen-$i-$(basename "$f")"
            done
        done
    fi
    for f in "$SOURCE/tests/fuzz/seeds/$name"/*; do cp "$f" "$WORK/seeds/$name/"; done
done

# libFuzzer's 1 s limit is wall-clock time, and on a machine busy with
# other work a unit can wait for a CPU well past it (with the machine
# loaded several times over, a script spending its 250 ms budget of
# processor time takes over a second). So a timeout counts only when its
# input takes a second of processor time on its own: it is run alone three
# times (with the wall-clock limit at 30 s), and one that never uses that
# much, nor fails, is moved to stalls/<name>/ and the target fuzzes on for
# the rest of its time. Every other finding ends the target.
# Answers true when the input is slow or fails alone too.
replay_slow() {
    local bin=$1 input=$2 i used
    for i in 1 2 3; do
        # User and system seconds of the run (bash's time keyword).
        used=$( { TIMEFORMAT='%3U %3S'; time "$bin" -timeout=30 -rss_limit_mb=2048 -malloc_limit_mb=512 "$input" \
            >/dev/null 2>&1; } 2>&1) || return 0
        awk -v t="$used" 'BEGIN { split(t, a, " "); exit !(a[1] + a[2] >= 1) }' && return 0
    done
    return 1
}

# Fuzzes one target; what it found is left under findings/<name>/ for the
# table. It answers 0 whatever it found: for any other answer xargs fails
# and the command ends before its table.
run_one() {
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$SOURCE/tests/fuzz/lsan.supp
    local name=$1 dict=() regressions=() left f stalled
    local bin=$FUZZ_BUILD/tests/fuzz/fuzz_$name log=$WORK/logs/$name.log findings=$WORK/findings/$name
    [ -f "$SOURCE/tests/fuzz/dict/$name.dict" ] && dict=(-dict="$SOURCE/tests/fuzz/dict/$name.dict")
    [ -d "$SOURCE/tests/fuzz/regressions/$name" ] && regressions=("$SOURCE/tests/fuzz/regressions/$name")
    local end=$(($(date +%s) + SECONDS_PER_TARGET))
    rm -rf "$WORK/stalls/$name"
    : >"$log"
    while left=$((end - $(date +%s))); [ "$left" -gt 0 ]; do
        # A unit over 1 s is a hang; 2 GiB of memory, or one allocation of
        # 512 MiB from an input this small, is a runaway.
        "$bin" -max_total_time="$left" -timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
            -artifact_prefix="$findings/" "${dict[@]}" \
            "$WORK/corpus/$name" "$WORK/seeds/$name" "${regressions[@]}" >"$log.part" 2>&1 || true
        cat "$log.part" >>"$log"
        # A run that ended without its statistics died some other way.
        grep -q '^stat::number_of_executed_units' "$log.part" || echo "fuzz: the run ended without its statistics" >>"$log"
        rm -f "$log.part"
        stalled=0
        for f in "$findings"/*; do
            [ -e "$f" ] || continue
            case "$(basename "$f")" in
            timeout-*)
                if replay_slow "$bin" "$f"; then return 0; fi
                mkdir -p "$WORK/stalls/$name"
                mv "$f" "$WORK/stalls/$name/"
                stalled=1 ;;
            *) return 0 ;;
            esac
        done
        [ "$stalled" -eq 1 ] || return 0
    done
}
export -f replay_slow run_one
export FUZZ_BUILD WORK SOURCE SECONDS_PER_TARGET
echo "fuzz: ${#names[@]} targets, ${SECONDS_PER_TARGET} s each, $JOBS at once"
printf '%s\n' "${names[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_one {}'

found=0
printf '%-15s %12s %8s %8s %9s\n' target executions edges corpus findings
for name in "${names[@]}"; do
    log=$WORK/logs/$name.log
    # Summed over the target's runs (more than one after a stall).
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | awk '{ n += $1 } END { if (NR) print n }')
    edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
    corpus=$(find "$WORK/corpus/$name" -type f | wc -l)
    findings=$(find "$WORK/findings/$name" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
        -o -name 'oom-*' \) | wc -l)
    if grep -q '^fuzz: the run ended without its statistics' "$log" && [ "$findings" -eq 0 ]; then findings=1; fi
    [ "$findings" -eq 0 ] || found=1
    printf '%-15s %12s %8s %8s %9s\n' "$name" "${execs:-?}" "${edges:-?}" "$corpus" "$findings"
done
stalls=$(find "$WORK/stalls" -type f 2>/dev/null | wc -l)
if [ "$stalls" -gt 0 ]; then
    echo "fuzz: $stalls timeouts did not repeat when run alone (a busy machine); kept under $WORK/stalls/"
fi
if [ "$found" -ne 0 ]; then
    echo "fuzz: findings under $WORK/findings/ (logs in $WORK/logs/)" >&2
    exit 1
fi
