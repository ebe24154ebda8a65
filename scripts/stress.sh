#!/usr/bin/env bash
# make stress: the long real-time runs (ctest label "stress"), then the SDL
# device test once more through a real sound server: a PulseAudio of its own
# (a null sink, a private runtime folder, no other client), started here and
# stopped again. Prints the device test's pacing and clock lines of both runs.
#
#   scripts/stress.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tests="$build/tests/torv_tests"

cd "$build"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -L stress
# The figures of the dummy driver, for the comparison below.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy TORV_STRESS_REALTIME=1 TORV_AUDIO_LONG=1 \
    "$tests" --gtest_filter=MixerDevice.* | grep -E '^\[(pacing|clock)\]' | sed 's/^/dummy  /'

if ! command -v pulseaudio >/dev/null 2>&1; then
    echo "stress: installing pulseaudio for the sound-server run"
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends pulseaudio
    elif command -v sudo >/dev/null 2>&1; then
        sudo apt-get update -qq
        sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends pulseaudio
    else
        echo "stress: pulseaudio is missing; install it as root with: apt-get install -y pulseaudio" >&2
        exit 1
    fi
fi

runtime=$(mktemp -d "${TMPDIR:-/tmp}/torv-pulse.XXXXXX")
export XDG_RUNTIME_DIR="$runtime" PULSE_RUNTIME_PATH="$runtime/pulse" PULSE_STATE_PATH="$runtime/state"
export PULSE_SERVER="unix:$runtime/pulse/native"
mkdir -p "$runtime/pulse" "$runtime/state"
# -n: no default script, only the two modules named; no autospawn, no exit on idle.
pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit \
    --disable-shm=yes --log-target="file:$runtime/server.log" \
    -L "module-native-protocol-unix socket=$runtime/pulse/native auth-anonymous=1" \
    -L "module-null-sink sink_name=torv_null rate=44100" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do
    [ -S "$runtime/pulse/native" ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "stress: the sound server did not start:" >&2
        cat "$runtime/server.log" >&2
        exit 1
    fi
    sleep 0.1
done
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=pulseaudio TORV_STRESS_REALTIME=1 TORV_AUDIO_LONG=1 \
    "$tests" --gtest_filter=MixerDevice.* | tee "$runtime/device.log" | grep -E '^\[(pacing|clock)\]' | sed 's/^/pulse  /'
# The run passed: gtest reported a pass and no test failed.
if ! grep -q '^\[  PASSED  \]' "$runtime/device.log" || grep -q '^\[  FAILED  \]' "$runtime/device.log"; then
    cat "$runtime/device.log" >&2
    exit 1
fi
