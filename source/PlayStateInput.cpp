#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "engine/math/FlxMath.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/util/FlxColor.h"
#include "engine/util/FlxSave.h"
#include "engine/util/NumberText.h"
#include "source/Controls.h"
#include "source/Conductor.h"
#include "source/ConvertScore.h"
#include "source/CoolUtil.h"
#include "source/EtternaFunctions.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Ratings.h"
#include "source/TorvEngineData.h"

namespace game {

namespace {

constexpr std::array<std::string_view, 4> kLaneNames{"left", "down", "up", "right"};
constexpr std::array<std::string_view, 4> kSing{"singLEFT", "singDOWN", "singUP", "singRIGHT"};
constexpr std::array<std::string_view, 4> kSingMiss{"singLEFTmiss", "singDOWNmiss", "singUPmiss", "singRIGHTmiss"};
// Replay recording visits the lanes in this order.
constexpr std::array<int, 4> kRecordOrder{2, 3, 1, 0};
// Offset-test samples closer to the note than this (ms) are taken as exact.
constexpr double kOffsetTestMinSample = 0.03;

constexpr std::array<const char*, PopupPool::kImageCount> kPopupNames{
    "sick", "good", "bad", "shit", "combo", "num0", "num1", "num2", "num3", "num4", "num5", "num6", "num7", "num8", "num9"};

double saveNumber(std::string_view key) {
    const flx::Dynamic* v = TorvEngineData::field(key);
    return v ? v->asFloat() : 0;
}

bool pixelStage() { return PlayState::curStage.rfind("school", 0) == 0; }

std::string_view animName(const flx::FlxSprite* sprite) {
    if (!sprite || !sprite->animation) return {};
    std::optional<std::string_view> name = sprite->animation->get_name();
    return name ? *name : std::string_view{};
}

bool validLane(int lane) { return lane >= 0 && lane < 4; }

// The lane a replay event names; -1 for any other key.
int laneOf(std::string_view key) {
    for (std::size_t i = 0; i < kLaneNames.size(); ++i)
        if (key == kLaneNames[i]) return static_cast<int>(i);
    return -1;
}

int randomInt(int min, int max) { return flx::FlxG::random ? flx::FlxG::random->int_(min, max) : min; }
double randomFloat(double min, double max) { return flx::FlxG::random ? flx::FlxG::random->float_(min, max) : min; }

double steadyNowMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

PopupPool::Image judgementImage(std::string_view rating) {
    if (rating == "sick") return PopupPool::kSick;
    if (rating == "good") return PopupPool::kGood;
    if (rating == "bad") return PopupPool::kBad;
    return PopupPool::kShit;
}

void recordKey(std::vector<ReplayKeyEvent>& list, int lane) {
    // Room for a whole song's events up front: a press must not grow the
    // list in the middle of play.
    if (list.capacity() == list.size()) list.reserve(std::max<std::size_t>(4096, list.size() * 2));
    list.push_back(ReplayKeyEvent{std::string(kLaneNames[static_cast<std::size_t>(lane)]), Conductor::songPosition});
}

}  // namespace

void PlayState::updateAccuracy() {
    totalPlayed += 1;
    accuracy = Ratings::accuracy(totalNotesHit, totalPlayed);
}

bool PlayState::NearlyEquals(double a, double b, double tolerance) {
    return std::abs(flx::FlxMath::roundDecimal(a, 1) - flx::FlxMath::roundDecimal(b, 1)) < tolerance;
}

double PlayState::judgeTime() const { return _judgeAt ? *_judgeAt : Conductor::songPosition; }

bool PlayState::hittable(const Note* n) const {
    if (!n->mustPress) return false;
    if (!_judgeAt || *_judgeAt == Conductor::songPosition) return n->canBeHit && !n->tooLate;
    // The window Note::update applies, taken at the press's own time.
    const double t = *_judgeAt;
    return n->strumTime > t - Conductor::safeZoneOffset && n->strumTime < t + 0.5 * Conductor::safeZoneOffset;
}

void PlayState::gatherHittable() {
    _hittable.clear();
    if (!notes) return;
    notes->forEachAlive([this](Note* n) {
        if (hittable(n)) _hittable.push_back(n);
    });
    // By exact time: a comparison of whole-millisecond differences would not
    // be an ordering (0, 0.6 and 1.2 ms apart), so notes closer than 1 ms
    // are still put in time order. Equal times keep the order of `notes`.
    // An insertion sort: as stable as std::stable_sort, without the
    // temporary buffer that one allocates, and the list is a few notes long.
    for (std::size_t i = 1; i < _hittable.size(); ++i) {
        Note* n = _hittable[i];
        std::size_t j = i;
        for (; j > 0 && n->strumTime < _hittable[j - 1]->strumTime; --j) _hittable[j] = _hittable[j - 1];
        _hittable[j] = n;
    }
}

int PlayState::getKeyPresses(Note* /*note*/) const {
    int count = 0;
    if (notes) {
        for (int i = 0; i < notes->length; ++i) {
            const Note* n = notes->member(i);
            if (n && n->exists && n->alive && hittable(n)) ++count;
        }
    }
    return count == 1 ? 2 : count;
}

// Replay playback. The recorded events stand in for the keys, so that a
// replay played under the frame times it was recorded with judges every note
// exactly as the run did:
// - Presses: every press event from the cursor on whose time is at or before
//   the clock is applied, the events of one time together (one recorded
//   frame's presses share its time, so a chord or a mash arrives as played).
//   Each such group is one press step, judged at its own time: the notes it
//   can hit, its rating and its timing come from the event, not from the
//   frame in which a slower playback happens to apply it.
// - Releases: every release event from its cursor on whose time is at or
//   before the clock, but never in the frame that applied its lane's press
//   (the lane is held for at least that frame, as it was when recorded). A
//   release older than the lane's latest applied press is spent without
//   letting the lane go.
// - A lane is held from its press to its release; the hold pieces go by
//   these held lanes as in live play.
// Both cursors move past what they applied. Once both lists are used up the
// controls are read again.
bool PlayState::playbackKeys(bool (&held)[4], bool (&pressed)[4], bool (&released)[4]) {
    const std::vector<ReplayKeyEvent>& presses = rep->replay.keyPresses;
    const std::vector<ReplayKeyEvent>& releases = rep->replay.keyReleases;
    const auto pressCount = static_cast<int>(presses.size());
    const auto releaseCount = static_cast<int>(releases.size());
    if (repPresses >= pressCount && repReleases >= releaseCount) return false;

    const double now = Conductor::songPosition;
    bool pressedThisFrame[4] = {false, false, false, false};
    for (int lane = 0; lane < 4; ++lane) pressed[lane] = released[lane] = false;

    while (repPresses >= 0 && repPresses < pressCount && presses[static_cast<std::size_t>(repPresses)].time <= now) {
        const double t = presses[static_cast<std::size_t>(repPresses)].time;
        bool group[4] = {false, false, false, false};
        for (; repPresses < pressCount && presses[static_cast<std::size_t>(repPresses)].time == t; ++repPresses) {
            const int lane = laneOf(presses[static_cast<std::size_t>(repPresses)].key);
            if (lane < 0) continue;
            group[lane] = pressed[lane] = pressedThisFrame[lane] = true;
            replayHeld[static_cast<std::size_t>(lane)] = true;
            _replayPressTime[static_cast<std::size_t>(lane)] = t;
        }
        _judgeAt = t;
        pressNotes(group);
        _judgeAt.reset();
    }

    while (repReleases >= 0 && repReleases < releaseCount &&
           releases[static_cast<std::size_t>(repReleases)].time <= now) {
        const ReplayKeyEvent& e = releases[static_cast<std::size_t>(repReleases)];
        const int lane = laneOf(e.key);
        if (lane >= 0) {
            const auto l = static_cast<std::size_t>(lane);
            if (pressedThisFrame[lane] && _replayPressTime[l] <= e.time) break;  // next frame
            if (_replayPressTime[l] <= e.time && replayHeld[l]) {
                replayHeld[l] = false;
                released[lane] = true;
            }
        }
        ++repReleases;
    }

    for (int lane = 0; lane < 4; ++lane) held[lane] = replayHeld[static_cast<std::size_t>(lane)];
    leftHold = held[0];
    downHold = held[1];
    upHold = held[2];
    rightHold = held[3];
    return true;
}

void PlayState::pressNotes(const bool (&pressed)[4]) {
    if (!(pressed[0] || pressed[1] || pressed[2] || pressed[3]) || !boyfriend || boyfriend->stunned || !generatedMusic)
        return;
    // The replay's cursor is its own during playback.
    if (!loadRep) repPresses += 1;
    boyfriend->holdTimer = 0;
    gatherHittable();
    if (_hittable.empty()) return;
    Note* first = _hittable[0];
    if (_hittable.size() == 1) {
        noteCheck(pressed, first);
    } else if (_hittable[0]->strumTime == _hittable[1]->strumTime) {
        // A chord: every note of a pressed lane goes, the rest wait.
        for (Note* n : _hittable)
            if (validLane(n->noteData) && pressed[n->noteData]) goodNoteHit(n);
    } else if (_hittable[0]->noteData == _hittable[1]->noteData) {
        noteCheck(pressed, first);
    } else {
        for (Note* n : _hittable) noteCheck(pressed, n);
    }
    // A hit `first` was already retired by goodNoteHit; retiring is
    // deferred and happens once, so nothing is left to do for it.
}

void PlayState::keyShit() {
    Controls* c = controls();
    // Held, pressed and released by lane: left, down, up, right.
    bool held[4] = {false, false, false, false};
    bool pressed[4] = {false, false, false, false};
    bool released[4] = {false, false, false, false};
    if (c) {
        held[2] = c->UP();
        held[3] = c->RIGHT();
        held[1] = c->DOWN();
        held[0] = c->LEFT();
        pressed[2] = c->UP_P();
        pressed[3] = c->RIGHT_P();
        pressed[1] = c->DOWN_P();
        pressed[0] = c->LEFT_P();
        released[2] = c->UP_R();
        released[3] = c->RIGHT_R();
        released[1] = c->DOWN_R();
        released[0] = c->LEFT_R();
    }
    // A replay's presses are judged inside playbackKeys, each at its own
    // time; nothing is recorded over a replay, so the loaded record stays as
    // it was read.
    const bool playingBack = loadRep && rep && playbackKeys(held, pressed, released);
    if (!loadRep && rep) {
        for (int lane : kRecordOrder)
            if (pressed[lane]) recordKey(rep->replay.keyPresses, lane);
        for (int lane : kRecordOrder)
            if (released[lane]) recordKey(rep->replay.keyReleases, lane);
    }

    const bool anyHeld = held[0] || held[1] || held[2] || held[3];
    if (!playingBack) pressNotes(pressed);

    if (anyHeld && generatedMusic && notes) {
        notes->forEachAlive([&](Note* n) {
            if (n->canBeHit && n->mustPress && n->isSustainNote && validLane(n->noteData) && held[n->noteData])
                goodNoteHit(n);
        });
    }

    if (boyfriend && !anyHeld && boyfriend->holdTimer > Conductor::stepCrochet * 4 * 0.001) {
        std::string_view name = animName(boyfriend.get());
        if (name.starts_with("sing") && !name.ends_with("miss")) boyfriend->playAnim("idle");
    }

    if (playerStrums) {
        const bool pixel = pixelStage();
        playerStrums->forEach([&](flx::FlxSprite* spr) {
            const int lane = spr->ID;
            if (!loadRep && validLane(lane)) {
                if (pressed[lane] && animName(spr) != "confirm") {
                    spr->animation->play("pressed");
                    if (lane == 2) FLX_TRACE("play");
                }
                if (released[lane]) {
                    spr->animation->play("static");
                    repReleases += 1;
                }
            }
            if (animName(spr) == "confirm" && !pixel) {
                spr->centerOffsets();
                spr->offset->x -= 13;
                spr->offset->y -= 13;
            } else {
                spr->centerOffsets();
            }
        });
    }
}

void PlayState::noteCheck(const bool (&pressed)[4], Note* note) {
    if (!note || !validLane(note->noteData) || !pressed[note->noteData]) return;
    for (bool p : pressed)
        if (p) mashing += 1;
    const int keyPresses = getKeyPresses(note);
    if (keyPresses < mashing || mashViolations > 1) {
        if (playerStrums) {
            for (int i = 0; i < 4; ++i)
                if (flx::FlxSprite* spr = playerStrums->member(i)) spr->animation->play("static");
        }
        health -= 0.2;
        FLX_TRACE("mash " + std::to_string(mashing));
    } else {
        mashViolations += 1;
        goodNoteHit(note, keyPresses >= mashing);
    }
    mashing = 0;
}

void PlayState::goodNoteHit(Note* note, bool resetMashViolation) {
    if (!note) return;
    note->rating = Ratings::CalculateRating(std::abs(note->strumTime - judgeTime()));
    if (!note->isSustainNote) {
        if (notesHitArray.capacity() == notesHitArray.size())
            notesHitArray.reserve(std::max<std::size_t>(256, notesHitArray.size() * 2));
        notesHitArray.push_back(steadyNowMs());
    }
    if (resetMashViolation) mashViolations -= 1;
    if (note->wasGoodHit) return;

    if (note->isSustainNote) {
        totalNotesHit += 1;
    } else {
        popUpScore(note);
        combo += 1;
    }

    const int lane = note->noteData;
    if (boyfriend && validLane(lane)) boyfriend->playAnim(kSing[static_cast<std::size_t>(lane)], true);
    if (!loadRep && playerStrums) {
        playerStrums->forEach([lane](flx::FlxSprite* spr) {
            if (spr->ID == lane) spr->animation->play("confirm", true);
        });
    }

    note->wasGoodHit = true;
    if (vocals) vocals->set_volume(1);
    // Marked, not cut out: a pass over `notes` may be running, and the note
    // is destroyed once when the list is compacted.
    note->kill();
    retireNote(note);
    updateAccuracy();
}

void PlayState::noteMiss(int direction, Note* daNote) {
    if (boyfriend && boyfriend->stunned) return;
    health -= 0.04;
    if (combo > 5 && gf && gf->animOffsets.find(std::string_view("sad")) != gf->animOffsets.end())
        gf->playAnim("sad");
    combo = 0;
    misses += 1;
    if (daNote && TorvEngineData::field("accuracyMod") && saveNumber("accuracyMod") == 1)
        totalNotesHit += EtternaFunctions::wife3(std::abs(daNote->strumTime - Conductor::songPosition),
                                                 TorvEngineData::flag("etternaMode") ? 1 : 1.7);
    songScore -= 10;
    if (flx::FlxG::sound) {
        const std::string sound = Paths::soundRandom("missnote", 1, 3);
        flx::FlxG::sound->play(sound, randomFloat(0.1, 0.2));
    }
    if (boyfriend && validLane(direction)) boyfriend->playAnim(kSingMiss[static_cast<std::size_t>(direction)], true);
    updateAccuracy();
}

flx::Ref<flx::FlxSprite> PlayState::makePopup(void* /*self*/, PopupPool::Image image, bool pixel) {
    const std::string prefix = pixel ? "weeb/pixelUI/" : "";
    const std::string suffix = pixel ? "-pixel" : "";
    flx::Ref<flx::FlxSprite> sprite = flx::make<flx::FlxSprite>();
    sprite->loadGraphic(Paths::getPath("images/" + prefix + kPopupNames[image] + suffix + ".png",
                                       platform::AssetType::IMAGE));
    return sprite;
}

void PlayState::onComboFaded(PopupPool::Handle comboHandle) {
    // The screen may have been destroyed while the fade was still queued.
    if (membersAbsent()) return;
    const PopupPool::Handle ratingHandle = popups.partner(comboHandle);
    popups.release(comboHandle, this);
    // Off the screen and no longer shown; the screen keeps the text for the
    // next hit.
    if (currentTimingShown && timeShown >= 20) {
        remove(currentTimingShown.get());
        currentTimingShown = nullptr;
    }
    popups.release(ratingHandle, this);
}

flx::FlxText* PlayState::timingText() {
    // A text destroyed with the screen's members is not brought back.
    if (!_timingText || !_timingText->textField) {
        _timingText = flx::make<flx::FlxText>(0, 0, 0, std::string("0ms"));
        _timingText->set_borderStyle(flx::FlxTextBorderStyle::OUTLINE);
        _timingText->set_borderSize(1);
        _timingText->set_borderColor(flx::FlxColor::BLACK);
        _timingLine.reserve(32);
    }
    return _timingText.get();
}

void PlayState::popUpScore(Note* daNote) {
    if (!daNote) return;
    const double noteDiff = std::abs(judgeTime() - daNote->strumTime);
    if (vocals) vocals->set_volume(1);

    const flx::Dynamic* accuracyMod = TorvEngineData::field("accuracyMod");
    const bool complex = accuracyMod && accuracyMod->asFloat() == 1;
    const bool accurate = accuracyMod && !accuracyMod->isNull() && accuracyMod->asFloat() == 0;
    if (complex) totalNotesHit += EtternaFunctions::wife3(noteDiff, Conductor::timeScale);

    const std::string_view rating = daNote->rating;
    const JudgementEffect effect = Ratings::effectOf(rating);
    if (!effect.gainNeedsRoom || health < 2) health += effect.health;
    if (rating == "sick")
        sicks += 1;
    else if (rating == "good")
        goods += 1;
    else if (rating == "bad")
        bads += 1;
    else if (rating == "shit")
        shits += 1;
    if (effect.countsAsMiss) {
        misses += 1;
        combo = 0;
    }
    if (accurate) totalNotesHit += effect.accurateWeight;
    songScore += static_cast<int>(std::round(static_cast<double>(effect.points)));
    songScoreDef += static_cast<int>(std::round(static_cast<double>(ConvertScore::convertScore(noteDiff))));

    const bool pixel = pixelStage();
    flx::FlxCameraList* hud = popups.cameras(camHUD);
    const double width = flx::FlxG::width;

    // The judgement.
    const PopupPool::Handle ratingHandle = popups.acquire(judgementImage(rating), pixel, &makePopup, this);
    flx::FlxSprite* ratingSpr = popups.get(ratingHandle);
    ratingSpr->screenCenter();
    ratingSpr->y -= 50;
    ratingSpr->x = width * 0.55 - 125;
    if (TorvEngineData::flag("changedHit")) {
        ratingSpr->x = saveNumber("changedHitX");
        ratingSpr->y = saveNumber("changedHitY");
    }
    ratingSpr->acceleration->y = 550;
    ratingSpr->velocity->y -= randomInt(140, 175);
    ratingSpr->velocity->x -= randomInt(0, 10);

    // The timing text: the one on the screen leaves it and comes back as
    // this hit's, put in the state a new text would have. Making a text per
    // hit would cost dozens of allocations (field, formats, bitmap) a hit.
    const double msTiming = CoolUtil::truncateFloat(noteDiff, 3);
    if (currentTimingShown) remove(currentTimingShown.get());
    flx::FlxText* timing = timingText();
    currentTimingShown = timing;
    timeShown = 0;
    timing->setPosition(0, 0);
    timing->velocity->set(0, 0);
    timing->acceleration->set(0, 0);
    if (rating == "sick")
        timing->set_color(flx::FlxColor::CYAN);
    else if (rating == "good")
        timing->set_color(flx::FlxColor::GREEN);
    else
        timing->set_color(flx::FlxColor::RED);
    timing->set_borderStyle(flx::FlxTextBorderStyle::OUTLINE);
    timing->set_borderSize(1);
    timing->set_borderColor(flx::FlxColor::BLACK);
    char number[40];
    const int length = flx::numberToText(msTiming, number, sizeof number);
    _timingLine.assign(number, length > 0 ? static_cast<std::size_t>(length) : 0);
    _timingLine += "ms";
    timing->set_text(_timingLine);
    if (timing->get_size() != 20) timing->set_size(20);
    timing->set_alpha(1);

    // The signed mean of every sample, on top of the offset already in the
    // notes: early presses pull it down, and a second test refines the first.
    if (offsetTesting) {
        const double sample = judgeTime() - daNote->strumTime;
        if (std::abs(sample) >= kOffsetTestMinSample) {
            hits.push_back(sample);
            double total = 0;
            for (double h : hits) total += h;
            offsetTest = CoolUtil::truncateFloat(testStartOffset + total / static_cast<double>(hits.size()), 2);
        }
    }

    add(currentTimingShown);

    // The combo sprite is never shown; its fade times the clean-up.
    const PopupPool::Handle comboHandle = popups.acquire(PopupPool::kCombo, pixel, &makePopup, this);
    flx::FlxSprite* comboSpr = popups.get(comboHandle);
    comboSpr->screenCenter();
    comboSpr->x = ratingSpr->x;
    comboSpr->y = ratingSpr->y + 100;
    comboSpr->acceleration->y = 600;
    comboSpr->velocity->y -= 150;
    timing->screenCenter();
    timing->x = comboSpr->x + 100;
    timing->y = ratingSpr->y + 100;
    timing->acceleration->y = 600;
    timing->velocity->y -= 150;
    comboSpr->velocity->x += randomInt(1, 10);
    timing->velocity->x += comboSpr->velocity->x;

    add(flx::Ref<flx::FlxBasic>(ratingSpr));
    if (pixel) {
        ratingSpr->setGraphicSize(static_cast<int>(ratingSpr->width * daPixelZoom * 0.7));
        comboSpr->setGraphicSize(static_cast<int>(comboSpr->width * daPixelZoom * 0.7));
    } else {
        ratingSpr->setGraphicSize(static_cast<int>(ratingSpr->width * 0.7));
        ratingSpr->antialiasing = true;
        comboSpr->setGraphicSize(static_cast<int>(comboSpr->width * 0.7));
        comboSpr->antialiasing = true;
    }
    timing->updateHitbox();
    comboSpr->updateHitbox();
    ratingSpr->updateHitbox();
    timing->set_cameras(hud);
    comboSpr->set_cameras(hud);
    ratingSpr->set_cameras(hud);

    // The combo digits, at least three of them once the combo has two.
    char digits[16];
    int count = std::snprintf(digits, sizeof digits, "%d", combo);
    if (count < 0) count = 0;
    if (count == 2) {
        digits[2] = digits[1];
        digits[1] = digits[0];
        digits[0] = '0';
        count = 3;
    }
    const bool showDigits = combo >= 10 || combo == 0;
    for (int k = 0; k < count; ++k) {
        const int digit = digits[k] >= '0' && digits[k] <= '9' ? digits[k] - '0' : 0;
        const PopupPool::Handle h = popups.acquire(static_cast<PopupPool::Image>(PopupPool::kNum0 + digit), pixel,
                                                   &makePopup, this);
        flx::FlxSprite* num = popups.get(h);
        num->screenCenter();
        num->x = ratingSpr->x + 43 * k - 50;
        num->y = ratingSpr->y + 100;
        num->set_cameras(hud);
        if (pixel) {
            num->setGraphicSize(static_cast<int>(num->width * daPixelZoom));
        } else {
            num->antialiasing = true;
            num->setGraphicSize(static_cast<int>(num->width * 0.5));
        }
        num->updateHitbox();
        num->acceleration->y = randomInt(200, 300);
        num->velocity->y -= randomInt(140, 160);
        num->velocity->x = randomFloat(-5, 5);
        if (showDigits) add(flx::Ref<flx::FlxBasic>(num));

        flx::TweenOptions options;
        options.startDelay = Conductor::crochet * 0.002;
        options.onComplete = [this, h](flx::FlxTween*) {
            if (!membersAbsent()) popups.release(h, this);
        };
        popups.setFade(h, flx::FlxTween::tween(num, {{"alpha", 0}}, 0.2, options));
    }

    {
        flx::TweenOptions options;
        options.startDelay = Conductor::crochet * 0.001;
        options.onUpdate = [this](flx::FlxTween*) {
            if (membersAbsent() || !currentTimingShown) return;
            currentTimingShown->set_alpha(currentTimingShown->alpha - 0.02);
            timeShown += 1;
        };
        popups.setFade(ratingHandle, flx::FlxTween::tween(ratingSpr, {{"alpha", 0}}, 0.2, options));
    }
    {
        flx::TweenOptions options;
        options.startDelay = Conductor::crochet * 0.001;
        options.onComplete = [this, comboHandle](flx::FlxTween*) { onComboFaded(comboHandle); };
        popups.setPartner(comboHandle, ratingHandle);
        popups.setFade(comboHandle, flx::FlxTween::tween(comboSpr, {{"alpha", 0}}, 0.2, options));
    }
}

}  // namespace game
