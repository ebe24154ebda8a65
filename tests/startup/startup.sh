#!/bin/sh
# Whole-program start-up checks on the real executable.
#   startup.sh <torv> <case> [<png_check> <out dir>]
set -u
TORV=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
CASE=$2
PNG_CHECK=${3:-}
OUT_DIR=${4:-}
DATA_ROOT=$(dirname "$TORV")

TMP=$(mktemp -d /tmp/torv-startup-XXXXXX)
trap 'rm -rf "$TMP"' EXIT
# Saves go to a private storage folder, never the user's.
export XDG_DATA_HOME="$TMP/xdg"
SLOT_DIR="$XDG_DATA_HOME/quillfox77/Torv Engine/quillfox77"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Writes the game's slot ("grooble" under "quillfox77") with the given JSON.
write_slot() {
    mkdir -p "$SLOT_DIR"
    printf '%s' "$1" >"$SLOT_DIR/grooble.json"
}

# A copy of the data root that a test may break.
copy_root() {
    mkdir -p "$TMP/root"
    cp "$TORV" "$TMP/root/torv"
    cp -r "$DATA_ROOT/manifest" "$TMP/root/manifest"
    # The manifests fail before any asset but the fonts is read.
    mkdir -p "$TMP/root/assets"
    cp -r "$DATA_ROOT/assets/fonts" "$TMP/root/assets/fonts"
}

# Runs the program offscreen on the frame script given as printf text; it
# must end with code 0.
run_script() {
    printf '%b' "$1" >"$TMP/script"
    SDL_VIDEODRIVER=offscreen TORV_SCRIPT="$TMP/script" "$TORV" >"$TMP/out" 2>"$TMP/err"
    rc=$?
    [ "$rc" -eq 0 ] || { cat "$TMP/err" >&2; fail "torv exited $rc"; }
}

expect_error_exit() {
    # $1: executable; stderr must carry the "Error" report, exit -1 (255).
    env -u DISPLAY -u WAYLAND_DISPLAY "$1" >"$TMP/out" 2>"$TMP/err"
    rc=$?
    cat "$TMP/err" >&2
    [ "$rc" -eq 255 ] || fail "exit code $rc, expected 255"
    grep -q "Error" "$TMP/err" || fail "no \"Error\" report on stderr"
}

case "$CASE" in
version)
    out=$("$TORV" --version) || fail "--version exited $?"
    [ "$out" = "Zandry Veln Grooble' Torv Engine 0.2.7.1" ] || fail "--version printed: $out"
    ;;
help)
    out=$("$TORV" --help) || fail "--help exited $?"
    echo "$out" | grep -q -- "--version" || fail "--help does not mention --version"
    echo "$out" | grep -q -- "--window-" || fail "--help does not mention the --window- options"
    ;;
unknown-option)
    for opt in --bogus --window-bogus=1 --window-width=wide; do
        "$TORV" "$opt" >"$TMP/out" 2>"$TMP/err"
        rc=$?
        [ "$rc" -ne 0 ] || fail "$opt was accepted"
        [ -s "$TMP/err" ] || fail "$opt refused without a message"
        cat "$TMP/err" >&2
    done
    ;;
counter-true | counter-false | counter-absent | counter-noslot)
    case "$CASE" in
    counter-true) write_slot '{"fps":true}'; want=true ;;
    counter-false) write_slot '{"fps":false}'; want=false ;;
    counter-absent) write_slot '{"downscroll":true}'; want=false ;;
    counter-noslot) want=false ;;
    esac
    # Started from another working directory: the data root is found anyway.
    (cd "$TMP" && TORV_DUMP_COUNTER="$TMP/counter.json" "$TORV") || fail "torv exited $?"
    dump=$(cat "$TMP/counter.json") || fail "no counter dump"
    echo "$dump"
    echo "$dump" | grep -q "\"visible\":$want" || fail "visible is not $want"
    echo "$dump" | grep -q '"x":10[,.}]' || fail "x is not 10"
    echo "$dump" | grep -q '"y":3[,.}]' || fail "y is not 3"
    echo "$dump" | grep -q '"textColor":16777215' || fail "text colour is not 0xFFFFFF"
    echo "$dump" | grep -q '"text":"FPS: ' || fail "text does not start with \"FPS: \""
    ;;
close)
    TORV_QUIT_AFTER_FRAMES=3 "$TORV" || fail "closing the window exited $?"
    ;;
random-seed)
    # "<value>|<line wanted on stderr>": the seed actually used is logged (the
    # generator keeps seeds in 1..2^31-2), a value that is not a number is
    # named and no seed is logged for it.
    for row in "20261216|random seed: 20261216" "0|random seed: 1" \
        "12abc|TORV_RANDOM_SEED is not a number: 12abc"; do
        value=${row%%|*}
        want=${row#*|}
        TORV_RANDOM_SEED="$value" TORV_QUIT_AFTER_FRAMES=3 "$TORV" >"$TMP/out" 2>"$TMP/err" ||
            fail "TORV_RANDOM_SEED=$value: torv exited $?"
        grep -qxF "$want" "$TMP/err" || { cat "$TMP/err" >&2; fail "TORV_RANDOM_SEED=$value: no \"$want\" on stderr"; }
        count=$(grep -c "^random seed: " "$TMP/err")
        case "$want" in
        "random seed: "*) [ "$count" -eq 1 ] || fail "TORV_RANDOM_SEED=$value: $count seed lines" ;;
        *) [ "$count" -eq 0 ] || fail "TORV_RANDOM_SEED=$value: a seed was logged" ;;
        esac
    done
    ;;
trace-paths)
    # Trace lines name their source file as the repository does, so a
    # player's log carries no folder of the machine that built the game.
    TORV_QUIT_AFTER_FRAMES=3 "$TORV" >"$TMP/out" 2>"$TMP/err" || fail "torv exited $?"
    grep -E '^[^ ]+\.cpp:[0-9]+: ' "$TMP/out" >"$TMP/traces"
    cat "$TMP/traces" >&2
    grep -q '^source/TitleState\.cpp:[0-9][0-9]*: Loaded ' "$TMP/traces" || fail "no title trace named source/TitleState.cpp"
    ! grep -qvE '^(source|engine|platform)/' "$TMP/traces" || fail "a trace names a file outside the repository's folders"
    ;;
startup-times)
    # Off unless asked: a plain run says nothing about its start.
    TORV_QUIT_AFTER_FRAMES=3 "$TORV" >"$TMP/out" 2>"$TMP/err" || fail "torv exited $?"
    ! grep -q "^startup: " "$TMP/err" || fail "start-up figures written without TORV_STARTUP_TIMES"
    # Asked with "quit": both figures, then the run ends by itself.
    TORV_STARTUP_TIMES=quit "$TORV" >"$TMP/out" 2>"$TMP/err" || { cat "$TMP/err" >&2; fail "torv exited $?"; }
    first=$(sed -n 's/^startup: first frame presented \([0-9][0-9.]*\) ms$/\1/p' "$TMP/err")
    title=$(sed -n 's/^startup: title built \([0-9][0-9.]*\) ms$/\1/p' "$TMP/err")
    [ -n "$first" ] && [ -n "$title" ] || { cat "$TMP/err" >&2; fail "the two start-up lines are missing"; }
    # The title comes after the intro's one-second delay of game time, which
    # can only lag the wall clock (less the few ms the first step may take).
    awk -v f="$first" -v t="$title" 'BEGIN { exit !(f > 0 && t >= f + 950) }' ||
        fail "title built at $title ms, first frame at $first ms"
    ;;
missing-manifest)
    copy_root
    rm "$TMP/root/manifest/week3.json"
    expect_error_exit "$TMP/root/torv"
    ;;
unreadable-manifest)
    copy_root
    # A folder where the file should be cannot be read, even as root.
    rm "$TMP/root/manifest/shared.json"
    mkdir "$TMP/root/manifest/shared.json"
    expect_error_exit "$TMP/root/torv"
    ;;
