#pragma once
// Set-up shared by the widget-base tests: the graphics test engine (tile
// render mode, empty cache, throw-away asset library), the game's two pixel
// fonts, and a default library whose images sit under "assets/gfx/", where
// the toolkit's image-path rule looks for them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Fonts.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace uitest {

inline const std::string kFontDir = std::string(TORV_DATA_ROOT) + "/assets/fonts/";

class WidgetBaseTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        gfxtest::GraphicsTest::SetUp();
        _savedDefault = platform::Assets::getLibrary("default");
        platform::FontRegistry& r = platform::FontRegistry::instance();
        r.clear();
        r.registerFont("Nokia Cellphone FC Small", kFontDir + "nokiafc22.ttf");
        r.registerFont("VCR OSD Mono", kFontDir + "vcr.ttf");
    }
    void TearDown() override {
        platform::Assets::registerLibrary("default", _savedDefault);
        platform::FontRegistry::instance().clear();
        gfxtest::GraphicsTest::TearDown();
    }

    // An opaque w x h image registered in the default library under `id`
    // (for example "assets/gfx/box.png"); returns the id.
    std::string gfxImage(const std::string& id, int w, int h, std::uint32_t argb = 0xFF3366CC) {
        return image(id, w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), argb));
    }
    // The same with pixels of the test's own.
    std::string image(const std::string& id, int w, int h, const std::vector<std::uint32_t>& argb) {
        const std::string libId = addImage(id, w, h, argb);
        platform::AssetRecord r;
        r.id = r.path = id;
        r.type = platform::AssetType::IMAGE;
        r.resolvedPath = *platform::Assets::getPath(libId);
        _defaultManifest.assets.push_back(r);
        platform::Assets::registerLibrary("default", flx::make<platform::AssetLibrary>(_defaultManifest));
        return id;
    }

private:
    flx::Ref<platform::AssetLibrary> _savedDefault;
    platform::AssetManifest _defaultManifest;
};

}  // namespace uitest
