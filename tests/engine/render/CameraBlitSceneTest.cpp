// One scene in both render modes: a character from its sheet on a game
// camera, note sprites and an outlined score text on a HUD camera, at zoom
// 1, integer positions and nearest sampling. The tile mode is drawn by the
// real GL renderer in an offscreen window and read back; the blit mode is
// read straight from the camera buffers. Neither is a stored image: the two
// are compared with each other. Every pixel that only opaque texels (and
// the background) reached must be identical; the pixels where a partly
// transparent texel was blended (premultiplied on the GPU, straight on the
// CPU) may differ by 1 per channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FlxObject.h"
#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/system/FlxAssets.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Fonts.h"
#include "platform/display/Stage.h"
#include "tests/engine/render/CameraTestSupport.h"

namespace fs = std::filesystem;

namespace {

using flx::FlxCamera;
using flx::FlxG;
using flx::FlxSprite;
using flx::FlxText;
using flx::make;
using flx::Ref;

constexpr int kW = 320;
constexpr int kH = 240;
const std::string kMono = "VCR OSD Mono";

struct Rect {
    int x, y, w, h;
};
constexpr Rect kGame{10, 10, 180, 130};
constexpr Rect kHud{0, 150, 320, 90};

class CameraBlitSceneTest : public camtest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        const fs::path root = TORV_DATA_ROOT;
        const fs::path manifest = root / "manifest/shared.json";
        if (!fs::exists(manifest)) GTEST_SKIP() << "no generated content in " << root;
        platform::Assets::setContentRoot(root.string());
        platform::Assets::registerLibrary("shared", make<platform::AssetLibrary>(platform::AssetManifest::fromFile(
                                                        manifest.string(), root.string())));
        _registered = true;
        platform::FontRegistry::instance().clear();
        platform::FontRegistry::instance().registerFont(kMono, (root / "assets/fonts/vcr.ttf").string());
        _savedDefaults = FlxCamera::_defaultCameras;
        _savedPixelPerfect = flx::FlxObject::defaultPixelPerfectPosition;
    }
    void TearDown() override {
        dropScene();
        if (_savedDefaults) FlxCamera::_defaultCameras = _savedDefaults;
        flx::FlxObject::defaultPixelPerfectPosition = _savedPixelPerfect;
        app.reset();
        if (_registered) {
            platform::FontRegistry::instance().clear();
            platform::Assets::registerLibrary("shared", nullptr);
        }
        CameraTest::TearDown();
    }

    void useMode(bool blit) {
        FlxG::renderBlit = blit;
        FlxG::renderTile = !blit;
        flx::FlxObject::defaultPixelPerfectPosition = blit;
    }

    // The scene, built afresh in the current render mode.
    void buildScene() {
        fe = std::make_unique<flx::CameraFrontEnd>();
        game = addCamera(kGame, 0xFF0000FF);
        hud = addCamera(kHud, 0xFF000000);

        auto bf = add(make<FlxSprite>(-260, -120), game);
        bf->set_frames(sheet("BOYFRIEND"));
        ASSERT_NE(bf->frames, nullptr);
        bf->animation->addByPrefix("idle", "BF idle dance", 24, false);
        bf->animation->play("idle");
        bf->update(2.5 / 24);

        Ref<flx::FlxAtlasFrames> notes = sheet("NOTE_assets");
        const char* colours[] = {"purple", "blue", "green", "red"};
        for (int i = 0; i < 4; ++i) {
            auto n = add(make<FlxSprite>(-40 + 90 * i, -60), hud);
            n->set_frames(notes);
            n->animation->addByPrefix("static", std::string(colours[i]) + "0", 24, false);
            n->animation->play("static");
            ASSERT_NE(n->frame, nullptr);
        }
        auto score = add(make<FlxText>(12, 60, 0, std::string("Score:1234"), 16), hud);
        score->setFormat(kMono, 16, 0xFFFFFFFF, std::string("left"), flx::FlxTextBorderStyle::OUTLINE, 0xFF000000);
    }
    void dropScene() {
        for (auto& s : sprites) s->destroy();
        sprites.clear();
        if (fe) {
            while (!fe->list->items.empty()) fe->remove(fe->list->items.front().get());
        }
        fe.reset();
        game = hud = nullptr;
    }
    // The game object's draw order.
    void drawScene() {
        fe->lock();
        for (auto& s : sprites) s->draw();
        fe->render();
        fe->unlock();
    }

    FlxCamera* addCamera(const Rect& r, std::uint32_t bg) {
        auto c = make<FlxCamera>(r.x, r.y, r.w, r.h, 1);
        c->bgColor = bg;
        fe->add(c);
        if (root_) root_->addChild(c->flashSprite);
        return c.get();
    }
    template <class T>
    T* add(const Ref<T>& s, FlxCamera* camera) {
        auto list = make<flx::FlxCameraList>();
        list->items.push_back(Ref<FlxCamera>(camera));
        s->set_cameras(list.get());
        sprites.push_back(s);
        return s.get();
    }
    static Ref<flx::FlxAtlasFrames> sheet(const std::string& name) {
        const std::string base = "shared:assets/shared/images/" + name;
        return flx::FlxAtlasFrames::fromSparrow(base + ".png", flx::FlxAssets::getText(base + ".xml"));
    }

    std::unique_ptr<platform::Application> app;
    Ref<platform::Sprite> root_;
    std::unique_ptr<flx::CameraFrontEnd> fe;
    FlxCamera* game = nullptr;
    FlxCamera* hud = nullptr;
    std::vector<Ref<FlxSprite>> sprites;

