/*
 * Runs one frame of the play screen. The script and the step events come first, then the score
 * line, keys, icons, song clock, camera and death check, and last the notes.
 * Conductor::songPosition, in milliseconds, drives the notes: spawnNotes brings them in by it and
 * updateNote works out their height from it, so the clock is advanced before both. A note that
 * leaves play is marked by retireNote and taken out of the group by compactNotes, never in the
 * middle of the pass over the notes.
 */
#include "source/PlayState.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/FlxG.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/FlxKey.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "engine/math/FlxMath.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxEase.h"
#include "engine/tweens/FlxTween.h"
#include "engine/util/FlxSave.h"
#include "engine/util/NumberText.h"
#include "source/ChartingState.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/DiscordClient.h"
#include "source/GameOverSubstate.h"
#include "source/PauseSubState.h"
#include "source/RarePauseState.h"
#include "source/Ratings.h"
#include "source/TorvEngineData.h"

namespace game {

namespace {

// Hits older than this are forgotten. The window is two seconds, which is why half the count is
// the number of notes per second.
constexpr double kNpsWindowMs = 2000;
// A note enters play this long before its time to be hit.
constexpr double kSpawnLeadMs = 1500;
// Pixels per millisecond at scroll speed 1.
constexpr double kNoteSpeed = 0.45;
// How far below the strum line a downscroll note counts as passed.
constexpr double kDownscrollPassLine = 106;
constexpr double kPassedNoteHealth = 0.075;
constexpr int kIconWidth = 150;
// How far each icon reaches over the point where the two health colours meet.
constexpr double kIconOffset = 26;
// The share of the distance to the resting zoom that is left after a frame.
constexpr double kZoomEase = 0.95;

constexpr std::array<std::string_view, 4> kSing{"singLEFT", "singDOWN", "singUP", "singRIGHT"};
constexpr std::array<std::string_view, 4> kSingAlt{"singLEFT-alt", "singDOWN-alt", "singUP-alt", "singRIGHT-alt"};

bool justPressed(int key) {
    flx::FlxKeyboard* keys = flx::FlxG::keys;
    return keys && keys->checkStatus(key, flx::FlxInputState::JUST_PRESSED);
}

bool animIs(flx::FlxSprite* sprite, std::string_view name) {
    if (!sprite || !sprite->animation) return false;
    std::optional<std::string_view> current = sprite->animation->get_name();
    return current && *current == name;
}

void appendInt(std::string& out, long long value) {
    // Room for any 64-bit value: the longest has 20 characters, sign included.
    char buf[24];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

void appendNumber(std::string& out, double value) {
    char buf[40];
    int n = flx::numberToText(value, buf, static_cast<int>(sizeof buf));
    if (n > 0) out.append(buf, static_cast<std::size_t>(n));
}

// Only differences between these times are used, so a steady clock serves and changes to the
// system time do not matter. The times in notesHitArray have to come from the same clock.
double steadyNowMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A cheer is due when the beat is in range and beat % modulo equals remainder. "Bopeebo" with 8
// and 7 and a range of 6 to 129 cheers on beats 7, 15, 23 and so on up to 127.
struct CheerRule {
    std::string_view song;
    // Whether the beat lies inside the song's cheering range.
    bool (*inRange)(int beat);
    int modulo;
    int remainder;
};

const std::array<CheerRule, 5> kCheers{{
    {"Philly", [](int b) { return b < 250 && b != 184 && b != 216; }, 16, 8},
    {"Bopeebo", [](int b) { return b >= 6 && b <= 129; }, 8, 7},
    {"Blammed", [](int b) { return b >= 31 && b <= 189 && !(b >= 90 && b <= 128); }, 4, 2},
    {"Cocoa", [](int b) { return b < 65 || (b >= 131 && b <= 144); }, 16, 15},
    {"Eggnog", [](int b) { return b >= 11 && b <= 219 && b != 111; }, 8, 7},
}};

}  // namespace

void PlayState::update(double elapsed) {
    // The per-song script's hand-off: its globals, "update", and what it
    // set for the cameras, the HUD and the strum lines.
    if (executeModchart && lua && songStarted) scriptFrame(elapsed);

    // Notes per second: pruned only on refresh frames.
    if (std::optional<double> cap = TorvEngineData::fpsCap(); !cap || static_cast<double>(currentFrames) != *cap) {
        ++currentFrames;
    } else {
        // Reached when as many frames have been counted as the cap allows: with a cap of 120,
        // about once a second at full speed. Without a cap this branch is not taken.
        const double now = steadyNowMs();
        notesHitArray.erase(std::remove_if(notesHitArray.begin(), notesHitArray.end(),
                                           [now](double t) { return t + kNpsWindowMs < now; }),
                            notesHitArray.end());
        // 13 hits within the window give 6.5, shown as 6.
        nps = static_cast<int>(std::floor(0.5 * static_cast<double>(notesHitArray.size())));
        currentFrames = 0;
    }

    // NINE switches the player's icon between "bf-old" and the chart's own. The second test is
    // repeated so that without a chart the old icon stays instead of being started again.
    if (justPressed(flx::FlxKey::NINE) && iconP1 && iconP1->animation) {
        if (animIs(iconP1.get(), "bf-old") && SONG)
            iconP1->animation->play(std::string_view(SONG->player1));
        else if (!animIs(iconP1.get(), "bf-old"))
            iconP1->animation->play(std::string_view("bf-old"));
    }

    stageFrame(elapsed);

    // A resync in this frame's step event has already set the clock to the
    // music's time, which includes this frame: advancing it again would put
    // the clock one frame ahead for the rest of the song.
    const int resyncsBefore = resyncCount;
    MusicBeatState::update(elapsed);
    const bool resynced = resyncCount != resyncsBefore;

    buildScoreLine();
    if (scoreTxt) scoreTxt->set_text(_scoreLine);

    // ENTER, or START on any pad: a player holding only a pad can pause too.
    const bool pauseKey = justPressed(flx::FlxKey::ENTER) ||
                          (flx::FlxG::gamepads && flx::FlxG::gamepads->anyJustPressed(flx::FlxGamepadInputID::START));
    // Pausing needs a countdown under way and canPause, which endSong clears.
    if (pauseKey && startedCountdown && canPause) {
        persistentUpdate = false;
        persistentDraw = true;
        // Set before openSubState, which freezes the music, vocals and countdown only if it finds
        // paused set. The screen stays drawn but no longer updates underneath.
        paused = true;
        // A roll below 0.1 out of 100 is one pause in a thousand. Without a random source the roll
        // is 100, which gives the ordinary pause screen.
        const double roll = flx::FlxG::random ? flx::FlxG::random->float_(0, 100) : 100;
        if (roll < 0.1) {
            flx::FlxG::switchState(flx::make<RarePauseState>());
        } else {
            double px = 0, py = 0;
            if (boyfriend) {
                // The point comes from a pool, so its values are copied before put gives it back
                // for reuse.
                flx::FlxPoint* p = boyfriend->getScreenPosition();
                px = p->x;
                py = p->y;
                p->put();
            }
            openSubState(flx::make<PauseSubState>(px, py));
        }
    }

    if (justPressed(flx::FlxKey::SEVEN)) {
        DiscordClient::changePresence("Chart Editor", std::nullopt, std::nullopt, true);
        flx::FlxG::switchState(flx::make<ChartingState>());
        closeLua();
    }

    if (iconP1 && iconP2 && healthBar) {
        for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
            // Half the extra width goes each frame, cut to whole pixels: 180 becomes 165, then
            // 157, then 153.
            icon->setGraphicSize(static_cast<int>(std::trunc(kIconWidth + 0.5 * (icon->width - kIconWidth))));
            icon->updateHitbox();
        }
        const double percent = healthBar->get_percent();
        // The bar fills from the right, so the percentage is turned round: at 75 percent of a bar
        // 600 wide the colours meet 150 pixels from its left end. The player's icon starts 26
        // pixels before that point and the opponent's ends 26 pixels after it.
        const double along = flx::FlxMath::remapToRange(percent, 0, 100, 100, 0);
        const double barX = healthBar->x + healthBar->width * along / 100;
        iconP1->x = barX - kIconOffset;
        iconP2->x = barX - (iconP2->width - kIconOffset);
        if (health > 2) health = 2;
        // Frame 1 is the losing face: the player's below 20 percent, the opponent's above 80.
        for (auto [icon, losing] : {std::pair{iconP1.get(), percent < 20}, std::pair{iconP2.get(), percent > 80}}) {
            if (icon->animation && icon->animation->get_curAnim())
                icon->animation->get_curAnim()->set_curFrame(losing ? 1 : 0);
        }
    } else if (health > 2) {
        // The upper limit of 2 holds even when the bar or an icon is absent.
        health = 2;
    }

