/*
 * Turns pointer changes on a button into toggle state, label styling and UI events, and rebuilds
 * the button at new sizes. Input reaches the four handlers; each pins the button, runs the
 * engine's handler, styles the label now showing and sends its event. A per-frame update then
 * moves that label to the button's position plus the centring offset and the offset of the current
 * status. Resizing goes through the skin loaders, whose finished load comes back through
 * graphicLoaded to name the toggled frames and drop the intermediate ones from the cache. The
 * centring offset is shared: resizing and copying write it, while the placing code reads it.
 */
#include "engine/ui/widgets/FlxUITypedButton.h"

#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/widgets/FlxUIText.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

// [SECTION] state, handlers and label

FlxUITypedButton::FlxUITypedButton(double X, double Y, Callback onClick)
    : FlxTypedButton<FlxSprite>(X, Y, std::move(onClick), DefaultGraphic::Skip) {
    // The default load below runs cleanup, which takes this list away again; addToCleanup makes a
    // new one when the next key arrives.
    _assetsToCleanup.emplace();
    // The engine's default graphic until a skin loader or resize runs; its
    // load already runs this class's graphicLoaded (and so the cleanup).
    loadDefaultGraphic();
    _centerLabelOffset = FlxPoint::get(0, 0);
    // Exactly three untoggled names must come first, because updateStatusAnimation finds the
    // toggled name at status + 3: status 2 reads entry 5, "pressed_toggled".
    statusAnimations.resize(3);
    statusAnimations.insert(statusAnimations.end(), {"normal_toggled", "highlight_toggled", "pressed_toggled"});
    // The label is never dimmed by status.
    labelAlphas = {1, 1, 1};
    // Stands for no real key: onOverHandler presses it and onOutHandler releases it, so hover can
    // be asked for like any other input.
    inputOver = make<FlxInput>(0);
}

// destroy leaves _centerLabelOffset in place, since update reads it without a null test; it goes
// back to the pool only here.
FlxUITypedButton::~FlxUITypedButton() {
    resize_point = FlxDestroyUtil::put(resize_point);
    _centerLabelOffset = FlxDestroyUtil::put(_centerLabelOffset);
}

// Changes the animation at once but sends no event and runs no callback. The label is swapped by
// the next update or handler.
bool FlxUITypedButton::set_toggled(bool value) {
    toggled = value;
    updateStatusAnimation();
    return toggled;
}

FlxSprite* FlxUITypedButton::set_toggle_label(FlxSprite* value) {
    if (!get_label()) return nullptr;
    _toggleLabel = value;
    return value;
}

// Also sets visibility, so calling it is not a plain read. A toggle button without a toggle label
// shows its ordinary label in both states; a button that does not toggle has its label's
// visibility left alone.
FlxSprite* FlxUITypedButton::fetchAndShowCorrectLabel() {
    FlxSprite* label = get_label();
    if (!has_toggle) return label;
    if (toggled && _toggleLabel) {
        if (label) label->set_visible(false);
        _toggleLabel->set_visible(true);
        return _toggleLabel.get();
    }
    if (_toggleLabel) _toggleLabel->set_visible(false);
    if (label) label->set_visible(true);
    return label;
}

// Reads `toggled` as it stands now, so after a click the colours are those of the new state. An
// unset colour leaves the label with the last one it was given.
void FlxUITypedButton::styleLabel(bool visible, bool toggledVisible, const std::optional<FlxColor>& color,
                                  const std::optional<FlxColor>& toggledColor) {
    if (!get_label()) return;
    FlxSprite* shown = fetchAndShowCorrectLabel();
    if (!shown) return;
    shown->set_visible(toggled ? toggledVisible : visible);
    const std::optional<FlxColor>& c = toggled ? toggledColor : color;
    if (c) shown->set_color(*c);
}

void FlxUITypedButton::sendEvent(const std::string& eventName) {
    if (broadcastToFlxUI) FlxUI::event(eventName, this, Dynamic(), params);
}

