/*
 * Gives a toolkit button a text label, label styles that follow the pointer status, and an icon
 * drawn into its skin. Each status handler runs the base behaviour first and then restyles the
 * label from the record for that status and toggle state. Icons are painted into a copy of the
 * skin's pixels, with a backup taken beforehand so that they can be removed. Cloning makes a bare
 * button and then copies the graphic and the styles onto it, in that order.
 */
#include "engine/ui/widgets/FlxUIButton.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/text/FlxTextAlign.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/FlxAssets.h"
#include "engine/ui/layout/FontDef.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {
constexpr double kLabelWidth = 80;
constexpr int kLabelSize = 8;
constexpr FlxColor kLabelColor = 0x333333;

// Cuts toward zero, so 12.9 gives 12 and -12.9 gives -12. NaN gives 0, and values beyond the int
// range are clamped.
int whole(double v) { return std::isnan(v) ? 0 : saturatingToInt32(std::trunc(v)); }
}  // namespace

FlxUIButton::FlxUIButton(double X, double Y, const std::optional<std::string>& Label, Callback OnClick,
                         bool LoadDefaultGraphics, bool LoadBlank, FlxColor Color)
    : FlxUITypedButton(X, Y, std::move(OnClick)) {
    set_color(Color);
    if (Label) {
        Ref<FlxUIText> label = make<FlxUIText>(0, 0, kLabelWidth, *Label, kLabelSize);
        set_label(label);
        label->setFormat(std::nullopt, kLabelSize, kLabelColor, std::string("center"));
    }
    // Must be set before the skin is built below, since the skin is made transparent or not
    // according to this flag.
    if (LoadBlank) _no_graphic = true;
    if (LoadDefaultGraphics)
        resize(get_width(), get_height());
    else
        doResize(get_width(), get_height(), _no_graphic);
}

// Null both without a label and when the label is a sprite of another type, so callers have to
// test the result.
FlxUIText* FlxUIButton::getLabel() { return dynamic_cast<FlxUIText*>(get_label()); }

FlxUIText* FlxUIButton::setLabel(FlxUIText* t) {
    set_label(Ref<FlxSprite>(t));
    return t;
}

FlxUIText* FlxUIButton::setLabelFormat(const std::optional<std::string>& font, int size, FlxColor color,
                                       const std::optional<std::string>& align,
                                       std::optional<FlxTextBorderStyle> borderStyle, FlxColor borderColor,
                                       bool embedded) {
    FlxUIText* label = getLabel();
    if (!label) return nullptr;
    label->setFormat(font, size, color, align, borderStyle, borderColor, embedded);
    return label;
}

// A missing record leaves the label as the previous status set it. A record without a colour still
// sets the colour, to 0. The border part applies only to text labels.
void FlxUIButton::applyStyle(const ButtonLabelStyle* untoggled, const ButtonLabelStyle* toggledStyle) {
    FlxSprite* label = get_label();
    if (!label) return;
    const ButtonLabelStyle* style = toggled ? toggledStyle : untoggled;
    if (!style) return;
    label->set_color(style->color.value_or(0));
    if (style->border) {
        if (auto* text = dynamic_cast<FlxText*>(label)) {
            text->set_borderStyle(style->border->style);
            text->set_borderColor(style->border->color);
            text->set_borderSize(style->border->size);
            text->set_borderQuality(style->border->quality);
        }
    }
}

void FlxUIButton::onUpHandler() {
    // The base handler can run user code that drops the last reference to this button. The pin
    // keeps it alive until applyStyle has read its members.
    Ref<FlxUIButton> pin(this);
    FlxUITypedButton::onUpHandler();
    applyStyle(up_style.get(), up_toggle_style.get());
}

void FlxUIButton::onDownHandler() {
    Ref<FlxUIButton> pin(this);
    FlxUITypedButton::onDownHandler();
    applyStyle(down_style.get(), down_toggle_style.get());
}

void FlxUIButton::onOverHandler() {
    Ref<FlxUIButton> pin(this);
    FlxUITypedButton::onOverHandler();
    applyStyle(over_style.get(), over_toggle_style.get());
}

// Leaving the button returns the label to the up styles; there is no separate style for out.
void FlxUIButton::onOutHandler() {
    Ref<FlxUIButton> pin(this);
    FlxUITypedButton::onOutHandler();
    applyStyle(up_style.get(), up_toggle_style.get());
}

