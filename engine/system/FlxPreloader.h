#pragma once
// The engine's default loading screen, drawn at half the stage's resolution
// and shown at double scale: a dark blue field with a light halo, the engine
// logo that flickers in and glows out as the progress grows, a progress bar,
// "<version> <n>%", corner decorations and overlay scan lines; the whole
// buffer fades out over the last tenth. With a minimum display time of 0 (the
// game's) it is updated once, at 100 %, fully transparent, and unloads on
// its first frame.
#include <string>

#include "engine/math/FlxRandom.h"
#include "engine/system/FlxBasePreloader.h"
#include "engine/util/Ref.h"

namespace platform {
class Bitmap;
class Sprite;
class TextField;
}  // namespace platform

namespace flx {

// The screen's two images. They are read before any asset library is
// loaded, so they come from their files under the content root
// (assets/<id>); a missing or unreadable file gives an empty bitmap and one
// line on stderr.
struct GraphicLogoLight {
    static constexpr const char* kAsset = "flx/images/logo/light.png";
    static Ref<platform::BitmapData> create(int width, int height);
};
struct GraphicLogoCorners {
    static constexpr const char* kAsset = "flx/images/logo/corners.png";
    static Ref<platform::BitmapData> create(int width, int height);
};

class FlxPreloader : public FlxBasePreloader {
public:
    explicit FlxPreloader(double minDisplayTime = 0);
    ~FlxPreloader() override;

    // The flicker steps' generator: the screen's own (it runs before the
    // game object and FlxG.random exist), seeded from the clock; tests
    // seed it.
    FlxRandom random;

    void create() override;
    void destroy() override;
    void update(double percent) override;

    // Views for tests.
    platform::Sprite* buffer() const { return _buffer.get(); }
    platform::Bitmap* bar() const { return _bmpBar.get(); }
    platform::TextField* text() const { return _text.get(); }
    platform::Sprite* logo() const { return _logo.get(); }
    platform::Sprite* logoGlow() const { return _logoGlow.get(); }

protected:
    Ref<platform::Sprite> _buffer;
    Ref<platform::Bitmap> _bmpBar;
    Ref<platform::TextField> _text;
    Ref<platform::Sprite> _logo;
    Ref<platform::Sprite> _logoGlow;
    // The version text, and the storage each frame's text is built in.
    std::string _versionText;
    std::string _scratch;
};

}  // namespace flx