void FlxUITypedButton::onUpHandler() {
    // The click may destroy the button; it stays valid memory until here returns.
    Ref<FlxUITypedButton> pin(this);
    // The flip comes before the engine's handler, so a click callback already reads the new value:
    // clicking an untoggled button runs the callback with `toggled` true.
    if (has_toggle) {
        toggled = !toggled;
        updateStatusAnimation();
    }
    FlxTypedButtonBase::onUpHandler();
    styleLabel(up_visible, up_toggle_visible, up_color, up_toggle_color);
    sendEvent(CLICK_EVENT);
}

void FlxUITypedButton::onDownHandler() {
    Ref<FlxUITypedButton> pin(this);
    FlxTypedButtonBase::onDownHandler();
    styleLabel(down_visible, down_toggle_visible, down_color, down_toggle_color);
    sendEvent(DOWN_EVENT);
}

void FlxUITypedButton::onOverHandler() {
    Ref<FlxUITypedButton> pin(this);
    FlxTypedButtonBase::onOverHandler();
    // Tested again after the engine's handler, because a callback run there may have called
    // destroy, which drops this input.
    if (inputOver) inputOver->press();
    styleLabel(over_visible, over_toggle_visible, over_color, over_toggle_color);
    sendEvent(OVER_EVENT);
}

void FlxUITypedButton::onOutHandler() {
    Ref<FlxUITypedButton> pin(this);
    FlxTypedButtonBase::onOutHandler();
    if (inputOver) inputOver->release();
    styleLabel(up_visible, up_toggle_visible, up_color, up_toggle_color);
    sendEvent(OUT_EVENT);
}

// Runs the whole handler, so a forced click also flips a toggle button and sends its event. An
// unknown name does nothing.
void FlxUITypedButton::forceStateHandler(std::string_view event) {
    if (event == CLICK_EVENT)
        onUpHandler();
    else if (event == DOWN_EVENT)
        onDownHandler();
    else if (event == OUT_EVENT)
        onOutHandler();
    else if (event == OVER_EVENT)
        onOverHandler();
}

void FlxUITypedButton::updateStatusAnimation() {
    const int s = get_status();
    // With six names, status 1 plays entry 4, "highlight_toggled". A negative status, or one whose
    // entry would lie past the end, is left to the engine's version.
    if (has_toggle && toggled && animation && s >= 0 && static_cast<std::size_t>(s) + 3 < statusAnimations.size()) {
        animation->play(std::string_view(statusAnimations[static_cast<std::size_t>(s) + 3]));
        return;
    }
    FlxTypedButtonBase::updateStatusAnimation();
}

void FlxUITypedButton::updateButton() {
    // Leaves out only the engine's button pass; update goes on placing the label and advancing the
    // hover input.
    if (skipButtonUpdate) return;
    FlxTypedButtonBase::updateButton();
}

// Frames 3 to 5 follow the engine's three in the strip. Cleanup comes last, when the strip is
// loaded and the single frames have been copied into it; with _autoCleanup off they stay cached
// until cleanup is called.
void FlxUITypedButton::graphicLoaded() {
    FlxTypedButtonBase::graphicLoaded();
    setupAnimation("normal_toggled", 3);
    setupAnimation("highlight_toggled", 4);
    setupAnimation("pressed_toggled", 5);
    if (_autoCleanup) cleanup();
}

// Keeps label pixels sharp when centring gives a half: a button at 10 with an offset of 2.5 puts
// its label at 13, not 12.5.
double FlxUITypedButton::labelCoordinate(double value) const {
    return round_labels ? std::trunc(value + 0.5) : value;
}

