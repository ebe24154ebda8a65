/*
 * Builds the tray's background, label and bars once, then reuses them. show() resets the timer,
 * the position and the bars' brightness; update() runs the timer down, slides the tray up by its
 * own height, then hides it, clears active and saves. The slide depends on update() being called
 * with the milliseconds of each frame.
 */
#include "engine/system/FlxSoundTray.h"

#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/system/FlxAssets.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxSave.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

namespace flx {

namespace {
constexpr double kLabelY = 16;
constexpr double kBoxHeight = 30;
}  // namespace

FlxSoundTray::FlxSoundTray() {
    visible = false;
    scaleX = _defaultScale;
    scaleY = _defaultScale;

    _background = make<platform::Bitmap>(make<platform::BitmapData>(_width, static_cast<int>(kBoxHeight), true,
                                                                     0x7F000000u));
    screenCenter();
    addChild(_background);

    _label = make<platform::TextField>();
    _label->setWidth(_width);
    _label->setHeight(kBoxHeight);
    _label->setMultiline(true);
    _label->setWordWrap(true);
    _label->setSelectable(false);
    platform::TextFormat format(FlxAssets::FONT_DEFAULT, 10, 0xFFFFFFu);
    format.align = platform::TextFormatAlign::CENTER;
    _label->setDefaultTextFormat(format);
    _label->setText("VOLUME");
    _label->y = kLabelY;
    addChild(_label);

    for (int i = 0; i < 10; ++i) {
        _bars[i] = make<platform::Bitmap>(make<platform::BitmapData>(4, i + 1, false, 0xFFFFFFFFu));
        _bars[i]->x = 10 + 6 * i;
        // Top and height change together so that the bars share a baseline: the first covers 14 to
        // 15, the last 5 to 15.
        _bars[i]->y = 14 - i;
        addChild(_bars[i]);
    }

    y = -displayHeight();
    visible = false;
}

FlxSoundTray::~FlxSoundTray() = default;

double FlxSoundTray::displayHeight() const {
    // The label's box reaches lowest: it starts 16 down and is as tall as
    // the background.
    return (kLabelY + kBoxHeight) * scaleY;
}

void FlxSoundTray::show(bool silent) {
    if (!silent && FlxG::sound) {
        if (Ref<platform::Sound> beep = FlxAssets::getSound("flx/sounds/beep")) {
            // Auto-destroyed, so repeated changes leave one beep in the list.
            if (FlxSound* s = FlxG::sound->load(beep, 1.0, false, nullptr, true)) s->play();
        }
    }
    _timer = 1;
    y = 0;
    visible = true;
    active = true;

    int lit = 0;
    // Rounds to the nearest bar: 0.24 gives 2.9 and lights 2, 0.25 gives 3.0 and lights 3. Muted
    // lights none, whatever the volume.
    if (FlxG::sound && !FlxG::sound->muted) lit = static_cast<int>(std::floor(FlxG::sound->volume * 10 + 0.5));
    for (int i = 0; i < 10; ++i) _bars[i]->alpha = i < lit ? 1.0 : 0.5;
}

void FlxSoundTray::update(double ms) {
    if (_timer > 0) {
        _timer -= ms / 1000;
        return;
    }
    // At the default scale this is -(16 + 30) * 2 = -92, where the tray is wholly above the top
    // edge.
    double bottom = -displayHeight();
    if (y <= bottom) return;
    // Two game heights per second: with a height of 720, a 16 ms frame moves it up by about 23.
    y -= ms / 1000 * FlxG::height * 2;
    if (y > bottom) return;

    visible = false;
    active = false;
    savePrefs();
}

void FlxSoundTray::savePrefs() {
    if (FlxSave* save = FlxG::save; save && save->data && FlxG::sound) {
        save->data->set("mute", FlxG::sound->muted);
        save->data->set("volume", FlxG::sound->volume);
        save->flush();
    }
}

void FlxSoundTray::screenCenter() {
    scaleX = _defaultScale;
    scaleY = _defaultScale;
    double stageWidth = FlxG::width;
    if (platform::Stage* s = FlxG::stage()) stageWidth = s->stageWidth();
    double gameX = FlxG::game ? FlxG::game->x : 0;
    // The tray's x counts from the game's, so that offset is taken off. A stage 1280 wide and a
    // game at 40 give 0.5 * (1280 - 160) - 40 = 520.
    x = 0.5 * (stageWidth - _width * _defaultScale) - gameX;
}

}  // namespace flx
