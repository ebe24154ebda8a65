/*
 * Shows a short animated logo with a jingle before the first real state. create() stores and
 * replaces global settings, puts a sprite and a title on the stage and starts five timers. Each
 * timer draws the next shape and recolours the title; the fifth also starts a fade, whose end puts
 * the settings back and switches to nextState. That state has to be set by then. _curPart carries
 * the progress from one timer to the next.
 */
#include "engine/system/FlxSplash.h"

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/system/FlxAssets.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxEase.h"
#include "engine/tweens/FlxTween.h"
#include "engine/util/DisplayObjectProperties.h"
#include "engine/util/FlxTimer.h"
#include "platform/Assets.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

namespace flx {

FlxStateClass FlxSplash::nextState;
bool FlxSplash::muted = false;

namespace {

// Offsets of the logo's centre above the window's middle and of the title
// below the logo's centre, in units the game's display scale multiplies.
constexpr double kLogoRise = 20;
constexpr double kTitleDrop = 80;
constexpr double kTitleSize = 16;

// A listed jingle whose file has gone is as missing as an unlisted one (the
// sound layer would otherwise take it for a damaged file and play silence).
bool jingleOnDisk() {
    const std::string id = std::string(FlxSplash::kJingle) + ".ogg";
    const std::optional<std::string> path = platform::Assets::getPath(id);
    if (!path) return true;  // unlisted: the sound lookup names it
    std::error_code ec;
    // The error code overload does not throw; a path that can't be examined gives false and counts
    // as missing.
    if (std::filesystem::is_regular_file(*path, ec)) return true;
    platform::Assets::reportMissing(id);
    return false;
}

void removeFromParent(platform::DisplayObject* object) {
    if (object && object->parent()) object->parent()->removeChild(object);
}

}  // namespace

FlxSplash::FlxSplash() = default;

FlxSplash::~FlxSplash() = default;

void FlxSplash::create() {
    _cachedBgColor = FlxG::cameras->get_bgColor();
    FlxG::cameras->set_bgColor(0xFF000000u);
    _cachedTimestep = FlxG::fixedTimestep;
    FlxG::fixedTimestep = false;
    _cachedAutoPause = FlxG::autoPause;
    FlxG::autoPause = false;
    // Unlike the three settings above, the keyboard's former value is not stored: onComplete()
    // simply turns it on.
    if (FlxG::keys) FlxG::keys->enabled = false;

    // The three lists run in parallel, one entry per part. timerCallback() picks by _curPart, not
    // by which timer fired, and compares with a literal 5 to start the fade, so a further part
    // needs a change there too.
    _times = {0.041, 0.184, 0.334, 0.495, 0.636};
    _colors = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    _functions = {&FlxSplash::drawGreen, &FlxSplash::drawYellow, &FlxSplash::drawRed, &FlxSplash::drawBlue,
                  &FlxSplash::drawLightBlue};
    // All five run at once, each to its own moment.
    for (double time : _times) make<FlxTimer>()->start(time, [this](FlxTimer* t) { timerCallback(t); }, 1);

    platform::Stage* stage = FlxG::stage();
    _sprite = make<platform::Sprite>();
    if (stage) stage->addChild(_sprite);
    // Points into the sprite, so it is valid only as long as the sprite is held; destroy() clears
    // both.
    _gfx = &_sprite->graphics();

    _text = make<platform::TextField>();
    _text->setSelectable(false);
    _text->setEmbedFonts(true);
    platform::TextFormat format(FlxAssets::FONT_DEFAULT, kTitleSize, 0xFFFFFFu);
    format.align = platform::TextFormatAlign::CENTER;
    _text->setDefaultTextFormat(format);
    _text->setText(kTitle);
    if (stage) stage->addChild(_text);

    // Called by hand for the first layout, since a resize before this point finds no sprite or
    // title to place.
    if (stage) onResize(static_cast<int>(stage->stageWidth()), static_cast<int>(stage->stageHeight()));

    // A missing jingle is named by the asset layer; the splash runs on silently.
    if (!muted && FlxG::sound && jingleOnDisk()) {
        if (Ref<platform::Sound> jingle = FlxAssets::getSound(kJingle)) {
            if (FlxSound* sound = FlxG::sound->load(jingle)) sound->play();
        }
    }
}

void FlxSplash::destroy() {
    // onComplete took both off the stage already.
    _sprite = nullptr;
    _gfx = nullptr;
    _text = nullptr;
    FlxState::destroy();
}

// The shapes are drawn around the sprite's origin, so its position is the logo's centre. At 1280
// by 720 and scale 2 the logo sits at 640, 360 - 40 = 320 and the title at 320 + 160 = 480. The
// title's width is set to 640, which the scale brings back to 1280.
void FlxSplash::onResize(int width, int height) {
    FlxState::onResize(width, height);
    const double scaleX = FlxG::game ? FlxG::game->scaleX : 1;
    const double scaleY = FlxG::game ? FlxG::game->scaleY : 1;
    if (!_sprite || !_text) return;
    _sprite->x = width * 0.5;
    _sprite->y = height * 0.5 - kLogoRise * scaleY;
    _text->setWidth(width / scaleX);
    _text->x = 0;
    _text->y = _sprite->y + kTitleDrop * scaleY;
    _text->scaleX = _sprite->scaleX = scaleX;
    _text->scaleY = _sprite->scaleY = scaleY;
}

void FlxSplash::timerCallback(FlxTimer*) {
    // Stops a timer that fires after destroy() has let the title go, and any call beyond the last
    // part.
    if (_curPart >= static_cast<int>(_functions.size()) || !_text) return;
    (this->*_functions[static_cast<std::size_t>(_curPart)])();
    _text->setTextColor(_colors[static_cast<std::size_t>(_curPart)]);
    _text->setText(kTitle);
    ++_curPart;
    if (_curPart == 5) {
        TweenOptions spriteFade;
        spriteFade.ease = FlxEase::quadOut;
        // Both fades last equally long, so only the sprite's reports its end; otherwise the state
        // switch would run twice.
        spriteFade.onComplete = [this](FlxTween* t) { onComplete(t); };
        FlxTween::tween(displayObjectRef(_sprite.get()), {{"alpha", 0}}, kFadeSeconds, spriteFade);
        TweenOptions textFade;
        textFade.ease = FlxEase::quadOut;
        FlxTween::tween(displayObjectRef(_text.get()), {{"alpha", 0}}, kFadeSeconds, textFade);
    }
}

// Settings go back before nextState.create() runs, so the next state is built under the program's
// own values and not the splash's. The sprite and title hang on the stage, outside this state, and
// have to be taken off by hand.
void FlxSplash::onComplete(FlxTween*) {
    FlxG::cameras->set_bgColor(_cachedBgColor);
    FlxG::fixedTimestep = _cachedTimestep;
    FlxG::autoPause = _cachedAutoPause;
    if (FlxG::keys) FlxG::keys->enabled = true;
    removeFromParent(_sprite.get());
    removeFromParent(_text.get());
    FlxG::switchState(nextState.create());
    if (FlxG::game) FlxG::game->_gameJustStarted = true;
}

// points counts x, y pairs, not numbers: the 18 values in drawGreen() are 9 points. At least one
// is needed, as the first is read unchecked. The shapes repeat their first point at the end to
// close the outline.
void FlxSplash::fillPolygon(std::uint32_t color, const double* xy, int points) {
    if (!_gfx) return;
    _gfx->beginFill(color, 1);
    _gfx->moveTo(xy[0], xy[1]);
    for (int i = 1; i < points; ++i) _gfx->lineTo(xy[2 * i], xy[2 * i + 1]);
    _gfx->endFill();
}

// The middle piece. Its slanted edges are shared with the four corner pieces, for example 0, -37
// to -37, 0 with the yellow one, so moving a point here means moving it there as well.
void FlxSplash::drawGreen() {
    static const double xy[] = {0, -37, 1, -37, 37, 0, 37, 1, 1, 37, 0, 37, -37, 1, -37, 0, 0, -37};
    // The title takes its matching colour from _colors, so a new shade has to be entered in both
    // places.
    fillPolygon(0x00B922, xy, 9);
}

void FlxSplash::drawYellow() {
    static const double xy[] = {-50, -50, -25, -50, 0, -37, -37, 0, -50, -25, -50, -50};
    fillPolygon(0xFFC132, xy, 6);
}

void FlxSplash::drawRed() {
    static const double xy[] = {50, -50, 25, -50, 1, -37, 37, 0, 50, -25, 50, -50};
    fillPolygon(0xF5274E, xy, 6);
}

void FlxSplash::drawBlue() {
    static const double xy[] = {-50, 50, -25, 50, 0, 37, -37, 1, -50, 25, -50, 50};
    fillPolygon(0x3641FF, xy, 6);
}

void FlxSplash::drawLightBlue() {
    static const double xy[] = {50, 50, 25, 50, 1, 37, 37, 1, 50, 25, 50, 50};
    fillPolygon(0x04CDFB, xy, 6);
}

}  // namespace flx
