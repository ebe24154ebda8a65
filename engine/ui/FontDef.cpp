/*
 * Keeps a font's names, file, text format and border together and applies them to a platform text
 * field or an FlxText. The size lives in `format`; `_size` is a mirror refreshed by get_size and
 * set_size.
 */
#include "engine/ui/FontDef.h"

#include <cmath>
#include <optional>

#include "engine/graphics/text/FlxText.h"
#include "engine/util/SaturatingCast.h"
#include "platform/display/TextField.h"

namespace flx {

// A null border is replaced by one of style NONE, though clone can still produce a definition
// without a border.
FontDef::FontDef(std::string name, std::string extension, std::string file, const platform::TextFormat& format,
                 Ref<BorderDef> border)
    : name(std::move(name)),
      extension(std::move(extension)),
      file(std::move(file)),
      format(format),
      border(border ? std::move(border) : make<BorderDef>(FlxTextBorderStyle::NONE, 0u, 1, 1)) {}

int FontDef::get_size() {
    // A missing size reads as 0, but `format` keeps it missing.
    _size = format.size ? saturatingToInt32(*format.size) : 0;
    return _size;
}

int FontDef::set_size(int value) {
    format.size = static_cast<double>(value);
    _size = value;
    return value;
}

platform::TextField* FontDef::applyTxt(platform::TextField* textField) {
    // A field without text has no range to format.
    if (textField && textField->length() > 0) textField->setTextFormat(format);
    return textField;
}

void FontDef::apply(platform::TextField* textField, FlxText* text) {
    if (textField) applyTxt(textField);
    if (text) applyFlx(text);
}

FlxText* FontDef::applyFlx(FlxText* text) {
    if (!text) return text;
    std::optional<std::string> align;
    if (format.align) {
        switch (*format.align) {
            case platform::TextFormatAlign::CENTER: align = "center"; break;
            case platform::TextFormatAlign::JUSTIFY: align = "justify"; break;
            case platform::TextFormatAlign::RIGHT: align = "right"; break;
            // Every other alignment becomes "left"; a format without one leaves `align` unset.
            default: align = "left"; break;
        }
    }
    std::optional<std::string> font;
    if (!file.empty()) font = file;
    const int size = format.size ? saturatingToInt32(*format.size) : 0;
    // Without a colour the text is opaque white.
    const FlxColor color = format.color ? FlxColor(*format.color) : FlxColor(0xFFFFFFFF);
    std::optional<FlxTextBorderStyle> borderStyle;
    FlxColor borderColor = 0;
    if (border) {
        borderStyle = border->style;
        borderColor = border->color;
    }
    text->setFormat(font, size, color, align, borderStyle, borderColor);
    return text;
}

// The copy always has a size: a missing one is read as 0 and written back as 0.
Ref<FontDef> FontDef::clone() {
    Ref<FontDef> copy = make<FontDef>(name, extension, file, format);
    // Set after construction so that a null border stays null; the constructor would have replaced
    // it.
    copy->border = border ? border->clone() : nullptr;
    // Carried through the setter so the copy's own size record follows.
    copy->set_size(get_size());
    return copy;
}

}  // namespace flx
