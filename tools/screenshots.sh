#!/bin/bash
# Runs the game under Xvfb with scripted keys and writes the pictures of the
# runs below to an output folder (docs/screenshots by default).
#   tools/screenshots.sh <torv executable> [<out dir>] [<log file>]
# Every run starts with a fresh save folder and the same random seed, so the
# same build draws the same pictures (timing aside: the game runs at its real
# speed, and each step lands on the frame drawn when its time has come).
set -u

TORV=${1:?usage: screenshots.sh <torv> [<out dir>] [<log>]}
OUT=${2:-docs/screenshots}
LOG=${3:-$(dirname "$TORV")/../screenshots.log}
SEED=${TORV_SCREENSHOT_SEED:-20261216}

[ -x "$TORV" ] || { echo "screenshots: $TORV is not an executable" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is missing (package xvfb)" >&2; exit 1; }
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
: >"$LOG"

# One run a line: "<start screen> | <steps>". Steps are separated by ";",
# each "<seconds> key <KEY>", "<seconds> shot <picture name>" (written as
# <out dir>/<name>.png), "<seconds>,<seconds>,... pick <picture name>" (a shot
# at each time; the one with the most drawn is kept: for moments that the
# machine's speed shifts against blank frames, such as the title's intro lines
# between its empty beats) or "<seconds> wait <screen class>"; the seconds
# count from the start or the last wait (see platform/FrameScript.h). The run
# quits half a second after its last step.
# The title needs a few seconds to build its intro (ENTER is ignored until
# then), so the first key of a title run comes at 6 s. The first run lets the
# intro run out by itself for the title picture; one ENTER then confirms.
# TORV_SCREENSHOTS_ONLY=<word> keeps only the runs whose line holds the word.
# The play-screen run opens "Bopeebo" (the third free-play entry), pauses with
# ENTER before the first of the player's notes comes (so no miss has drawn a
# random number yet and the seed alone decides the pause roll: the normal pause
# menu, not the rare screen), resumes with ENTER and then presses nothing, so it
# ends on the game-over screen.
# The debugger run opens "Bopeebo" the same way, shows the debugger with F2
# (the tools window and the console over the play screen), switches the
# pointer tool on, clicks the player (he is outlined, with the sprites behind
# him), clicks the console and types "sel", which the completion list offers
# to finish as "selected".
# The chart-editor run opens "Bopeebo" the same way, presses 7 on the play
# screen and D in the editor, so the grid shows section 1 with its notes.
# The pad run uses a virtual game controller and no key at all: plugged in as
# the first step (so before the game starts, as pad 0), START skips and
# confirms the title, the d-pad and A pick "Bopeebo" and START pauses it.
# The options run opens the options from the main menu's fourth item,
# selects the second category ("Appearence"), enters it and selects its
# second entry, so the bottom line shows that entry's description.
# The rating-placement run goes the same way into the options, enters the
# first category ("Gameplay") and opens its sixth entry ("Customize
# Gameplay").
# The stage runs open free play and pick each stage's first song in the list
# (DOWN from the top, or UP past the top to the list's end), then take the
# stage mid-song, 5 s after the play screen opens, before the misses of a
# player who presses nothing have emptied the health bar.
# Start screens: "title" (the normal start) or a test scene: "gameover" (a
# Boyfriend with the game-over screen opened over him), "dancers" (gf, dad
# and bf dancing to the menu music's beat, 102 bpm: a beat is 0.588 s),
# "splash" (the engine's logo splash before the title: two pieces at 0.26 s,
# the whole logo fading at 0.9 s), "loading" (the loading screen on its way
# to "Bopeebo"; it switches after 1.5 s), "rare-pause" (the rare pause screen
# after "Bopeebo"), "outdated" (the outdated-version notice) and "cursor"
# (three engine buttons under the keyboard focus cursor: Tab, Tab, Shift+Tab
# move the finger from "One" to "Two", "Three" and back, Enter clicks "Two";
# the finger then follows the real pointer, which Xvfb rests on "One") and
# "widgets" (the toolkit widgets scene; a click on the drop-down's header
# opens its list of six) and "layout" (the generated demo document with
# every element kind; the pointer rests on "OK", whose tooltip shows in the
# document's default tooltip style).
# The story scenes "story-senpai", "story-roses" and "story-thorns" open that
# school song as a one-song story week: the box comes 2.1 s after the play
# screen (for "thorns" after the red screen and the figure's death sound,
# about 9.7 s) and opens in a quarter of a second (the "thorns" box in 0.6 s),
# then types its first line at 25 letters a second. The "thorns" run reads
# its three lines with SPACE (a spare press only clicks, and SPACE never
# pauses the song), plays the song with no key and ends on the game-over
# screen.
RUNS=$(cat <<'LIST'
title    | 4.5,5.5,6.5,7.5,8.5 pick title-intro-text ; 24 shot title ; 24.5 key ENTER ; 0 wait MainMenuState ; 1 shot main-menu ; 1.5 key ENTER ; 0 wait StoryMenuState ; 1 shot story-menu
title    | 6 key ENTER ; 6.3 shot keyboard-run-1-title ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 shot keyboard-run-2-main-menu ; 0.6 key DOWN ; 1.2 key ENTER ; 0 wait FreeplayState ; 1 shot keyboard-run-3-free-play ; 1.1 key ENTER ; 1.4 shot keyboard-run-4-accept ; 0 wait PlayState ; 1.5 shot keyboard-run-5-after-accept
title    | 6 key ENTER ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 key DOWN ; 1 key ENTER ; 0 wait FreeplayState ; 1 shot free-play ; 1.2 key DOWN ; 2.2 shot free-play-bold-rows ; 2.5 key DOWN ; 3.2 key ENTER ; 0 wait PlayState ; 0.4 shot play-countdown ; 6 shot play-mid-song ; 6.3 key ENTER ; 0 wait PauseSubState ; 1.5 shot play-pause ; 2 key ENTER ; 2.2 wait PlayState ; 0 wait GameOverSubstate ; 2 shot play-game-over
title    | 0 pad attach ; 6 pad START ; 6.3 shot pad-run-1-title ; 7.5 pad START ; 0 wait MainMenuState ; 0.5 shot pad-run-2-main-menu ; 0.6 pad DPAD_DOWN ; 1.2 pad A ; 0 wait FreeplayState ; 1 pad DPAD_DOWN ; 1.5 pad DPAD_DOWN ; 2.2 shot pad-run-3-free-play ; 2.5 pad A ; 0 wait PlayState ; 4 shot pad-run-4-play ; 4.3 pad START ; 0 wait PauseSubState ; 1.5 shot pad-run-5-pause
title    | 6 key ENTER ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 key DOWN ; 0.8 key DOWN ; 1.1 key DOWN ; 1.5 key ENTER ; 0 wait OptionsMenu ; 0.5 key DOWN ; 1.5 shot options-categories ; 1.7 key ENTER ; 2 key DOWN ; 3 shot options-appearence
title    | 6 key ENTER ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 key DOWN ; 0.8 key DOWN ; 1.1 key DOWN ; 1.5 key ENTER ; 0 wait OptionsMenu ; 0.7 key ENTER ; 1 key DOWN ; 1.2 key DOWN ; 1.4 key DOWN ; 1.6 key DOWN ; 1.8 key DOWN ; 2.2 key ENTER ; 0 wait GameplayCustomizeState ; 2 shot rating-placement
title    | 6 key ENTER ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 key DOWN ; 1 key ENTER ; 0 wait FreeplayState ; 1.5 key ENTER ; 0 wait PlayState ; 5 shot stage-stage
title    | 6 key ENTER ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 key DOWN ; 1 key ENTER ; 0 wait FreeplayState ; 1 key DOWN ; 1.8 key ENTER ; 0 wait PlayState ; 5 shot stage-vanstage
title    | 6 key ENTER ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 key DOWN ; 1 key ENTER ; 0 wait FreeplayState ; 1 key DOWN ; 1.3 key DOWN ; 1.6 key DOWN ; 1.9 key DOWN ; 2.2 key DOWN ; 3 key ENTER ; 0 wait PlayState ; 5 shot stage-spooky
title    | 6 key ENTER ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 key DOWN ; 1 key ENTER ; 0 wait FreeplayState ; 1 key DOWN ; 1.3 key DOWN ; 1.6 key DOWN ; 1.9 key DOWN ; 2.2 key DOWN ; 2.5 key DOWN ; 2.8 key DOWN ; 3.1 key DOWN ; 3.9 key ENTER ; 0 wait PlayState ; 5 shot stage-philly
title    | 6 key ENTER ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 key DOWN ; 1 key ENTER ; 0 wait FreeplayState ; 1 key UP ; 1.3 key UP ; 1.6 key UP ; 1.9 key UP ; 2.2 key UP ; 2.5 key UP ; 2.8 key UP ; 3.1 key UP ; 3.4 key UP ; 4.2 key ENTER ; 0 wait PlayState ; 5 shot stage-limo
title    | 6 key ENTER ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 key DOWN ; 1 key ENTER ; 0 wait FreeplayState ; 1 key UP ; 1.3 key UP ; 1.6 key UP ; 1.9 key UP ; 2.2 key UP ; 2.5 key UP ; 3.3 key ENTER ; 0 wait PlayState ; 5 shot stage-mall
title    | 6 key ENTER ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 key DOWN ; 1 key ENTER ; 0 wait FreeplayState ; 1 key UP ; 1.3 key UP ; 1.6 key UP ; 1.9 key UP ; 2.7 key ENTER ; 0 wait PlayState ; 5 shot stage-mallEvil
title    | 6 key ENTER ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 key DOWN ; 1 key ENTER ; 0 wait FreeplayState ; 1 key UP ; 1.3 key UP ; 1.6 key UP ; 2.4 key ENTER ; 0 wait PlayState ; 5 shot stage-school
title    | 6 key ENTER ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 key DOWN ; 1 key ENTER ; 0 wait FreeplayState ; 1 key UP ; 1.8 key ENTER ; 0 wait PlayState ; 5 shot stage-schoolEvil
title    | 6 key ENTER ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 key DOWN ; 1 key ENTER ; 0 wait FreeplayState ; 1.2 key DOWN ; 2.5 key DOWN ; 3.2 key ENTER ; 0 wait PlayState ; 2 key F2 ; 2.5 click 17,125 ; 3 click 1100,600 ; 3.5 click 200,640 ; 4 key s ; 4.3 key e ; 4.6 key l ; 5.2 shot debugger
title    | 6 key ENTER ; 7.5 key ENTER ; 0 wait MainMenuState ; 0.5 key DOWN ; 1 key ENTER ; 0 wait FreeplayState ; 1.2 key DOWN ; 2.5 key DOWN ; 3.2 key ENTER ; 0 wait PlayState ; 2 key 7 ; 0 wait ChartingState ; 1 key D ; 2 shot chart-editor
loading  | 0 wait LoadingState ; 0.9 shot loading-screen
rare-pause | 0 wait RarePauseState ; 1.5 shot rare-pause
outdated | 0 wait OutdatedSubState ; 1 shot outdated
widgets  | 0 wait PictureState ; 1 click 760,110 ; 2 shot widgets-dropdown-open
layout   | 0 wait PictureState ; 1 click 100,214 ; 2 shot layout-demo
cursor   | 0 wait PictureState ; 1 shot cursor-1 ; 1.2 key TAB ; 1.8 shot cursor-2 ; 2 key TAB ; 2.6 shot cursor-3 ; 2.8 key SHIFT+TAB ; 3.4 key ENTER ; 4 shot cursor-4
gameover | 0 wait GameOverSubstate ; 1.5 shot game-over ; 5 shot game-over-loop
dancers  | 0 wait PictureState ; 3 shot dancers-beat-1 ; 3.588 shot dancers-beat-2 ; 4.176 shot dancers-beat-3
story-senpai | 0 wait PlayState ; 3.5 shot dialogue-senpai
story-roses  | 0 wait PlayState ; 3.3 shot dialogue-roses
story-thorns | 0 wait PlayState ; 1 shot thorns-intro-red ; 6 shot thorns-intro-figure ; 11.6 shot dialogue-thorns ; 12 key SPACE ; 13.5 key SPACE ; 15 key SPACE ; 16.5 key SPACE ; 22 shot thorns-after-dialogue ; 0 wait GameOverSubstate ; 2 shot thorns-game-over
splash   | 0.26 shot splash-two-pieces ; 0.9 shot splash-logo ; 0 wait TitleState
LIST
)

failed=0
run=0
while IFS= read -r line; do
    [ -z "${line// /}" ] && continue
    [ -n "${TORV_SCREENSHOTS_ONLY:-}" ] && [[ "$line" != *"$TORV_SCREENSHOTS_ONLY"* ]] && continue
    run=$((run + 1))
    start=$(echo "${line%%|*}" | xargs)
    steps=${line#*|}
    tmp=$(mktemp -d /tmp/torv-shots-XXXXXX)
    script="$tmp/script"
    : >"$script"
    last=0
    names=()
    picks=()
    IFS=';' read -ra parts <<<"$steps"
    for part in "${parts[@]}"; do
        read -r at action arg <<<"$part"
        [ -z "${at:-}" ] && continue
        case "$action" in
        shot) echo "$at shot $OUT/$arg.png" >>"$script"; names+=("$arg"); rm -f "$OUT/$arg.png" ;;
        pick)
            i=0
            for t in ${at//,/ }; do
                i=$((i + 1))
                echo "$t shot $tmp/pick-$arg-$i.png" >>"$script"
                at=$t
            done
            picks+=("$arg"); names+=("$arg"); rm -f "$OUT/$arg.png" ;;
        key | wait | pad | click) echo "$at $action $arg" >>"$script" ;;
        *) echo "screenshots: run $run: unknown step \"$part\"" >&2; failed=1 ;;
        esac
        last=$at
    done
    echo "$(awk -v t="$last" 'BEGIN { print t + 0.5 }') quit" >>"$script"

    screen=
    [ "$start" != title ] && screen=$start
    {
        echo "== run $run: start $start, seed $SEED"
        cat "$script"
    } >>"$LOG"
    # The steps are timed on the wall clock while the game's clock falls
    # behind whenever a frame takes longer than its capped step budget, so on
    # a busy machine (a parallel build) the shots would land too early: the
    # run gets a higher priority where that is allowed (nice only warns when
    # it is not, and runs it anyway).
    XDG_DATA_HOME="$tmp/xdg" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        TORV_SCRIPT="$script" TORV_RANDOM_SEED="$SEED" TORV_START_SCREEN="$screen" \
        timeout 120 nice -n -10 xvfb-run -a -s "-screen 0 1280x720x24" "$TORV" >>"$LOG" 2>&1
    rc=$?
    [ "$rc" -eq 0 ] || { echo "screenshots: run $run ($start) exited $rc (see $LOG)" >&2; failed=1; }
    # The candidate that drew the most is the largest file; a blank frame is
    # the smallest.
    for n in "${picks[@]}"; do
        best=$(ls -S "$tmp"/pick-"$n"-*.png 2>/dev/null | head -n 1)
        [ -n "$best" ] && mv "$best" "$OUT/$n.png"
    done
    for n in "${names[@]}"; do
        if [ -f "$OUT/$n.png" ]; then echo "wrote $OUT/$n.png"; else echo "screenshots: $n.png was not written" >&2; failed=1; fi
    done
    rm -rf "$tmp"
done <<<"$RUNS"

echo "log: $LOG"
exit $failed
