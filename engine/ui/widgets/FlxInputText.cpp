// [SECTION] field: data, measuring, caret, drawing
#include "engine/ui/widgets/FlxInputText.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/text/FlxTextAlign.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/ui/layout/BorderDef.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/FlxUnicodeUtil.h"
#include "engine/util/NumberText.h"
#include "engine/util/SaturatingCast.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

namespace flx {

namespace {

// Truncates toward zero, so 3.7 gives 3 and -3.7 gives -3. NaN becomes 0 and values beyond the int
// range stop at its ends, which keeps the float-to-int conversion defined.
int whole(double v) { return std::isnan(v) ? 0 : saturatingToInt32(std::trunc(v)); }

}  // namespace

// While the FlxText constructor runs, virtual calls do not reach this class's overrides, so the
// text passed to it is not measured into boxes there. That happens in the set_text call near the
// end, once the text field, caret and hook exist.
FlxInputText::FlxInputText(double X, double Y, int Width, const OptString& Text, int size, FlxColor TextColor,
                           FlxColor BackgroundColor, bool EmbeddedFont)
    : FlxText(X, Y, Width, Text, size, EmbeddedFont), _hook(std::make_shared<Hook>()) {
    // The key listener reaches the field through this shared hook and not through a captured this.
    // Clearing the pointer is enough to turn a late event into a no-op.
    _hook->field = this;
    backgroundColor = BackgroundColor;
    calcFrame();
    // A background colour of 0 leaves background false, and then neither the background nor the
    // border sprite is made below. Code that touches those two sprites therefore has to test them
    // for null.
    if (BackgroundColor != 0) background = true;

    set_color(TextColor);
    caretColor = TextColor;
    dirty = true;

    caret = make<FlxSprite>();
    caret->makeGraphic(caretWidth, size + 2, 0xFFFFFFFF);
    _caretTimer = make<FlxTimer>();

    set_caretIndex(0);
    caret->set_visible(false);
    _caretTimer->cancel();
    hasFocus = false;

    if (background) {
        fieldBorderSprite = make<FlxSprite>(X, Y);
        backgroundSprite = make<FlxSprite>(X, Y);
    }

    lines = 1;
    if (textField) {
        textField->setWordWrap(false);
        textField->setMultiline(false);
    }
    calcFrame();

    listen();

    // Runs the override: it builds the character boxes and settles the scroll. A missing text is
    // treated as an empty one.
    set_text(Text.value_or(""));
    calcFrame();
}

// Must work both with and without an earlier destroy. After destroy the timer, listener and boxes
// are already gone, so these steps find nothing left to release; without it, they return the
// pooled boxes here.
FlxInputText::~FlxInputText() {
    _hook->field = nullptr;
    unlisten();
    if (_caretTimer) _caretTimer->cancel();
    releaseFocusClaim();
    if (_charBoundaries)
        for (FlxRect*& r : *_charBoundaries) r = FlxDestroyUtil::put(r);
}

void FlxInputText::listen() {
    _stage = platform::Stage::current();
    if (!_stage) return;
    std::shared_ptr<Hook> hook = _hook;
    // The lambda holds its own reference to the hook, so the hook outlives the field if the
    // listener does, and a null pointer in it means the field is gone.
    _keyListener = _stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [hook](platform::Event& e) {
        if (FlxInputText* field = hook->field) field->onKeyDown(e);
    });
}

void FlxInputText::unlisten() {
    // The stage is a raw pointer that may have died before the field, so it is checked for being
    // live before it is used. A listener id of 0 means nothing was registered.
    if (_stage && _keyListener > 0 && platform::Stage::isLive(_stage))
        _stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN, _keyListener);
    _keyListener = 0;
    _stage = nullptr;
}

const std::string& FlxInputText::set_text(const std::string& value) {
    // Read before the base class replaces the text, so that onSetTextCheck starts from the scroll
    // position the user last saw.
    if (textField) lastScroll = textField->scrollH();
    FlxText::set_text(value);
    if (!textField) return text;
    measureText();
    onSetTextCheck();
    return text;
}

