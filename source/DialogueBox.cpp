/*
 * Runs a conversation as a small state machine driven by update: the end of the opening animation
 * sets dialogueOpened, that types the first line once, and from then on a key press either drops
 * the front line and types the next or begins the ending. The constructor picks the box art by
 * song name and adds the sprites in drawing order; with no matching art it stops early and leaves
 * the text and portraits null, which is why later methods test their pointers. Timers work beside
 * update: one raises the wash, one fades the box out and one calls finish.
 */
#include "source/DialogueBox.h"

#include <algorithm>
#include <string_view>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "source/CoolUtil.h"
#include "source/Paths.h"
#include "source/PlayState.h"

namespace game {

namespace {

// One song's box art. restFrame is a frame number under openPrefix, the same prefix as the
// opening, and becomes the single-frame "normal" animation shown while lines are typed.
struct BoxSkin {
    const char* song;
    const char* atlas;
    const char* openPrefix;
    int restFrame;
};

// Compared with the lower-cased song name. A song without an entry here gets a box that never
// opens.
constexpr BoxSkin kSkins[] = {
    {"senpai", "weeb/pixelUI/dialogueBox-pixel", "Text Box Appear", 4},
    {"roses", "weeb/pixelUI/dialogueBox-senpaiMad", "SENPAI ANGRY IMPACT SPEECH", 4},
    {"thorns", "weeb/pixelUI/dialogueBox-evil", "Spirit Textbox spawn", 11},
};

constexpr const char* kFont = "Pixel Arial 11 Bold";
// Each tick adds 0.14, so five ticks bring the wash from 0 to the 0.7 cap.
constexpr double kWashStep = 1.0 / 5.0 * 0.7;
constexpr double kWashMax = 0.7;

// Starts the track silent and raises it to 0.8 over one second.
void startMusic(const std::string& key) {
    if (!flx::FlxG::sound) return;
    flx::FlxG::sound->playMusic(Paths::music(key), 0);
    if (flx::FlxSound* music = flx::FlxG::sound->music.get()) music->fadeIn(1, 0, 0.8);
}

// Builds a portrait hidden, for enter to reveal later. The frames must be set before addByPrefix,
// which searches them, and the hitbox is updated after the resize so that later centring uses the
// scaled width.
flx::Ref<flx::FlxSprite> makePortrait(double x, const char* atlas, const char* prefix) {
    auto portrait = flx::make<flx::FlxSprite>(x, 40);
    portrait->setFrames(Paths::getSparrowAtlas(atlas));
    portrait->animation->addByPrefix("enter", prefix, 24, false);
    portrait->setGraphicSize(static_cast<int>(portrait->width * PlayState::daPixelZoom * 0.9));
    portrait->updateHitbox();
    portrait->scrollFactor->set(0, 0);
    portrait->set_visible(false);
    return portrait;
}

// Shows a hidden portrait with its entrance; a shown one stays as it is.
void enter(flx::FlxSprite* portrait) {
    // Returning for a visible portrait keeps the entrance from replaying when one speaker has
    // several lines in a row.
    if (!portrait || portrait->visible) return;
    portrait->set_visible(true);
    portrait->animation->play("enter");
}

void hide(flx::FlxSprite* portrait) {
    if (portrait) portrait->set_visible(false);
}

// Dropping the reference as well makes a second call harmless, as when destroy is followed by the
// destructor.
void cancel(flx::Ref<flx::FlxTimer>& timer) {
    if (timer) timer->cancel();
    timer = nullptr;
}

}  // namespace

DialogueBox::DialogueBox(bool /*talkingRight*/, std::vector<std::string> lines) : FlxTypedSpriteGroup(0, 0) {
    // With no song loaded the name is empty and matches no skin.
    _song = PlayState::SONG ? CoolUtil::toLowerCase(PlayState::SONG->song) : std::string();
    _roses = _song == "roses";
    _thorns = _song == "thorns";

    if (_song == "senpai") startMusic("Vuvizore");
    if (_thorns) startMusic("VuvizoreScary");

    bgFade = flx::make<flx::FlxSprite>(-200, -200);
    // Larger than the screen and shifted up and left to cover every edge: at 1280 by 720 it
    // measures 1664 by 936 and reaches from -200, -200 to 1464, 736.
    bgFade->makeGraphic(static_cast<int>(flx::FlxG::width * 1.3), static_cast<int>(flx::FlxG::height * 1.3),
                        0xFFB3DFD8);
    bgFade->scrollFactor->set(0, 0);
    bgFade->set_alpha(0);
    add(bgFade);

    // The timer holds the wash, not the box, and the box cancels it when it
    // goes.
    flx::Ref<flx::FlxSprite> wash = bgFade;
    _washTimer = flx::make<flx::FlxTimer>();
    _washTimer->start(
        0.83, [wash](flx::FlxTimer*) { wash->set_alpha(std::min(wash->alpha + kWashStep, kWashMax)); }, 5);

    box = flx::make<flx::FlxSprite>(-20, 45);
    const BoxSkin* skin = nullptr;
    for (const BoxSkin& s : kSkins)
        if (_song == s.song) skin = &s;
    if (skin) {
        if (_roses && flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("ANGRY_TEXT_BOX"));
        box->setFrames(Paths::getSparrowAtlas(skin->atlas));
        // Not looped, so the animation can finish; update waits for that before it starts the
        // conversation.
        box->animation->addByPrefix("normalOpen", skin->openPrefix, 24, false);
        box->animation->addByIndices("normal", skin->openPrefix, {skin->restFrame}, "", 24);
    }
    // Added ahead of the portraits and the box, so the face is drawn behind them.
    if (_thorns) {
        _face = flx::make<flx::FlxSprite>(320, 170);
        _face->loadGraphic(Paths::image("weeb/spiritFaceForward"));
        _face->setGraphicSize(static_cast<int>(_face->width * 6));
        add(_face);
    }

    // The lines are kept even when no skin matched; in that case everything created below stays
    // null.
    dialogueList = std::move(lines);
    if (!skin) return;

    portraitLeft = makePortrait(-20, "weeb/senpaiPortrait", "Senpai Portrait Enter");
    add(portraitLeft);
    portraitRight = makePortrait(0, "weeb/bfPortrait", "Boyfriend portrait enter");
    add(portraitRight);

    box->animation->play("normalOpen");
    box->setGraphicSize(static_cast<int>(box->width * PlayState::daPixelZoom * 0.9));
    box->updateHitbox();
    add(box);

    // Centring needs the final width, so it follows the hitbox updates. It replaces the starting x
    // of -20 on both sprites, while the right portrait keeps its x of 0.
    box->screenCenter(flx::FlxAxes::X);
    portraitLeft->screenCenter(flx::FlxAxes::X);

    handSelect = flx::make<flx::FlxSprite>(flx::FlxG::width * 0.9, flx::FlxG::height * 0.9);
    handSelect->loadGraphic(Paths::image("weeb/pixelUI/hand_textbox"));
    add(handSelect);

    const double fieldWidth = static_cast<int>(flx::FlxG::width * 0.6);
    dropText = flx::make<flx::FlxText>(242, 502, fieldWidth, std::string(), 32);
    dropText->set_font(std::string(kFont));
    dropText->set_color(0xFFD89494);
    add(dropText);

    swagDialogue = flx::make<flx::FlxTypeText>(240, 500, fieldWidth, std::string(), 32);
    swagDialogue->set_font(std::string(kFont));
    swagDialogue->set_color(0xFF3F2021);
    if (flx::FlxG::sound)
        if (flx::FlxSound* blip = flx::FlxG::sound->load(Paths::sound("pixelText"), 0.6)) swagDialogue->sounds = {blip};
    add(swagDialogue);
}

void DialogueBox::update(double elapsed) {
    // startDialogue shows the left portrait for "dad" whatever the song, so it is hidden again on
    // each update.
    if (_roses) hide(portraitLeft.get());
    if (_thorns) {
        if (portraitLeft) portraitLeft->set_color(0xFF000000);
        if (swagDialogue) swagDialogue->set_color(0xFFFFFFFF);
        if (dropText) dropText->set_color(0xFF000000);
    }

    // Copied every frame; the text sprite redraws only when it changed.
    if (dropText && swagDialogue) dropText->set_text(swagDialogue->text);

    if (box && box->animation) {
        const flx::FlxAnimation* current = box->animation->get_curAnim();
        // Playing "normal" changes the current name, so this branch is taken once and not on every
        // later frame.
        if (current && current->nameView() == "normalOpen" && current->finished) {
            box->animation->play("normal");
            dialogueOpened = true;
        }
    }

    if (dialogueOpened && !dialogueStarted) {
        // A box with nothing to say closes as soon as it has opened.
        if (dialogueList.empty())
            startEnding();
        else
            startDialogue();
        dialogueStarted = true;
    }

    if (dialogueStarted && flx::FlxG::keys && flx::FlxG::keys->justPressed.get_ANY()) {
        if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("clickText"), 0.8);
        // The front line is the one on screen, so a size of 1 means nothing follows. With three
        // lines, the first two presses type lines two and three, and the third starts the ending.
        if (dialogueList.size() <= 1) {
            if (!isEnding) startEnding();
        } else {
            dialogueList.erase(dialogueList.begin());
            startDialogue();
        }
    }

