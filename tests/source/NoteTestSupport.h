#pragma once
// Note skins for the note and receptor tests: blank bitmaps cached under
// the asset paths the notes resolve (no current level), and a small Sparrow
// description with every frame prefix the notes and receptors use. Arrow
// frames are 160 px square, hold pieces 50 x 44 and hold ends 50 x 64, so
// sizes and centring can be checked by hand.
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/system/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"
#include "source/Conductor.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "tests/source/RulesTestSupport.h"

namespace game::testing {

class NoteSkinTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        Paths::currentLevel.reset();
        cache("assets/images/NOTE_assets.png", 200, 200);
        cache("assets/images/weeb/pixelUI/arrows-pixels.png", 68, 85);
        cache("assets/images/weeb/pixelUI/arrowEnds.png", 28, 12);
        std::string xml = "<TextureAtlas imagePath=\"NOTE_assets.png\">\n";
        for (const char* name : {"purple0", "blue0", "green0", "red0", "arrowLEFT", "arrowDOWN", "arrowUP", "arrowRIGHT",
                                 "left press", "down press", "up press", "right press", "left confirm", "down confirm",
                                 "up confirm", "right confirm"})
            xml += frame(name, 160, 160);
        for (const char* name : {"purple hold piece", "blue hold piece", "green hold piece", "red hold piece"})
            xml += frame(name, 50, 44);
        for (const char* name : {"pruple end hold", "blue hold end", "green hold end", "red hold end"})
            xml += frame(name, 50, 64);
        xml += "</TextureAtlas>\n";
        addAsset("default", "assets/images/NOTE_assets.xml", xml);
        PlayState::curStage = "stage";
        PlayState::SONG.reset();
    }

    void TearDown() override {
        PlayState::curStage.clear();
        PlayState::SONG.reset();
        PlayState::isStoryMode = false;
        PlayState::songOffset = 0;
        PlayState::songOffsetSong.clear();
        graphics.clear();
        flx::FlxG::bitmap->reset();
        RulesTest::TearDown();
    }

    static std::string frame(const std::string& prefix, int w, int h) {
        return "  <SubTexture name=\"" + prefix + "0000\" x=\"0\" y=\"0\" width=\"" + std::to_string(w) +
               "\" height=\"" + std::to_string(h) + "\"/>\n";
    }

    void cache(const std::string& key, int w, int h) {
        graphics.push_back(flx::FlxGraphic::fromBitmapData(flx::make<platform::BitmapData>(w, h), false, key));
        graphics.back()->persist = true;
    }

    std::vector<flx::Ref<flx::FlxGraphic>> graphics;
};

}  // namespace game::testing
