#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FlxG.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxEase.h"
#include "engine/tweens/FlxTween.h"
#include "engine/util/FlxTimer.h"
#include "source/Conductor.h"
#include "source/Paths.h"
#include "source/PlayState.h"

namespace game {

namespace {

struct IntroSet {
    std::string_view key;
    std::array<const char*, 3> images;
};

constexpr std::array<IntroSet, 3> kIntroSets{{
    {"default", {"ready", "set", "go"}},
    {"school", {"weeb/pixelUI/ready-pixel", "weeb/pixelUI/set-pixel", "weeb/pixelUI/date-pixel"}},
    {"schoolEvil", {"weeb/pixelUI/ready-pixel", "weeb/pixelUI/set-pixel", "weeb/pixelUI/date-pixel"}},
}};

constexpr std::array<const char*, 4> kIntroSounds{"intro3", "intro2", "intro1", "introGo"};

}  // namespace

void PlayState::startCountdown() {
    inCutscene = false;
    generateStaticArrows(0);
    generateStaticArrows(1);
    // The song's script starts once both strum lines exist and before the
    // countdown's first tick.
    if (executeModchart) openScript();
    startedCountdown = true;
    Conductor::songPosition = 0 - Conductor::crochet * 5;

    // The timer calls a copy of its handler, so the step is shared rather
    // than kept in the handler's own state.
    auto step = std::make_shared<int>(0);
    startTimer = flx::make<flx::FlxTimer>();
    startTimer->start(
        Conductor::crochet / 1000,
        [this, step](flx::FlxTimer*) {
            countdownTick(*step);
            ++*step;
        },
        5);
}

void PlayState::countdownTick(int step) {
    if (dad) dad->dance();
    if (gf) gf->dance();
    if (boyfriend) boyfriend->playAnim("idle");

    const IntroSet* set = &kIntroSets[0];
    std::string_view suffix;
    for (const IntroSet& candidate : kIntroSets) {
        if (candidate.key == curStage) {
            set = &candidate;
            suffix = "-pixel";
        }
    }
    if (step < 0 || step > 3) return;

    if (step >= 1) {
        auto sprite = flx::make<flx::FlxSprite>(0, 0);
        sprite->loadGraphic(Paths::image(set->images[static_cast<std::size_t>(step - 1)]));
        sprite->scrollFactor->set(0, 0);
        if (step == 1) sprite->updateHitbox();
        if (curStage.starts_with("school")) sprite->setGraphicSize(static_cast<int>(sprite->width * daPixelZoom));
        if (step == 3) sprite->updateHitbox();
        sprite->screenCenter();
        add(sprite);
        sprite->y += 100;

        flx::TweenOptions options;
        options.ease = flx::FlxEase::cubeInOut;
        // The faded image leaves the member list before it is destroyed, so a
        // long song does not walk a trail of dead sprites every frame.
        options.onComplete = [this, sprite](flx::FlxTween*) {
            remove(sprite.get());
            sprite->destroy();
        };
        flx::FlxTween::tween(sprite.get(), {{"y", sprite->y}, {"alpha", 0}}, Conductor::crochet / 1000, options);
    }

    if (flx::FlxG::sound) {
        std::string sound = kIntroSounds[static_cast<std::size_t>(step)];
        sound += suffix;
        flx::FlxG::sound->play(Paths::sound(sound), 0.6);
    }
}

}  // namespace game