    // The members advance here, so the animation state and typed text read above come from the
    // previous update.
    FlxTypedSpriteGroup::update(elapsed);
}

// Starts two timers together: five fade ticks end at 1.0 s, and finish follows at 1.2 s, once the
// last tick is done.
void DialogueBox::startEnding() {
    isEnding = true;
    if (_song == "senpai" || _song == "thorns" || _song == "tutorial" || _song == "foolhardy")
        if (flx::FlxG::sound && flx::FlxG::sound->music) flx::FlxG::sound->music->fadeOut(2.2, 0);

    _fadeTimer = flx::make<flx::FlxTimer>();
    _fadeTimer->start(
        0.2,
        [this](flx::FlxTimer*) {
            if (box) box->set_alpha(box->alpha - 1.0 / 5.0);
            // The same 0.14 step the wash rose by, so a full 0.7 is back at 0 after five ticks.
            if (bgFade) bgFade->set_alpha(bgFade->alpha - 1.0 / 5.0 * 0.7);
            hide(portraitLeft.get());
            hide(portraitRight.get());
            if (swagDialogue) swagDialogue->set_alpha(swagDialogue->alpha - 1.0 / 5.0);
            if (dropText && swagDialogue) dropText->set_alpha(swagDialogue->alpha);
        },
        5);

    _finishTimer = flx::make<flx::FlxTimer>();
    _finishTimer->start(1.2, [this](flx::FlxTimer*) { finish(); });
}