// Box i runs from the width of the text before character i to the width including it, shifted
// right by 2. Prefix widths of 5, 9 and 15 give boxes at x 2, 7 and 11 with widths 5, 4 and 6.
void FlxInputText::measureText() {
    const int n = textField->length();
    prepareCharBoundaries(n);
    if (n == 0) return;
    if (!textField->wordWrap()) {
        // One layout of the whole text gives every prefix's width.
        textField->prefixTextWidths(_prefixWidths);
        const double textH = textField->charLineHeight(0);
        double lastW = 0;
        for (int i = 0; i < n; ++i) {
            const double textW = _prefixWidths[static_cast<std::size_t>(i)];
            (*_charBoundaries)[static_cast<std::size_t>(i)]->set(lastW + 2, 2, textW - lastW, textH);
            lastW = textW;
        }
        return;
    }
    // A wrapped prefix may break where the whole text does not: measured
    // prefix by prefix, as the field itself would lay each one out.
    const std::string full = textField->text();
    std::string prefix;
    double lastW = 0;
    double textH = 0;
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
        std::uint32_t cp = 0;
        // Here i counts code points while at counts bytes. Decoding tells how many bytes the next
        // character takes, so the prefix is never cut inside a UTF-8 sequence.
        const std::size_t len = FlxUnicodeUtil::decode(full, at, cp);
        prefix.append(full, at, len);
        at += len;
        textField->setText(prefix);
        const double textW = textField->textWidth();
        // Taken while the prefix is a single character, so it is the height of one line; later
        // prefixes may wrap and grow taller.
        if (i == 0) textH = textField->textHeight();
        (*_charBoundaries)[static_cast<std::size_t>(i)]->set(lastW + 2, 2, textW - lastW, textH);
        lastW = textW;
    }
    // The loop used the live field as its measuring tool and left a prefix in it, so the whole
    // text has to be put back.
    textField->setText(full);
}

// Resizes the list to exactly count, keeping existing boxes and returning surplus ones to the
// pool. Kept boxes still hold their old values and new ones are zero, so the caller must fill them
// all.
void FlxInputText::prepareCharBoundaries(int count) {
    if (!_charBoundaries) _charBoundaries.emplace();
    std::vector<FlxRect*>& boxes = *_charBoundaries;
    while (static_cast<int>(boxes.size()) > count) {
        boxes.back()->put();
        boxes.pop_back();
    }
    while (static_cast<int>(boxes.size()) < count) boxes.push_back(FlxRect::get(0, 0, 0, 0));
}

std::optional<platform::Rectangle> FlxInputText::getCharBoundaries(int index) const {
    // The negative test has to come before the cast to size_t, which would turn -1 into a huge
    // index and select the last box.
    if (!_charBoundaries || _charBoundaries->empty() || index < 0) return std::nullopt;
    const std::size_t i = std::min(static_cast<std::size_t>(index), _charBoundaries->size() - 1);
    const FlxRect* r = (*_charBoundaries)[i];
    return platform::Rectangle(r->x, r->y, r->width, r->height);
}

// Scrolls sideways just far enough to show the character at the caret, or the last one when the
// caret is not placed. With a width of 100 and no scroll, a box ending at 130 gives -(98 - 130) =
// 32. With a scroll of 50, a box starting at 20 gives 18. A box already in view keeps lastScroll,
// and empty text has no box and returns early.
void FlxInputText::onSetTextCheck() {
    if (!textField) return;
    const std::optional<platform::Rectangle> box =
        getCharBoundaries(caretIndex == -1 ? textField->length() - 1 : caretIndex);
    if (!box) return;
    const double w = textField->width();
    int scroll = lastScroll;
    if (box->x + box->width > lastScroll + w - 2)
        scroll = -whole(w - 2 - (box->x + box->width));
    else if (box->x < lastScroll)
        scroll = whole(box->x) - 2;
    const int before = textField->scrollH();
    textField->setScrollH(scroll);
    // The position is read back instead of compared with the requested one, since the field may
    // settle on another value. Only a real move asks for a redraw.
    if (textField->scrollH() != before) _regen = true;
    calcFrame();
}

std::string FlxInputText::getAlignStr() const {
    if (!_defaultFormat.align) return FlxTextAlign::LEFT;
    return FlxTextAlign::fromDisplayList(_defaultFormat.align);
}

