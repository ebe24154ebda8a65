#pragma once
// The toolkit's check box: a box image, a check mark shown while checked,
// and a text label right of the box, in one widget group. A transparent
// text button laid over box and label takes the clicks: each click (while
// the box is visible) flips `checked`, calls `callback`, then sends
// "click_check_box" with the new state; the button then sends its own
// "click_button".
//
// The mark is shown exactly while the box is checked (and visible): showing
// the group again does not reveal the mark of an unchecked box.
//
// `params` ends with a record {name: "checked", value: the state}, kept
// equal to `checked` through clicks and set_checked.
//
// A label text change is measured on the next update: the hit area becomes
// box frame width + box_space + the text's width.
//
// Main thread only. Update allocates nothing unless the label changed.
#include <functional>
#include <optional>
#include <string>

#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/ui/FlxUIGroup.h"
#include "engine/ui/interfaces/ICursorPointable.h"
#include "engine/ui/interfaces/IFlxUIClickable.h"
#include "engine/ui/interfaces/IHasParams.h"
#include "engine/ui/interfaces/ILabeled.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/util/Dynamic.h"

namespace flx {

class FlxTimer;

class FlxUICheckBox : public FlxUIGroup,
                      public IHasParams,
                      public IFlxUIClickable,
                      public ILabeled,
                      public ICursorPointable {
public:
    static inline const std::string CLICK_EVENT = "click_check_box";

    // A box or mark picture: a ready sprite (used as it is), an image, or
    // nothing (the default image).
    struct Art {
        Art() = default;
        Art(std::nullptr_t) {}
        template <class S, class = std::enable_if_t<std::is_base_of_v<FlxSprite, S>>>
        Art(const Ref<S>& s) : sprite(s) {}
        Art(FlxGraphicAsset a) : asset(std::move(a)) {}
        Art(const char* key) : asset(key) {}
        Art(std::string key) : asset(std::move(key)) {}

        Ref<FlxSprite> sprite;
        FlxGraphicAsset asset;
    };

    using Callback = std::function<void()>;

    explicit FlxUICheckBox(double X = 0, double Y = 0, const Art& Box = {}, const Art& Check = {},
                           const std::string& Label = "", int LabelW = 100, const Dynamic& Params = {},
                           Callback callback = nullptr);

    Ref<FlxSprite> box;
    Ref<FlxSprite> mark;
    Ref<FlxUIButton> button;
    bool checked = false;  // write through set_checked
    Dynamic params;        // write through set_params
    bool checkbox_dirty = false;
    double textX = 0;  // write through set_textX
    double textY = 0;  // write through set_textY
    double box_space = 2;
    bool skipButtonUpdate = false;  // write through set_skipButtonUpdate
    Callback callback;

    // No callback, no event.
    bool set_checked(bool value);
    const std::string& get_text() const;
    // Returns the label's text (empty without a label).
    const std::string& set_text(const std::string& value);
    double set_textX(double value);
    double set_textY(double value);
    // The list (a new empty one for null) plus the "checked" record.
    const Dynamic& set_params(const Dynamic& value) override;
    const Dynamic& get_params() const override { return params; }
    bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    bool set_skipButtonUpdate(bool value) override;
    // The label, then every member.
    FlxColor set_color(FlxColor value) override;
    // Every member, except that the mark stays hidden while unchecked.
    bool set_visible(bool value) override;

    // The label drawn box width + box_space + textX right of the button's x.
    void anchorLabelX();
    // The button centred on the box vertically, moved down by textY.
    void anchorLabelY();
    void anchorTime(FlxTimer* timer);

    FlxUIText* getLabel() override;
    FlxUIText* setLabel(FlxUIText* t) override;

    // The button's click: flips the state (only while visible), calls back
    // and sends the event.
    void _clickCheck();

    void update(double elapsed) override;
    void destroy() override;

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }

private:
    // The "checked" record's value follows the state.
    void syncCheckedRecord();
    // Index of the "checked" record in params.
    std::size_t _checkedRecord = 0;
};

}  // namespace flx
