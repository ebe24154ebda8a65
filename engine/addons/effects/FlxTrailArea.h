#pragma once
// A sprite whose bitmap is a drawing surface: every `delay` draws it fades
// what it holds with a colour transform and stamps the current images of
// its group's sprites into it, so they leave smeared trails. It never
// updates or draws the group's sprites; they live in a screen of their own.
#include <optional>

#include "engine/core/FlxTypedGroup.h"
#include "engine/graphics/FlxSprite.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"

namespace flx {

class FlxTrailArea : public FlxSprite {
public:
    // A width or height of 0 or less is the game's.
    FlxTrailArea(int x = 0, int y = 0, int width = 0, int height = 0, double alphaMultiplier = 0.8, int delay = 2,
                 bool simpleRender = false, bool antialiasing = false,
                 std::optional<platform::BlendMode> blendMode = std::nullopt);

    int delay = 2;  // draws between two redraws
    bool simpleRender = false;
    std::optional<platform::BlendMode> blendMode;
    Ref<FlxTypedGroup<FlxSprite>> group;
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 0.8;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    FlxSprite* add(const Ref<FlxSprite>& sprite);
    void resetTrail();
    void draw() override;
    void destroy() override;
    // A new, empty surface only when the size changes.
    void setSize(double width, double height) override;
    double set_width(double value) override;
    double set_height(double value) override;
    double get_width() const override { return _width; }
    double get_height() const override { return _height; }

    platform::BitmapData* areaPixels() const { return _areaPixels.get(); }

private:
    void newSurface();

    int _counter = 0;
    double _width = 1;
    double _height = 1;
    Ref<platform::BitmapData> _areaPixels;
};

}  // namespace flx
