#pragma once
// Set-up shared by the UI screen, tooltip and layout-group tests: the
// graphics test engine (tile mode, empty cache), the game's pixel font, and
// a default asset library holding the tooltip arrow strip plus whatever
// text assets (layout documents) a test adds. Also a button double that
// reports pointer states the test sets, standing in for a toolkit button.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/FlxSprite.h"
#include "engine/ui/widgets/FlxUITooltip.h"
#include "engine/ui/interfaces/IFlxUIButton.h"
#include "platform/Assets.h"
#include "platform/Fonts.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace uiscreen {

inline const std::string kFontDir = std::string(TORV_DATA_ROOT) + "/assets/fonts/";

class UiScreenTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        gfxtest::GraphicsTest::SetUp();
        _savedDefault = platform::Assets::getLibrary("default");
        platform::FontRegistry& r = platform::FontRegistry::instance();
        r.clear();
        r.registerFont("Nokia Cellphone FC Small", kFontDir + "nokiafc22.ttf");
        _savedWidth = flx::FlxG::width;
        _savedHeight = flx::FlxG::height;
        flx::FlxG::width = 1280;
        flx::FlxG::height = 720;
        // The arrow strip: four 8 x 8 frames, white on transparent.
        std::vector<std::uint32_t> strip(32 * 8, 0);
        for (int f = 0; f < 4; ++f)
            for (int y = 2; y < 6; ++y)
                for (int x = 2; x < 6; ++x) strip[static_cast<std::size_t>(y * 32 + f * 8 + x)] = 0xFFFFFFFF;
        image(flx::FlxUITooltip::DEFAULT_ARROW, 32, 8, strip);
    }
    void TearDown() override {
        platform::Assets::registerLibrary("default", _savedDefault);
        platform::FontRegistry::instance().clear();
        flx::FlxG::width = _savedWidth;
        flx::FlxG::height = _savedHeight;
        gfxtest::GraphicsTest::TearDown();
    }

    void image(const std::string& id, int w, int h, const std::vector<std::uint32_t>& argb) {
        const std::string libId = addImage(id, w, h, argb);
        addDefault(id, libId, platform::AssetType::IMAGE);
    }
    void text(const std::string& id, const std::string& content) {
        const std::string libId = addFile(id, content, platform::AssetType::TEXT);
        addDefault(id, libId, platform::AssetType::TEXT);
    }
    // A font asset `id` whose file is `file` (a font of the data root).
    void font(const std::string& id, const std::string& file) {
        platform::AssetRecord r;
        r.id = r.path = id;
        r.type = platform::AssetType::FONT;
        r.resolvedPath = file;
        _defaultManifest.assets.push_back(r);
        platform::Assets::registerLibrary("default", flx::make<platform::AssetLibrary>(_defaultManifest));
    }

private:
    void addDefault(const std::string& id, const std::string& libId, platform::AssetType type) {
        platform::AssetRecord r;
        r.id = r.path = id;
        r.type = type;
        r.resolvedPath = *platform::Assets::getPath(libId);
        _defaultManifest.assets.push_back(r);
        platform::Assets::registerLibrary("default", flx::make<platform::AssetLibrary>(_defaultManifest));
    }

    flx::Ref<platform::AssetLibrary> _savedDefault;
    platform::AssetManifest _defaultManifest;
    int _savedWidth = 0;
    int _savedHeight = 0;
};

// A sprite that answers the toolkit button's pointer questions with what
// the test set: `over` true reads as the pointer over it, false as out.
class FakeButton : public flx::FlxSprite, public flx::IFlxUIButton {
public:
    FakeButton(double x, double y, int w, int h) : flx::FlxSprite(x, y) {
        makeGraphic(w, h, 0xFF808080);
    }
    bool over = false;
    bool justOut = false;

    void destroy() override { flx::FlxSprite::destroy(); }
    bool get_toggled() const override { return false; }
    bool set_toggled(bool v) override { return v; }
    flx::FlxSprite* get_toggle_label() const override { return nullptr; }
    flx::FlxSprite* set_toggle_label(flx::FlxSprite* v) override { return v; }
    bool get_justMousedOver() const override { return false; }
    bool get_mouseIsOver() const override { return over; }
    bool get_mouseIsOut() const override { return !over; }
    bool get_justMousedOut() const override { return justOut; }
    int get_status() const override { return over ? 1 : 0; }
    int set_status(int v) override { return v; }
    void autoCenterLabel() override {}
    void loadGraphicSlice9(std::vector<flx::FlxGraphicAsset>*, int, int, std::vector<SliceRect>*, int, double, bool,
                           int, int, std::vector<int>*) override {}
    void loadGraphicsMultiple(std::vector<std::optional<std::string>>&, const std::string&) override {}
    void loadGraphicsUpOverDown(const flx::FlxGraphicAsset&, bool, const std::optional<std::string>&) override {}
    void forceStateHandler(std::string_view) override {}
};

}  // namespace uiscreen
