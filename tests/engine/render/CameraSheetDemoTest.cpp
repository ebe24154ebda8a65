// The play screen in miniature, drawn by the real GL renderer in an
// offscreen window: a character from its sheet playing its idle on a game
// camera that is zoomed and turned, and a HUD camera with notes from the
// note sheet and an outlined score text. The pixels read back are compared
// with the sheet's and the text's own pixels at the positions the camera
// placement and the frame offsets give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/render/tile/FlxDrawBaseItem.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/system/FlxAssets.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "platform/Fonts.h"
#include "tests/engine/render/CameraTestSupport.h"

namespace fs = std::filesystem;

namespace {

using flx::FlxCamera;
using flx::FlxDrawBaseItem;
using flx::FlxSprite;
using flx::FlxText;
using flx::make;
using flx::Ref;

constexpr int kW = 320;
constexpr int kH = 240;
constexpr std::uint32_t kStage = 0x203040, kBlue = 0x0000FF, kBlack = 0, kWhite = 0xFFFFFF;
const std::string kMono = "VCR OSD Mono";

class CameraSheetDemoTest : public camtest::CameraTest {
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

        app = std::make_unique<platform::Application>();
        platform::WindowAttributes a;
        a.title = "camera sheet demo";
        a.width = kW;
        a.height = kH;
        try {
            app->createWindow(a);
        } catch (const std::exception& e) {
            app.reset();
            GTEST_SKIP() << "no GL context on this machine: " << e.what();
        }
        int w = 0, h = 0;
        app->drawableSize(w, h);
        if (w != kW || h != kH) GTEST_SKIP() << "drawable is " << w << "x" << h;
        root_ = make<platform::Sprite>();
        app->stage()->addChild(root_);
        app->stage()->setColor(kStage);
        _savedDefaults = FlxCamera::_defaultCameras;
        fe = std::make_unique<flx::CameraFrontEnd>();
    }
    void TearDown() override {
        for (auto& s : sprites) s->destroy();
        sprites.clear();
        if (fe)
            for (auto& c : fe->list->items) c->clearDrawStack();
        fe.reset();
        if (_savedDefaults) FlxCamera::_defaultCameras = _savedDefaults;
        root_ = nullptr;
        app.reset();
        if (_registered) {
            platform::FontRegistry::instance().clear();
            platform::Assets::registerLibrary("shared", nullptr);
        }
        CameraTest::TearDown();
    }

