// The debugger's "Tools" window and its tools over a game on a test stage,
// driven by stage mouse and key events as the window's pump sends them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/core/FlxSubState.h"
#include "engine/core/FlxTypedGroup.h"
#include "engine/debug/ConsoleUtil.h"
#include "engine/debug/ConsoleWindow.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/FlxDebugger.h"
#include "engine/debug/interaction/Eraser.h"
#include "engine/debug/interaction/Interaction.h"
#include "engine/debug/interaction/Mover.h"
#include "engine/debug/interaction/Pointer.h"
#include "engine/debug/interaction/Transform.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/util/FlxSave.h"
#include "tests/engine/debug/OverlayFixture.h"

using namespace flx;
using platform::KeyboardEvent;
using platform::MouseEvent;

namespace {

// Sprites to point at: a, b and c (c drawn over a's lower right corner), a
// hidden sprite, d in a group, e in a hidden group, and an object that is no
// sprite.
class ToolScene : public FlxState {
public:
    static inline ToolScene* current = nullptr;
    Ref<FlxSprite> a, b, c, hidden, d, e;
    Ref<FlxObject> plain;
    Ref<FlxTypedGroup<FlxBasic>> group, hiddenGroup;

    static Ref<FlxSprite> square(double x, double y, std::uint32_t color) {
        Ref<FlxSprite> s = make<FlxSprite>(x, y);
        s->makeGraphic(40, 40, color);
        return s;
    }
    void create() override {
        FlxState::create();
        current = this;
        a = square(100, 100, 0xFF00FF00);
        b = square(200, 100, 0xFF0000FF);
        c = square(120, 120, 0xFFFFFF00);
        hidden = square(450, 300, 0xFFFFFFFF);
        hidden->visible = false;
        group = make<FlxTypedGroup<FlxBasic>>();
        d = square(400, 100, 0xFFFFFFFF);
        group->add(d);
        hiddenGroup = make<FlxTypedGroup<FlxBasic>>();
        e = square(400, 200, 0xFFFFFFFF);
        hiddenGroup->add(e);
        hiddenGroup->visible = false;
        plain = make<FlxObject>(500, 100, 40, 40);
        for (const Ref<FlxBasic>& m : std::vector<Ref<FlxBasic>>{a, b, c, hidden, group, hiddenGroup, plain}) add(m);
    }
    void destroy() override {
        if (current == this) current = nullptr;
        FlxState::destroy();
    }
};

class Tools : public testsupport::OverlayFixture {
protected:
    FlxStateClass scene() const override { return FlxStateClass::of<ToolScene>(); }
    // Half the 11-pixel tool cursors: the working point's shift from the pointer.
    static constexpr double kShift = 5.5;
    // The tools window's buttons on the stage (window at (2, 100)).
    static constexpr double kPointerX = 17, kPointerY = 125, kMoverX = 42, kMoverY = 125, kTransformX = 17,
                            kTransformY = 145;

    ToolScene& s() { return *ToolScene::current; }
    Interaction& tools() { return *overlay()->interaction(); }
    // F2 and the game running (the console gives up the keyboard focus).
    void show() {
        key(113);
        overlay()->console()->setFocus(false);
        frame();
    }
    // A click that puts the working point at (x, y) of the world with a
    // tool cursor on (the camera is not scrolled).
    void clickAt(double x, double y) { click(x - kShift, y - kShift); }
    void dragAt(double x0, double y0, double x1, double y1) { drag(x0 - kShift, y0 - kShift, x1 - kShift, y1 - kShift); }
    std::vector<FlxBasic*> selection() {
        std::vector<FlxBasic*> out;
        for (const Ref<FlxBasic>& m : tools().selectedItems->members)
            if (m) out.push_back(m.get());
        return out;
    }
    // The strongest alpha of that colour (within 4 per channel) drawn on the
    // surface within a pixel of (x, y).
    int inkNear(int x, int y, std::uint32_t rgb) {
        const DebugSurface* surface = tools().surface();
        if (!surface) return 0;
        auto near = [](std::uint32_t p, std::uint32_t q, int shift) {
            return std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) <= 4;
        };
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::uint32_t p = surface->pixel(x + dx, y + dy);
                if ((p >> 24) != 0 && near(p, rgb, 16) && near(p, rgb, 8) && near(p, rgb, 0))
                    best = std::max(best, static_cast<int>(p >> 24));
            }
        return best;
    }
    // The working point a stage position gives with a tool cursor on.
    static double worldOf(double stageCoordinate) { return std::trunc(stageCoordinate) + kShift; }
};

