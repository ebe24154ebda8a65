/*
 * Builds a check box from a box sprite, a mark sprite and a text button that covers both and takes
 * the clicks. A click or a call to the setter changes the state, shows or hides the mark and
 * updates the state record kept in the parameter list; a click also notifies the callback and the
 * event receiver. Label text changes only raise a flag, and the next update measures the text and
 * resizes the click area. The label's place is always derived from the box, so the anchor methods
 * must run again after box, label or spacing changes.
 */
#include "engine/ui/widgets/FlxUICheckBox.h"

#include <cmath>

#include "engine/graphics/text/FlxTextBorderStyle.h"
#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/FlxUIAssets.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {

constexpr FlxColor kWhite = 0xffffff;

// A ready sprite wins over an image and is used without copying, so the same sprite should not be
// given to two check boxes. No image, or an empty key, selects the fallback.
Ref<FlxSprite> makeArt(const FlxUICheckBox::Art& art, const std::string& fallback, bool animated) {
    if (art.sprite) return art.sprite;
    const bool none = art.asset.kind() == FlxGraphicAsset::Kind::NONE ||
                      (art.asset.kind() == FlxGraphicAsset::Kind::KEY && art.asset.key().empty());
    Ref<FlxSprite> sprite = make<FlxSprite>();
    sprite->loadGraphic(none ? FlxGraphicAsset(fallback) : art.asset, animated);
    return sprite;
}

}  // namespace

FlxUICheckBox::FlxUICheckBox(double X, double Y, const Art& Box, const Art& Check, const std::string& Label,
                             int LabelW, const Dynamic& Params, Callback callback_)
    : FlxUIGroup(0, 0) {
    callback = std::move(callback_);
    set_params(Params);

    // The box has to exist before the button, whose size is computed from it.
    box = makeArt(Box, FlxUIAssets::IMG_CHECK_BOX, true);

    // The lambda holds a plain pointer to this check box, so the button must not be clicked once
    // the check box is gone.
    button = make<FlxUIButton>(0, 0, Label, [this] { _clickCheck(); });
    if (FlxUIText* label = button->getLabel()) {
        label->setFormat(std::nullopt, 8, kWhite, std::string("left"), FlxTextBorderStyle::OUTLINE);
        label->set_fieldWidth(LabelW);
    }
    button->up_color = button->down_color = button->over_color = kWhite;
    button->up_toggle_color = button->down_toggle_color = button->over_toggle_color = kWhite;

    std::vector<FlxGraphicAsset> blank{std::string(), std::string(), std::string()};
    // The click area covers box, gap and label: a box 16 wide with a gap of 2 and a label width of
    // 100 gives 118.
    button->loadGraphicSlice9(&blank, saturatingToInt32(std::trunc(box->get_width() + box_space + LabelW)),
                              saturatingToInt32(std::trunc(box->get_height())));
    // The same callback as the constructor's: one call per click.
    if (button->onUp) button->onUp->callback = [this] { _clickCheck(); };

    mark = makeArt(Check, FlxUIAssets::IMG_CHECK_MARK, false);

    // Members are drawn in the order they are added, so the mark lies over the box and the button
    // over both.
    add(box);
    add(mark);
    add(button);

    anchorLabelX();
    anchorLabelY();

    mark->set_visible(false);
    checked = false;
    syncCheckedRecord();

    button->setAllLabelOffsets(0, 0);

    // Everything above is laid out around 0, 0. Moving the group only after its members are added
    // carries them all along.
    setPosition(X, Y);

    // Runs both anchors once more, now at the final position.
    set_textX(0);
    set_textY(0);
}

// Does the same state changes as a click but notifies nobody, so it can be called from a callback
// without causing another one.
bool FlxUICheckBox::set_checked(bool value) {
    if (mark) mark->set_visible(value);
    checked = value;
    syncCheckedRecord();
    return value;
}

const std::string& FlxUICheckBox::get_text() const {
    // The getter returns a reference, so the empty result needs storage that outlives the call.
    static const std::string empty;
    if (!button) return empty;
    FlxUIText* label = button->getLabel();
    return label ? label->text : empty;
}

const std::string& FlxUICheckBox::set_text(const std::string& value) {
    if (button)
        if (FlxUIText* label = button->getLabel()) label->set_text(value);
    // The click area keeps its old width until the next update measures the new text.
    checkbox_dirty = true;
    return get_text();
}

double FlxUICheckBox::set_textX(double value) {
    textX = value;
    anchorLabelX();
    return value;
}

double FlxUICheckBox::set_textY(double value) {
    textY = value;
    anchorLabelY();
    return value;
}

const Dynamic& FlxUICheckBox::set_params(const Dynamic& value) {
    // Anything that is not an array is replaced by an empty list.
    params = value.isArray() ? value : Dynamic::array();
    Dynamic record = Dynamic::map();
    record.set("name", "checked");
    record.set("value", checked);
    // The size before the push is the index of the new record: with two parameters given, the
    // record sits at index 2.
    _checkedRecord = params.size();
    params.push(std::move(record));
    return params;
}