invalid-manifest)
    copy_root
    printf '{"name":"songs","assets":"not json","rootPath":"./","version":2,"libraryArgs":[],"libraryType":null}' \
        >"$TMP/root/manifest/songs.json"
    expect_error_exit "$TMP/root/torv"
    ;;
pad-script)
    # The real program driven by a game controller alone: plugged in before
    # the game starts, START skips the title's intro and confirms it.
    printf '0 pad attach\n6 pad START\n7.5 pad START\n0 wait MainMenuState\n0.5 quit\n' >"$TMP/script"
    TORV_SCRIPT="$TMP/script" "$TORV" >"$TMP/out" 2>"$TMP/err"
    rc=$?
    [ "$rc" -eq 0 ] || { cat "$TMP/out" "$TMP/err" >&2; fail "the pad run exited $rc"; }
    grep -q "pad attached before the game" "$TMP/out" || fail "the pad was not attached before the game"
    grep -q "reached MainMenuState" "$TMP/out" || fail "START on the pad never reached the main menu"
    ;;
preloader-first-frame)
    # The loop's first frame is the loading screen's: at 100 % its buffer is
    # transparent, so only the stage colour shows. The game draws from the
    # next frame on.
    [ -n "$PNG_CHECK" ] || fail "preloader-first-frame needs the checker"
    TORV_CAPTURE_FRAME="$TMP/first.png" TORV_CAPTURE_AFTER=1 TORV_QUIT_AFTER_FRAMES=2 "$TORV" >"$TMP/out" 2>"$TMP/err" ||
        { cat "$TMP/err" >&2; fail "torv exited $?"; }
    [ -f "$TMP/first.png" ] || fail "no frame captured"
    "$PNG_CHECK" uniform "$TMP/first.png" 000000 || fail "the first frame is not the stage colour alone"
    ! grep -q "asset not found" "$TMP/err" || { cat "$TMP/err" >&2; fail "a normal start misses an asset"; }
    # The second is the game's: the title's first frame is black but for
    # the game's mouse cursor at the window's corner.
    TORV_CAPTURE_FRAME="$TMP/second.png" TORV_CAPTURE_AFTER=2 TORV_QUIT_AFTER_FRAMES=3 "$TORV" >"$TMP/out" 2>"$TMP/err" ||
        { cat "$TMP/err" >&2; fail "torv exited $?"; }
    "$PNG_CHECK" light "$TMP/second.png" 0 0 16 16 || fail "the second frame does not show the game's cursor"
    ;;
splash)
    # The engine's splash before the title, shot on consecutive frames (the
    # script's "next"). Its pieces come at moments of game time, and a frame
    # moves the game's clock by at most its 0.1 s step cap, whatever the
    # machine's load: so some frame falls between the yellow piece (0.184 s)
    # and the red one (0.334 s), and some while all five fade (from 0.636 s).
    # Points inside the pieces: the logo's centre is (640, 340) at scale 1,
    # the pieces' insides 42 logo units off it diagonally.
    [ -n "$PNG_CHECK" ] || fail "splash needs the checker"
    frames=70
    {
        echo "0 wait FlxSplash"
        i=1
        while [ "$i" -le "$frames" ]; do
            echo "0 shot $TMP/frame-$i.png"
            echo "0 next"
            i=$((i + 1))
        done
        echo "0 wait TitleState"
        echo "0.2 quit"
    } >"$TMP/script"
    TORV_START_SCREEN=splash TORV_SCRIPT="$TMP/script" "$TORV" >"$TMP/out" 2>"$TMP/err"
    rc=$?
    [ "$rc" -eq 0 ] || { cat "$TMP/out" "$TMP/err" >&2; fail "torv exited $rc (did it reach TitleState?)"; }
    piece() { # <png> <name>: that piece is drawn (by hue: the fade may have begun)
        case "$2" in
        green) "$PNG_CHECK" hue "$1" 638 338 5 5 00B922 ;;
        yellow) "$PNG_CHECK" hue "$1" 596 296 5 5 FFC132 ;;
        red) "$PNG_CHECK" hue "$1" 680 296 5 5 F5274E ;;
        blue) "$PNG_CHECK" hue "$1" 596 380 5 5 3641FF ;;
        lightblue) "$PNG_CHECK" hue "$1" 680 380 5 5 04CDFB ;;
        esac
    } 2>/dev/null
    early=
    late=
    i=1
    while [ "$i" -le "$frames" ]; do
        png="$TMP/frame-$i.png"
        [ -f "$png" ] || fail "frame $i was not shot"
        if [ -z "$early" ]; then
            piece "$png" green && piece "$png" yellow && "$PNG_CHECK" black "$png" 680 296 5 5 2>/dev/null &&
                "$PNG_CHECK" black "$png" 596 380 5 5 2>/dev/null &&
                "$PNG_CHECK" black "$png" 680 380 5 5 2>/dev/null && early=$i
        elif piece "$png" green && piece "$png" yellow && piece "$png" red && piece "$png" blue &&
            piece "$png" lightblue && "$PNG_CHECK" hue "$png" 0 420 1280 24 04CDFB 2>/dev/null; then
            late=$i
            break
        fi
        i=$((i + 1))
    done
    [ -n "$early" ] || fail "no frame shows only the green and yellow pieces"
    [ -n "$late" ] || fail "no frame after $early shows all five pieces and the title in light blue"
    echo "frame $early: the green and yellow pieces; frame $late: all five, the title light blue"
    ;;
missing-corners | missing-jingle)
    # A hard-linked copy of the data root; the damaged file is removed from
    # the copy only (unlinking leaves the build's file alone).
    # (another file system than the build's gets a plain copy)
    cp -al "$DATA_ROOT" "$TMP/root" 2>/dev/null || { rm -rf "$TMP/root" && cp -a "$DATA_ROOT" "$TMP/root"; } ||
        fail "cannot copy the data root"
    case "$CASE" in
    missing-corners)
        id=flx/images/logo/corners.png
        rm "$TMP/root/assets/$id"
        # The loading screen goes on without it and the title is reached.
        TORV_STARTUP_TIMES=quit "$TMP/root/torv" >"$TMP/out" 2>"$TMP/err" ||
            { cat "$TMP/err" >&2; fail "torv exited $?"; }
        grep -q "^startup: title built " "$TMP/err" || { cat "$TMP/err" >&2; fail "the title was not reached"; }
        ;;
    missing-jingle)
        id=flx/sounds/flx.ogg
        rm "$TMP/root/assets/$id"
        printf '0 wait TitleState\n0 quit\n' >"$TMP/script"
        start=$(date +%s%N)
        TORV_START_SCREEN=splash TORV_SCRIPT="$TMP/script" "$TMP/root/torv" >"$TMP/out" 2>"$TMP/err"
        rc=$?
        [ "$rc" -eq 0 ] || { cat "$TMP/err" >&2; fail "torv exited $rc (did it reach TitleState?)"; }
        ms=$((($(date +%s%N) - start) / 1000000))
        # The splash takes 3.636 s of game time and no longer without its sound.
        [ "$ms" -ge 3600 ] && [ "$ms" -le 30000 ] || fail "the splash run took $ms ms"
        ;;
    esac
    cat "$TMP/err" >&2
    n=$(grep -c "$id" "$TMP/err")
    [ "$n" -eq 1 ] || fail "$id named $n times on stderr, expected once"
    grep -qF "[WARNING] $id: asset not found" "$TMP/err" || fail "$id is not named as a missing asset"
    ! grep "asset not found" "$TMP/err" | grep -vq "$id" || fail "another asset is missing"
    ;;
driver-hints)
    for sym in NvOptimusEnablement AmdPowerXpressRequestHighPerformance; do
        line=$(nm -D --defined-only "$TORV" | awk -v s="$sym" '$3 == s')
        [ -n "$line" ] || fail "$sym is not exported"
        addr=$(echo "$line" | awk '{print $1}')
        bytes=$(objdump -s -j .data --start-address=0x$addr --stop-address=$((0x$addr + 4)) "$TORV" |
            awk '/^ [0-9a-f]+ / {print $2; exit}')
        [ "$bytes" = "01000000" ] || fail "$sym holds $bytes, expected 1"
    done
    ;;