TEST_F(Tools, TheWindowHoldsOneButtonPerToolAndSwitchesThem) {
    show();
    Interaction& w = tools();
    EXPECT_EQ(w.title()->text(), "Tools");
    EXPECT_EQ(w.id(), 0);
    EXPECT_EQ(w.x, 2);
    EXPECT_EQ(w.y, 100);
    EXPECT_EQ(w.windowWidth(), 60);
    EXPECT_EQ(w.windowHeight(), 60);
    ASSERT_EQ(w.tools().size(), 4u);
    EXPECT_EQ(w.countToolsWithUIButton(), 3);
    struct Row {
        Tool* tool;
        double x, y;
        const char* tip;
    };
    const Row rows[] = {{w.getTool<Pointer>(), 10, 20, "Pointer"},
                        {w.getTool<Mover>(), 35, 20, "Mover (Shift)"},
                        {w.getTool<Transform>(), 10, 40, "Transform"}};
    for (const Row& r : rows) {
        ASSERT_NE(r.tool, nullptr);
        ASSERT_NE(r.tool->button, nullptr);
        EXPECT_EQ(r.tool->button->x, r.x) << r.tip;
        EXPECT_EQ(r.tool->button->y, r.y) << r.tip;
        EXPECT_TRUE(r.tool->button->toggled()) << r.tip;
        bool tipFound = false;
        for (const Ref<TooltipOverlay>& t : Tooltip::tooltips())
            if (t->owner() == r.tool->button.get()) tipFound = t->textField->text() == r.tip;
        EXPECT_TRUE(tipFound) << r.tip;
    }
    EXPECT_EQ(w.getTool<Eraser>()->button, nullptr);

    // On: its button lit, its cursor over the game, the game's mouse off.
    Pointer* pointer = w.getTool<Pointer>();
    click(kPointerX, kPointerY);
    EXPECT_EQ(w.activeTool, pointer);
    EXPECT_FALSE(pointer->button->toggled());
    EXPECT_FALSE(FlxG::mouse->enabled);
    move(300, 50);
    frame();
    EXPECT_FALSE(w.overDebugger());
    EXPECT_FALSE(FlxG::mouse->get_useSystemCursor());
    ASSERT_TRUE(w.customCursor()->visible);
    int shown = 0;
    for (int i = 0; i < w.customCursor()->numChildren(); ++i)
        if (w.customCursor()->getChildAt(i)->visible) {
            ++shown;
            EXPECT_EQ(w.customCursor()->getChildAt(i)->name, "Pointer");
        }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w.customCursor()->x, 300 + kShift);
    // Over the overlay the system pointer, back over the game the tool's.
    move(30, 130);
    frame();
    EXPECT_TRUE(w.overDebugger());
    EXPECT_TRUE(FlxG::mouse->get_useSystemCursor());
    EXPECT_FALSE(w.customCursor()->visible);
    move(300, 50);
    frame();
    EXPECT_FALSE(FlxG::mouse->get_useSystemCursor());
    EXPECT_TRUE(w.customCursor()->visible);

    // Another tool takes over; its button again switches it off.
    Mover* mover = w.getTool<Mover>();
    click(kMoverX, kMoverY);
    EXPECT_EQ(w.activeTool, mover);
    EXPECT_TRUE(pointer->button->toggled());
    click(kMoverX, kMoverY);
    EXPECT_EQ(w.activeTool, nullptr);
    EXPECT_TRUE(mover->button->toggled());
    EXPECT_TRUE(FlxG::mouse->get_useSystemCursor());
    EXPECT_TRUE(FlxG::mouse->enabled);
}