void FlxUITypedButton::update(double elapsed) {
    FlxTypedButtonBase::update(elapsed);
    // The pointer left without an out handler (the status fell back on its own).
    if (inputOver && get_status() == NORMAL && inputOver->get_pressed() && !(input && input->get_justReleased()))
        inputOver->release();
    // Advanced once a frame, after the base update has run any handler that presses or releases
    // it.
    if (inputOver) inputOver->update();

    if (!get_label()) return;
    FlxSprite* label = fetchAndShowCorrectLabel();
    if (!label) return;
    const int s = get_status();
    // A status without an entry in the table counts as no offset, so the label stays at its
    // centred place.
    const FlxPoint* offset =
        s >= 0 && static_cast<std::size_t>(s) < labelOffsets.size() ? labelOffsets[static_cast<std::size_t>(s)] : nullptr;
    const double ox = offset ? offset->x : 0;
    const double oy = offset ? offset->y : 0;
    // Three parts add up: with x 100, centring 12 and a status offset of 1 the label goes to 113.
    // placeLabel uses the same sum; the two must agree, or a moved label would jump at the next
    // update.
    label->set_x(labelCoordinate(_centerLabelOffset->x + x + ox));
    label->set_y(labelCoordinate(_centerLabelOffset->y + y + oy));
    // The label keeps a pooled point of its own: values, never the object.
    if (label->scrollFactor && scrollFactor) label->scrollFactor->set(scrollFactor->x, scrollFactor->y);
}

// Places both labels without touching their visibility, so a toggle label that is hidden now is
// already in position when a click shows it.
void FlxUITypedButton::placeLabel() {
    FlxSprite* label = get_label();
    if (!label || !_centerLabelOffset) return;
    const int s = get_status();
    const FlxPoint* offset =
        s >= 0 && static_cast<std::size_t>(s) < labelOffsets.size() ? labelOffsets[static_cast<std::size_t>(s)] : nullptr;
    const double lx = labelCoordinate(_centerLabelOffset->x + x + (offset ? offset->x : 0));
    const double ly = labelCoordinate(_centerLabelOffset->y + y + (offset ? offset->y : 0));
    label->set_x(lx);
    label->set_y(ly);
    if (has_toggle && _toggleLabel) {
        _toggleLabel->set_x(lx);
        _toggleLabel->set_y(ly);
    }
}

// The engine's setters place the label without the centring offset (and
// each places both coordinates), so the label is placed again here.
double FlxUITypedButton::set_x(double value) {
    FlxTypedButtonBase::set_x(value);
    placeLabel();
    return value;
}

double FlxUITypedButton::set_y(double value) {
    FlxTypedButtonBase::set_y(value);
    placeLabel();
    return value;
}

bool FlxUITypedButton::set_visible(bool value) {
    // A button hidden under the pointer would otherwise keep reporting the mouse as over it.
    // `visible` has to be read before the base call changes it; no out event is sent.
    if (visible && !value && inputOver) inputOver->release();
    return FlxTypedButtonBase::set_visible(value);
}

void FlxUITypedButton::draw() {
    FlxTypedButtonBase::draw();
    // The engine's draw knows only the ordinary label, so the second one is drawn here, after the
    // button and on the button's cameras.
    if (has_toggle && toggled && _toggleLabel && _toggleLabel->visible) {
        _toggleLabel->set_cameras(_cameras.get());
        _toggleLabel->draw();
    }
}

// Only computes the offset; the label itself moves at the next placeLabel or update. An 80 x 20
// button with a 50 x 12 label gets (15, 4). A text label is measured by its field width.
void FlxUITypedButton::autoCenterLabel() {
    FlxSprite* label = get_label();
    if (!label || !_centerLabelOffset) return;
    if (auto* text = dynamic_cast<FlxUIText*>(label))
        _centerLabelOffset->set((get_width() - text->get_fieldWidth()) * 0.5, (get_height() - text->get_height()) * 0.5);
    else
        _centerLabelOffset->set((get_width() - label->get_width()) * 0.5, (get_height() - label->get_height()) * 0.5);
}

// These per-status offsets are added to the centring offset, so autoCenterLabel does not undo
// them.
void FlxUITypedButton::setAllLabelOffsets(double X, double Y) {
    for (FlxPoint* p : labelOffsets)
        if (p) p->set(X, Y);
}

void FlxUITypedButton::setCenterLabelOffset(double X, double Y) {
    if (_centerLabelOffset) _centerLabelOffset->set(X, Y);
}

// Hands out a copy, so a caller putting it back in the pool cannot recycle the point the button
// still uses.
FlxPoint* FlxUITypedButton::getCenterLabelOffset() const {
    return _centerLabelOffset ? FlxPoint::get(_centerLabelOffset->x, _centerLabelOffset->y) : FlxPoint::get();
}

