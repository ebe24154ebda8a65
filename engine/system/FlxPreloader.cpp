/*
 * Builds a stack of layers once in create, then drives it from update with a progress between 0
 * and 1. The layers are children of one double-scaled sprite, added back to front, so a single
 * alpha on that sprite fades them together. update does nothing until create has made the sprite,
 * and destroy returns the screen to that state.
 */
#include "engine/system/FlxPreloader.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/system/FlxAssets.h"
#include "engine/system/FlxVersion.h"
#include "platform/Assets.h"
#include "platform/Timer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "platform/display/VectorRenderer.h"

namespace flx {

namespace {

constexpr std::uint32_t kBackground = 0x00345E;
constexpr std::uint32_t kBarColor = 0x5F6AFF;
constexpr double kTextSize = 8;
constexpr double kScanLineAlpha = 0.25;

// An engine image read from its file below the content root; empty when it
// is missing or does not decode.
Ref<platform::BitmapData> builtInImage(const char* id) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(platform::Assets::contentRoot()) / "assets" / id;
    // With an error code the query reports failure as false instead of throwing, which matters
    // because it stands outside the try block.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        platform::Assets::reportMissing(id);
        return make<platform::BitmapData>(0, 0);
    }
    try {
        return platform::BitmapData::fromPngFile(file.string());
    } catch (const std::exception& e) {
        engineWarning(std::string("loading screen image \"") + id + "\" left out: " + e.what());
        return make<platform::BitmapData>(0, 0);
    }
}

Ref<platform::Sprite> makeLogo(int width, int height) {
    auto logo = make<platform::Sprite>();
    FlxAssets::drawLogo(logo->graphics());
    // Follows the height alone, so the proportions hold: a height of 240 gives 240 / 8 * 0.04 =
    // 1.2.
    logo->scaleX = logo->scaleY = height / 8.0 * 0.04;
    // Measured from the graphics without the sprite's scale, hence the multiplication in both
    // centring lines.
    const platform::Rectangle bounds = platform::VectorRenderer::bounds(logo->graphics());
    logo->x = (width - bounds.width * logo->scaleX) * 0.5;
    logo->y = (height - bounds.height * logo->scaleY) * 0.5;
    return logo;
}

}  // namespace

// The requested size is ignored; the caller's setup function stretches the image instead.
Ref<platform::BitmapData> GraphicLogoLight::create(int, int) { return builtInImage(kAsset); }

Ref<platform::BitmapData> GraphicLogoCorners::create(int, int) { return builtInImage(kAsset); }

FlxPreloader::FlxPreloader(double minDisplayTime_)
    : FlxBasePreloader(minDisplayTime_), random(platform::getTimer()) {}

FlxPreloader::~FlxPreloader() = default;

void FlxPreloader::create() {
    platform::Stage* s = stage();
    _buffer = make<platform::Sprite>();
    _buffer->scaleX = _buffer->scaleY = 2;
    addChild(_buffer);
    // Half the stage, since the buffer is scaled by 2; without a stage both sizes are 0.
    _width = s ? static_cast<int>(s->stageWidth() / 2) : 0;
    _height = s ? static_cast<int>(s->stageHeight() / 2) : 0;

    _buffer->addChild(make<platform::Bitmap>(make<platform::BitmapData>(_width, _height, false, kBackground)));

    const int w = _width, h = _height;
    Ref<platform::Bitmap> halo = createBitmap(&GraphicLogoLight::create, [w, h](platform::Bitmap& b) {
        b.setWidth(h);
        b.setHeight(h);
        // Reads the width just set, so it must follow the resizing. At 320 by 240 the halo is a
        // 240 square at x = 40.
        b.x = (w - b.width()) / 2;
    });
    halo->smoothing = true;
    _buffer->addChild(halo);

    // One pixel wide, so that scaleX is directly the bar's length in pixels.
    _bmpBar = make<platform::Bitmap>(make<platform::BitmapData>(1, 7, false, kBarColor));
    _bmpBar->x = 4;
    // The bar is 7 high, which leaves 4 pixels below it, the same as its left margin.
    _bmpBar->y = _height - 11;
    _buffer->addChild(_bmpBar);

    _text = make<platform::TextField>();
    _text->setDefaultTextFormat(platform::TextFormat(FlxAssets::FONT_DEFAULT, kTextSize, kBarColor));
    _text->setEmbedFonts(true);
    _text->setSelectable(false);
    _text->setMultiline(false);
    _text->x = 2;
    _text->y = _bmpBar->y - 11;
    _text->setWidth(200);
    _buffer->addChild(_text);

    _logo = makeLogo(_width, _height);
    _buffer->addChild(_logo);
    // A second logo exactly over the first, kept separate so that update can fade the two
    // independently.
    _logoGlow = makeLogo(_width, _height);
    _logoGlow->blendMode = platform::BlendMode::SCREEN;
    _buffer->addChild(_logoGlow);

    Ref<platform::Bitmap> corners = createBitmap(&GraphicLogoCorners::create, [w, h](platform::Bitmap& b) {
        b.setWidth(w);
        b.setHeight(h);
    });
    corners->smoothing = true;
    _buffer->addChild(corners);

    auto lines = make<platform::BitmapData>(_width, _height, false, 0xFFFFFFFFu);
    // Blackens the even rows and leaves the odd ones white, so the overlay darkens and lightens
    // alternate lines.
    for (int y = 0; y < _height; y += 2) lines->fillRect(platform::Rectangle(0, y, _width, 1), 0xFF000000u);
    auto scanLines = make<platform::Bitmap>(lines);
    scanLines->blendMode = platform::BlendMode::OVERLAY;
    scanLines->alpha = kScanLineAlpha;
    _buffer->addChild(scanLines);

    FlxBasePreloader::create();
}