TEST_F(Tools, ClicksAndBandsSelectTheVisibleSpritesUnderThem) {
    show();
    click(kPointerX, kPointerY);
    ToolScene& sc = s();
    using List = std::vector<FlxBasic*>;
    // Each gesture starts from an empty selection unless it holds Control.
    struct Row {
        const char* what;
        double x0, y0, x1, y1;
        List want;
    };
    const Row rows[] = {
        {"a click on a alone", 115, 115, 115, 115, {sc.a.get()}},
        {"a click where c lies over a: topmost first", 130, 130, 130, 130, {sc.c.get(), sc.a.get()}},
        {"a band over a, b and c", 95, 95, 255, 155, {sc.c.get(), sc.b.get(), sc.a.get()}},
        {"the same band dragged up and left", 255, 155, 95, 95, {sc.c.get(), sc.b.get(), sc.a.get()}},
        {"a sprite in a group", 410, 110, 410, 110, {sc.d.get()}},
        {"a hidden sprite, a sprite in a hidden group, an object", 430, 90, 560, 350, {sc.d.get()}},
        {"empty space clears", 300, 50, 300, 50, {}},
    };
    // The hit boxes a gesture looks at are pooled rectangles and go back.
    FlxRect::get_pool().preAllocate(16);
    for (const Row& r : rows) {
        dragAt(115, 115, 115, 115);  // something selected first
        ASSERT_FALSE(selection().empty());
        const int pooled = FlxRect::get_pool().get_length();
        dragAt(r.x0, r.y0, r.x1, r.y1);
        EXPECT_EQ(selection(), r.want) << r.what;
        EXPECT_EQ(FlxRect::get_pool().get_length(), pooled) << r.what;
    }

    // With Control: the found sprites toggle, the rest stays, and empty
    // space keeps the selection.
    dragAt(115, 115, 115, 115);
    keyDown(17);
    dragAt(205, 105, 210, 110);
    EXPECT_EQ(selection(), (List{sc.a.get(), sc.b.get()}));
    dragAt(110, 105, 112, 108);
    EXPECT_EQ(selection(), (List{sc.b.get()}));
    dragAt(300, 50, 300, 50);
    EXPECT_EQ(selection(), (List{sc.b.get()}));
    keyUp(17);
    frame();

    // The console's "selected" names the first selected object.
    overlay()->console()->run("selected.x");
    EXPECT_EQ(overlay()->console()->lineFromEnd(0), "200");
}

TEST_F(Tools, AReleaseThatEndsNoBandChangesNothing) {
    show();
    click(kPointerX, kPointerY);
    dragAt(115, 115, 115, 115);
    ASSERT_EQ(selection(), (std::vector<FlxBasic*>{s().a.get()}));
    Interaction& w = tools();
    // A press on the bar is the overlay's: the tools never see it, and the
    // release that follows, over the game, ends no band.
    move(300, 5);
    mouse(MouseEvent::MOUSE_DOWN, 300, 5);
    EXPECT_FALSE(w.pointerPressed);
    EXPECT_FALSE(w.pointerJustPressed);
    frame();
    mouse(MouseEvent::MOUSE_UP, 300, 50);
    EXPECT_FALSE(w.pointerPressed);
    frame();
    EXPECT_EQ(selection(), (std::vector<FlxBasic*>{s().a.get()}));
    // Nor does one after a band the mover cancelled, over empty space.
    move(300 - kShift, 60 - kShift);
    keyDown(16);
    mouse(MouseEvent::MOUSE_DOWN, 300 - kShift, 60 - kShift);
    frame();
    EXPECT_FALSE(w.getTool<Pointer>()->selectionHappening());
    EXPECT_TRUE(w.getTool<Pointer>()->selectionCancelled());
    keyUp(16);
    mouse(MouseEvent::MOUSE_UP, 300 - kShift, 60 - kShift);
    frame();
    EXPECT_EQ(selection(), (std::vector<FlxBasic*>{s().a.get()}));
}

TEST_F(Tools, TheMoverDragsTheSelectionAndShiftBorrowsIt) {
    show();
    click(kPointerX, kPointerY);
    dragAt(95, 95, 255, 155);
    ASSERT_EQ(selection().size(), 3u);
    // Shift-drag with the pointer on: the selection moves, it is not replaced.
    keyDown(16);
    dragAt(300, 300, 320, 290);
    keyUp(16);
    frame();
    EXPECT_EQ(selection().size(), 3u);
    EXPECT_EQ(s().a->x, 120);
    EXPECT_EQ(s().a->y, 90);
    EXPECT_EQ(s().b->x, 220);
    EXPECT_EQ(s().c->x, 140);
    // The mover on its own drags without Shift; the offsets stay.
    click(kMoverX, kMoverY);
    dragAt(300, 300, 290, 310);
    EXPECT_EQ(s().a->x, 110);
    EXPECT_EQ(s().a->y, 100);
    EXPECT_EQ(s().c->x - s().a->x, 20);
    EXPECT_EQ(s().c->y - s().a->y, 20);
}