void FlxUITypedButton::doResize(double W, double H, bool redrawGraphic) {
    const double oldWidth = get_width();
    const double oldHeight = get_height();
    double dx = 0, dy = 0;
    // The margin between button and label has to be measured before the skin is rebuilt, as
    // loading changes the button's size. An 80 x 20 button with a 70 x 16 label has margins of 10
    // and 4; at 120 x 30 the label becomes 110 x 26.
    if (FlxSprite* label = get_label()) {
        dx = oldWidth - label->get_width();
        dy = oldHeight - label->get_height();
    }
    // Written as a negated test so that NaN also falls back. Each side falls back by itself: 0 x
    // 40 gives 80 x 40.
    if (!(W > 0)) W = 80;
    if (!(H > 0)) H = 20;
    const int iw = saturatingToInt32(std::trunc(W));
    const int ih = saturatingToInt32(std::trunc(H));

    if (redrawGraphic) {
        if (_slice9_assets) {
            // Copies, because the loader assigns these very members and completes the index list
            // it is handed.
            std::vector<FlxGraphicAsset> assets = *_slice9_assets;
            std::optional<std::vector<SliceRect>> slices = _slice9_arrays;
            std::optional<std::vector<int>> indices = _frame_indeces;
            loadGraphicSlice9(&assets, iw, ih, slices ? &*slices : nullptr, tile, resize_ratio, has_toggle, _src_w,
                              _src_h, indices ? &*indices : nullptr);
        } else if (_no_graphic) {
            // A button without a picture still needs a strip of the right height: 20 high makes a
            // transparent bitmap of 60, or 120 for a toggle button.
            const int frames = has_toggle ? 6 : 3;
            const int h = std::min(saturatingToInt32(std::trunc(H * frames)), platform::BitmapData::kMaxSide);
            loadGraphicsUpOverDown(make<platform::BitmapData>(std::min(iw, platform::BitmapData::kMaxSide),
                                                              std::max(h, 0), true, 0x00000000));
        } else {
            // The default skin, a toggle one for a toggle button: the flag
            // must survive the resize, or the button would stop toggling.
            loadGraphicSlice9(nullptr, iw, ih, nullptr, tile, -1, has_toggle);
        }
    }

    if (FlxSprite* label = get_label(); label && autoResizeLabel)
        if (auto* resizable = dynamic_cast<IResizable*>(label)) resizable->resize(W - dx, H - dy);
    autoCenterLabel();
    // The point is a fraction of the growth: growing from 80 to 100 wide moves x left by 10 at
    // 0.5, by 20 at 1 (right edge fixed) and not at all at 0. The setters also place the label
    // with its new centring.
    if (resize_point) {
        set_x(x - (get_width() - oldWidth) * resize_point->x);
        set_y(y - (get_height() - oldHeight) * resize_point->y);
    }
}

// Copies numbers into this button's own pooled points, never the pointers, so neither button can
// free or move the other's. Skin, label and toggle state are not touched.
void FlxUITypedButton::copyStyle(FlxUITypedButton* source) {
    if (!source) return;
    up_color = source->up_color;
    over_color = source->over_color;
    down_color = source->down_color;
    up_toggle_color = source->up_toggle_color;
    over_toggle_color = source->over_toggle_color;
    down_toggle_color = source->down_toggle_color;
    up_visible = source->up_visible;
    over_visible = source->over_visible;
    down_visible = source->down_visible;
    up_toggle_visible = source->up_toggle_visible;
    over_toggle_visible = source->over_toggle_visible;
    down_toggle_visible = source->down_toggle_visible;
    if (_centerLabelOffset && source->_centerLabelOffset)
        _centerLabelOffset->set(source->_centerLabelOffset->x, source->_centerLabelOffset->y);
    for (std::size_t i = 0; i < source->labelOffsets.size() && i < labelOffsets.size(); ++i)
        if (labelOffsets[i] && source->labelOffsets[i])
            labelOffsets[i]->set(source->labelOffsets[i]->x, source->labelOffsets[i]->y);
    for (std::size_t i = 0; i < source->labelAlphas.size(); ++i) {
        // Grows a shorter list with full opacity; entries beyond the source's length keep their
        // values.
        if (i >= labelAlphas.size()) labelAlphas.resize(i + 1, 1);
        labelAlphas[i] = source->labelAlphas[i];
    }
}