    if (startingSong) {
        if (startedCountdown) {
            Conductor::songPosition += elapsed * 1000;
            // While the clock is below 0 the song waits; startSong then clears startingSong, and
            // from the next frame the other branch runs.
            if (Conductor::songPosition >= 0) startSong();
        }
    } else {
        if (!resynced) Conductor::songPosition += elapsed * 1000;
        songPositionBar = Conductor::songPosition;
    }

    const Section* section = nullptr;
    if (SONG) {
        // A section is 16 steps long, so step 37 lies in section 2. Past the last section the
        // pointer stays null, and the camera target is left where it is.
        const int index = curStep / 16;
        if (index >= 0 && static_cast<std::size_t>(index) < SONG->notes.size())
            section = &SONG->notes[static_cast<std::size_t>(index)];
    }
    if (generatedMusic && section) followSection(*section);

    flx::FlxCamera* gameCam = camGame ? camGame.get() : flx::FlxG::camera;
    if (camZooming) {
        // With a resting zoom of 0.9, a camera at 1.0 goes to 0.995 in this frame and on from
        // there. The HUD camera settles at 1 in the same way.
        if (gameCam) gameCam->set_zoom(flx::FlxMath::lerp(defaultCamZoom, gameCam->zoom, kZoomEase));
        if (camHUD) camHUD->set_zoom(flx::FlxMath::lerp(1, camHUD->zoom, kZoomEase));
    }