TEST_F(Tools, DeleteKillsTheSelectionAndShiftAlsoTakesItOut) {
    show();
    click(kPointerX, kPointerY);
    dragAt(115, 115, 115, 115);
    // Kills in the second update after the release was recorded.
    key(46);
    frame();
    EXPECT_TRUE(s().a->exists);
    frame();
    EXPECT_FALSE(s().a->exists);
    EXPECT_TRUE(selection().empty());
    EXPECT_NE(std::find(s().members.begin(), s().members.end(), Ref<FlxBasic>(s().a)), s().members.end());
    // With Shift the screen's groups (nested ones too) let go of it.
    dragAt(410, 110, 410, 110);
    ASSERT_EQ(selection(), (std::vector<FlxBasic*>{s().d.get()}));
    keyDown(16);
    key(46);
    frames(2);
    keyUp(16);
    EXPECT_FALSE(s().d->exists);
    EXPECT_TRUE(s().group->members.empty());
    // An empty selection: nothing happens.
    key(46);
    frames(2);
    EXPECT_TRUE(s().b->exists);
}

TEST_F(Tools, TheTransformToolScalesAndRotatesItsTarget) {
    show();
    FlxG::debugger->precision = 2;
    click(kPointerX, kPointerY);
    dragAt(205, 105, 205, 105);
    Transform* transform = tools().getTool<Transform>();
    click(kTransformX, kTransformY);
    ASSERT_EQ(transform->target(), s().b.get());
    EXPECT_FALSE(tools().shouldDrawItemsSelection);
    frame();
    // Markers 5 pixels outside the area, clockwise from the top left.
    const auto& m = transform->markers();
    EXPECT_EQ(m[0].x, 195);
    EXPECT_EQ(m[0].y, 95);
    EXPECT_EQ(m[2].x, 245);
    EXPECT_EQ(m[2].y, 145);
    // Near a marker the cursor shows its action.
    move(245 - kShift, 145 - kShift);
    frame();
    frame();
    EXPECT_EQ(transform->cursorInUse, "transformScaleXY");

    // The bottom right marker dragged 20 right and 10 down: +2.0 and +1.0.
    dragAt(245, 145, 265, 155);
    EXPECT_DOUBLE_EQ(s().b->scale->x, 3);
    EXPECT_DOUBLE_EQ(s().b->scale->y, 2);
    EXPECT_DOUBLE_EQ(s().b->width, 120);
    EXPECT_FALSE(transform->actionHappening());
    // The readout while scaling, and the marker 3 (bottom left) scales only
    // vertically: dragged back up past its start the scale falls below it.
    const double x3 = transform->markers()[3].x, y3 = transform->markers()[3].y;
    move(x3 - kShift, y3 - kShift);
    mouse(MouseEvent::MOUSE_DOWN, x3 - kShift, y3 - kShift);
    frame();
    move(x3 - kShift + 30, y3 - kShift - 25);
    frame();
    EXPECT_EQ(transform->actionMarker(), Transform::MARKER_SCALE_Y);
    EXPECT_DOUBLE_EQ(s().b->scale->x, 3);
    EXPECT_DOUBLE_EQ(s().b->scale->y, -0.5);
    ASSERT_TRUE(transform->tooltip()->visible);
    EXPECT_EQ(transform->tooltip()->textField->text(), "w: 120\nh: 20");
    mouse(MouseEvent::MOUSE_UP, x3 - kShift + 30, y3 - kShift - 25);
    frame();
    EXPECT_FALSE(transform->tooltip()->visible);

    // Rotation: at the press the angle is near 0 (the pointer is within a
    // pixel of the marker), then it follows the pointer's turn about the
    // sprite's origin.
    s().b->scale->set(1, 1);
    s().b->updateHitbox();
    s().b->setPosition(200, 100);
    s().b->set_angle(30);
    frame();
    const double rx = transform->markers()[0].x - kShift, ry = transform->markers()[0].y - kShift;
    move(rx, ry);
    mouse(MouseEvent::MOUSE_DOWN, rx, ry);
    frame();
    const double atPress = s().b->angle;
    EXPECT_NEAR(atPress, 0, 2);
    // A quarter turn of the working point about the origin (220, 120).
    const double px = worldOf(rx) - 220, py = worldOf(ry) - 120;
    const double qx = 220 - py - kShift, qy = 120 + px - kShift;
    move(qx, qy);
    frame();
    EXPECT_NEAR(s().b->angle - atPress, 90, 1e-9);
    EXPECT_EQ(transform->tooltip()->textField->text(),
              "deg: " + Transform::formatFloat(s().b->angle) + "\nrad: " +
                  Transform::formatFloat(s().b->angle * M_PI / 180));
    EXPECT_EQ(Transform::formatFloat(45 * M_PI / 180), "0.79");
    mouse(MouseEvent::MOUSE_UP, qx, qy);
    frame();

    // A screen switch leaves the tool without a target, though it stays on.
    FlxG::switchState(make<ToolScene>());
    frames(2);
    EXPECT_EQ(transform->target(), nullptr);
    EXPECT_EQ(tools().activeTool, transform);
    // Off, the selection is outlined again.
    click(kTransformX, kTransformY);
    EXPECT_TRUE(tools().shouldDrawItemsSelection);
}

