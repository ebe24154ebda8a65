#pragma once
// The fill bar as a toolkit widget: a bar that can be resized to any size
// and that rebuilds its empty and filled graphics from a style record at
// every resize (plain colours, gradients or images, with an optional
// border). Value, range, fill directions and parent tracking are the
// engine bar's.
//
// The style is not applied until the first resize or set_style; until then
// the bar shows the engine bar's default graphics. A bar without a style
// resizes and keeps its current graphics.
//
// Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/ui/FlxBar.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/interfaces/IHasParams.h"
#include "engine/ui/interfaces/IResizable.h"
#include "engine/util/Dynamic.h"
#include "engine/util/FlxColor.h"
#include "engine/util/Ref.h"
#include "engine/util/Reflect.h"

namespace flx {

// What a bar widget draws. Every member is optional; an unset one takes the
// default noted beside it. Shared by reference: a clone draws from the same
// record.
class UIBarStyle : public RefCounted {
public:
    // Set or not, it also decides whether the bar has a border.
    std::optional<FlxColor> borderColor;  // 0xFF000000
    std::optional<FlxColor> emptyColor;   // 0xFF000000
    // When set, a plain coloured bar is made.
    std::optional<FlxColor> filledColor;  // 0xFFFF0000
    std::optional<std::vector<FlxColor>> emptyColors;  // one entry, 0xFF000000
    // When set, a gradient bar is made (over the coloured one).
    std::optional<std::vector<FlxColor>> filledColors;
    std::optional<int> chunkSize;     // 1
    std::optional<int> gradRotation;  // 180
    // Images of the two parts. An image bar (over the gradient and the
    // colours) is made only when filledImgSrc is set and not the empty key;
    // a missing empty image shows emptyColor, a missing or unreadable filled
    // one filledColor.
    FlxGraphicAsset emptyImgSrc;
    FlxGraphicAsset filledImgSrc;

    static constexpr std::uint32_t DEFAULT_BORDER = 0xFF000000;
    static constexpr std::uint32_t DEFAULT_EMPTY = 0xFF000000;
    static constexpr std::uint32_t DEFAULT_FILLED = 0xFFFF0000;
    static constexpr int DEFAULT_CHUNK_SIZE = 1;
    static constexpr int DEFAULT_ROTATION = 180;

    bool hasFilledImage() const;
};

class FlxUIBar : public FlxBar, public IFlxUIWidget, public IResizable, public IHasParams {
public:
    // Throws the engine bar's range error when min is not below max.
    FlxUIBar(double x = 0, double y = 0, FlxBarFillDirection direction = FlxBarFillDirection::LEFT_TO_RIGHT,
             int width = 100, int height = 10, ObjectRef parentRef = nullptr, const std::string& variable = "",
             double min = 0, double max = 100, bool showBorder = false);

    std::string name;
    Ref<UIBarStyle> style;  // write through set_style
    Dynamic params;         // write through set_params
    // The bar sends no events; kept for the widget contract.
    bool broadcastToFlxUI = false;

    // Stores the style and redraws at the current bar size.
    const Ref<UIBarStyle>& set_style(const Ref<UIBarStyle>& s);
    // New size, truncated toward zero into the bar size; the graphics are
    // rebuilt from the style (each kind given replaces the one before:
    // colours, then gradient, then images), and the value is kept as a
    // share of the range. Throws the range error as setRange does.
    void resize(double w, double h) override;
    // A bar at the same place with the same direction, parent, range, style
    // (shared) and value. A bordered bar asks for its size less the border
    // (two pixels each way). Name and params are not copied.
    Ref<FlxSprite> clone() override;

    const Dynamic& get_params() const override { return params; }
    const Dynamic& set_params(const Dynamic& value) override { return params = value; }

    double get_width() const override { return FlxBar::get_width(); }
    double set_width(double value) override { return FlxBar::set_width(value); }
    double get_height() const override { return FlxBar::get_height(); }
    double set_height(double value) override { return FlxBar::set_height(value); }

    FlxSprite* widgetSprite() override { return this; }
    const std::string& get_name() const override { return name; }
    void set_name(const std::string& value) override { name = value; }
    bool get_broadcastToFlxUI() const override { return broadcastToFlxUI; }
    void set_broadcastToFlxUI(bool value) override { broadcastToFlxUI = value; }

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }
};

}  // namespace flx
