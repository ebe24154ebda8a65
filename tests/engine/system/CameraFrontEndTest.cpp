// The camera front end: IDs, display order under the game object, removal
// and its signal, reset, default draw targets, background colour, effects on
// all cameras and the per-frame steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/FlxGame.h"
#include "engine/core/FlxObject.h"
#include "engine/system/CameraFrontEnd.h"
#include "platform/display/Graphics.h"
#include "tests/engine/render/CameraTestSupport.h"

namespace {

using flx::CameraFrontEnd;
using flx::FlxCamera;
using flx::FlxG;
using flx::make;
using flx::Ref;

// The front end publishes its cameras through globals, so the fixture saves those globals, gives
// each test a new front end, and puts the old values back afterwards.
class CameraFrontEndTest : public camtest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        _savedCamera = FlxG::camera;
        _savedDefaults = FlxCamera::_defaultCameras;
        _savedGame = FlxG::game;
        fe = std::make_unique<CameraFrontEnd>();
    }
    void TearDown() override {
        // The front end goes before the globals are restored, so anything its destruction does to
        // them is overwritten below.
        fe.reset();
        // Restored only if withGame ran. Otherwise the saved flag still holds its initial false,
        // which is not a saved value.
        if (game) flx::FlxObject::defaultPixelPerfectPosition = _savedPixelPerfect;
        game = nullptr;
        FlxG::game = _savedGame;
        FlxG::camera = _savedCamera;
        FlxCamera::_defaultCameras = _savedDefaults;
        CameraTest::TearDown();
    }
    // A game object that is not on a stage: just the display container with
    // its input container as a child.
    void withGame() {
        // Saved on the first call only. A test that calls this in a loop would otherwise save
        // whatever the previous game left in the flag.
        if (!game) _savedPixelPerfect = flx::FlxObject::defaultPixelPerfectPosition;
        game = make<flx::FlxGame>(1280, 720, flx::FlxStateClass{}, 1, 144, 144, true);
        game->addChild(Ref<platform::DisplayObject>(game->inputContainer()));
        FlxG::renderTile = true;  // no stage: the game chose blitting
        FlxG::renderBlit = false;
        FlxG::width = 1280;
        FlxG::height = 720;
    }
    static Ref<FlxCamera> camera(int w = 100, int h = 100) { return make<FlxCamera>(0, 0, w, h, 1); }
    // The IDs come out in list order, unsorted, so comparing them checks the order of the cameras
    // as well as their numbers.
    std::vector<int> ids() const {
        std::vector<int> out;
        for (auto& c : fe->list->items) out.push_back(c->ID);
        return out;
    }

    std::unique_ptr<CameraFrontEnd> fe;
    Ref<flx::FlxGame> game;

private:
    // Plain pointers to objects owned elsewhere; they are only put back, never freed here.
    FlxCamera* _savedCamera = nullptr;
    flx::FlxCameraList* _savedDefaults = nullptr;
    flx::FlxGame* _savedGame = nullptr;
    bool _savedPixelPerfect = false;
};

// IDs count up from 0 in the order of adding, and each add returns its camera and fires
// cameraAdded once. The second argument of add decides whether the camera becomes a default draw
// target.
TEST_F(CameraFrontEndTest, AddNumbersAndStacksBelowTheInputContainer) {
    withGame();
    auto a = camera(), b = camera(), c = camera();
    std::vector<FlxCamera*> added;
    fe->cameraAdded.add([&](FlxCamera* cam) { added.push_back(cam); });
    EXPECT_EQ(fe->add(a), a.get());
    fe->add(b);
    fe->add(c, false);
    EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(added, (std::vector<FlxCamera*>{a.get(), b.get(), c.get()}));
    // A lower child index is drawn earlier, so a later camera covers an earlier one and the input
    // container stays above them all.
    const int ia = game->getChildIndex(a->flashSprite.get()), ib = game->getChildIndex(b->flashSprite.get()),
              ic = game->getChildIndex(c->flashSprite.get()), input = game->getChildIndex(game->inputContainer());
    EXPECT_GE(ia, 0);
    EXPECT_LT(ia, ib);
    EXPECT_LT(ib, ic);
    EXPECT_LT(ic, input);
    // Only default targets are in the published list.
    EXPECT_EQ(FlxCamera::_defaultCameras, fe->defaults.get());
    // Three cameras were added but c was passed false, which leaves a and b.
    EXPECT_EQ(fe->defaults->items.size(), 2u);
    EXPECT_EQ(std::count(fe->defaults->items.begin(), fe->defaults->items.end(), c), 0);
}

