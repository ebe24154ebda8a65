/*
 * Makes a button's label, as live text or as a sprite, and places it through the label offsets
 * kept by the generic button. The text label comes from initLabel, called by the constructor or by
 * a set_text that finds no label; later texts go into the same label, and resetHelpers fits it to
 * the button's width. The sprite variant renders a temporary text and keeps only a copy of its
 * pixels.
 */
#include "engine/ui/FlxButton.h"

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxImageFrame.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/util/SaturatingCast.h"
#include "platform/display/BitmapData.h"

namespace flx {

namespace {
constexpr double kTextLabelWidth = 80;  // the default skin's frame width
constexpr int kLabelSize = 8;
constexpr FlxColor kLabelColor = 0x333333;
}  // namespace

FlxButton::FlxButton(double X, double Y, const std::optional<std::string>& text, Callback onClick)
    : FlxTypedButton<FlxText>(X, Y, std::move(onClick)) {
    // Shifted before initLabel, which reads labelOffsets[0]: with a first offset of (-1, 3) after
    // the shift, a button at (10, 20) puts its label at (9, 23).
    for (FlxPoint* p : labelOffsets) p->add(-1, 3);
    if (text) initLabel(text);
}

void FlxButton::initLabel(const std::optional<std::string>& text) {
    if (!text) return;
    const FlxPoint* first = labelOffsets.empty() ? nullptr : labelOffsets[0];
    const double lx = x + (first ? first->x : 0);
    const double ly = y + (first ? first->y : 0);
    Ref<FlxText> label = make<FlxText>(lx, ly, kTextLabelWidth, *text);
    set_label(label);
    label->setFormat(std::nullopt, kLabelSize, kLabelColor, std::string("center"));
    // Not multiplied by the button's alpha: the first status change does that.
    const int s = get_status();
    // A status with no entry in labelAlphas gives alpha 0, a fully transparent label, instead of
    // an out-of-range read.
    label->set_alpha(s >= 0 && static_cast<std::size_t>(s) < labelAlphas.size()
                         ? labelAlphas[static_cast<std::size_t>(s)]
                         : 0.0);
    label->drawFrame(true);
}

std::optional<std::string> FlxButton::get_text() const {
    if (FlxText* label = get_label()) return label->text;
    return std::nullopt;
}

std::optional<std::string> FlxButton::set_text(const std::optional<std::string>& text) {
    // A null text blanks an existing label rather than removing it; without a label, a null text
    // makes none.
    if (FlxText* label = get_label())
        label->set_text(text.value_or(""));
    else
        initLabel(text);
    return text;
}

void FlxButton::resetHelpers() {
    FlxTypedButton<FlxText>::resetHelpers();
    if (FlxText* label = get_label()) {
        // Read after the base reset, so the label follows the width that reset leaves.
        const int w = saturatingToInt32(get_width());
        label->frameWidth = w;
        label->set_fieldWidth(w);
        label->set_size(label->get_size());
    }
}

FlxSpriteButton::FlxSpriteButton(double X, double Y, const Ref<FlxSprite>& label, Callback onClick)
    : FlxTypedButton<FlxSprite>(X, Y, std::move(onClick)) {
    for (FlxPoint* p : labelOffsets) p->add(-1, 4);
    set_label(label);
}

FlxSpriteButton* FlxSpriteButton::createTextLabel(const std::optional<std::string>& text,
                                                  const std::optional<std::string>& font, int size, FlxColor color,
                                                  const std::optional<std::string>& align) {
    if (!text) return this;
    Ref<FlxText> temp = make<FlxText>(0, 0, frameWidth, *text);
    temp->setFormat(font, size, color, align);
    temp->drawFrame(true);
    Ref<platform::BitmapData> copy;
    FlxGraphic::Key key;
    if (temp->graphic) {
        // The bitmap is cloned and the key copied before temp is destroyed, since both are reached
        // through its graphic. Without a bitmap the button keeps the label it had.
        if (temp->graphic->bitmap) copy = temp->graphic->bitmap->clone();
        key = temp->graphic->key;
    }
    temp->destroy();
    if (!copy) return this;
    // An existing label object is kept and only its frames are replaced.
    if (!get_label()) set_label(make<FlxSprite>());
    Ref<FlxGraphic> g = FlxG::bitmap->add(copy, false, key);
    if (g) get_label()->set_frames(FlxImageFrame::fromGraphic(g));
    return this;
}

}  // namespace flx