    // These run on every frame of the beat, which does no harm because they set fixed values.
    if (curSong == "Fresh") {
        switch (curBeat) {
            case 16:
                camZooming = true;
                gfSpeed = 2;
                break;
            case 48: gfSpeed = 1; break;
            case 80: gfSpeed = 2; break;
            case 112: gfSpeed = 1; break;
            default: break;
        }
    }
    // Repeated on each frame of the three beats, so a volume raised in between is brought down
    // again.
    if (curSong == "Bopeebo" && curBeat >= 128 && curBeat <= 130 && vocals) vocals->set_volume(0);

    if (health <= 0) {
        double px = 0, py = 0;
        if (boyfriend) {
            boyfriend->stunned = true;
            flx::FlxPoint* p = boyfriend->getScreenPosition();
            px = p->x;
            py = p->y;
            p->put();
        }
        persistentUpdate = false;
        persistentDraw = false;
        // As with a pause, this has to be set before openSubState. Drawing is switched off too, so
        // the game over screen does not show on top of the stage.
        paused = true;
        if (vocals) vocals->stop();
        if (flx::FlxG::sound && flx::FlxG::sound->music) flx::FlxG::sound->music->stop();
        openSubState(flx::make<GameOverSubstate>(px, py));
        // Comes after openSubState, which has just published its "PAUSED on" text; in the other
        // order that text would remain.
        DiscordClient::changePresence(presenceDetails("GAME OVER --"), presenceScore(true), iconRPC);
    }

    spawnNotes();

    if (generatedMusic && notes) {
        const flx::Dynamic* scrollSpeed = TorvEngineData::field("scrollSpeed");
        double speed = scrollSpeed ? scrollSpeed->asFloat() : 1;
        // A setting of 1, or none, means the chart's own speed. A chart of speed 2.4 plays at 2.4
        // with the setting at 1, and at 1.8 with the setting at 1.8.
        if (speed == 1) speed = SONG ? SONG->speed : 1;
        speed = flx::FlxMath::roundDecimal(speed, 2);
        const bool downscroll = TorvEngineData::flag("downscroll");

        // Indices stay valid through the pass: a note leaving play is only
        // marked, and the group is compacted once the pass is over.
        _inNotePass = true;
        const int count = notes->length;
        for (int i = 0; i < count; ++i) {
            Note* note = notes->member(i);
            // Retiring a note kills it, which clears both flags, so a note already taken out of
            // play is not handled again.
            if (note && note->exists && note->alive) updateNote(note, speed, downscroll, section);
        }
        _inNotePass = false;
        compactNotes();
    }