void FlxUIButton::addIcon(FlxSprite* icon, int X, int Y, bool center) {
    if (!icon || !graphic || !graphic->bitmap) return;
    // The backup is taken anew on every call, so after two calls in a row it already contains the
    // first icon. changeIcon avoids this by removing the old icon first.
    _noIconGraphicsBkup = graphic->bitmap->clone();
    const std::string key = graphic->key.value_or("") + ",icon:" +
                            (icon->graphic ? icon->graphic->key.value_or("null") : std::string("null"));
    // The icon is drawn into a clone registered under its own key, which keeps it out of the skin
    // graphic that other sprites may be using.
    Ref<FlxGraphic> stamped = FlxG::bitmap->add(graphic->bitmap->clone(), false, key);
    loadGraphic(stamped, true, whole(get_width()), whole(get_height()));
    if (center) {
        // Centring replaces the X and Y passed in: a 15 wide icon on an 80 wide button gives 32.5,
        // cut to 32.
        X = whole((get_width() - icon->get_width()) * 0.5);
        Y = whole((get_height() - icon->get_height()) * 0.5);
    }
    platform::BitmapData* pixels = icon->updateFramePixels();
    if (!pixels || !graphic || !graphic->bitmap) return;
    for (int j = 0; j < numFrames; ++j) {
        // Frames 0, 1 and 2 use their own label offset and later frames share the one at index 2.
        // A list that is not empty therefore needs an entry for each index used here. A null entry
        // means no shift.
        const FlxPoint* o = labelOffsets.empty() ? nullptr : labelOffsets[std::min<std::size_t>(j, 2)];
        const double ox = o ? whole(o->x) : 0;
        const double oy = o ? whole(o->y) : 0;
        platform::Matrix m;
        m.identity();
        // Frames are taken to be stacked vertically: with a height of 20, frame 2 is stamped 40
        // pixels below frame 0.
        m.translate(X + ox, Y + whole(get_height() * j) + oy);
        graphic->bitmap->draw(*pixels, &m);
    }
    dirty = true;
}

void FlxUIButton::removeIcon() {
    if (!_noIconGraphicsBkup || !graphic || !graphic->bitmap) return;
    platform::BitmapData& pixels = *graphic->bitmap;
    // Clears the whole bitmap first so that no icon pixels remain under or outside the copied
    // backup. The current graphic is changed in place, not swapped.
    pixels.fillRect(pixels.rect(), 0x00000000);
    pixels.copyPixels(*_noIconGraphicsBkup, _noIconGraphicsBkup->rect(), platform::Point(0, 0));
    dirty = true;
}

// The new icon is always centred, whatever position the old one was given.
void FlxUIButton::changeIcon(FlxSprite* icon) {
    removeIcon();
    addIcon(icon);
}

Ref<FlxSprite> FlxUIButton::clone() {
    std::optional<std::string> text;
    if (FlxUIText* label = getLabel()) text = label->text;
    // Default graphics are turned off because copyGraphic supplies the skin. The copy starts at 0,
    // 0, not at this button's position.
    Ref<FlxUIButton> copy = make<FlxUIButton>(0, 0, text, onUp ? onUp->callback : Callback(), false);
    copy->copyGraphic(this);
    copy->copyStyle(this);
    return copy;
}

void FlxUIButton::copyStyle(FlxUITypedButton* source) {
    FlxUITypedButton::copyStyle(source);
    auto* from = dynamic_cast<FlxUIButton*>(source);
    if (!from) return;
    // The records are shared, so changing one later affects both buttons the next time that status
    // is applied.
    up_style = from->up_style;
    over_style = from->over_style;
    down_style = from->down_style;
    up_toggle_style = from->up_toggle_style;
    over_toggle_style = from->over_toggle_style;
    down_toggle_style = from->down_toggle_style;

    FlxUIText* s = from->getLabel();
    FlxUIText* t = getLabel();
    if (!s || !t) return;
    // A font name that does not contain the default font's name is carried over through FontDef.
    // The default font takes the path below, which passes no font name.
    if (s->get_font().find(FlxAssets::FONT_DEFAULT) == std::string::npos) {
        FontDef::copyFromFlxText(s)->apply(nullptr, t);
        return;
    }
    const platform::TextFormat& f = s->defaultFormat();
    // The alpha is forced to full, so 0x333333 becomes 0xFF333333. A format without a colour gives
    // opaque white.
    const FlxColor color = f.color ? FlxColor(0xFF000000u | *f.color) : FlxColor(0xFFFFFFFF);
    t->setFormat(std::nullopt, f.size ? saturatingToInt32(std::trunc(*f.size)) : 0, color,
                 FlxTextAlign::fromDisplayList(f.align), s->borderStyle, s->borderColor, true);
}

// Keeps the label as wide as the button, in whole pixels, so that its alignment works across the
// full button width.
void FlxUIButton::resetHelpers() {
    FlxUITypedButton::resetHelpers();
    if (FlxUIText* label = getLabel()) {
        const int w = whole(get_width());
        label->frameWidth = w;
        label->set_width(w);
        label->set_fieldWidth(w);
        label->set_size(label->get_size());
    }
}

void FlxUIButton::destroy() {
    // The backup is this button's own clone, so disposing of it leaves the skin alone. Clearing
    // the reference makes a second destroy skip this step.
    if (_noIconGraphicsBkup) _noIconGraphicsBkup->dispose();
    _noIconGraphicsBkup = nullptr;
    FlxUITypedButton::destroy();
}

}  // namespace flx