options-restart)
    # Two runs on one save folder. The first, with real key reports, turns
    # "Upscroll" into "Downscroll" and steps the frame-rate cap down to 50
    # (allowed while the game runs); the second only starts, and its start-up
    # puts a cap outside 60..285 back to 120 while the scroll setting stays.
    cat >"$TMP/script" <<'SCRIPT'
6 key ENTER
7.5 key ENTER
0 wait MainMenuState
0.5 key DOWN
0.8 key DOWN
1.1 key DOWN
1.5 key ENTER
0 wait OptionsMenu
0.5 key DOWN
0.8 key ENTER
1.1 key DOWN
1.4 key ENTER
1.7 key ESCAPE
2.0 key ENTER
2.3 key DOWN
2.6 key DOWN
2.9 key LEFT
3.1 key LEFT
3.3 key LEFT
3.5 key LEFT
3.7 key LEFT
3.9 key LEFT
4.1 key LEFT
4.3 key LEFT
4.6 key ESCAPE
4.9 key ESCAPE
0 wait MainMenuState
0.5 quit
SCRIPT
    TORV_SCRIPT="$TMP/script" "$TORV" >"$TMP/out" 2>"$TMP/err" || { cat "$TMP/err" >&2; fail "the scripted run exited $?"; }
    slot=$(cat "$SLOT_DIR/grooble.json") || fail "no save after the first run"
    echo "$slot"
    echo "$slot" | grep -q '"downscroll":true' || fail "downscroll is not true after the options run"
    echo "$slot" | grep -q '"fpsCap":50[,}]' || fail "fpsCap is not 50 after the options run"
    TORV_QUIT_AFTER_FRAMES=30 "$TORV" >"$TMP/out" 2>"$TMP/err" || { cat "$TMP/err" >&2; fail "the second run exited $?"; }
    slot=$(cat "$SLOT_DIR/grooble.json") || fail "no save after the second run"
    echo "$slot"
    echo "$slot" | grep -q '"downscroll":true' || fail "downscroll did not survive the restart"
    echo "$slot" | grep -q '"fpsCap":120[,}]' || fail "the start-up did not reset the cap of 50 to 120"
    ;;
software-menu)
    # The program as a player starts it in software (the blit mode) and as
    # usual, the same key script each time: ENTER on the title, ENTER again,
    # the main menu, one shot. The two shots agree on the whole frame
    # averaged over 16 x 16 squares; both are kept for a look by eye.
    [ -n "$PNG_CHECK" ] && [ -n "$OUT_DIR" ] || fail "software-menu needs the checker and an output folder"
    mkdir -p "$OUT_DIR"
    "$TORV" --window-hardware=maybe >"$TMP/out" 2>"$TMP/err"
    rc=$?
    cat "$TMP/err" >&2
    [ "$rc" -eq 2 ] || fail "--window-hardware=maybe exited $rc, expected 2"
    [ -s "$TMP/err" ] || fail "--window-hardware=maybe refused without a message"
    for mode in software hardware; do
        shot="$OUT_DIR/main-menu-$mode.png"
        rm -f "$shot"
        printf '6 key ENTER\n7.5 key ENTER\n0 wait MainMenuState\n2 shot %s\n2.5 quit\n' "$shot" >"$TMP/script"
        # The usual run has no option at all.
        if [ "$mode" = software ]; then set -- --window-hardware=false; else set --; fi
        SDL_VIDEODRIVER=x11 TORV_SCRIPT="$TMP/script" TORV_RANDOM_SEED=20261216 \
            xvfb-run -a -s "-screen 0 1280x720x24" "$TORV" "$@" >"$TMP/out" 2>"$TMP/err"
        rc=$?
        [ "$rc" -eq 0 ] || { tail -20 "$TMP/err" >&2; fail "the $mode run exited $rc (3: a screen never came)"; }
        [ -f "$shot" ] || fail "the $mode run shot nothing"
    done
    "$PNG_CHECK" notblack "$OUT_DIR/main-menu-software.png" || fail "the software frame is black"
    "$PNG_CHECK" similar "$OUT_DIR/main-menu-software.png" "$OUT_DIR/main-menu-hardware.png" 16 24 ||
        fail "the software frame differs from the usual one"
    ;;
screenshot-true | screenshot-false)
    [ -n "$PNG_CHECK" ] && [ -n "$OUT_DIR" ] || fail "screenshot needs the checker and an output folder"
    mkdir -p "$OUT_DIR"
    # torv works inside its data root, so the capture path must be absolute.
    OUT_DIR=$(cd "$OUT_DIR" && pwd)
    if [ "$CASE" = screenshot-true ]; then write_slot '{"fps":true}'; else write_slot '{"fps":false}'; fi
    png="$OUT_DIR/$CASE.png"
    rm -f "$png"
    SDL_VIDEODRIVER=x11 TORV_CAPTURE_FRAME="$png" TORV_CAPTURE_AFTER=5 TORV_QUIT_AFTER_FRAMES=8 \
        TORV_DUMP_COUNTER= xvfb-run -a -s "-screen 0 1280x720x24" "$TORV"
    rc=$?
    [ "$rc" -eq 0 ] || fail "torv under Xvfb exited $rc"
    [ -f "$png" ] || fail "no frame captured"
    # The counter's box: (10, 3), a line of text.
    if [ "$CASE" = screenshot-true ]; then
        "$PNG_CHECK" notblack "$png" || fail "the frame is uniformly black"
        "$PNG_CHECK" light "$png" 10 3 120 24 || fail "no light pixels in the counter's box"
    else
        "$PNG_CHECK" dark "$png" 10 3 120 24 || fail "light pixels in the hidden counter's box"
    fi
    ;;
cursor-scene)
    # The focus cursor's test scene driven by real key events: Tab, Tab,
    # Shift+Tab and Enter. The finger (its own picture over the dark
    # background) sits left of the pointed button only (buttons at x 540,
    # y 330, 450, 570, 60 high; the finger 32 x 24 ends 2 pixels left of a
    # button, centred on it), and the
    # status line at (40, 40) grows from "none" to "clicked Two 1". After the
    # click the finger goes to the widget under the real pointer (Xvfb's rests
    # at the screen's centre, on "One"), so the last finger picture comes
    # before Enter.
    [ -n "$PNG_CHECK" ] && [ -n "$OUT_DIR" ] || fail "cursor-scene needs the checker and an output folder"
    mkdir -p "$OUT_DIR"
    OUT_DIR=$(cd "$OUT_DIR" && pwd)
    for n in 1 2 3 4 5; do rm -f "$OUT_DIR/cursor-scene-$n.png"; done
    cat >"$TMP/script" <<SCRIPT