// Stores the index and moves the caret sprite to match. Without a text field or caret it just
// stores the index. It reads the character boxes, so they must match the current text.
int FlxInputText::set_caretIndex(int index) {
    if (!textField || !caret) {
        caretIndex = index;
        return caretIndex;
    }
    const std::string align = getAlignStr();
    const double w = textField->width();
    const double textWidth = textField->textWidth();
    const int scroll = textField->scrollH();
    double offx = 0;
    if (align == FlxTextAlign::RIGHT) {
        // Boxes are measured as if the text were left-aligned, so the free space is added here. A
        // width of 100 and a text width of 40 give 56; text too wide for the field gives 0.
        offx = w - 2 - textWidth - 2;
        if (offx < 0) offx = 0;
    } else if (align == FlxTextAlign::CENTER) {
        offx = (w - 2 - textWidth) / 2 + scroll / 2.0;
        if (offx <= 1) offx = 0;
    }

    const int length = textField->length();
    caretIndex = index;
    // An index of length + 1 is still accepted and lands after the last character; anything larger
    // becomes -1, not placed.
    if (index > length + 1) caretIndex = -1;
    if (caretIndex != -1) {
        if (caretIndex < length) {
            if (const auto box = getCharBoundaries(caretIndex)) {
                caret->set_x(offx + box->x + x);
                caret->set_y(box->y + y);
            }
        } else if (const auto box = getCharBoundaries(caretIndex - 1)) {
            caret->set_x(offx + box->x + box->width + x);
            caret->set_y(box->y + y);
        } else if (length == 0) {
            caret->set_x(x + offx + 2);
            caret->set_y(y + 2);
        }
    }
    // Boxes are in unscrolled text coordinates, so the scroll is subtracted to get the visible
    // position.
    caret->set_x(caret->x - scroll);
    // Keeps the caret of a single-line field from standing past the right edge, where it would be
    // outside the field.
    if (lines == 1 && caret->x + caret->get_width() > x + get_width()) caret->set_x(x + get_width() - 2);
    return caretIndex;
}

int FlxInputText::getCaretIndex() {
    if (!FlxG::mouse) return 0;
    // The point comes from the pool and must be put back once the index is known.
    FlxPoint* at = FlxG::mouse->getWorldPosition(nullptr, FlxPoint::get());
    const int index = getCharIndexAtPoint(at->x - x, at->y - y);
    at->put();
    return index;
}

int FlxInputText::getCharIndexAtPoint(double X, double /*Y*/) {
    if (!textField) return 0;
    // Turns a position in the field into text coordinates, the reverse of what set_caretIndex does
    // with the scroll.
    X += textField->scrollH() + 2;
    const bool hasBoxes = _charBoundaries && !_charBoundaries->empty();
    const double w = textField->width();
    const double textWidth = textField->textWidth();
    // Alignment shifts the text only while it fits. For right alignment with a width of 100 and a
    // text width of 40, a point at 70 without scroll becomes 72, then 12 in box coordinates.
    if (hasBoxes && textWidth <= w) {
        const std::string align = getAlignStr();
        if (align == FlxTextAlign::RIGHT)
            X = X - w + textWidth;
        else if (align == FlxTextAlign::CENTER)
            X = X - w / 2 + textWidth / 2;
    }
    if (hasBoxes) {
        for (std::size_t i = 0; i < _charBoundaries->size(); ++i) {
            const FlxRect* r = (*_charBoundaries)[i];
            // Both edges count as inside, so a point on a shared edge belongs to the earlier
            // character.
            if (r->x <= X && X <= r->x + r->width) return static_cast<int>(i);
        }
        // Past the text the result is the number of characters, which set_caretIndex places after
        // the last one. A point left of the first box gives 0.
        if (X > textWidth) return static_cast<int>(_charBoundaries->size());
    }
    return 0;
}

void FlxInputText::solidGraphic(FlxSprite& sprite, int w, int h, FlxColor color) {
    w = std::clamp(w, 1, platform::BitmapData::kMaxSide);
    h = std::clamp(h, 1, platform::BitmapData::kMaxSide);
    // The same look is the same cached graphic: nothing to do (the key is
    // compared from the stack; this runs at every draw).
    char key[64];
    const int n = std::snprintf(key, sizeof key, "%dx%d:%" PRId32, w, h, static_cast<std::int32_t>(color));
    // The clamp on n covers a failed or cut-off snprintf, so the view stays within the buffer. A
    // graphic under any other key is simply made again.
    if (sprite.graphic && sprite.graphic->width == w && sprite.graphic->height == h && sprite.graphic->key &&
        *sprite.graphic->key == std::string_view(key, static_cast<std::size_t>(std::clamp(n, 0, 63))))
        return;
    sprite.makeGraphic(w, h, color);
}

