#pragma once
// The volume display that drops in at the top of the window when the master
// volume or mute changes: "VOLUME" over ten rising bars, a beep, one second
// on screen, then a slide up and out, after which the preferences are saved.
// A display object of the game, not an engine object.
#include <array>

#include "engine/util/Ref.h"
#include "platform/display/Sprite.h"

namespace platform {
class Bitmap;
class TextField;
}  // namespace platform

namespace flx {

class FlxSoundTray : public platform::Sprite {
public:
    FlxSoundTray();
    ~FlxSoundTray() override;

    // On screen or sliding away; the game updates the tray only while set.
    bool active = false;

    // Beeps (unless silent), puts the tray back on screen for a second and
    // lights the bars for the current volume.
    void show(bool silent = false);
    // Milliseconds since the last frame.
    virtual void update(double ms);
    // Scales the tray and centres it horizontally on the stage.
    void screenCenter();
    // Writes the master volume and mute into FlxG::save ("volume", "mute")
    // and flushes it: done when the tray has slid out, and by the program
    // when it ends while the tray is still up.
    void savePrefs();

    // Height of the tray on screen, scale included.
    double displayHeight() const;
    double timer() const { return _timer; }
    const std::array<Ref<platform::Bitmap>, 10>& bars() const { return _bars; }

protected:
    double _timer = 0;
    std::array<Ref<platform::Bitmap>, 10> _bars;
    int _width = 80;
    double _defaultScale = 2.0;
    Ref<platform::Bitmap> _background;
    Ref<platform::TextField> _label;
};

}  // namespace flx
