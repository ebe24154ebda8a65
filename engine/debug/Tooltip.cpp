/*
 * Builds a small text box, sizes it from its text or from a fixed size, and shows it when the
 * pointer enters its owner. Changes of size go through updateSize, while showing, moving or
 * changing the text ends in ensureOnScreen, which pushes the box back inside the stage. The
 * registry holds a reference to each tooltip it makes, so dropping one also means calling destroy,
 * which takes the listeners off the owner.
 */
#include "engine/debug/Tooltip.h"

#include <algorithm>
#include <cmath>

#include "engine/debug/DebuggerUtil.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

namespace flx {

using platform::Bitmap;
using platform::BitmapData;
using platform::MouseEvent;

// Padding added to the text's size in each direction.
static constexpr int kPadding = 8;

// Both listeners capture this, so they must be off the owner before the object goes; the
// destructor calls destroy for that. updateSize returns early while a part is missing, so it comes
// after all three are made.
TooltipOverlay::TooltipOverlay(platform::Sprite* owner, const std::string& text, double width, double height)
    : _owner(owner), _maxX(width), _maxY(height) {
    // A box that shows under the pointer must not take the pointer from its
    // owner (it would hide at once).
    mouseEnabled = false;
    _shadow = make<Bitmap>(make<BitmapData>(1, 2, true, 0xFF000000));
    _background = make<Bitmap>(make<BitmapData>(1, 1, true, BG_COLOR));
    textField = DebuggerUtil::createTextField(2, 1);
    textField->alpha = TEXT_ALPHA;
    textField->setText(text);
    textField->setWordWrap(true);
    addChild(_shadow);
    addChild(_background);
    addChild(textField);
    updateSize();
    setVisible(false);
    if (_owner) {
        _overListener = _owner->addEventListener(MouseEvent::MOUSE_OVER, [this](platform::Event& e) {
            // Placed once on entry: moving inside the owner keeps it still.
            if (visible) return;
            auto& m = static_cast<MouseEvent&>(e);
            // The position is set before setVisible, which clamps whatever it finds.
            x = m.stageX + MARGIN_X;
            y = m.stageY + MARGIN_Y;
            setVisible(true);
        });
        _outListener = _owner->addEventListener(MouseEvent::MOUSE_OUT, [this](platform::Event&) { setVisible(false); });
    }
}

TooltipOverlay::~TooltipOverlay() { destroy(); }

void TooltipOverlay::setVisible(bool value) {
    visible = value;
    if (visible) {
        putOnTop();
        ensureOnScreen();
    }
}

void TooltipOverlay::toggleVisible() { setVisible(!visible); }

void TooltipOverlay::putOnTop() {
    if (platform::DisplayObjectContainer* p = parent()) p->addChild(Ref<platform::DisplayObject>(this));
}

void TooltipOverlay::reposition(double nx, double ny) {
    x = nx;
    y = ny;
    ensureOnScreen();
}

// The sign is dropped and the fraction cut: -120.5 fixes the width at 120, while 0.5 becomes 0 and
// fits the box to the text.
void TooltipOverlay::resize(double width, double height) {
    _maxX = static_cast<int>(std::fabs(width));
    _maxY = static_cast<int>(std::fabs(height));
    updateSize();
}

void TooltipOverlay::setText(const std::string& text) {
    if (!textField) return;
    textField->setText(text);
    updateSize();
    ensureOnScreen();
}

// The bitmaps are one pixel wide, so a scale equals a size in pixels. A text of 92.7 by 14 without
// a fixed size gives 92 + 8 = 100 by 22, and the two-pixel shadow goes to y 22, right under the
// box.
void TooltipOverlay::updateSize() {
    if (!textField || !_background || !_shadow) return;
    const double w = _maxX > 0 ? _maxX : textField->textWidth();
    const double h = _maxY > 0 ? _maxY : textField->textHeight();
    _width = static_cast<int>(w) + kPadding;
    _height = static_cast<int>(h) + kPadding;
    _background->scaleX = _width;
    _background->scaleY = _height;
    _shadow->scaleX = _width;
    _shadow->y = _height;
    textField->setWidth(_width);
}

void TooltipOverlay::ensureOnScreen() {
    platform::Stage* s = stage();
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (!s) return;
    // The box with its shadow.
    const platform::Rectangle box = getBounds(parent());
    // On a 640 wide stage a box of 100 at x 600 moves back by 700 - 640 = 60, to 540. This runs
    // after the checks for negatives, so a box wider than the stage keeps its right edge in view.
    if (x + box.width >= s->stageWidth()) x -= x + box.width - s->stageWidth();
    if (y + box.height >= s->stageHeight()) y -= y + box.height - s->stageHeight();
}

// A second call finds null parts and zero ids and does nothing, so the destructor may follow an
// explicit call.
void TooltipOverlay::destroy() {
    for (Ref<Bitmap>* part : {&_shadow, &_background}) {
        if (*part && (*part)->parent() == this) removeChild(part->get());
        *part = nullptr;
    }
    if (textField && textField->parent() == this) removeChild(textField.get());
    textField = nullptr;
    _maxX = _maxY = 0;
    if (_owner) {
        if (_overListener > 0) _owner->removeEventListener(MouseEvent::MOUSE_OVER, _overListener);
        if (_outListener > 0) _owner->removeEventListener(MouseEvent::MOUSE_OUT, _outListener);
    }
    _overListener = _outListener = 0;
    _owner = nullptr;
}

// Only the pointer is stored: tooltips added earlier are not put into the container now.
void Tooltip::init(platform::Sprite* container) { _container = container; }

Ref<TooltipOverlay> Tooltip::add(platform::Sprite* target, const std::string& text) {
    Ref<TooltipOverlay> tooltip = make<TooltipOverlay>(target, text);
    if (_container) _container->addChild(tooltip);
    _tooltips.push_back(tooltip);
    return tooltip;
}

bool Tooltip::remove(platform::Sprite* target) {
    for (auto it = _tooltips.begin(); it != _tooltips.end(); ++it) {
        if (*it && (*it)->owner() == target) {
            // This reference keeps the tooltip alive once erase has dropped the registry's own.
            Ref<TooltipOverlay> tooltip = *it;
            _tooltips.erase(it);
            tooltip->destroy();
            return true;
        }
    }
    return false;
}

void Tooltip::reset() {
    // Clearing the list would not be enough: callers of add may still hold a tooltip, and its
    // listeners would stay on the owner.
    for (const Ref<TooltipOverlay>& t : _tooltips)
        if (t) t->destroy();
    _tooltips.clear();
    _container = nullptr;
}

}  // namespace flx
