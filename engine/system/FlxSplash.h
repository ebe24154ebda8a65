#pragma once
// The engine's start-up splash: the logo drawn piece by piece at fixed
// moments over a black screen, the engine's title below it in the colour of
// the newest piece, the start jingle, a three-second fade, then the game's
// first state. While it shows, the background is black, the time step
// variable, focus loss does not pause and the keyboard is off; all four are
// put back before the first state is created.
//
// The game object shows it when it starts without its skip flag (this game
// passes the flag; TORV_START_SCREEN=splash clears it for a run). The logo
// and the title sit on the stage itself, above the cameras.
#include <array>
#include <cstdint>

#include "engine/core/FlxState.h"
#include "engine/core/FlxStateClass.h"
#include "engine/util/Ref.h"

namespace platform {
class Graphics;
class Sprite;
class TextField;
}  // namespace platform

namespace flx {

class FlxTimer;
class FlxTween;

class FlxSplash : public FlxState {
public:
    // The state made when the splash ends. Empty until the game object sets
    // it at its first reset, just before it asks for the splash.
    static FlxStateClass nextState;
    // No start jingle when set; the timing stays the same.
    static bool muted;

    static constexpr const char* kTitle = "Pixmotor";
    static constexpr const char* kJingle = "flx/sounds/flx";
    static constexpr double kFadeSeconds = 3.0;

    FlxSplash();
    ~FlxSplash() override;

    void create() override;
    void destroy() override;
    void onResize(int width, int height) override;

    // A piece's timer ran out: shows the next piece (in order, whichever
    // timer it was); the fifth starts the fade.
    void timerCallback(FlxTimer* timer);
    // The fade ended: settings back, logo and title off the stage, and the
    // switch to a new nextState.
    void onComplete(FlxTween* tween);

    // Views for tests.
    platform::Sprite* sprite() const { return _sprite.get(); }
    platform::TextField* text() const { return _text.get(); }
    int curPart() const { return _curPart; }

protected:
    using Painter = void (FlxSplash::*)();

    Ref<platform::Sprite> _sprite;
    platform::Graphics* _gfx = nullptr;
    Ref<platform::TextField> _text;
    // Seconds after create at which the pieces appear, their colours and
    // their painters, in showing order.
    std::array<double, 5> _times{};
    std::array<std::uint32_t, 5> _colors{};
    std::array<Painter, 5> _functions{};
    int _curPart = 0;
    std::uint32_t _cachedBgColor = 0;
    bool _cachedTimestep = true;
    bool _cachedAutoPause = true;

    void drawGreen();
    void drawYellow();
    void drawRed();
    void drawBlue();
    void drawLightBlue();

private:
    // One filled polygon of the logo, in logo units around its centre.
    void fillPolygon(std::uint32_t color, const double* xy, int points);
};

}  // namespace flx