TEST_F(Tools, WithTheCameraScrolledTheRotationStartsFromWhereItIs) {
    show();
    FlxG::camera->scroll.set(50, 30);
    click(kPointerX, kPointerY);
    dragAt(205 - 50, 105 - 30, 205 - 50, 105 - 30);
    ASSERT_EQ(selection(), (std::vector<FlxBasic*>{s().b.get()}));
    click(kTransformX, kTransformY);
    Transform* transform = tools().getTool<Transform>();
    ASSERT_EQ(transform->target(), s().b.get());
    frame();
    EXPECT_EQ(transform->markers()[0].x, 145);
    s().b->set_angle(45);
    frame();
    const double rx = transform->markers()[0].x, ry = transform->markers()[0].y;
    move(rx - kShift, ry - kShift);
    mouse(MouseEvent::MOUSE_DOWN, rx - kShift, ry - kShift);
    frame();
    EXPECT_NEAR(s().b->angle, 0, 2);
    mouse(MouseEvent::MOUSE_UP, rx - kShift, ry - kShift);
    frame();
}

TEST_F(Tools, TransformWithoutASelectionOnScreenHasNoTarget) {
    show();
    Transform* transform = tools().getTool<Transform>();
    click(kTransformX, kTransformY);
    EXPECT_EQ(transform->target(), nullptr);
    EXPECT_TRUE(tools().shouldDrawItemsSelection);
    click(kTransformX, kTransformY);
    // All of the selection off screen: no target, and no outline either.
    tools().selectedItems->add(s().b);
    s().b->setPosition(2000, 100);
    click(kTransformX, kTransformY);
    EXPECT_EQ(transform->target(), nullptr);
    EXPECT_FALSE(tools().shouldDrawItemsSelection);
}

TEST_F(Tools, ShowingAndHidingSaveAndRestoreTheGameMouse) {
    int changes = 0;
    FlxSignalHandle h = FlxG::debugger->visibilityChanged->add([&] { ++changes; });
    FlxG::mouse->set_useSystemCursor(false);
    FlxG::mouse->set_visible(false);
    show();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(FlxG::mouse->get_useSystemCursor());
    // A tool on takes the game's clicks; hiding the debugger gives them back.
    click(kPointerX, kPointerY);
    EXPECT_FALSE(FlxG::mouse->enabled);
    key(113);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(FlxG::mouse->enabled);
    EXPECT_FALSE(FlxG::mouse->get_useSystemCursor());
    EXPECT_FALSE(FlxG::mouse->get_visible());
    EXPECT_FALSE(tools().customCursor()->visible);
    // Shown again with the tool still on and the pointer over the game: the
    // tools have the mouse again, with their cursor.
    move(300, 50);
    key(113);
    EXPECT_FALSE(FlxG::mouse->enabled);
    EXPECT_TRUE(tools().customCursor()->visible);
    // Hiding the tools window switches the tool off.
    tools().toggleButton->upHandler();
    EXPECT_FALSE(tools().visible);
    EXPECT_EQ(tools().activeTool, nullptr);
    EXPECT_TRUE(FlxG::mouse->enabled);
    EXPECT_TRUE(FlxG::mouse->get_useSystemCursor());
    key(113);
    EXPECT_FALSE(FlxG::mouse->get_useSystemCursor());
    FlxG::debugger->visibilityChanged->remove(h);
}