// Taking the middle one of IDs 0, 1, 2 leaves 0 and 2. Tile mode closes the gap to 0, 1, while
// blit mode keeps the numbers as they were.
TEST_F(CameraFrontEndTest, RemoveRenumbersInTileModeOnly) {
    struct Case {
        bool tile;
        std::vector<int> ids;
    } cases[] = {{true, {0, 1}}, {false, {0, 2}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tile);
        withGame();
        // A new front end for each case starts with an empty list and without the listener of the
        // case before, which captured locals that are gone.
        fe = std::make_unique<CameraFrontEnd>();
        auto a = camera(), b = camera(), c = camera();
        fe->add(a);
        fe->add(b);
        fe->add(c);
        // The mode changes only after the adds, so both cases are built alike and differ in the
        // removal alone.
        FlxG::renderTile = k.tile;
        FlxG::renderBlit = !k.tile;
        int removed = 0;
        bool destroyedWhenSeen = false;
        fe->cameraRemoved.add([&](FlxCamera* cam) {
            ++removed;
            // The signal comes after the destruction: the listener already finds exists false.
            // Reading it is possible because b still holds a reference.
            destroyedWhenSeen = cam == b.get() && !cam->exists;
        });
        // Held apart from the camera, so the parent check below does not depend on a destroyed
        // camera still having its sprite.
        Ref<platform::Sprite> root = b->flashSprite;
        fe->remove(b.get());
        EXPECT_EQ(removed, 1);
        EXPECT_TRUE(destroyedWhenSeen);
        EXPECT_EQ(ids(), k.ids);
        EXPECT_EQ(root->parent(), nullptr);
        EXPECT_EQ(fe->defaults->items.size(), 2u);
        // Null and unlisted cameras: nothing, not even the signal.
        fe->remove(nullptr);
        fe->remove(b.get());
        auto stranger = camera();
        fe->remove(stranger.get());
        EXPECT_EQ(removed, 1);
        EXPECT_TRUE(stranger->exists);
        // Without the destroy flag the camera lives on.
        fe->remove(c.get(), false);
        EXPECT_TRUE(c->exists);
        EXPECT_EQ(removed, 2);
        FlxG::renderTile = true;
        FlxG::renderBlit = false;
    }
}

// Two removals and one addition: the old cameras are destroyed, and one new camera of the game's
// size becomes FlxG::camera, the only default target and ID 0 again.
TEST_F(CameraFrontEndTest, ResetReplacesEveryCamera) {
    withGame();
    auto a = camera(), b = camera();
    fe->add(a);
    fe->add(b);
    // The listeners are connected after the adds, so the counts cover reset alone.
    int removed = 0, added = 0;
    fe->cameraRemoved.add([&](FlxCamera*) { ++removed; });
    fe->cameraAdded.add([&](FlxCamera*) { ++added; });
    fe->reset();
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(added, 1);
    EXPECT_FALSE(a->exists);
    EXPECT_FALSE(b->exists);
    ASSERT_EQ(fe->list->items.size(), 1u);
    // This reference keeps the object in memory past the second reset, where its exists flag is
    // read.
    Ref<FlxCamera> main = fe->list->items[0];
    EXPECT_EQ(FlxG::camera, main.get());
    EXPECT_EQ(main->ID, 0);
    EXPECT_EQ(main->width, 1280);
    EXPECT_EQ(main->height, 720);
    EXPECT_EQ(FlxCamera::_defaultCameras, fe->defaults.get());
    EXPECT_EQ(fe->defaults->items.size(), 1u);

    // With a camera of the screen's own.
    auto own = camera(640, 360);
    fe->reset(own);
    EXPECT_EQ(FlxG::camera, own.get());
    EXPECT_EQ(own->ID, 0);
    EXPECT_FALSE(main->exists);  // destroyed, and still safe to read
}

// The rows run in sequence on the same front end, so each one starts from the list the row before
// left behind.
TEST_F(CameraFrontEndTest, SetDefaultDrawTarget) {
    auto a = camera(), b = camera(), stranger = camera();
    fe->add(a);
    fe->add(b, false);
    struct Case {
        FlxCamera* camera;
        bool value;
        std::vector<FlxCamera*> defaults;
    } cases[] = {
        {b.get(), false, {a.get()}},           // not a target: unchanged
        {b.get(), true, {a.get(), b.get()}},   // appended
        {b.get(), true, {a.get(), b.get()}},   // not twice
        {stranger.get(), true, {a.get(), b.get()}},
        {a.get(), false, {b.get()}},
    };
    for (const Case& c : cases) {
        fe->setDefaultDrawTarget(c.camera, c.value);
        std::vector<FlxCamera*> got;
        for (auto& d : fe->defaults->items) got.push_back(d.get());
        EXPECT_EQ(got, c.defaults);
    }
}