private:
    flx::FlxCameraList* _savedDefaults = nullptr;
    bool _registered = false;
    bool _savedPixelPerfect = false;
};

TEST_F(CameraBlitSceneTest, TileOnTheGpuAndBlitOnTheCpuDrawTheSameScene) {
    // Tile mode, through the GL renderer.
    app = std::make_unique<platform::Application>();
    platform::WindowAttributes a;
    a.title = "blit scene";
    a.width = kW;
    a.height = kH;
    try {
        app->createWindow(a);
    } catch (const std::exception& e) {
        app.reset();
        GTEST_SKIP() << "no GL context on this machine: " << e.what();
    }
    int dw = 0, dh = 0;
    app->drawableSize(dw, dh);
    if (dw != kW || dh != kH) GTEST_SKIP() << "drawable is " << dw << "x" << dh;
    root_ = make<platform::Sprite>();
    app->stage()->addChild(root_);
    app->stage()->setColor(0x203040);

    useMode(false);
    buildScene();
    drawScene();
    app->render();
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(app->readPixels(0, 0, kW, kH, px));
    dropScene();
    auto window = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 4;
        return static_cast<std::uint32_t>(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    };

    // Blit mode, on the CPU only.
    useMode(true);
    root_ = nullptr;
    buildScene();
    drawScene();

    // The composed buffers, kept before the sprites are drawn again below.
    auto copyOf = [](const FlxCamera& cam) {
        const platform::BitmapData& b = *cam.buffer;
        return std::vector<std::uint32_t>(b.data(), b.data() + static_cast<std::size_t>(b.width()) * b.height());
    };
    const std::vector<std::uint32_t> gameCpu = copyOf(*game), hudCpu = copyOf(*hud);

    // Where a partly transparent texel was drawn: each sprite alone over a
    // clear buffer leaves its own alpha there. Only those pixels blend, and
    // only blending differs (premultiplied on the GPU, straight on the CPU).
    std::vector<bool> gameBlended(gameCpu.size()), hudBlended(hudCpu.size());
    const std::uint32_t gameBg = game->bgColor, hudBg = hud->bgColor;
    game->bgColor = hud->bgColor = 0;
    for (auto& s : sprites) {
        fe->lock();
        s->draw();
        for (auto [cam, blended] : {std::pair{game, &gameBlended}, std::pair{hud, &hudBlended}}) {
            const platform::BitmapData& b = *cam->buffer;
            for (std::size_t i = 0; i < blended->size(); ++i) {
                const std::uint32_t a = b.data()[i] >> 24;
                if (a > 0 && a < 255) (*blended)[i] = true;
            }
        }
    }
    game->bgColor = gameBg;
    hud->bgColor = hudBg;

    int exact = 0, blends = 0, drawn = 0;
    std::string firstMiss;
    auto compare = [&](const FlxCamera& cam, const Rect& r, const std::vector<std::uint32_t>& cpuPixels,
                       const std::vector<bool>& blended) {
        ASSERT_EQ(cam.buffer->width(), r.w);
        ASSERT_EQ(cam.buffer->height(), r.h);
        const std::uint32_t bg = cam.bgColor & 0xFFFFFFu;
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * r.w + x;
                const std::uint32_t cpu = cpuPixels[i];
                const std::uint32_t gpu = window(r.x + x, r.y + y);
                ASSERT_EQ(cpu >> 24, 0xFFu) << "an opaque background keeps the buffer opaque";
                if ((cpu & 0xFFFFFFu) != bg) ++drawn;
                int worst = 0;
                for (int sh = 0; sh <= 16; sh += 8)
                    worst = std::max(worst, std::abs(int((cpu >> sh) & 0xFF) - int((gpu >> sh) & 0xFF)));
                const bool opaque = !blended[i];
                const bool ok = opaque ? worst == 0 : worst <= 1;
                if (opaque) ++exact;
                else ++blends;
                if (!ok && firstMiss.empty()) {
                    char buf[160];
                    std::snprintf(buf, sizeof buf, "%s pixel %d,%d of the camera at %d,%d: cpu %06X, gpu %06X",
                                  opaque ? "opaque" : "blended", x, y, r.x, r.y, cpu & 0xFFFFFFu, gpu);
                    firstMiss = buf;
                }
            }
    };
    compare(*game, kGame, gameCpu, gameBlended);
    compare(*hud, kHud, hudCpu, hudBlended);
    EXPECT_EQ(firstMiss, "");
    EXPECT_GT(drawn, 5000) << "the sprites covered part of the cameras";
    EXPECT_GT(exact, 10000);
    EXPECT_GT(blends, 500) << "the sheets' and the text's soft edges were compared too";
}

}  // namespace