0 wait PictureState
1 shot $OUT_DIR/cursor-scene-1.png
1.2 key TAB
1.8 shot $OUT_DIR/cursor-scene-2.png
2 key TAB
2.6 shot $OUT_DIR/cursor-scene-3.png
2.8 key SHIFT+TAB
3.4 shot $OUT_DIR/cursor-scene-4.png
3.6 key ENTER
4.2 shot $OUT_DIR/cursor-scene-5.png
4.7 quit
SCRIPT
    SDL_VIDEODRIVER=x11 TORV_SCRIPT="$TMP/script" TORV_START_SCREEN=cursor \
        xvfb-run -a -s "-screen 0 1280x720x24" "$TORV" >"$TMP/out" 2>"$TMP/err"
    rc=$?
    [ "$rc" -eq 0 ] || { cat "$TMP/err" >&2; fail "the scripted cursor run exited $rc"; }
    # The finger itself, pixel for pixel: its right edge 2 pixels left of the
    # button (x 538), its middle on the button's (top + 30).
    fingerpng="$DATA_ROOT/assets/flx/flx-ui/img/finger_big.png"
    finger() { "$PNG_CHECK" over "$1" 506 $(($2 + 18)) "$fingerpng" 0 0 32 24 202030 1; }
    nofinger() { "$PNG_CHECK" dark "$1" 500 $(($2 + 10)) 36 40; }
    check() {  # picture, the pointed button's top, the other two tops
        finger "$OUT_DIR/cursor-scene-$1.png" "$2" || fail "picture $1: no finger left of the button at y $2"
        nofinger "$OUT_DIR/cursor-scene-$1.png" "$3" || fail "picture $1: a finger left of the button at y $3"
        nofinger "$OUT_DIR/cursor-scene-$1.png" "$4" || fail "picture $1: a finger left of the button at y $4"
    }
    check 1 330 450 570
    check 2 450 330 570
    check 3 570 330 450
    check 4 450 330 570
    grep -q ": clicked Two 1\$" "$TMP/out" || { cat "$TMP/out" >&2; fail "the status did not read \"clicked Two 1\""; }
    [ "$(grep -c ": clicked " "$TMP/out")" -eq 1 ] || fail "more than one click"
    "$PNG_CHECK" dark "$OUT_DIR/cursor-scene-1.png" 130 40 120 30 || fail "the status line is longer than \"none\""
    "$PNG_CHECK" dark "$OUT_DIR/cursor-scene-4.png" 130 40 120 30 || fail "the status line grew before the click"
    "$PNG_CHECK" light "$OUT_DIR/cursor-scene-5.png" 130 40 120 30 || fail "the status line did not grow after the click"
    ;;
story-thorns)
    # The start scene of "thorns" as a one-song story week, keys from the
    # script: the red screen, the dialogue box once the figure's death sound
    # has ended (about 9.7 s of game time), its three lines read with SPACE
    # (more presses than lines: a press before the box has opened does
    # nothing, one after its end only clicks, and SPACE never pauses), then
    # the song, played with no key until the game-over screen. The times are
    # wall-clock while the game's clock may lag by seconds on a busy machine,
    # so the box is looked for before and after each press and the song over
    # a long stretch. After the box the game camera shows the stage, never
    # the white of the figure's flash (looked for between the two rows of
    # arrows, where no note of the HUD passes).
    [ -n "$PNG_CHECK" ] && [ -n "$OUT_DIR" ] || fail "story-thorns needs the checker and an output folder"
    mkdir -p "$OUT_DIR"
    OUT_DIR=$(cd "$OUT_DIR" && pwd)
    songs="21 22 23 24 25 26 27 28 29 30 31 32 34 36 38 40 42 44"
    boxes="2 3 4 6 7 8 9 10 11"
    shots="1-red 5-game-over"
    for n in $boxes; do shots="$shots $n-box"; done
    for t in $songs; do shots="$shots song-$t"; done
    for n in $shots; do rm -f "$OUT_DIR/story-thorns-$n.png"; done
    cat >"$TMP/script" <<SCRIPT
0 wait PlayState
1 shot $OUT_DIR/story-thorns-1-red.png
10.8 shot $OUT_DIR/story-thorns-2-box.png
11.6 shot $OUT_DIR/story-thorns-3-box.png
12.4 shot $OUT_DIR/story-thorns-4-box.png
13 key SPACE
13.7 shot $OUT_DIR/story-thorns-6-box.png
14.5 key SPACE
15.2 shot $OUT_DIR/story-thorns-7-box.png
16 key SPACE
16.7 shot $OUT_DIR/story-thorns-8-box.png
17.5 key SPACE
18.2 shot $OUT_DIR/story-thorns-9-box.png
19 key SPACE
19.7 shot $OUT_DIR/story-thorns-10-box.png
20.5 key SPACE
20.9 shot $OUT_DIR/story-thorns-11-box.png
$(for t in $songs; do echo "$t shot $OUT_DIR/story-thorns-song-$t.png"; done)
0 wait GameOverSubstate
2 shot $OUT_DIR/story-thorns-5-game-over.png
2.5 quit
SCRIPT
    SDL_VIDEODRIVER=x11 TORV_SCRIPT="$TMP/script" TORV_START_SCREEN=story-thorns TORV_RANDOM_SEED=20261216 \
        xvfb-run -a -s "-screen 0 1280x720x24" "$TORV" >"$TMP/out" 2>"$TMP/err"
    rc=$?
    [ "$rc" -eq 0 ] || { tail -n 20 "$TMP/err" >&2; fail "the scripted thorns run exited $rc (did it reach the game-over screen?)"; }
    for n in $shots; do [ -f "$OUT_DIR/story-thorns-$n.png" ] || fail "story-thorns-$n.png was not shot"; done
    "$PNG_CHECK" hue "$OUT_DIR/story-thorns-1-red.png" 100 100 300 200 FF1B31 || fail "no red screen"
    # The box's red border under the text.
    box=
    for n in $boxes; do
        "$PNG_CHECK" hue "$OUT_DIR/story-thorns-$n-box.png" 400 474 600 6 E02050 2>/dev/null && box=$n && break
    done
    [ -n "$box" ] || fail "no picture shows the dialogue box"
    # The pictures of the song are those with the health bar's green half
    # (the song is over soon with no key pressed).
    song=0
    for t in $songs; do
        png="$OUT_DIR/story-thorns-song-$t.png"
        "$PNG_CHECK" hue "$png" 700 650 200 10 66FF33 2>/dev/null || continue
        song=$((song + 1))
        "$PNG_CHECK" notlight "$png" 500 160 180 200 || fail "picture at $t s: the stage is white after the box"
    done
    [ "$song" -gt 0 ] || fail "no picture shows the song"
    ;;
rating-placement)
    # The rating-placement screen reached by keys (main menu, options,
    # "Gameplay", its sixth entry "Customize Gameplay"), the rating sprite
    # dragged with the X server's own pointer (xdotool): pressed at its
    # drawn centre, moved in small steps across many frames, released over
    # it. The save then holds the place with the sprite centred on the
    # pointer, BACK (the X server's Escape) returns to the options menu, and
    # a second start shows the sprite at the stored place. The sprite
    # ("SICK!!", fill 55E6FF, 493 x 168) starts at (569, 310); the stage, the
    # characters and the arrows have no colour of that hue.
    [ -n "$PNG_CHECK" ] && [ -n "$OUT_DIR" ] || fail "rating-placement needs the checker and an output folder"
    command -v xdotool >/dev/null || fail "xdotool is missing (make setup installs it)"
    mkdir -p "$OUT_DIR"
    OUT_DIR=$(cd "$OUT_DIR" && pwd)
    dropped="$OUT_DIR/rating-placement-dropped.png"
    options="$OUT_DIR/rating-placement-options.png"
    again="$OUT_DIR/rating-placement-again.png"
    rm -f "$dropped" "$options" "$again"
    slot="$SLOT_DIR/grooble.json"
    saved() { tr -d ' \n' <"$slot" | sed -n "s/.*\"$1\":\([^,}]*\).*/\1/p"; }
    to_placement='6 key ENTER
7.5 key ENTER
0 wait MainMenuState
0.5 key DOWN
0.8 key DOWN
1.1 key DOWN
1.5 key ENTER
0 wait OptionsMenu
0.7 key ENTER
1 key DOWN
1.2 key DOWN
1.4 key DOWN
1.6 key DOWN
1.8 key DOWN
2.2 key ENTER
0 wait GameplayCustomizeState'
    # The driver presses Escape once the drag is done; the script then sees
    # the options menu.
    printf '%s\n0 wait OptionsMenu\n1 shot %s\n1.5 quit\n' "$to_placement" "$options" >"$TMP/script"
    cat >"$TMP/drive.sh" <<'DRIVE'
#!/bin/sh
# Runs inside the X server: the program, then the pointer and Escape.
"$1" >"$2/out" 2>"$2/err" &
pid=$!
i=0
until grep -q "reached GameplayCustomizeState" "$2/out" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -gt 1800 ] && { kill "$pid"; exit 3; }
    sleep 0.1
