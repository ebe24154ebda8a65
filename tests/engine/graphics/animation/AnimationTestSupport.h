#pragma once
// A stand-in sprite for the animation tests: a frame collection of named
// frames over a small graphic, and a record of what the controller did to it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxFramesCollection.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/graphics/animation/IFlxAnimationTarget.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace animtest {

class FakeSprite : public flx::IFlxAnimationTarget {
public:
    flx::Ref<flx::FlxFramesCollection> frames;
    int numFrames = 0;
    flx::FlxFrame* frame = nullptr;
    bool dirty = false;
    double angle = 0;
    double bakedRotationAngle = 0;
    int frameSets = 0;

    flx::FlxFramesCollection* get_frames() const override { return frames.get(); }
    int get_numFrames() const override { return numFrames; }
    flx::FlxFrame* get_frame() const override { return frame; }
    flx::FlxFrame* set_frame(flx::FlxFrame* value) override {
        ++frameSets;
        // Like the sprite: no frame falls back to the collection's first.
        if (!value && frames && numFrames > 0) value = frames->frames.front().get();
        return frame = value;
    }
    bool set_dirty(bool value) override { return dirty = value; }
    double get_angle() const override { return angle; }
    double get_bakedRotationAngle() const override { return bakedRotationAngle; }

    // Position of the shown frame in the collection, -1 without one.
    int shown() const { return frames && frame ? frames->getFrameIndex(frame) : -1; }
};

class AnimationTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        gfxtest::GraphicsTest::SetUp();
        _savedWarning = flx::FlxAnimationController::logWarning;
        warnings().clear();
        flx::FlxAnimationController::logWarning = [](std::string_view m) { warnings().emplace_back(m); };
        controller = flx::make<flx::FlxAnimationController>(&sprite);
    }
    void TearDown() override {
        if (controller) controller->destroy();
        controller = nullptr;
        if (sprite.frames) sprite.frames->destroy();
        sprite.frames = nullptr;
        if (_graphic) _graphic->destroy();
        _graphic = nullptr;
        flx::FlxAnimationController::logWarning = _savedWarning;
        gfxtest::GraphicsTest::TearDown();
    }

    static std::vector<std::string>& warnings() {
        static std::vector<std::string> list;
        return list;
    }

    // Gives the sprite one 1 x 1 frame per name, in the given order.
    void useFrames(const std::vector<std::optional<std::string>>& names) {
        if (!_graphic) _graphic = flx::FlxGraphic::fromBitmapData(bitmap(64, 64), false, std::nullopt, false);
        sprite.frames = flx::make<flx::FlxFramesCollection>(_graphic);
        int i = 0;
        for (const auto& name : names) {
            sprite.frames->addAtlasFrame(flx::FlxRect::get(i % 64, i / 64, 1, 1), flx::FlxPoint::get(1, 1),
                                         flx::FlxPoint::get(0, 0), name);
            ++i;
        }
        sprite.numFrames = sprite.frames->get_numFrames();
        sprite.frame = sprite.numFrames > 0 ? sprite.frames->frames.front().get() : nullptr;
    }
    // `count` unnamed frames.
    void useFrames(int count) { useFrames(std::vector<std::optional<std::string>>(static_cast<std::size_t>(count))); }

    // Position in the collection of the frame with that name.
    int indexOf(const std::string& name) const {
        return sprite.frames->getFrameIndex(sprite.frames->getByName(name));
    }

public:
    FakeSprite sprite;
    flx::Ref<flx::FlxAnimationController> controller;

private:
    flx::Ref<flx::FlxGraphic> _graphic;
    void (*_savedWarning)(std::string_view) = nullptr;
};

}  // namespace animtest