void FlxUITypedButton::copyGraphic(FlxUITypedButton* source) {
    if (!source) return;
    _src_w = source->_src_w;
    _src_h = source->_src_h;
    tile = source->tile;
    resize_ratio = source->resize_ratio;
    _no_graphic = source->_no_graphic;
    _frame_indeces = source->_frame_indeces;
    _centerLabelOffset = FlxDestroyUtil::put(_centerLabelOffset);
    if (source->_centerLabelOffset)
        _centerLabelOffset = FlxPoint::get(source->_centerLabelOffset->x, source->_centerLabelOffset->y);
    // A source without slices or assets leaves this button's own in place, and the test below
    // looks at the result.
    if (source->_slice9_arrays) _slice9_arrays = source->_slice9_arrays;
    if (source->_slice9_assets) _slice9_assets = source->_slice9_assets;
    if (_slice9_arrays && _slice9_assets) {
        // Rebuilds from the members just copied, through doResize. The toggle flag is not copied,
        // so this button's own decides the number of frames.
        resize(source->get_width(), source->get_height());
    } else if (source->graphic) {
        // The graphic is a strip of several frames, so the size of one frame has to be passed
        // along.
        loadGraphic(source->graphic, true, saturatingToInt32(std::trunc(source->get_width())),
                    saturatingToInt32(std::trunc(source->get_height())));
    }
}

void FlxUITypedButton::addToCleanup(const std::string& key) {
    if (!_assetsToCleanup) _assetsToCleanup.emplace();
    // Several loads may cut the same frame before a cleanup; each key is listed once.
    for (const std::string& k : *_assetsToCleanup)
        if (k == key) return;
    _assetsToCleanup->push_back(key);
}

void FlxUITypedButton::cleanup() {
    if (!_assetsToCleanup) return;
    // The list is taken out of the member first, so the loop never walks a list that addToCleanup
    // could be changing.
    std::vector<std::string> keys = std::move(*_assetsToCleanup);
    _assetsToCleanup.reset();
    for (const std::string& key : keys) FlxG::bitmap->removeByKey(key);
}

void FlxUITypedButton::destroy() {
    resize_point = FlxDestroyUtil::put(resize_point);
    _toggleLabel = nullptr;
    // From here on the hover getters answer "out", and the handlers and update skip their hover
    // steps.
    inputOver = nullptr;
    FlxTypedButtonBase::destroy();
}

const PropertyTable& FlxUITypedButton::propertyTable() {
    static const PropertyTable table(
        "FlxUITypedButton", &FlxSprite::propertyTable(),
        {field<&FlxUITypedButton::name>("name"), field<&FlxUITypedButton::broadcastToFlxUI>("broadcastToFlxUI"),
         field<&FlxUITypedButton::round_labels>("round_labels"), field<&FlxUITypedButton::tile>("tile"),
         field<&FlxUITypedButton::resize_ratio_axis>("resize_ratio_axis"),
         Property{"toggled", PropType::Bool, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxUITypedButton*>(self)->toggled); },
                  [](void* self, const PropValue& v) {
                      // Goes through the setter so that a write by name also changes the
                      // animation, which writing the field would not.
                      static_cast<FlxUITypedButton*>(self)->set_toggled(propToBool(v));
                  }},
         Property{"skipButtonUpdate", PropType::Bool, Access::ReadWrite,
                  [](const void* self) {
                      return PropValue(static_cast<const FlxUITypedButton*>(self)->skipButtonUpdate);
                  },
                  [](void* self, const PropValue& v) {
                      static_cast<FlxUITypedButton*>(self)->set_skipButtonUpdate(propToBool(v));
                  }}});
    return table;
}

}  // namespace flx