done
sleep 1
# Grab at the drawn centre; the game reads the button once a frame, so
# every step lasts across frames.
x=815
y=394
xdotool mousemove $x $y
sleep 0.5
xdotool mousedown 1
sleep 0.5
while [ $x -gt 395 ]; do
    x=$((x - 10))
    y=$((y - 4))
    xdotool mousemove $x $y
    sleep 0.05
done
# The sprite catches up with the pointer before the release.
sleep 1
xdotool mouseup 1
sleep 1
echo "$x $y" >"$2/pointer"
# The screen as the X server shows it, pointer and all.
cp "$2/fb/Xvfb_screen0" "$2/dropped.xwd"
# Escape held across frames too.
xdotool keydown Escape
sleep 0.5
xdotool keyup Escape
wait "$pid"
DRIVE
    mkdir -p "$TMP/fb"
    SDL_VIDEODRIVER=x11 TORV_SCRIPT="$TMP/script" TORV_RANDOM_SEED=20261216 \
        xvfb-run -a -s "-screen 0 1280x720x24 -fbdir $TMP/fb" sh "$TMP/drive.sh" "$TORV" "$TMP"
    rc=$?
    [ "$rc" -eq 0 ] || { tail -n 20 "$TMP/err" >&2; fail "the drag run exited $rc (3: a screen never came)"; }
    [ -f "$TMP/pointer" ] || fail "the pointer was not driven"
    read -r px py <"$TMP/pointer"
    "$PNG_CHECK" xwd "$TMP/dropped.xwd" "$dropped" || fail "the screen after the drop could not be read"
    # The sprite is drawn around the pointer, and no longer at its default.
    "$PNG_CHECK" hue "$dropped" $((px - 150)) $((py - 50)) 300 100 55E6FF ||
        fail "no rating sprite drawn around the pointer at ($px, $py) after the drop"
    ! "$PNG_CHECK" hue "$dropped" 700 330 330 140 55E6FF 2>/dev/null ||
        fail "the rating sprite is still drawn at its default place after the drop"
    [ -f "$slot" ] || fail "no save after the drag run"
    hx=$(saved changedHitX)
    hy=$(saved changedHitY)
    echo "pointer released at $px,$py; stored changedHit=$(saved changedHit) x=$hx y=$hy" >&2
    [ "$(saved changedHit)" = true ] || fail "the release did not store changedHit true"
    # Centred on the pointer (within the few pixels of the interface camera's
    # beat bounce).
    awk -v x="$hx" -v y="$hy" -v px="$px" -v py="$py" \
        'BEGIN { dx = x + 246.5 - px; dy = y + 84 - py; exit !(dx < 8 && dx > -8 && dy < 8 && dy > -8) }' ||
        fail "the stored place ($hx, $hy) does not centre the sprite on the pointer at ($px, $py)"
    [ -f "$options" ] || fail "BACK did not return to the options menu"
    # The second start: the sprite at the stored place, none at the default.
    printf '%s\n2 shot %s\n2.5 quit\n' "$to_placement" "$again" >"$TMP/script"
    SDL_VIDEODRIVER=x11 TORV_SCRIPT="$TMP/script" TORV_RANDOM_SEED=20261216 \
        xvfb-run -a -s "-screen 0 1280x720x24" "$TORV" >"$TMP/out" 2>"$TMP/err"
    rc=$?
    [ "$rc" -eq 0 ] || { tail -n 20 "$TMP/err" >&2; fail "the second run exited $rc (3: a screen never came)"; }
    [ -f "$again" ] || fail "the second run shot nothing"
    ix=$(printf '%.0f' "$hx")
    iy=$(printf '%.0f' "$hy")
    "$PNG_CHECK" hue "$again" $((ix + 100)) $((iy + 40)) 290 90 55E6FF ||
        fail "after the restart no rating sprite at the stored place ($hx, $hy)"
    ! "$PNG_CHECK" hue "$again" 700 330 330 140 55E6FF 2>/dev/null ||
        fail "after the restart the rating sprite is still at its default place"
    [ "$(saved changedHitX)" = "$hx" ] && [ "$(saved changedHitY)" = "$hy" ] ||
        fail "the second visit changed the stored place"
    ;;
widgets-scene)
    # The toolkit widgets in the real program, driven by the X server's own
    # pointer and keys (xdotool): a click into the input field focuses it,
    # the typed keys (shifted ones too) make its text, Enter reports it, and
    # a click on the "OK" button reports the click. A frame shot with the
    # pointer elsewhere shows the button's four corners (outside its slice
    # rectangle 6,6,11,11) as the first frame of its skin image drawn over
    # the scene's background.
    # The numeric stepper at (100, 200) (0 to 10 by 1, at 5): plus, plus and
    # minus each report the click, then the change, with the new value. The
    # check box at (100, 260), clicked twice, reports its new state each time,
    # then its button's own click.
    # The drop-down at (700, 100) (header 120 x 20, six items of 20): a click
    # on the header opens the list below it, and a frame shot while it is open
    # shows the panel's one-pixel box.png border down its left edge; a click
    # on "three" reports it, closes the list and shows "three" in the header;
    # "one" picked again shows the header as at first, and a press elsewhere
    # closes the opened list without an event. The pointer waits for each
    # frame shot it needs before it goes on.
    [ -n "$PNG_CHECK" ] && [ -n "$OUT_DIR" ] || fail "widgets-scene needs the checker and an output folder"
    command -v xdotool >/dev/null || fail "xdotool is missing (make setup installs it)"
    mkdir -p "$OUT_DIR"
    OUT_DIR=$(cd "$OUT_DIR" && pwd)
    shot="$OUT_DIR/widgets-scene.png"
    open_shot="$OUT_DIR/widgets-dropdown-open.png"
    picked_shot="$OUT_DIR/widgets-dropdown-picked.png"
    rm -f "$shot" "$open_shot" "$picked_shot"
    cat >"$TMP/script" <<SCRIPT
0 wait PictureState
24 shot $open_shot
30 shot $picked_shot
46 shot $shot
46.5 quit
SCRIPT
    cat >"$TMP/drive.sh" <<'DRIVE'
#!/bin/sh
# Runs inside the X server: the program, then the pointer and keys.
"$1" >"$2/out" 2>"$2/err" &
pid=$!
i=0
until grep -q "reached PictureState" "$2/out" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -gt 600 ] && { kill "$pid"; exit 3; }
    sleep 0.1