void FlxUICheckBox::syncCheckedRecord() {
    const Dynamic& record = params.at(_checkedRecord);
    // The list is a public field and may have been replaced directly, so the record is checked
    // before it is written. If it is not the expected one, the list is left untouched.
    if (!record.isMap() || record.get("name").asString() != "checked") return;
    if (record.get("value") == Dynamic(checked)) return;
    // The elements are copied, changed and put back as a new list. The equality test above avoids
    // this work when the state has not changed.
    Dynamic::Array elements = params.elements();
    elements[_checkedRecord].set("value", checked);
    params = Dynamic(std::move(elements));
}

bool FlxUICheckBox::set_skipButtonUpdate(bool value) {
    skipButtonUpdate = value;
    if (button) button->set_skipButtonUpdate(value);
    return value;
}

FlxColor FlxUICheckBox::set_color(FlxColor value) {
    if (button)
        if (FlxSprite* label = button->get_label()) label->set_color(value);
    return FlxUIGroup::set_color(value);
}

bool FlxUICheckBox::set_visible(bool value) {
    FlxUIGroup::set_visible(value);
    // The group call has just set every member's visibility, the mark's included, so an unchecked
    // mark must be hidden again afterwards.
    if (mark && !checked) mark->set_visible(false);
    return value;
}

void FlxUICheckBox::anchorLabelX() {
    if (!button || !box) return;
    // A sprite's offset is subtracted when it is drawn, so the negative value moves the label
    // right. A box 16 wide, a gap of 2 and textX 0 give -18.
    if (FlxSprite* label = button->get_label(); label && label->offset)
        label->offset->x = -(box->get_width() + box_space + textX);
}

void FlxUICheckBox::anchorLabelY() {
    if (!button || !box) return;
    // A button taller than the box moves up: heights of 16 and 20 give -2, so it starts 2 pixels
    // above the box.
    button->set_y(box->y + (box->get_height() - button->get_height()) / 2 + textY);
}

// Has the signature of a timer callback; the timer itself is not used.
void FlxUICheckBox::anchorTime(FlxTimer*) { anchorLabelY(); }

FlxUIText* FlxUICheckBox::getLabel() { return button ? button->getLabel() : nullptr; }

FlxUIText* FlxUICheckBox::setLabel(FlxUIText* t) {
    if (!button) return nullptr;
    button->setLabel(t);
    return button->getLabel();
}

void FlxUICheckBox::_clickCheck() {
    if (!visible) return;
    // The callback or the event's receiver may destroy the check box.
    Ref<FlxUICheckBox> pin(this);
    // State, mark and record are all updated before anyone is told, so the callback and the
    // event's params already show the new state.
    checked = !checked;
    if (mark) mark->set_visible(checked);
    syncCheckedRecord();
    if (callback) callback();
    if (broadcastToFlxUI) FlxUI::event(CLICK_EVENT, this, Dynamic(checked), params);
}

void FlxUICheckBox::update(double elapsed) {
    FlxUIGroup::update(elapsed);
    // Without a label the flag stays set, so the measuring happens once there is one.
    if (!checkbox_dirty || !button) return;
    FlxSprite* label = button->get_label();
    if (!label) return;
    auto* uiText = dynamic_cast<FlxUIText*>(label);
    // The text is redrawn before its width is read, so that the measurement belongs to the new
    // text.
    if (uiText) uiText->drawFrame(true);
    anchorLabelX();
    anchorLabelY();
    const double textWidth = uiText && uiText->textField ? uiText->textField->textWidth() : label->get_width();
    // With a box frame of 16, a gap of 2 and text 40 wide, the click area becomes 58. A label that
    // is not a toolkit text counts with its sprite width.
    button->set_width((box ? box->frameWidth : 0) + box_space + textWidth);
    checkbox_dirty = false;
}

void FlxUICheckBox::destroy() {
    // The group goes first, then the three parts. Setting them to null is what makes the null
    // tests in the other methods skip their work afterwards.
    FlxUIGroup::destroy();
    if (mark) mark->destroy();
    mark = nullptr;
    if (box) box->destroy();
    box = nullptr;
    if (button) button->destroy();
    button = nullptr;
}

// The first four properties write through their setters, so mark, record and anchors follow.
// box_space has no setter, and a new value shows only when the label is next anchored.
const PropertyTable& FlxUICheckBox::propertyTable() {
    static const PropertyTable table(
        "FlxUICheckBox", &FlxUIGroup::propertyTable(),
        {Property{"checked", PropType::Bool, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxUICheckBox*>(self)->checked); },
                  [](void* self, const PropValue& v) { static_cast<FlxUICheckBox*>(self)->set_checked(propToBool(v)); }},
         Property{"text", PropType::String, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxUICheckBox*>(self)->get_text()); },
                  [](void* self, const PropValue& v) { static_cast<FlxUICheckBox*>(self)->set_text(propToString(v)); }},
         Property{"textX", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxUICheckBox*>(self)->textX); },
                  [](void* self, const PropValue& v) { static_cast<FlxUICheckBox*>(self)->set_textX(propToNumber(v)); }},
         Property{"textY", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxUICheckBox*>(self)->textY); },
                  [](void* self, const PropValue& v) { static_cast<FlxUICheckBox*>(self)->set_textY(propToNumber(v)); }},
         field<&FlxUICheckBox::box_space>("box_space")});
    return table;
}

}  // namespace flx
