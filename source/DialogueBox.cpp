#include "source/DialogueBox.h"

#include <algorithm>

#include "engine/core/FlxG.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxTimer.h"
#include "source/CoolUtil.h"
#include "source/Paths.h"
#include "source/PlayState.h"

namespace game {

namespace {

struct BoxSkin {
    const char* song;
    const char* atlas;
    const char* openPrefix;
    int restFrame;
};

constexpr BoxSkin kSkins[] = {
    {"senpai", "weeb/pixelUI/dialogueBox-pixel", "Text Box Appear", 4},
    {"roses", "weeb/pixelUI/dialogueBox-senpaiMad", "SENPAI ANGRY IMPACT SPEECH", 4},
    {"thorns", "weeb/pixelUI/dialogueBox-evil", "Spirit Textbox spawn", 11},
};

void startMusic(const std::string& key) {
    if (!flx::FlxG::sound) return;
    flx::FlxG::sound->playMusic(Paths::music(key), 0);
    if (flx::FlxSound* music = flx::FlxG::sound->music.get()) music->fadeIn(1, 0, 0.8);
}

}  // namespace

DialogueBox::DialogueBox(bool /*talkingRight*/, std::vector<std::string> lines) : FlxTypedSpriteGroup(0, 0) {
    const std::string song = PlayState::SONG ? CoolUtil::toLowerCase(PlayState::SONG->song) : std::string();

    if (song == "senpai") startMusic("Vuvizore");
    if (song == "thorns") startMusic("VuvizoreScary");

    bgFade = flx::make<flx::FlxSprite>(-200, -200);
    bgFade->makeGraphic(static_cast<int>(flx::FlxG::width * 1.3), static_cast<int>(flx::FlxG::height * 1.3),
                        0xFFB3DFD8);
    bgFade->scrollFactor->set(0, 0);
    bgFade->set_alpha(0);
    add(bgFade);

    // The timer holds the wash, not the box: a box dropped early leaves the
    // timer nothing dangling to brighten.
    flx::Ref<flx::FlxSprite> wash = bgFade;
    flx::make<flx::FlxTimer>()->start(
        0.83, [wash](flx::FlxTimer*) { wash->set_alpha(std::min(wash->alpha + 1.0 / 5.0 * 0.7, 0.7)); }, 5);

    box = flx::make<flx::FlxSprite>(-20, 45);
    for (const BoxSkin& skin : kSkins) {
        if (song != skin.song) continue;
        if (song == "roses" && flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("ANGRY_TEXT_BOX"));
        box->setFrames(Paths::getSparrowAtlas(skin.atlas));
        box->animation->addByPrefix("normalOpen", skin.openPrefix, 24, false);
        box->animation->addByIndices("normal", skin.openPrefix, {skin.restFrame}, "", 24);
    }
    if (song == "thorns") {
        auto face = flx::make<flx::FlxSprite>(320, 170);
        face->loadGraphic(Paths::image("weeb/spiritFaceForward"));
        face->setGraphicSize(static_cast<int>(face->width * 6));
        add(face);
    }

    dialogueList = std::move(lines);
}

}  // namespace game