    FlxCamera* addCamera(int x, int y, int w, int h) {
        auto c = make<FlxCamera>(x, y, w, h, 1);
        fe->add(c);
        root_->addChild(c->flashSprite);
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
    // One frame in the game object's draw order: lock (clear and fill),
    // sprites in list order, render the stacks, unlock; then the renderer.
    void frame() {
        FlxDrawBaseItem::drawCalls = 0;
        fe->lock();
        for (auto& s : sprites) s->draw();
        fe->render();
        fe->unlock();
        app->render();
        ASSERT_TRUE(app->readPixels(0, 0, kW, kH, px));
    }
    std::uint32_t rgb(double x, double y) const {
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        if (ix < 0 || iy < 0 || ix >= kW || iy >= kH) return 0xDEADBEEF;
        const std::size_t i = (static_cast<std::size_t>(iy) * kW + static_cast<std::size_t>(ix)) * 4;
        return static_cast<std::uint32_t>(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    }
    // Mismatches counted, the first one described.
    struct Misses {
        int count = 0;
        std::string first;
        void add(const char* what, int x, int y, std::uint32_t got, std::uint32_t want) {
            if (count++ == 0) {
                char buf[128];
                std::snprintf(buf, sizeof buf, "%s %d,%d: got %08X, want %08X", what, x, y, got, want);
                first = buf;
            }
        }
    };
    static bool near(std::uint32_t a, std::uint32_t b, int tol = 2) {
        for (int sh = 0; sh <= 16; sh += 8)
            if (std::abs(static_cast<int>((a >> sh) & 0xFF) - static_cast<int>((b >> sh) & 0xFF)) > tol) return false;
        return true;
    }

    // World to window (window scale 1), the placement rules written out: the
    // view zoomed about its centre, turned about the camera rectangle's centre.
    struct Placement {
        double x, y, w, h, zoom, angle;
        void at(double wx, double wy, double& ox, double& oy) const {
            const double cx = x + w / 2, cy = y + h / 2;
            const double lx = (wx - w / 2) * zoom, ly = (wy - h / 2) * zoom;
            const double r = angle * M_PI / 180;
            ox = cx + lx * std::cos(r) - ly * std::sin(r);
            oy = cy + lx * std::sin(r) + ly * std::cos(r);
        }
        // Whether a window point is inside the turned camera rectangle by a margin.
        bool inside(double ox, double oy, double margin) const {
            const double r = -angle * M_PI / 180, dx = ox - (x + w / 2), dy = oy - (y + h / 2);
            const double lx = dx * std::cos(r) - dy * std::sin(r), ly = dx * std::sin(r) + dy * std::cos(r);
            return std::abs(lx) < w / 2 - margin && std::abs(ly) < h / 2 - margin;
        }
    };

    std::unique_ptr<platform::Application> app;
    Ref<platform::Sprite> root_;
    std::unique_ptr<flx::CameraFrontEnd> fe;
    std::vector<Ref<FlxSprite>> sprites;
    std::vector<std::uint8_t> px;

private:
    flx::FlxCameraList* _savedDefaults = nullptr;
    bool _registered = false;
};

TEST_F(CameraSheetDemoTest, CharacterNotesAndOutlinedScoreThroughTwoCameras) {
    const Placement g{10, 10, 180, 130, 1.3, 10};
    FlxCamera* game = addCamera(10, 10, 180, 130);
    game->set_zoom(1.3);
    game->set_angle(10);
    game->bgColor = 0xFF0000FF;
    constexpr int kHudX = 0, kHudY = 160, kHudW = 220, kHudH = 80;
    FlxCamera* hud = addCamera(kHudX, kHudY, kHudW, kHudH);
    hud->bgColor = 0;  // transparent: the stage shows through

    // The character at a fixed frame of its idle: a fixed step, no clock.
    auto bf = add(make<FlxSprite>(-320, -150), game);
    bf->set_frames(sheet("BOYFRIEND"));
    ASSERT_NE(bf->frames, nullptr);
    bf->animation->addByPrefix("idle", "BF idle dance", 24, false);
    bf->animation->play("idle");
    bf->update(2.5 / 24);
    ASSERT_EQ(bf->animation->get_curAnim()->curFrame, 2);
    const flx::FlxFrame* f = bf->frame.get();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->name.value_or(""), "BF idle dance0002");
    ASSERT_EQ(f->angle, 0);

    // Four notes of one sheet, scaled as small strum arrows; the last one is
    // cut by the HUD's right edge.
    Ref<flx::FlxAtlasFrames> notes = sheet("NOTE_assets");
    const char* colours[] = {"purple", "blue", "green", "red"};
    const double noteX[] = {-50, 0, 50, 140};
    for (int i = 0; i < 4; ++i) {
        auto n = add(make<FlxSprite>(noteX[i], -54), hud);
        n->set_frames(notes);
        n->animation->addByPrefix("static", std::string(colours[i]) + "0", 24, false);
        n->animation->play("static");
        n->scale->set(0.3, 0.3);
        ASSERT_NE(n->frame, nullptr);
    }

    // The score line: white, outlined in black with size 1.
    constexpr int kTextX = 10, kTextY = 50;
    auto score = add(make<FlxText>(kTextX, kTextY, 0, std::string("Score:1234"), 16), hud);
    score->setFormat(kMono, 16, 0xFFFFFFFF, std::string("left"), flx::FlxTextBorderStyle::OUTLINE, 0xFF000000);
    auto plain = make<FlxText>(0, 0, 0, std::string("Score:1234"), 16);
    plain->setFormat(kMono, 16, 0xFFFFFFFF, std::string("left"));

    frame();

    // Character: texels whose 3x3 neighbourhood is uniform, so whatever
    // texel the nearest sampling picks around the mapped point agrees.
    const platform::BitmapData& sheetPx = *f->parent->bitmap;
    const int fx = static_cast<int>(f->frame->x), fy = static_cast<int>(f->frame->y);
    const int fw = static_cast<int>(f->frame->width), fh = static_cast<int>(f->frame->height);
    const double worldX = bf->x + f->offset->x, worldY = bf->y + f->offset->y;
    Misses miss;
    int opaque = 0, clear = 0;
    for (int v = 1; v + 1 < fh; v += 2) {
        for (int u = 1; u + 1 < fw; u += 2) {
            const std::uint32_t c = sheetPx.getPixel32(fx + u, fy + v);
            const std::uint32_t a = c >> 24;
            if (a != 0 && a != 0xFF) continue;
            bool uniform = true;
            for (int dy = -1; dy <= 1 && uniform; ++dy)
                for (int dx = -1; dx <= 1 && uniform; ++dx) {
                    const std::uint32_t n = sheetPx.getPixel32(fx + u + dx, fy + v + dy);
                    uniform = a == 0 ? (n >> 24) == 0 : n == c;
                }
            if (!uniform) continue;
            // Only texels near an edge of the drawing: a misplaced frame
            // moves a different colour under them.
            bool edge = false;
            for (int dy = -3; dy <= 3 && !edge; ++dy)
                for (int dx = -3; dx <= 3 && !edge; ++dx) {
                    const int tx = u + dx, ty = v + dy;
                    if (tx < 0 || ty < 0 || tx >= fw || ty >= fh) continue;
                    const std::uint32_t n = sheetPx.getPixel32(fx + tx, fy + ty);
                    edge = a == 0 ? (n >> 24) != 0 : n != c;
                }
            if (!edge) continue;
            double ox, oy;
            g.at(worldX + u + 0.5, worldY + v + 0.5, ox, oy);
            if (!g.inside(ox, oy, 2)) continue;
            const std::uint32_t want = a == 0xFF ? (c & 0xFFFFFF) : kBlue;
            ++(a == 0xFF ? opaque : clear);
            if (!near(rgb(ox, oy), want)) miss.add("texel", u, v, rgb(ox, oy), want);
        }
    }
    EXPECT_GT(opaque, 20);
    EXPECT_GT(clear, 20);
    EXPECT_EQ(miss.count, 0) << miss.first;
    miss = {};

    // Score text: a pixel off the glyphs but next to a fully covered one is
    // black, in the text's own bitmap and on screen; glyph cores are white,
    // and pixels two away from any glyph show the stage through the HUD.
    plain->regenGraphic();
    const platform::BitmapData& mask = *plain->graphic->bitmap;
    const platform::BitmapData& outlined = *score->graphic->bitmap;
    ASSERT_EQ(mask.width(), outlined.width());
    ASSERT_EQ(mask.height(), outlined.height());
    auto cover = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < mask.width() && y < mask.height() ? static_cast<int>(mask.getPixel32(x, y) >> 24)
                                                                         : 0;
    };
    int outline = 0, core = 0, far = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            int near1 = 0, near2 = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int c = cover(x + dx, y + dy);
                    near2 = std::max(near2, c);
                    if (std::abs(dx) <= 1 && std::abs(dy) <= 1) near1 = std::max(near1, c);
                }
            const double wx = kHudX + kTextX + x + 0.5, wy = kHudY + kTextY + y + 0.5;
            if (wy >= kHudY + kHudH) continue;
            std::uint32_t want;
            if (cover(x, y) == 0 && near1 == 255) {
                ++outline, want = kBlack;
                if (outlined.getPixel32(x, y) != 0xFF000000u)
                    miss.add("bitmap pixel", x, y, outlined.getPixel32(x, y), 0xFF000000u);
            } else if (cover(x, y) == 255) {
                ++core, want = kWhite;
            } else if (near2 == 0) {
                ++far, want = kStage;
            } else {
                continue;
            }
            if (rgb(wx, wy) != want) miss.add("text pixel", x, y, rgb(wx, wy), want);
        }
    }
    EXPECT_GT(outline, 30);
    EXPECT_GT(core, 30);
    EXPECT_GT(far, 30);
    EXPECT_EQ(miss.count, 0) << miss.first;

    // HUD scissor: the cut note reaches the last HUD column, nothing past it.
    bool reachesEdge = false;
    for (int y = kHudY; y < kHudY + 48; ++y) {
        reachesEdge = reachesEdge || rgb(kHudX + kHudW - 1, y) != kStage;
        for (int x = kHudX + kHudW; x < kHudX + kHudW + 8; ++x) EXPECT_EQ(rgb(x, y), kStage) << x << "," << y;
    }
    EXPECT_TRUE(reachesEdge);

    // Draw order: the character is the game camera's one batch; on the HUD
    // the four notes share the note sheet's batch and the text, another
    // graphic, opens a third. Background fills are not batches.
    EXPECT_EQ(FlxDrawBaseItem::drawCalls, 3);
    EXPECT_EQ(platform::gl::Renderer::current()->stats().drawCalls, 3);

    plain->destroy();
}

}  // namespace