done
# A press held across frames: the game reads buttons once a frame.
press() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool mousedown 1; sleep 0.3; xdotool mouseup 1; }
# Waits (at most 30 s) for a frame shot to be written.
await() {
    i=0
    until [ -s "$1" ]; do
        i=$((i + 1))
        [ "$i" -gt 300 ] && return 1
        sleep 0.1
    done
    sleep 0.3
}
sleep 1
press 110 110
sleep 1
xdotool type --delay 120 "Hello, World! 42"
sleep 0.5
xdotool key --delay 120 Return
sleep 1
press 140 50
sleep 1
press 135 208
sleep 0.7
press 135 208
sleep 0.7
press 154 208
sleep 0.7
press 108 268
sleep 0.7
press 108 268
sleep 0.7
press 760 110
await "$3" || { kill "$pid"; exit 4; }
press 740 170
await "$4" || { kill "$pid"; exit 4; }
press 760 110
sleep 0.7
press 740 130
sleep 0.7
press 760 110
sleep 0.7
press 1000 650
sleep 0.7
xdotool mousemove 900 600
echo driven >"$2/driven"
wait "$pid"
DRIVE
    SDL_VIDEODRIVER=x11 TORV_SCRIPT="$TMP/script" TORV_START_SCREEN=widgets \
        xvfb-run -a -s "-screen 0 1280x720x24" sh "$TMP/drive.sh" "$TORV" "$TMP" "$open_shot" "$picked_shot"
    rc=$?
    [ "$rc" -eq 0 ] || { cat "$TMP/err" >&2; fail "the widgets run exited $rc (4: a frame shot never came)"; }
    [ -f "$TMP/driven" ] || fail "the pointer and keys were not sent"
    grep "^ui event " "$TMP/out" >&2
    grep -qx "ui event enter_input_text Hello, World! 42" "$TMP/out" ||
        fail "Enter did not report the text \"Hello, World! 42\""
    [ "$(grep -c "^ui event enter_input_text " "$TMP/out")" -eq 1 ] || fail "Enter reported more than once"
    grep -qx "ui event click_button null" "$TMP/out" || fail "the click on the button was not reported"
    [ -f "$shot" ] || fail "no frame shot"
    skin="$DATA_ROOT/assets/flx/flx-ui/img/button.png"
    # Button at (100, 40), 80 x 20; skin frames 18 x 18.
    for corner in "100 40 0 0 6 6" "173 40 11 0 7 6" "100 53 0 11 6 7" "173 53 11 11 7 7"; do
        set -- $corner
        "$PNG_CHECK" over "$shot" "$1" "$2" "$skin" "$3" "$4" "$5" "$6" 202030 1 ||
            fail "the button's corner at ($1, $2) is not the skin's"
    done
    steps=$(grep "^ui event [a-z]*_numeric_stepper " "$TMP/out" | sed 's/^ui event //' | tr '\n' '/')
    [ "$steps" = "click_numeric_stepper 6/change_numeric_stepper 6/click_numeric_stepper 7/change_numeric_stepper 7/click_numeric_stepper 6/change_numeric_stepper 6/" ] ||
        fail "the stepper's plus, plus and minus reported \"$steps\""
    checks=$(grep -A1 "^ui event click_check_box " "$TMP/out" | grep -v "^--" | sed 's/^ui event //' | tr '\n' '/')
    [ "$checks" = "click_check_box true/click_button null/click_check_box false/click_button null/" ] ||
        fail "the check box's two clicks reported \"$checks\""
    # The drop-down: the two picks reported in order, the press elsewhere not.
    [ "$(grep "^ui event click_dropdown " "$TMP/out" | tr '\n' '/')" = "ui event click_dropdown three/ui event click_dropdown one/" ] ||
        fail "the drop-down did not report \"three\" and then \"one\" (and nothing more)"
    [ -f "$open_shot" ] && [ -f "$picked_shot" ] || fail "no frame shot of the drop-down"
    img="$DATA_ROOT/assets/flx/flx-ui/img"
    # The open panel (700, 120, 120 x 120): its left edge is box.png's left
    # border column (box.png 15 x 15, slices 1,1,14,14) from top to bottom,
    # one pixel wide (the items start at x 701).
    for edge in "120 0 1" "121 1 13" "134 1 13" "147 1 13" "160 1 13" "173 1 13" "186 1 13" "199 1 13" \
        "212 1 13" "226 1 13" "239 14 1"; do
        set -- $edge
        "$PNG_CHECK" over "$open_shot" 700 "$1" "$img/box.png" 0 "$2" 1 "$3" 202030 0 ||
            fail "the open panel's left edge at y $1 is not box.png's border"
    done
    "$PNG_CHECK" notlight "$open_shot" 701 121 1 13 >/dev/null 2>&1 &&
        fail "the panel's border is wider than one pixel"
    # Closed after a pick or a press elsewhere: the scene's background there.
    for s in "$picked_shot" "$shot"; do
        "$PNG_CHECK" over "$s" 700 121 "$img/invis.png" 0 0 1 4 202030 0 &&
            "$PNG_CHECK" over "$s" 750 200 "$img/invis.png" 0 0 4 4 202030 0 ||
            fail "the list is still open in $(basename "$s")"
    done
    # The header's text: "one" ends before x 717, "three" runs past it; with
    # "one" picked again the header is drawn as at first.
    "$PNG_CHECK" grey "$open_shot" 717 103 10 14 200 255 >/dev/null || fail "the header does not show \"one\" at first"
    "$PNG_CHECK" notlight "$picked_shot" 717 103 10 14 >/dev/null || fail "the header does not show \"three\""
    "$PNG_CHECK" over "$shot" 702 102 "$open_shot" 702 102 96 16 000000 0 ||
        fail "the header does not show \"one\" again"
    ;;
script-runaway)
    # A copy of the data root made of hard links (new files only: nothing is
    # written through a link), with a script in Bopeebo's folder whose
    # "update" never returns. The run opens Bopeebo from free play, lets the
    # host stop the script, and pauses a few seconds later.
    mkdir -p "$TMP/root"
    cp -al "$DATA_ROOT/." "$TMP/root/" || fail "cannot copy the data root"
    printf 'function update(elapsed)\n  local i = 0\n  while true do i = i + 1 end\nend\n' \
        >"$TMP/root/assets/data/bopeebo/modchart.lua"
    cat >"$TMP/keys" <<'KEYS'