TEST_F(Tools, TheBandAndTheOutlinesAreDrawnOnTheOverlaysSurface) {
    show();
    DebugSurface* surface = tools().surface();
    ASSERT_NE(surface, nullptr);
    click(kPointerX, kPointerY);
    // The band while it is drawn, dark red, under the windows.
    move(300 - kShift, 200 - kShift);
    mouse(MouseEvent::MOUSE_DOWN, 300 - kShift, 200 - kShift);
    frame();
    move(380 - kShift, 260 - kShift);
    frame();
    frame();
    ASSERT_NE(surface->bitmapData(), nullptr);
    EXPECT_EQ(overlay()->getChildIndex(surface->bitmap()), 0);
    EXPECT_FALSE(surface->bitmap()->mouseEnabled);
    EXPECT_TRUE(surface->bitmap()->visible);
    EXPECT_GT(inkNear(300, 230, 0xBB0000), 60);
    EXPECT_GT(inkNear(340, 260, 0xBB0000), 60);
    EXPECT_EQ(surface->pixel(340, 230), 0u);
    // An unchanged picture is not drawn again, and the bitmap covers the
    // drawing, not the whole stage.
    const int redraws = surface->redraws();
    frames(3);
    EXPECT_EQ(surface->redraws(), redraws);
    EXPECT_LT(surface->bitmapData()->width(), 640);
    EXPECT_LE(surface->originX(), 298);
    EXPECT_GE(surface->originX() + surface->bitmapData()->width(), 382);
    mouse(MouseEvent::MOUSE_UP, 380 - kShift, 260 - kShift);
    frame();
    EXPECT_EQ(inkNear(300, 230, 0xBB0000), 0);

    // A selected sprite's outline, red, where it stands.
    dragAt(115, 115, 115, 115);
    frame();
    EXPECT_GT(inkNear(100, 120, 0xFF0000), 60);
    EXPECT_GT(inkNear(120, 140, 0xFF0000), 60);
    EXPECT_EQ(surface->pixel(120, 120), 0u);
    // The outline follows the sprite.
    s().a->setPosition(160, 200);
    frame();
    EXPECT_EQ(inkNear(100, 120, 0xFF0000), 0);
    EXPECT_GT(inkNear(160, 220, 0xFF0000), 60);
    // Hidden: the tools draw nothing; shown again the outline is back.
    key(113);
    frame();
    key(113);
    overlay()->console()->setFocus(false);
    frame();
    EXPECT_GT(inkNear(160, 220, 0xFF0000), 60);
    // The transform tool's outline and markers replace it.
    click(kTransformX, kTransformY);
    frame();
    EXPECT_EQ(inkNear(160, 220, 0xFF0000), 0);
    EXPECT_GT(inkNear(155, 195, 0xFF00FF), 60);
    EXPECT_GT(inkNear(205, 245, 0xFF00FF), 60);
    // Nothing selected and no tool: the surface is hidden.
    click(kTransformX, kTransformY);
    tools().clearSelection();
    frame();
    EXPECT_FALSE(surface->bitmap()->visible);
}

TEST_F(Tools, AZoomedCameraPutsTheOutlineWhereItShowsTheSprite) {
    show();
    FlxG::camera->set_zoom(2);
    frame();
    tools().selectedItems->add(s().b);
    frame();
    // The canvas places the view space on the stage: b's 40 pixels are 80.
    const platform::Matrix m = tools().viewToStage();
    EXPECT_EQ(m.a, 2);
    const double sx = FlxG::camera->scroll.x, sy = FlxG::camera->scroll.y;
    const platform::GeomPoint left = m.transformPoint(200 - sx, 120 - sy);
    const platform::GeomPoint right = m.transformPoint(240 - sx, 120 - sy);
    EXPECT_NEAR(right.x - left.x, 80, 1e-9);
    EXPECT_GT(inkNear(static_cast<int>(left.x), static_cast<int>(left.y), 0xFF0000), 60);
    EXPECT_GT(inkNear(static_cast<int>(right.x), static_cast<int>(right.y), 0xFF0000), 60);
    EXPECT_EQ(inkNear(static_cast<int>(left.x + 40), static_cast<int>(left.y), 0xFF0000), 0);
}

