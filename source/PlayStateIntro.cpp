// The school songs' story opening: a fade in from black (or, for "thorns",
// a red screen with a figure that fades in and dies with a flash of white),
// then the song's dialogue box, whose end starts the countdown.
//
// Everything after the call runs from timers, a sound's completion and a
// camera fade's completion. Each of them first checks that this screen is
// still the current one (by its serial, so a later screen at the same
// address never answers), and acts on that screen only.
#include <memory>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxTimer.h"
#include "source/CoolUtil.h"
#include "source/DialogueBox.h"
#include "source/Paths.h"
#include "source/PlayState.h"

namespace game {

namespace {

constexpr double kStep = 0.3;
constexpr double kAlphaStep = 0.15;

flx::Ref<flx::FlxSprite> cover(std::uint32_t colour) {
    auto s = flx::make<flx::FlxSprite>(-100, -100);
    s->makeGraphic(flx::FlxG::width * 2, flx::FlxG::height * 2, colour);
    s->scrollFactor->set(0, 0);
    return s;
}

}  // namespace

PlayState* PlayState::currentScreen(std::uint64_t serial) {
    auto* screen = dynamic_cast<PlayState*>(flx::FlxG::state());
    return screen && screen->_screenSerial == serial ? screen : nullptr;
}

void PlayState::schoolIntro(const flx::Ref<DialogueBox>& dialogueBox) {
    const std::string song = SONG ? CoolUtil::toLowerCase(SONG->song) : std::string();
    const bool thorns = song == "thorns";
    const std::uint64_t serial = _screenSerial;

    flx::Ref<flx::FlxSprite> black = cover(0xFF000000);
    add(black);
    flx::Ref<flx::FlxSprite> red = cover(0xFFFF1B31);

    flx::Ref<flx::FlxSprite> senpaiEvil = flx::make<flx::FlxSprite>(0, 0);
    senpaiEvil->setFrames(Paths::getSparrowAtlas("weeb/senpaiCrazy"));
    senpaiEvil->animation->addByPrefix("idle", "Senpai Pre Explosion", 24, false);
    senpaiEvil->setGraphicSize(static_cast<int>(senpaiEvil->width * 6));
    senpaiEvil->scrollFactor->set(0, 0);
    senpaiEvil->updateHitbox();
    senpaiEvil->screenCenter();

    if (song == "roses" || thorns) {
        remove(black.get());
        if (thorns) add(red);
    }

    // Set once the box is on screen: the late fade to white must not come
    // after it (a death sound shorter than that fade's start would leave
    // the camera white for the whole song).
    auto boxShown = std::make_shared<bool>(false);

    auto addBox = [serial, dialogueBox, boxShown] {
        PlayState* screen = currentScreen(serial);
        if (!screen) return;
        *boxShown = true;
        screen->add(dialogueBox);
    };

    auto reveal = [serial, senpaiEvil, red, addBox, boxShown](flx::FlxTimer* timer) {
        PlayState* screen = currentScreen(serial);
        if (!screen) return;
        senpaiEvil->set_alpha(senpaiEvil->alpha + kAlphaStep);
        if (senpaiEvil->alpha < 1) {
            timer->reset();
            return;
        }
        senpaiEvil->animation->play("idle");

        auto died = [serial, senpaiEvil, red, addBox] {
            PlayState* at = currentScreen(serial);
            if (!at) return;
            at->remove(senpaiEvil.get());
            at->remove(red.get());
            if (flx::FlxCamera* camera = flx::FlxG::camera) {
                camera->fade(0xFFFFFFFF, 0.01, true, addBox, true);
            } else {
                addBox();
            }
        };
        flx::FlxSound* death =
            flx::FlxG::sound ? flx::FlxG::sound->play(Paths::sound("Senpai_Dies"), 1, false, nullptr, true, died)
                             : nullptr;
        // A sound that cannot play never ends: the intro goes on at once.
        if (!death || !death->get_playing()) {
            if (death) death->onComplete = nullptr;
            died();
        }

        flx::make<flx::FlxTimer>()->start(3.2, [serial, boxShown](flx::FlxTimer*) {
            if (!currentScreen(serial) || *boxShown) return;
            if (flx::FlxCamera* camera = flx::FlxG::camera) camera->fade(0xFFFFFFFF, 1.6, false);
        });
    };

    flx::make<flx::FlxTimer>()->start(
        kStep, [serial, black, senpaiEvil, dialogueBox, thorns, addBox, reveal](flx::FlxTimer* timer) {
            PlayState* screen = currentScreen(serial);
            if (!screen) return;
            black->set_alpha(black->alpha - kAlphaStep);
            if (black->alpha > 0) {
                timer->reset(kStep);
                return;
            }
            if (dialogueBox) {
                screen->inCutscene = true;
                if (thorns) {
                    screen->add(senpaiEvil);
                    senpaiEvil->set_alpha(0);
                    flx::make<flx::FlxTimer>()->start(kStep, reveal);
                } else {
                    addBox();
                }
            } else {
                screen->startCountdown();
            }
            screen->remove(black.get());
        });
}

}  // namespace game