    if (!inCutscene) keyShit();
    // Takes out notes that the key handling may have retired after the pass, so they are gone
    // within the same frame.
    compactNotes();
}

// Refills the same string each frame, so its storage is reused. An offset test shows its
// suggestion alone, and with the accuracy display off the line ends after the score.
void PlayState::buildScoreLine() {
    std::string& out = _scoreLine;
    out.clear();
    if (offsetTesting) {
        out += "Suggested Offset: ";
        appendNumber(out, offsetTest);
        return;
    }
    if (TorvEngineData::flag("npsDisplay")) {
        out += "NPS: ";
        appendInt(out, nps);
        out += " | ";
    }
    out += "Score:";
    appendInt(out, songScore);
    if (!TorvEngineData::flag("accuracyDisplay")) return;
    if (Conductor::safeFrames != 10) {
        out += " (";
        appendInt(out, songScoreDef);
        out += ')';
    }
    out += " | Combo Breaks:";
    appendInt(out, misses);
    out += " | Accuracy:";
    appendNumber(out, CoolUtil::truncateFloat(accuracy, 2));
    out += "% | ";
    out += Ratings::generateRanking(misses, goods, bads, shits, accuracy);
}

void PlayState::followSection(const Section& section) {
    // She cheers only out of a dance or idle animation, so another animation is not cut short.
    if (allowedToHeadbang && gf &&
        (animIs(gf.get(), "danceLeft") || animIs(gf.get(), "danceRight") || animIs(gf.get(), "idle"))) {
        for (const CheerRule& rule : kCheers) {
            if (curSong != rule.song || !rule.inRange(curBeat)) continue;
            if (curBeat % rule.modulo == rule.remainder) {
                // A beat lasts many frames, and the flag keeps one beat to one cheer. It is
                // cleared on another beat of the range once she is dancing again.
                if (!triggeredAlready) {
                    gf->playAnim("cheer");
                    triggeredAlready = true;
                }
            } else {
                triggeredAlready = false;
            }
        }
    }

    if (!camFollow) return;
    // The script's follow offsets, whole pixels; 0 without a script.
    double offsetX = 0, offsetY = 0;
    scriptFollowOffsets(offsetX, offsetY);
    const bool tutorial = SONG && CoolUtil::equalsLowerCase(SONG->song, "tutorial");

    if (dad && !section.mustHitSection) {
        flx::FlxPoint* mid = dad->getMidpoint();
        const double mx = mid->x, my = mid->y;
        mid->put();
        // Compares x alone: with a midpoint of 400 the target belongs at 550, and while it is
        // there nothing is done. A script offset or a case below that moves x makes the test hold
        // again, and the target is set afresh.
        if (camFollow->x != mx + 150) {
            camFollow->setPosition(mx + 150 + offsetX, my - 100 + offsetY);
            // These cases assign from the midpoint, so the script's offset does not apply to the
            // axes they set.
            const std::string& who = dad->curCharacter;
            if (who == "mom") {
                camFollow->y = my;
            } else if (who == "senpai" || who == "senpai-angry") {
                camFollow->y = my - 430;
                camFollow->x = mx - 100;
            }
            if (who == "mom" && vocals) vocals->set_volume(1);
            if (tutorial) tweenCamIn();
        }
    }

    if (boyfriend && section.mustHitSection) {
        flx::FlxPoint* mid = boyfriend->getMidpoint();
        const double mx = mid->x, my = mid->y;
        mid->put();
        // The same test for the player's side, 100 to the left of the midpoint instead of 150 to
        // the right. The stage cases below again replace the offset on the axes they set.
        if (camFollow->x != mx - 100) {
            camFollow->setPosition(mx - 100 + offsetX, my - 100 + offsetY);
            if (curStage == "limo") {
                camFollow->x = mx - 300;
            } else if (curStage == "mall") {
                camFollow->y = my - 200;
            } else if (curStage == "school" || curStage == "schoolEvil") {
                camFollow->x = mx - 200;
                camFollow->y = my - 200;
            }
            if (tutorial) {
                if (flx::FlxCamera* cam = camGame ? camGame.get() : flx::FlxG::camera) {
                    // The tween outlives this call, so its callback holds a counted reference that
                    // keeps the camera alive. Four steps are one beat: at 150 ms a step the zoom
                    // takes 0.6 seconds.
                    flx::Ref<flx::FlxCamera> held(cam);
                    flx::TweenOptions options;
                    options.ease = flx::FlxEase::elasticInOut;
                    flx::FlxTween::num(cam->zoom, 1, Conductor::stepCrochet * 4 / 1000, &options,
                                       [held](double v) { held->set_zoom(v); });
                }
            }
        }
    }
}

// Stops at the first note that is not yet due, so unspawnNotes has to be sorted by strumTime. With
// the clock at 10000 it lets in notes timed before 11500. Entries are passed by index, not erased.
void PlayState::spawnNotes() {
    if (!notes) return;
    // Every note that is due enters now, in chart order, so a dense chord
    // with its hold pieces never trails behind the clock.
    while (unspawnIndex < unspawnNotes.size() &&
           unspawnNotes[unspawnIndex]->strumTime - Conductor::songPosition < kSpawnLeadMs) {
        // Appended, never dropped into an empty slot, so play order stays
        // chart order.
        notes->insert(notes->length, unspawnNotes[unspawnIndex]);
        ++unspawnIndex;
    }
}

// An opponent's note that has been hit makes the opponent sing and leaves at once. Other notes are
// placed by the clock, lined up with their arrow and, on the player's side, checked for having
// gone by. The height test at the top still sees the previous frame's y.
void PlayState::updateNote(Note* note, double speed, bool downscroll, const Section* section) {
    if (note->y > flx::FlxG::height) {
        note->active = false;
        note->set_visible(false);
    } else {
        note->set_visible(true);
        note->active = true;
    }

    // Lanes 0 to 3 index the singing animations and the arrows; a note of a higher lane gets
    // neither.
    const int lane = std::abs(note->noteData);
    if (!note->mustPress && note->wasGoodHit) {
        if (!SONG || SONG->song != "Tutorial") camZooming = true;
        const bool alt = section && section->altAnim;
        if (dad && lane >= 0 && lane < 4) {
            dad->playAnim(alt ? kSingAlt[static_cast<std::size_t>(lane)] : kSing[static_cast<std::size_t>(lane)], true);
        }
        if (dad) dad->holdTimer = 0;
        if (SONG && SONG->needsVoices && vocals) vocals->set_volume(1);
        note->active = false;
        retireNote(note);
        return;
    }

    const double d = Conductor::songPosition - note->strumTime;
    const double line = strumLine ? strumLine->y : 0;
    // The note meets the line when the clock equals its strumTime. At speed 2 and 1000 ms early, d
    // is -1000, which puts it 900 pixels below the line, or 900 above it in downscroll.
    note->y = downscroll ? line + d * kNoteSpeed * speed : line - d * kNoteSpeed * speed;

    // A note the script has moved keeps its own x, angle and alpha. For the opponent the lane
    // indexes strumLineNotes directly, so that group's first four members have to be the
    // opponent's arrows.
    if (!note->modifiedByLua && lane < 4) {
        flx::FlxTypedGroup<flx::FlxSprite>* strums = note->mustPress ? playerStrums.get() : strumLineNotes.get();
        flx::FlxSprite* arrow = strums ? strums->member(lane) : nullptr;
        if (arrow) {
            note->set_visible(arrow->visible);
            note->x = arrow->x;
            // A hold piece is not turned with the arrow, so the trail stays upright.
            if (!note->isSustainNote) note->angle = arrow->angle;
            note->set_alpha(arrow->alpha);
        }
    }

    if (note->isSustainNote) note->x += note->width / 2 + 17;

    // Upward, a note has passed when it is wholly above the screen: one 110 high at y below -110.
    // Opponent's notes are left alone here, as they leave through the branch above.
    const bool passed = downscroll ? note->y >= line + kDownscrollPassLine : note->y < -note->height;
    if (!passed || !note->mustPress) return;
    // A hold piece that was hit costs nothing when it scrolls off; any other note takes health and
    // mutes the vocals.
    if (!(note->isSustainNote && note->wasGoodHit)) {
        health -= kPassedNoteHealth;
        if (vocals) vocals->set_volume(0);
        if (theFunne) noteMiss(note->noteData, note);
    }
    note->active = false;
    note->set_visible(false);
    retireNote(note);
}

// Kills the note now and holds a reference to it until compactNotes. The search keeps a note from
// being listed, and so destroyed, twice.
void PlayState::retireNote(Note* note) {
    if (!note) return;
    for (const flx::Ref<Note>& r : _retiredNotes)
        if (r.get() == note) return;
    if (_retiredNotes.capacity() == 0) _retiredNotes.reserve(64);
    note->kill();
    _retiredNotes.emplace_back(note);
}

// Does nothing during the note pass, where shifting members would upset the running index.
// Otherwise the notes leave the group first and are destroyed last, so the group never holds a
// destroyed note.
void PlayState::compactNotes() {
    if (_inNotePass || _retiredNotes.empty()) return;
    if (notes && !notes->membersAbsent()) {
        for (const flx::Ref<Note>& r : _retiredNotes) notes->remove(r.get());
        // Drop the emptied slots, keeping the order of the rest.
        std::vector<flx::Ref<flx::FlxBasic>>& m = notes->members;
        m.erase(std::remove_if(m.begin(), m.end(), [](const flx::Ref<flx::FlxBasic>& b) { return !b; }), m.end());
        // The slots were erased directly in the member list, so the group's length has to be
        // brought into line by hand.
        notes->length = static_cast<int>(m.size());
    }
    for (const flx::Ref<Note>& r : _retiredNotes) r->destroy();
    _retiredNotes.clear();
}

}  // namespace game