// Without a main camera the getter answers opaque black. With one, the setter writes to all listed
// cameras and returns the colour.
TEST_F(CameraFrontEndTest, BackgroundColourOfAllCameras) {
    FlxG::camera = nullptr;
    EXPECT_EQ(fe->get_bgColor(), 0xFF000000u);
    auto a = camera(), b = camera();
    fe->add(a);
    fe->add(b);
    FlxG::camera = a.get();
    EXPECT_EQ(fe->set_bgColor(0x80FF0000u), 0x80FF0000u);
    EXPECT_EQ(a->bgColor, 0x80FF0000u);
    EXPECT_EQ(b->bgColor, 0x80FF0000u);
    EXPECT_EQ(fe->get_bgColor(), 0x80FF0000u);
}

TEST_F(CameraFrontEndTest, EffectsReachEveryCameraVisibleOrNot) {
    auto a = camera(), b = camera();
    fe->add(a);
    fe->add(b);
    b->set_visible(false);
    int calls = 0;
    // Called without arguments to pin the defaults: a fade out to black over 1, checked below
    // along with the shake's 0.05, 0.5 and both axes.
    fe->fade();
    fe->flash(0xFFFFFFFFu, 1, [&] { ++calls; });
    fe->shake();
    for (FlxCamera* c : {a.get(), b.get()}) {
        EXPECT_EQ(c->_fxFadeColor, 0xFF000000u);
        EXPECT_EQ(c->_fxFadeDuration, 1);
        EXPECT_FALSE(c->_fxFadeIn);
        EXPECT_FALSE(c->_fxFadeCompleted);
        EXPECT_EQ(c->_fxFlashColor, 0xFFFFFFFFu);
        EXPECT_EQ(c->_fxFlashAlpha, 1);
        EXPECT_EQ(c->_fxShakeIntensity, 0.05);
        EXPECT_EQ(c->_fxShakeDuration, 0.5);
        EXPECT_EQ(c->_fxShakeAxes, flx::FlxAxes::XY);
    }
    // Force false on flash and fade: a second call leaves them running.
    fe->fade(0xFFFFFFFFu);
    EXPECT_EQ(a->_fxFadeColor, 0xFF000000u);
    // The callback runs once per camera.
    fe->update(2);
    EXPECT_EQ(calls, 2);
}

// The steps run in frame order: lock clears and paints the background, drawPixels queues, render
// flushes the queue, and unlock draws the effects. Camera a is visible and b is not, so b shows
// what each step skips.
TEST_F(CameraFrontEndTest, FrameStepsSkipInvisibleCamerasButUpdateThem) {
    auto g = graphicOf(4, 4);
    auto a = camera(), b = camera();
    fe->add(a);
    fe->add(b);
    b->set_visible(false);
    fe->set_bgColor(0x80336699u);
    // On a this fill must be gone after lock; on b its survival proves that lock passed the camera
    // by.
    for (FlxCamera* c : {a.get(), b.get()}) c->canvas->graphics().beginFill(0xFFFFFF, 1);  // stale drawing
    fe->lock();
    auto fa = fills(a->canvas->graphics());
    ASSERT_EQ(fa.size(), 1u);
    // The colour 0x80336699 is split into the fill colour 0x336699 and the alpha 0x80 / 255, about
    // 0.502.
    EXPECT_EQ(fa[0].color, 0x336699u);
    EXPECT_DOUBLE_EQ(fa[0].alpha, 0x80 / 255.0);
    EXPECT_FALSE(b->canvas->graphics().empty());  // not cleared

    flx::FlxMatrix m;
    a->drawPixels(frameOf(g.get()), nullptr, m);
    b->drawPixels(frameOf(g.get()), nullptr, m);
    a->flash();
    b->flash();
    fe->render();
    fe->unlock();
    // Both cameras queued the same quad, but only the visible one had its queue flushed.
    EXPECT_EQ(gpuCount(a->canvas->graphics(), platform::Graphics::GpuKind::QUADS), 1);
    EXPECT_EQ(gpuCount(b->canvas->graphics(), platform::Graphics::GpuKind::QUADS), 0);
    EXPECT_EQ(fills(a->canvas->graphics()).size(), 2u);  // background, flash

    b->scroll.set(0, 0);
    b->setScrollBounds(10, 500, std::nullopt, std::nullopt);
    // Set to 0 again after the bounds, so only the clamp inside update can move it to the minimum
    // of 10.
    b->scroll.set(0, 0);
    fe->update(0.1);
    EXPECT_EQ(b->scroll.x, 10);  // updated although invisible
    // Being inactive, unlike being invisible, does stop the update: the scroll stays at 0, outside
    // the bounds.
    b->active = false;
    b->scroll.set(0, 0);
    fe->update(0.1);
    EXPECT_EQ(b->scroll.x, 0);
    // The quad queued on b was never rendered. Both queues are emptied while g still holds the
    // graphic.
    a->clearDrawStack();
    b->clearDrawStack();
}

}  // namespace