void FlxPreloader::destroy() {
    // The parent is checked because removal only makes sense while the buffer is still this
    // screen's child.
    if (_buffer && _buffer->parent() == this) removeChild(_buffer.get());
    _buffer = nullptr;
    _bmpBar = nullptr;
    _text = nullptr;
    _logo = nullptr;
    _logoGlow = nullptr;
}

void FlxPreloader::update(double percent) {
    if (!_buffer) return;
    // Full length leaves 4 pixels on either side: with a width of 320 the bar is 156 long at half
    // progress and 312 at the end.
    _bmpBar->scaleX = (_width - 8) * percent;

    // Built in kept storage; the field is laid out again only for a new text.
    if (_versionText.empty() && FlxG::VERSION) _versionText = FlxG::VERSION->toString();
    // While FlxG::VERSION is null the version stays empty and is looked up again on the next
    // update; the text is then a space and the percentage.
    _scratch.assign(_versionText);
    _scratch += ' ';
    char digits[16];
    // The cast cuts off the fraction, so 0.999 still shows 99%.
    std::snprintf(digits, sizeof digits, "%d%%", static_cast<int>(percent * 100));
    _scratch += digits;
    if (_scratch != _text->text()) _text->setText(_scratch);

    // In this order; 0.7 to 0.8 and exactly 0.9 leave everything as it was.
    if (percent < 0.1) {
        _logoGlow->alpha = 0;
        _logo->alpha = 0;
    } else if (percent < 0.15) {
        // A new random alpha on each update makes the flicker; the glow has its turn first, the
        // logo from 0.2 on.
        _logoGlow->alpha = random.float_();
        _logo->alpha = 0;
    } else if (percent < 0.2) {
        _logoGlow->alpha = 0;
        _logo->alpha = 0;
    } else if (percent < 0.25) {
        _logoGlow->alpha = 0;
        _logo->alpha = random.float_();
    } else if (percent < 0.7) {
        // Negative until 0.45: the renderer draws nothing for it.
        _logoGlow->alpha = (percent - 0.45) / 0.45;
        // The glow becomes visible past 0.45 and nears (0.7 - 0.45) / 0.45, about 0.56, by 0.7,
        // then holds its last value through the gap up to 0.8.
        _logo->alpha = 1;
    } else if (percent > 0.8 && percent < 0.9) {
        // The glow starts again near 1 and falls to 0.5 at 0.85, while the solid logo is hidden at
        // once, leaving just the glow to fade.
        _logoGlow->alpha = 1 - (percent - 0.8) / 0.1;
        _logo->alpha = 0;
    } else if (percent > 0.9) {
        // 1 - (percent - 0.9) / 0.1, in the form that gives exactly 0 at
        // 100 %: the renderer then skips the whole buffer.
        _buffer->alpha = (1 - percent) / 0.1;
    }
}

}  // namespace flx