6 key ENTER
7.5 key ENTER
0 wait MainMenuState
0.6 key DOWN
1.2 key ENTER
0 wait FreeplayState
1 key DOWN
1.5 key DOWN
2.2 key ENTER
0 wait PlayState
9 key ENTER
0 wait PauseSubState
0.5 quit
KEYS
    SDL_VIDEODRIVER=x11 TORV_SCRIPT="$TMP/keys" TORV_RANDOM_SEED=20261216 \
        xvfb-run -a -s "-screen 0 1280x720x24" "$TMP/root/torv" >"$TMP/out" 2>"$TMP/err"
    rc=$?
    [ "$rc" -eq 0 ] || { tail -20 "$TMP/err" >&2; fail "torv under Xvfb exited $rc (3: a screen never came)"; }
    line=$(grep "update LUA CALL ERROR" "$TMP/out")
    echo "$line" >&2
    [ "$(echo "$line" | grep -c "script ran too long (stopped after [0-9]* ms")" -eq 1 ] ||
        { tail -20 "$TMP/out" >&2; fail "the runaway update was not stopped once"; }
    grep -q "calling start function" "$TMP/out" || fail "the script never started"
    ;;
presence | presence-default)
    # $3: the program to run (the presence case's is built with a made-up
    # application id), $4: the stand-in chat client. The program runs from a
    # hard-linked copy of the data root, the peer listens in a private
    # runtime folder.
    PEER=$4
    mkdir -p "$TMP/run"
    chmod 700 "$TMP/run"
    if [ "$CASE" = presence ]; then
        mkdir -p "$TMP/root"
        cp -al "$DATA_ROOT/." "$TMP/root/" || fail "cannot copy the data root"
        rm -f "$TMP/root/torv"
        cp "$3" "$TMP/root/torv" || fail "cannot copy $3"
        GAME="$TMP/root/torv"
    else
        GAME="$TORV"
    fi
    "$PEER" "$TMP/run/discord-ipc-0" "$TMP/frames" 250 &
    peer=$!
    i=0
    while [ ! -S "$TMP/run/discord-ipc-0" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    [ -S "$TMP/run/discord-ipc-0" ] || { kill $peer; fail "the stand-in chat client is not listening"; }
    if [ "$CASE" = presence ]; then
        # Title, main menu, free play (Bopeebo), a few seconds of the song.
        # Each screen is held past a presence tick (2 s).
        cat >"$TMP/keys" <<'KEYS'
6 key ENTER
7.5 key ENTER
0 wait MainMenuState
2.5 key DOWN
3 key ENTER
0 wait FreeplayState
1 key DOWN
1.5 key DOWN
3 key ENTER
0 wait PlayState
8 quit
KEYS
        XDG_RUNTIME_DIR="$TMP/run" SDL_VIDEODRIVER=x11 TORV_SCRIPT="$TMP/keys" TORV_RANDOM_SEED=20261216 \
            xvfb-run -a -s "-screen 0 1280x720x24" "$GAME" >"$TMP/out" 2>"$TMP/err"
        rc=$?
    else
        cat >"$TMP/keys" <<'KEYS'
6 key ENTER
7.5 key ENTER
0 wait MainMenuState
3 quit
KEYS
        XDG_RUNTIME_DIR="$TMP/run" TORV_SCRIPT="$TMP/keys" "$GAME" >"$TMP/out" 2>"$TMP/err"
        rc=$?
    fi
    kill $peer 2>/dev/null
    wait $peer 2>/dev/null
    [ "$rc" -eq 0 ] || { tail -20 "$TMP/err" >&2; fail "torv exited $rc (3: a screen never came)"; }
    cat "$TMP/frames" >&2
    if grep -q "Error" "$TMP/err"; then cat "$TMP/err" >&2; fail "an error was reported"; fi
    if [ "$CASE" = presence-default ]; then
        [ ! -s "$TMP/frames" ] || fail "the default id sent frames"
        [ "$(grep -c "presence disabled: no application id" "$TMP/out")" -eq 1 ] ||
            fail "\"presence disabled: no application id\" is not logged once"
    else
        grep -q '^[0-9]* 0 {"v":1,"client_id":"123456789012345678"}$' "$TMP/frames" || fail "no handshake with the id"
        ! grep -q "presence disabled" "$TMP/out" || fail "presence disabled with an id"
        # The activities in the order the screens sent them.
        grep '"cmd":"SET_ACTIVITY"' "$TMP/frames" | sed -n 's/.*"details":"\([^"]*\)".*/\1/p' >"$TMP/details"
        awk 'BEGIN { want[1] = "^In the Menus$"; want[2] = "^In the Freeplay Menu$"; want[3] = "^Freeplay Bopeebo \\(Hard\\) "; n = 1 }
             n <= 3 && $0 ~ want[n] { n++ }
             END { exit n <= 3 }' "$TMP/details" || fail "the title's, free play's and the play screen's records did not arrive in order"
        grep '"details":"Freeplay Bopeebo (Hard) ' "$TMP/frames" | grep '"state":"Acc: ' |
            grep -q '"timestamps":{"start":[0-9]*,"end":[0-9]*}' ||
            fail "no play-screen step record with its score and timestamps"
        # One activity per presence tick (2 s) at most, while the play
        # screen changes it on every step (a few times a second). The peer
        # notes when it read a frame, not when it was sent, and on a busy
        # machine it may read one late: half a tick is the bound.
        grep '"cmd":"SET_ACTIVITY"' "$TMP/frames" | awk '
            NR > 1 && $1 - last < 1000 { print "activities " last " ms and " $1 " ms apart"; bad = 1 }
            { last = $1 } END { exit bad }' >&2 || fail "activities more often than once per tick"
    fi
    ;;
debugger-windows)
    # Two starts on one save folder. The console's button in the debugger's
    # bar hides the console window; at the next start F2 shows the tools
    # window without it, and the save keeps the choice.
    [ -n "$PNG_CHECK" ] && [ -n "$OUT_DIR" ] || fail "debugger-windows needs the checker and an output folder"
    mkdir -p "$OUT_DIR"
    OUT_DIR=$(cd "$OUT_DIR" && pwd)
    shot="$OUT_DIR/debugger-windows.png"
    rm -f "$shot"
    slot="$SLOT_DIR/grooble.json"
    settings() { tr -d ' \n' <"$slot" | sed -n 's/.*"windowSettings":\(\[[^]]*\]\).*/\1/p'; }
    want='[true,false,true,true,true,true,true,true,true,true]'
    # The bar's buttons stand at its right end, one per window from the
    # right: the tools window's at x 1265, the console's at 1250.
    run_script '0 wait TitleState\n0.5 key F2\n1 click 1255,7\n1.5 quit\n'
    [ "$(settings)" = "$want" ] || fail "after the click the slot holds windowSettings $(settings)"
    run_script '0 wait TitleState\n0.5 key F2\n1 shot '"$shot"'\n1.2 quit\n'
    [ "$(settings)" = "$want" ] || fail "the second start changed windowSettings to $(settings)"
    # The tools window (2, 100, 60 x 60): its translucent grey body and dark
    # header over the title; the console's place (2, 568, 400 x 150) shows
    # the title's own black.
    "$PNG_CHECK" grey "$shot" 30 152 8 6 78 120 || fail "no tools window body in the second start's shot"
    "$PNG_CHECK" dark "$shot" 52 102 8 10 || fail "no dark tools window header"
    "$PNG_CHECK" black "$shot" 300 690 90 20 || fail "the console window came back"
    ;;
volume)
    # Four runs on one save folder. The volume and mute a player sets are
    # read back by the next run, whether the tray had slid out (and saved
    # them) or the window was closed while it was still up.
    [ -n "$PNG_CHECK" ] && [ -n "$OUT_DIR" ] || fail "volume needs the checker and an output folder"
    mkdir -p "$OUT_DIR"
    OUT_DIR=$(cd "$OUT_DIR" && pwd)
    shot="$OUT_DIR/volume-tray.png"
    rm -f "$shot"
    slot="$SLOT_DIR/grooble.json"
    saved() { sed -n "s/.*\"$1\":\([^,}]*\).*/\1/p" "$slot"; }
    near() { awk -v v="$1" -v w="$2" 'BEGIN { d = v - w; exit !(d < 1e-9 && d > -1e-9) }'; }

    # Each run starts pressing once the title is up (its first create reads
    # the slot back); a shot or quit waits until the last press was seen.
    # Three presses of "-", the last closed while the tray is still up: 0.7.
    run_script '0 wait TitleState\n0.5 key -\n1 key -\n1.5 key -\n1.6 quit\n'
    near "$(saved volume)" 0.7 || fail "after three presses the slot holds volume $(saved volume)"
    # One press on the next start: 6 bars lit of 10, not 9.
    run_script '0 wait TitleState\n0.5 key -\n0.5 shot '"$shot"'\n0.6 quit\n'
    near "$(saved volume)" 0.6 || fail "after a restart and one press the slot holds volume $(saved volume)"
    # Bar i of the centred tray spans x 580 + 12i .. +8 and ends at y 30.
    "$PNG_CHECK" light "$shot" 641 24 6 5 || fail "the tray's sixth bar is not lit"
    "$PNG_CHECK" dark "$shot" 653 24 6 5 || fail "the tray's seventh bar is lit: the volume was not read back"
    # Mute, then a run whose tray slides out by itself before the close:
    # it starts muted, so the key unmutes.
    run_script '0 wait TitleState\n0.5 key 0\n0.6 quit\n'
    [ "$(saved mute)" = true ] || fail "mute was not saved"
    run_script '0 wait TitleState\n0.5 key 0\n3 quit\n'
    [ "$(saved mute)" = false ] || fail "the saved mute was not read back"
    near "$(saved volume)" 0.6 || fail "muting changed the volume to $(saved volume)"
    ;;
fullscreen)
    # Started in fullscreen on a 1920x1080 screen with no window manager and
    # a white root window: the screen the X server shows (its framebuffer
    # file) must be the game's in all four corners, not only in a
    # 1280x720 part of it.
    [ -n "$PNG_CHECK" ] && [ -n "$OUT_DIR" ] || fail "fullscreen needs the checker and an output folder"
    mkdir -p "$OUT_DIR" "$TMP/fb"
    OUT_DIR=$(cd "$OUT_DIR" && pwd)
    screen="$OUT_DIR/fullscreen-screen.png"
    rm -f "$screen"
    printf '0.3 shot %s\n' "$TMP/frame.png" >"$TMP/script"
    cat >"$TMP/inner.sh" <<EOF