void DialogueBox::finish() {
    if (finishThing) {
        // A copy: the callback may replace or clear the field.
        std::function<void()> call = finishThing;
        call();
    } else {
        flx::engineWarning("dialogue box finished with no callback");
    }
    // The box must outlive the callback, since kill runs on it afterwards.
    kill();
}

// For ":dad:Hello" the colons are at 0 and 4, the speaker is "dad", and the text starts at 3 + 2 =
// 5, leaving "Hello". The line is overwritten with its text, so this must run only once per line.
void DialogueBox::cleanDialog() {
    if (dialogueList.empty()) return;
    std::string& line = dialogueList.front();
    // The speaker sits between the first and the second colon; a line
    // without a colon names none.
    const std::size_t first = line.find(':');
    std::string speaker;
    if (first != std::string::npos) {
        const std::size_t second = line.find(':', first + 1);
        speaker = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    curCharacter = speaker;
    // The text follows the speaker and its two colons; a line too short for
    // that has none.
    const std::size_t from = std::min(speaker.size() + 2, line.size());
    line = CoolUtil::trimBlanks(std::string_view(line).substr(from));
}

void DialogueBox::startDialogue() {
    if (dialogueList.empty() || !swagDialogue) return;
    // Must come first: it sets curCharacter and strips the speaker from the text typed below.
    cleanDialog();
    swagDialogue->resetText(dialogueList.front());
    swagDialogue->start(0.04, true);

    if (curCharacter == "dad") {
        hide(portraitRight.get());
        enter(portraitLeft.get());
    } else if (curCharacter == "bf") {
        hide(portraitLeft.get());
        enter(portraitRight.get());
    }
}

// A box freed without its destroy (one never added to its screen) still
// leaves no timer aimed at it.
DialogueBox::~DialogueBox() { cancelTimers(); }

void DialogueBox::cancelTimers() {
    cancel(_washTimer);
    cancel(_fadeTimer);
    cancel(_finishTimer);
}

void DialogueBox::destroy() {
    // Timers stop before the base class tears down the sprites their callbacks use.
    cancelTimers();
    finishThing = nullptr;
    FlxTypedSpriteGroup::destroy();
}

}  // namespace game
