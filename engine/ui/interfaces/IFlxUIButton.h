#pragma once
// What the layout, the tab menu and the tooltip manager use of a toolkit
// button without knowing its class: its toggle state, pointer flags, status,
// per-status label styling, skin loaders and a way to run one of its four
// handlers as if the pointer had caused it.
//
// The plain styling fields are data here (a button class has nothing to do
// on their writes); everything with behaviour behind it is virtual. Code
// that reaches a button by name goes through the concrete class's property
// table, never through this base.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/util/FlxColor.h"
#include "engine/util/IFlxDestroyable.h"

namespace flx {

class FlxPoint;
class FlxSprite;

class IFlxUIButton : public IFlxDestroyable {
public:
    // One slice rectangle (x1, y1, x2, y2); absent where a list has a gap.
    using SliceRect = std::optional<std::vector<int>>;

    virtual bool get_toggled() const = 0;
    virtual bool set_toggled(bool value) = 0;
    // The second label shown while toggled; null when none.
    virtual FlxSprite* get_toggle_label() const = 0;
    virtual FlxSprite* set_toggle_label(FlxSprite* value) = 0;
    virtual bool get_justMousedOver() const = 0;
    virtual bool get_mouseIsOver() const = 0;
    virtual bool get_mouseIsOut() const = 0;
    virtual bool get_justMousedOut() const = 0;
    // 0 normal, 1 highlight, 2 pressed.
    virtual int get_status() const = 0;
    virtual int set_status(int value) = 0;

    // Label colour and visibility per status, untoggled and toggled; an
    // empty colour leaves the label's colour alone.
    std::optional<FlxColor> up_color;
    std::optional<FlxColor> over_color;
    std::optional<FlxColor> down_color;
    std::optional<FlxColor> up_toggle_color;
    std::optional<FlxColor> over_toggle_color;
    std::optional<FlxColor> down_toggle_color;
    bool up_visible = true;
    bool over_visible = true;
    bool down_visible = true;
    bool up_toggle_visible = true;
    bool over_toggle_visible = true;
    bool down_toggle_visible = true;
    double resize_ratio = -1;
    // Pooled; owned by the button. Null means the top left corner stays.
    FlxPoint* resize_point = nullptr;
    bool has_toggle = false;
    bool autoResizeLabel = false;

    virtual void autoCenterLabel() = 0;
    // Lists given as null stand for "none". `frameIndices` is completed in place.
    virtual void loadGraphicSlice9(std::vector<FlxGraphicAsset>* assets = nullptr, int width = 80, int height = 20,
                                   std::vector<SliceRect>* slices = nullptr, int tile = 0, double resizeRatio = -1,
                                   bool isToggle = false, int srcW = 0, int srcH = 0,
                                   std::vector<int>* frameIndices = nullptr) = 0;
    // Up to three (or, for a toggle skin, four to six) image keys, one per
    // frame; absent entries repeat the one before. Completed in place.
    virtual void loadGraphicsMultiple(std::vector<std::optional<std::string>>& assets,
                                      const std::string& key = "") = 0;
    virtual void loadGraphicsUpOverDown(const FlxGraphicAsset& asset, bool forToggle = false,
                                        const std::optional<std::string>& key = std::nullopt) = 0;
    // "click_button", "down_button", "over_button", "out_button" run the
    // matching handler; any other text does nothing.
    virtual void forceStateHandler(std::string_view event) = 0;
};

}  // namespace flx