#!/bin/sh
SDL_VIDEODRIVER=x11 TORV_SCRIPT="$TMP/script" "$TORV" --window-fullscreen=true >"$TMP/out" 2>"$TMP/err" &
pid=\$!
# The shot marks a drawn frame; a moment later it is on the screen.
n=0
while [ ! -f "$TMP/frame.png" ] && [ \$n -lt 600 ]; do sleep 0.1; n=\$((n + 1)); done
sleep 0.5
cp "$TMP/fb/Xvfb_screen0" "$TMP/screen.xwd"
kill -TERM \$pid
wait \$pid
EOF
    xvfb-run -a -s "-screen 0 1920x1080x24 -wr -fbdir $TMP/fb" sh "$TMP/inner.sh"
    rc=$?
    cat "$TMP/err" >&2
    [ "$rc" -eq 0 ] || fail "torv under Xvfb exited $rc"
    [ -f "$TMP/frame.png" ] || fail "no frame was drawn"
    "$PNG_CHECK" xwd "$TMP/screen.xwd" "$screen" || fail "the screen could not be read"
    for box in "0 0" "1904 0" "0 1064" "1904 1064"; do
        # shellcheck disable=SC2086
        "$PNG_CHECK" dark "$screen" $box 16 16 || fail "the corner at $box is not the game's"
    done
    "$PNG_CHECK" notblack "$screen" || fail "the screen is uniformly black"
    ;;
layout-scene)
    # The layout test screen loads the generated demo document: the layout
    # builds every widget itself, so the owner is asked only for the
    # top-level "variable" and "cursor" that stay in the document (the
    # cursor list is read after loading), and the last it hears is the end
    # of the load.
    printf '0 wait PictureState\n0.2 quit\n' >"$TMP/script"
    SDL_VIDEODRIVER=offscreen TORV_SCRIPT="$TMP/script" TORV_START_SCREEN=layout "$TORV" >"$TMP/out" 2>"$TMP/err"
    rc=$?
    [ "$rc" -eq 0 ] || { cat "$TMP/err" >&2; fail "the layout run exited $rc"; }
    grep "^ui " "$TMP/out" >"$TMP/ui"
    cat "$TMP/ui" >&2
    printf '%s\n' "ui request ui_get:variable" "ui request ui_get:cursor" >"$TMP/want"
    grep "^ui request " "$TMP/ui" | diff "$TMP/want" - >&2 || fail "the layout's requests differ from the document's elements"
    [ "$(grep "^ui event " "$TMP/ui" | tail -n 1)" = "ui event finish_load null" ] || fail "the load did not end last"
    grep -q "skipped" "$TMP/err" && { cat "$TMP/err" >&2; fail "the demo document skipped something"; }
    ;;
layout-frame | layout-bad-colour)
    # The demo document's widgets in a frame shot under the offscreen driver:
    # the 10 x 10 box of thickness 2 in opaque black (over a white sprite)
    # shows a 2-pixel black frame around a 6 x 6 middle that lets the white
    # through; the bar without a size is 100 x 10 and full (red); the three
    # 100-wide sprites aligned between 0 and 500 stand at x 0, 200 and 400.
    # With the box's colour "nonsense" (a copy of the data root), the load
    # stops at the box with one warning naming the document and the error:
    # what came before it (the aligned sprites, the white sprite) is shown,
    # the box and the bar after it are not, and the run ends normally.
    [ -n "$PNG_CHECK" ] && [ -n "$OUT_DIR" ] || fail "$CASE needs the checker and an output folder"
    mkdir -p "$OUT_DIR"
    OUT_DIR=$(cd "$OUT_DIR" && pwd)
    shot="$OUT_DIR/$CASE.png"
    rm -f "$shot"
    exe="$TORV"
    if [ "$CASE" = layout-bad-colour ]; then
        mkdir -p "$TMP/root"
        cp -al "$DATA_ROOT/." "$TMP/root/" || fail "cannot copy the data root"
        sed 's/thickness="2" color="0xff000000"/thickness="2" color="nonsense"/' \
            "$DATA_ROOT/assets/xml/toolkit_demo.xml" >"$TMP/demo.xml"
        grep -q 'color="nonsense"' "$TMP/demo.xml" || fail "the demo document has no box to spoil"
        rm "$TMP/root/assets/xml/toolkit_demo.xml"
        cp "$TMP/demo.xml" "$TMP/root/assets/xml/toolkit_demo.xml"
        exe="$TMP/root/torv"
    fi
    printf '0 wait PictureState\n1 shot %s\n1.5 quit\n' "$shot" >"$TMP/script"
    SDL_VIDEODRIVER=offscreen TORV_SCRIPT="$TMP/script" TORV_START_SCREEN=layout "$exe" >"$TMP/out" 2>"$TMP/err"
    rc=$?
    cat "$TMP/err" >&2
    [ "$rc" -eq 0 ] || fail "the layout run exited $rc"
    [ -f "$shot" ] || fail "no frame was shot"
    warning='^\[WARNING\] Cannot load the layout "toolkit_demo": U.parseHex() unable to parse hex String nonsense$'
    for x in 0 200 400; do
        "$PNG_CHECK" color "$shot" $x 640 100 20 3060c0 2 || fail "no aligned sprite at x $x"
    done
    for x in 100 300; do
        "$PNG_CHECK" black "$shot" $x 640 100 20 || fail "something stands between the aligned sprites at x $x"
    done
    "$PNG_CHECK" grey "$shot" 702 602 6 6 250 255 || fail "the box's middle does not show the white beneath"
    if [ "$CASE" = layout-frame ]; then
        [ "$(grep -c "$warning" "$TMP/err")" -eq 0 ] || fail "the demo document did not load"
        for edge in "700 600 10 2" "700 608 10 2" "700 602 2 6" "708 602 2 6"; do
            "$PNG_CHECK" black "$shot" $edge || fail "the box's frame at ($edge) is not black"
        done
        "$PNG_CHECK" grey "$shot" 699 600 1 10 250 255 || fail "the box is wider than 10 pixels"
        "$PNG_CHECK" color "$shot" 900 600 100 10 ff0000 2 || fail "the bar is not a full red 100 x 10"
        "$PNG_CHECK" black "$shot" 1000 600 1 10 || fail "the bar is wider than 100 pixels"
        "$PNG_CHECK" black "$shot" 900 610 100 1 || fail "the bar is higher than 10 pixels"
    else
        [ "$(grep -c "$warning" "$TMP/err")" -eq 1 ] || fail "the stopped load was not logged once"
        "$PNG_CHECK" grey "$shot" 700 600 10 10 250 255 || fail "the box with no colour was drawn"
        "$PNG_CHECK" black "$shot" 900 600 100 10 || fail "the bar after the box was built"
    fi
    ;;
layout-self-inject)
    # The same screen with the demo document replaced by one that injects
    # itself: the inject is skipped with one line naming the document, the
    # rest loads, and the run ends normally. The copy is made of hard links;
    # the replaced file is a new one, never written through a link.
    mkdir -p "$TMP/root"
    cp -al "$DATA_ROOT/." "$TMP/root/" || fail "cannot copy the data root"
    rm "$TMP/root/assets/xml/toolkit_demo.xml"
    printf '<data>\n\t<note name="a"/>\n\t<inject name="toolkit_demo"/>\n\t<note name="b"/>\n</data>\n' \
        >"$TMP/root/assets/xml/toolkit_demo.xml"
    printf '0 wait PictureState\n0.2 quit\n' >"$TMP/script"
    SDL_VIDEODRIVER=offscreen TORV_SCRIPT="$TMP/script" TORV_START_SCREEN=layout "$TMP/root/torv" \
        >"$TMP/out" 2>"$TMP/err"
    rc=$?
    cat "$TMP/err" >&2
    [ "$rc" -eq 0 ] || fail "the self-injecting layout run exited $rc"
    [ "$(grep -c "^\[WARNING\] layout 'toolkit_demo' skipped: inject 'toolkit_demo' is already being loaded" \
        "$TMP/err")" -eq 1 ] || fail "the skipped inject was not logged once"
    [ "$(grep -c "^ui request ui_get:note$" "$TMP/out")" -eq 2 ] || fail "the elements around the inject did not load"
    grep -q "^ui event finish_load null$" "$TMP/out" || fail "the load did not finish"
    ;;
*)
    fail "unknown case $CASE"
    ;;
esac
echo "PASS: $CASE"
