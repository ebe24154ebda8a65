#pragma once
// The tooltip widget: a box (border and background in one generated
// bitmap), a title and a body text, and a small arrow facing the widget the
// tooltip explains, drawn over an outline in the border colour. Laid out
// from a completed TooltipStyle and placed against a target by an Anchor;
// the arrow's own anchor is derived from the box's.
//
// The box and arrow-outline bitmaps live in the graphics cache under keys
// made from the style, so equal tooltips share them and a repeated show
// draws nothing new. With auto-size off on an axis, the box keeps the
// content size it was laid out for, so repeated shows do not add the
// paddings again (the box would otherwise grow, and each new size would
// leave another bitmap in the cache).
//
// The static style helpers complete, copy and gap-fill style records.
//
// Main thread only.
#include <string>

#include "engine/ui/layout/Anchor.h"
#include "engine/ui/FlxUIGroup.h"
#include "engine/ui/widgets/FlxUIText.h"
#include "engine/ui/TooltipStyle.h"
#include "engine/util/Ref.h"

namespace platform {
class TextFormat;
}

namespace flx {

class FlxObject;

class FlxUITooltip : public FlxUIGroup {
public:
    static constexpr const char* DEFAULT_ARROW = "flx/flx-ui/img/tooltip_arrow.png";

    // A null anchor puts the box left of the target, tops aligned; a null
    // style is completed from the built-in values.
    FlxUITooltip(int width, int height, Ref<Anchor> anchor = nullptr, Ref<TooltipStyle> style = nullptr);
    ~FlxUITooltip() override;

    // The completed style in use; plain field (nothing reacts to a write).
    Ref<TooltipStyle> style;
    // Where the box goes against the target; write through set_anchor.
    Ref<Anchor> anchor;

    void show(FlxObject* target, const std::string& title = "", const std::string& body = "",
              bool autoSizeVertical = true, bool autoSizeHorizontal = true, bool showArrow = true);
    void hide();
    void refresh(int width, int height, const std::string& title, const std::string& body, Ref<Anchor> anchor,
                 Ref<TooltipStyle> style);
    void refreshBkg(int width, int height, TooltipStyle* style);
    static std::string getStyleKey(int width, int height, const TooltipStyle* style);
    // Gives the sprite (a new one when null) the arrow outline bitmap.
    Ref<FlxSprite> makeArrowBkg(Ref<FlxSprite> sprite);
    // Written into `arrowAnchor` when given; the box anchor itself when no
    // arrow anchor applies.
    Ref<Anchor> getArrowAnchor(Anchor* anchor, Ref<Anchor> arrowAnchor);
    Anchor* set_anchor(const Ref<Anchor>& value);

    // The span of the box, the arrow and its outline (the texts do not
    // count, even when they stick out of the box).
    double get_height() const override;
    // The members' span, as for any sprite group.
    double get_width() const override;

    void destroy() override;

    // Completes `style` in place (a new record when null) from the default
    // style, then from the built-in values; returns it.
    static Ref<TooltipStyle> styleFix(Ref<TooltipStyle> style, const TooltipStyle* defaultStyle);
    // A copy sharing none of the formats, borders and offsets.
    static Ref<TooltipStyle> cloneStyle(const TooltipStyle* style);
    static void fillFontDefNulls(FontDef* target, FontDef* source);
    // Each attribute `target` leaves unset takes the source's; `url` and
    // `target` are copied as plain data (nothing ever opens them).
    static void fillFormatNulls(platform::TextFormat& target, const platform::TextFormat& source);

    // Read-only views (tests, the manager).
    FlxSprite* bkg() const { return _bkg.get(); }
    FlxSprite* arrow() const { return _arrow.get(); }
    FlxSprite* arrowBkg() const { return _arrowBkg.get(); }
    FlxUIText* titleText() const { return _titleText.get(); }
    FlxUIText* bodyText() const { return _bodyText.get(); }
    Anchor* anchorArrow() const { return _anchorArrow.get(); }

protected:
    Ref<FlxSprite> _bkg;
    Ref<FlxUIText> _titleText;
    Ref<FlxUIText> _bodyText;
    Ref<FlxSprite> _arrow;
    Ref<FlxSprite> _arrowBkg;
    Ref<Anchor> _anchorArrow;
    // The content size (before paddings) the box was last laid out for.
    int _contentWidth = 0;
    int _contentHeight = 0;
};

}  // namespace flx