// Refreshes the base text frame, then fits border, background and caret to the field's current
// size. It runs often, so each graphic is rebuilt only when its key changes.
void FlxInputText::calcFrame(bool runOnCpp) {
    FlxText::calcFrame(runOnCpp);
    if (fieldBorderSprite) {
        const int t = fieldBorderThickness;
        if (t >= 1) {
            // The frame is a solid block behind the field, larger by the thickness on each side: a
            // field 150 wide with thickness 2 gets a block 154 wide placed at x - 2.
            solidGraphic(*fieldBorderSprite, whole(get_width() + 2 * t), whole(get_height() + 2 * t),
                         fieldBorderColor);
            fieldBorderSprite->set_x(x - t);
            fieldBorderSprite->set_y(y - t);
        } else if (t == 0) {
            fieldBorderSprite->set_visible(false);
        }
    }
    if (backgroundSprite) {
        if (background) {
            solidGraphic(*backgroundSprite, whole(get_width()), whole(get_height()), backgroundColor);
            backgroundSprite->set_x(x);
            backgroundSprite->set_y(y);
        } else {
            backgroundSprite->set_visible(false);
        }
    }
    if (caret) {
        int cw = caretWidth;
        int ch = get_size() + 2;
        // Alpha is forced to full for both colours, so a colour given without alpha still draws a
        // visible caret.
        const FlxColor borderC = 0xFF000000u | (borderColor & 0x00FFFFFFu);
        const FlxColor caretC = 0xFF000000u | (caretColor & 0x00FFFFFFu);
        // The key is written into kept storage: a field is measured again at
        // every draw, and an unchanged caret must cost no allocation.
        char sizeText[32];
        numberToText(borderSize, sizeText, sizeof sizeText);
        char buffer[160];
        const int n = std::snprintf(buffer, sizeof buffer, "caret%dx%dc:%" PRId32 "b:%s,%s,%" PRId32, cw, ch,
                                    static_cast<std::int32_t>(caretC), BorderDef::styleName(borderStyle),
                                    sizeText, static_cast<std::int32_t>(borderC));
        const std::string_view built(buffer, static_cast<std::size_t>(std::clamp(n, 0, 159)));
        // The caret already shows the graphic of this very key.
        const bool unchanged = _caretKey && *_caretKey == built && caret->graphic && caret->graphic->key &&
                               *caret->graphic->key == built;
        if (!_caretKey) _caretKey.emplace();
        _caretKey->assign(built);
        const std::optional<std::string>& key = _caretKey;
        const int bs = whole(borderSize);
        const platform::Rectangle bar(borderSize, borderSize, caretWidth, get_size() + 2);
        switch (borderStyle) {
            case FlxTextBorderStyle::SHADOW: {
                cw += bs;
                ch += bs;
                // Only the drawing is skipped. The grown cw and ch are still needed for the size
                // set after the switch.
                if (unchanged) break;
                caret->makeGraphic(std::max(cw, 1), std::max(ch, 1), 0x00000000, false, key);
                if (caret->graphic && caret->graphic->bitmap) {
                    caret->graphic->bitmap->fillRect(bar, borderC);
                    // Painted after the shadow bar, so the caret colour wins where the two
                    // overlap.
                    caret->graphic->bitmap->fillRect(platform::Rectangle(0, 0, caretWidth, get_size() + 2), caretC);
                }
                caret->offset->set(0, 0);
                break;
            }
            case FlxTextBorderStyle::OUTLINE:
            case FlxTextBorderStyle::OUTLINE_FAST: {
                cw += whole(2 * borderSize);
                ch += whole(2 * borderSize);
                if (unchanged) break;
                caret->makeGraphic(std::max(cw, 1), std::max(ch, 1), borderC, false, key);
                if (caret->graphic && caret->graphic->bitmap) caret->graphic->bitmap->fillRect(bar, caretC);
                // The graphic is larger by the border on every side; this offset shifts it back so
                // that the inner bar stands at the caret position.
                caret->offset->set(borderSize, borderSize);
                break;
            }
            default:
                if (unchanged) break;
                caret->makeGraphic(std::max(cw, 1), std::max(ch, 1), caretC, false, key);
                caret->offset->set(0, 0);
                break;
        }
        caret->set_width(cw);
        caret->set_height(ch);
        // Placement depends on the caret's width and the field's size and scroll, so the same
        // index is applied again after they are updated.
        set_caretIndex(caretIndex);
    }
}

