#pragma once
// A row of boxes falling (acceleration.y 600) onto a floor of immovable
// blocks, for the collision tests that run it through the frame loop and
// draw it through the GL renderer. After each update of its members the
// scene collides the boxes with the floor.
#include <cstdint>

#include "engine/core/FlxG.h"
#include "engine/core/FlxTypedGroup.h"
#include "engine/graphics/FlxSprite.h"

namespace scenetest {

struct FallingBoxes {
    static constexpr std::uint32_t kBoxColor = 0xFFFF0000u;
    static constexpr std::uint32_t kFloorColor = 0xFF00FF00u;

    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> boxes = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> floor = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
    double floorTop = 0;

    // `count` boxes of side `box` spread over `width`, starting at rising
    // heights from y = box; blocks of `block` × `block` from floorTop down.
    FallingBoxes(int width, double floorTop_, int count, int box, int block) : floorTop(floorTop_) {
        for (int x = 0; x < width; x += block) {
            auto b = flx::make<flx::FlxSprite>(x, floorTop);
            b->makeGraphic(block, block, kFloorColor);
            b->immovable = true;
            floor->add(b);
        }
        const double spacing = static_cast<double>(width) / count;
        for (int i = 0; i < count; ++i) {
            // Some boxes straddle two blocks.
            auto s = flx::make<flx::FlxSprite>(i * spacing + spacing / 3, box + (i % 3) * box);
            s->makeGraphic(box, box, kBoxColor);
            s->acceleration->set(0, 600);
            boxes->add(s);
        }
    }

    // What a state's update runs after its members moved.
    void collide() { flx::FlxG::collide(boxes.get(), floor.get()); }
    // The same without a state: both groups move, then collide.
    void step(double elapsed) {
        boxes->update(elapsed);
        floor->update(elapsed);
        collide();
    }
    void draw() {
        floor->draw();
        boxes->draw();
    }
    void destroy() {
        boxes->destroy();
        floor->destroy();
    }
};

}  // namespace scenetest