TEST_F(Tools, ASubStatesSpritesComeAfterTheScreensAndDestroyLeavesNoListener) {
    const int before[] = {stage->listenerCount(MouseEvent::MOUSE_MOVE), stage->listenerCount(MouseEvent::MOUSE_DOWN),
                          stage->listenerCount(MouseEvent::MOUSE_UP), stage->listenerCount(KeyboardEvent::KEY_DOWN),
                          stage->listenerCount(KeyboardEvent::KEY_UP)};
    Ref<platform::Sprite> container = make<platform::Sprite>();
    stage->addChild(container);
    Ref<Interaction> w = make<Interaction>(container.get());
    container->addChild(w);
    frame();  // the window's own stage listeners start with its first frame
    EXPECT_GT(stage->listenerCount(MouseEvent::MOUSE_MOVE), before[0]);

    Ref<FlxSubState> sub = make<FlxSubState>();
    Ref<FlxSprite> f = ToolScene::square(100, 100, 0xFFFFFFFF);
    sub->add(f);
    s().openSubState(sub);
    frame();
    std::vector<Ref<FlxBasic>> found;
    FlxRect* area = FlxRect::get(110, 110, 0, 0);
    w->findItemsWithinState(found, FlxG::state(), *area);
    area->put();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].get(), s().a.get());
    EXPECT_EQ(found[1].get(), f.get());

    w->destroy();
    const int after[] = {stage->listenerCount(MouseEvent::MOUSE_MOVE), stage->listenerCount(MouseEvent::MOUSE_DOWN),
                         stage->listenerCount(MouseEvent::MOUSE_UP), stage->listenerCount(KeyboardEvent::KEY_DOWN),
                         stage->listenerCount(KeyboardEvent::KEY_UP)};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_FALSE(container->hasEventListener(MouseEvent::MOUSE_OVER));
    EXPECT_EQ(container->numChildren(), 1);  // the window itself; its cursor went
}

TEST_F(Tools, KeysAreJustPressedInTheUpdateAfterTheOneTheyCameUpIn) {
    show();
    Interaction& w = tools();
    EXPECT_FALSE(w.keyJustPressed(46));
    keyDown(46);
    keyUp(46);
    keyDown(46);
    EXPECT_TRUE(w.keyPressed(46));
    EXPECT_FALSE(w.keyJustPressed(46));
    frame();
    EXPECT_TRUE(w.keyJustPressed(46));
    frame();
    EXPECT_FALSE(w.keyJustPressed(46));
    keyUp(46);
}

}  // namespace

// Under blitting the outlines go on the engine's shared drawing surface,
// drawn into the main camera's buffer after the frame.
class ToolsBlit : public Tools {
protected:
    bool savedBlit = false, savedTile = true, savedPixelPerfect = false;
    const char* contextType() const override { return "software"; }
    void SetUp() override {
        savedBlit = FlxG::renderBlit;
        savedTile = FlxG::renderTile;
        savedPixelPerfect = FlxObject::defaultPixelPerfectPosition;
        Tools::SetUp();
        ASSERT_TRUE(FlxG::renderBlit);
    }
    void TearDown() override {
        Tools::TearDown();
        FlxG::renderBlit = savedBlit;
        FlxG::renderTile = savedTile;
        FlxObject::defaultPixelPerfectPosition = savedPixelPerfect;
    }
};

TEST_F(ToolsBlit, TheOutlineIsDrawnIntoTheMainCamerasBuffer) {
    show();
    EXPECT_EQ(tools().surface(), nullptr);
    click(kPointerX, kPointerY);
    dragAt(205, 105, 205, 105);
    ASSERT_EQ(selection(), (std::vector<FlxBasic*>{s().b.get()}));
    frame();
    const platform::BitmapData& buffer = *FlxG::camera->buffer;
    auto redAt = [&](int x, int y) {
        int best = 0;
        for (int dx = -1; dx <= 1; ++dx) {
            const std::uint32_t p = buffer.getPixel32(x + dx, y);
            const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF);
            if (r > g + 60) best = std::max(best, r);
        }
        return best;
    };
    // b is blue: its left edge turns red, its middle stays blue.
    EXPECT_GT(redAt(200, 120), 100);
    EXPECT_EQ(redAt(220, 120), 0);
    EXPECT_EQ(buffer.getPixel32(220, 120) & 0xFFFFFF, 0x0000FFu);
}
