#include "source/PlayState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/FlxG.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxEase.h"
#include "engine/tweens/FlxTween.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/DiscordClient.h"

namespace game {

namespace {

constexpr double kResyncMs = 20;
constexpr double kZoomLimit = 1.35;
constexpr double kGameZoomBump = 0.015;
constexpr double kHudZoomBump = 0.03;
constexpr int kIconBounce = 30;

// A y that sorts last in a largest-first order: an empty slot or a NaN
// would otherwise break the strict ordering the sort relies on.
double sortY(const flx::Ref<flx::FlxBasic>& b) {
    const auto* object = static_cast<const flx::FlxObject*>(b.get());
    if (!object || std::isnan(object->y)) return -std::numeric_limits<double>::infinity();
    return object->y;
}

}  // namespace

void PlayState::stepHit() {
    MusicBeatState::stepHit();

    // Once the song has ended (canPause goes false there) its music is
    // stopped, and a resync would start the instrumental again from 0.
    flx::FlxSound* music = canPause && flx::FlxG::sound ? flx::FlxG::sound->music.get() : nullptr;
    if (music) {
        const double t = music->get_time();
        if (t > Conductor::songPosition + kResyncMs || t < Conductor::songPosition - kResyncMs) resyncVocals();
    }

    if (executeModchart && lua) scriptCount("curStep", "stepHit", curStep);

    if (SONG && CoolUtil::equalsLowerCase(SONG->song, "zuvirod") && dad) {
        switch (curStep) {
            case 262:
            case 902:
            case 1862:
            case 2392:
                if (dad->animation) dad->animation->play(std::string_view("coolguy"));
                break;
            case 2176: {
                // The old opponent leaves the screen but stays owned: objects
                // that still point at it (tweens, the camera) outlive this step.
                flx::Ref<Character> old = dad;
                remove(old.get(), true);
                retiredCharacters.push_back(old);
                flx::Ref<Character> ghost = flx::make<Character>(old->x, old->y, "vantorghosty");
                insert(length, ghost);
                dad = ghost;
                break;
            }
            default: break;
        }
    }

    if (flx::FlxG::sound && flx::FlxG::sound->music) songLength = flx::FlxG::sound->music->get_length();
    // Sent on every step: the texts are rebuilt in their own storage.
    buildPresenceDetails(_stepPresenceDetails, detailsText);
    buildPresenceScore(_stepPresenceState, false);
    DiscordClient::changePresence(_stepPresenceDetails, _stepPresenceState, iconRPC, true,
                                  songLength - Conductor::songPosition);
}

void PlayState::beatHit() {
    MusicBeatState::beatHit();

    if (generatedMusic && notes && !notes->membersAbsent()) {
        std::sort(notes->members.begin(), notes->members.end(),
                  [](const flx::Ref<flx::FlxBasic>& a, const flx::Ref<flx::FlxBasic>& b) {
                      return sortY(a) > sortY(b);
                  });
    }

    if (executeModchart && lua) scriptCount("curBeat", "beatHit", curBeat);

    if (SONG && curStep >= 0) {
        const std::size_t index = static_cast<std::size_t>(curStep / 16);
        if (index < SONG->notes.size()) {
            const Section& section = SONG->notes[index];
            if (section.changeBPM) Conductor::changeBPM(static_cast<int>(std::trunc(section.bpm)));
            if (section.mustHitSection && dad) dad->dance();
        }
    }

    if (wiggleShit) wiggleShit->update(Conductor::crochet);

    flx::FlxCamera* gameCam = camGame ? camGame.get() : flx::FlxG::camera;
    auto bump = [&] {
        if (!gameCam || gameCam->zoom >= kZoomLimit) return;
        gameCam->set_zoom(gameCam->zoom + kGameZoomBump);
        if (camHUD) camHUD->set_zoom(camHUD->zoom + kHudZoomBump);
    };
    if (CoolUtil::equalsLowerCase(curSong, "milf") && curBeat >= 168 && curBeat <= 199 && camZooming) bump();
    if (camZooming && curBeat % 4 == 0) bump();

    for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
        if (!icon) continue;
        icon->setGraphicSize(static_cast<int>(std::trunc(icon->width + kIconBounce)));
        icon->updateHitbox();
    }

    // gfSpeed is 1 or 2; anything below 1 would divide by zero.
    if (gf && gfSpeed > 0 && curBeat % gfSpeed == 0) gf->dance();

    if (boyfriend) {
        std::optional<std::string_view> name =
            boyfriend->animation ? boyfriend->animation->get_name() : std::nullopt;
        if (!name || name->rfind("sing", 0) != 0) boyfriend->playAnim("idle");
        if (curSong == "Bopeebo" && curBeat % 8 == 7) boyfriend->playAnim("hey", true);
    }

    if (SONG && SONG->song == "Tutorial" && dad && dad->curCharacter == "gf" && curBeat % 16 == 15 &&
        curBeat > 16 && curBeat < 48) {
        if (boyfriend) boyfriend->playAnim("hey", true);
        dad->playAnim("cheer", true);
    }

    stageBeat();
}

void PlayState::tweenCamIn() {
    flx::FlxCamera* cam = camGame ? camGame.get() : flx::FlxG::camera;
    if (!cam) return;
    // The camera has no reflected zoom, so the tween drives it through a
    // number; every call starts its own tween, as the beat logic expects.
    flx::Ref<flx::FlxCamera> held(cam);
    flx::TweenOptions options;
    options.ease = flx::FlxEase::elasticInOut;
    flx::FlxTween::num(cam->zoom, 1.3, Conductor::stepCrochet * 4 / 1000, &options,
                       [held](double v) { held->set_zoom(v); });
}

}  // namespace game