void FlxInputText::drawSprite(FlxSprite* sprite) {
    if (!sprite || !sprite->visible) return;
    // Scroll factor and cameras are copied at each draw, so the extra sprites follow later changes
    // to the field's own.
    if (sprite->scrollFactor && scrollFactor) sprite->scrollFactor->set(scrollFactor->x, scrollFactor->y);
    sprite->set_cameras(_cameras.get());
    sprite->draw();
}

// Drawn back to front: the border block, the background that covers its middle, the text, then the
// caret.
void FlxInputText::draw() {
    drawSprite(fieldBorderSprite.get());
    drawSprite(backgroundSprite.get());
    FlxText::draw();
    if (caret) {
        if (caretColor != caret->color || caret->get_height() != get_size() + 2) caret->set_color(caretColor);
        drawSprite(caret.get());
    }
}

// The caret is not moved here; set_caretIndex works out its place from x when calcFrame next runs.
double FlxInputText::set_x(double value) {
    if (fieldBorderSprite && fieldBorderThickness > 0) fieldBorderSprite->set_x(value - fieldBorderThickness);
    if (backgroundSprite && background) backgroundSprite->set_x(value);
    return FlxText::set_x(value);
}

double FlxInputText::set_y(double value) {
    if (fieldBorderSprite && fieldBorderThickness > 0) fieldBorderSprite->set_y(value - fieldBorderThickness);
    if (backgroundSprite && background) backgroundSprite->set_y(value);
    return FlxText::set_y(value);
}

int FlxInputText::set_size(int value) {
    FlxText::set_size(value);
    if (caret) caret->makeGraphic(1, std::max(get_size() + 2, 1), 0xFFFFFFFF);
    return value;
}

FlxColor FlxInputText::set_backgroundColor(FlxColor value) {
    backgroundColor = value;
    calcFrame();
    return value;
}

FlxColor FlxInputText::set_fieldBorderColor(FlxColor value) {
    fieldBorderColor = value;
    calcFrame();
    return value;
}

int FlxInputText::set_fieldBorderThickness(int value) {
    fieldBorderThickness = value;
    calcFrame();
    return value;
}

FlxColor FlxInputText::set_caretColor(FlxColor value) {
    caretColor = value;
    // Marks the text dirty without rebuilding anything; calcFrame picks up the colour through the
    // caret's key.
    dirty = true;
    return value;
}

int FlxInputText::set_caretWidth(int value) {
    caretWidth = value;
    dirty = true;
    return value;
}

int FlxInputText::set_lines(int value) {
    // Zero is refused and the current line count stays.
    if (value == 0) return 0;
    if (textField) {
        // Word wrap also decides which of its two ways measureText uses.
        textField->setWordWrap(value > 1);
        textField->setMultiline(value > 1);
    }
    lines = value;
    calcFrame();
    return value;
}

void FlxInputText::destroy() {
    // The hook itself is kept, because the destructor still dereferences it.
    _hook->field = nullptr;
    unlisten();
    // A running blink would otherwise call back into a destroyed field.
    if (_caretTimer) _caretTimer->cancel();
    _caretTimer = nullptr;
    releaseFocusClaim();
    if (caret) caret->destroy();
    caret = nullptr;
    backgroundSprite = FlxDestroyUtil::destroy(backgroundSprite);
    fieldBorderSprite = FlxDestroyUtil::destroy(fieldBorderSprite);
    callback = nullptr;
    focusGained = nullptr;
    focusLost = nullptr;
    if (_charBoundaries) {
        while (!_charBoundaries->empty()) {
            _charBoundaries->back()->put();
            _charBoundaries->pop_back();
        }
        // Leaves no list behind, so the destructor cannot return the same boxes to the pool twice.
        _charBoundaries.reset();
    }
    FlxText::destroy();
}

}  // namespace flx
